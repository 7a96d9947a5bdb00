"""Music.load on damaged files: valid WAV, OGG, MP3 and QOA files made here and XM and MOD
modules written here (tests/trackers.py), then mutated as the sound fuzzer mutates them, a few
thousand in all. Each batch runs in a child interpreter, which loads every file and plays what
loads: it streams a piece, seeks to the middle, streams again, stops. A file raylib cannot take
is refused with ValueError; none may crash the interpreter.

The mutations are made from fixed seeds, so a run repeats the last; TARNEL_FUZZ_SEED changes them."""

import pytest
import trackers
from test_sound_file_fuzz import BOUNDARY_32, assert_batches_survive, encoded, mutated_files, qoa, wav_fields

from helpers import OPEN_DEVICE, run_python

pytest.importorskip("soundfile")

MUTATIONS_PER_FORMAT = 500
BATCH = 125


@pytest.fixture(scope="module")
def seeds(raylib, tmp_path_factory):
    """Valid files of each format, with the header fields worth aiming at."""
    tmp = tmp_path_factory.mktemp("seeds")
    wav16 = encoded("WAV", "PCM_16", channels=1, rate=22050)
    return {
        "wav": [
            (wav16, wav_fields()),
            (encoded("WAV", "PCM_24", channels=2), wav_fields()),
            (encoded("WAV", "FLOAT"), wav_fields()),
            (encoded("WAV", "IMA_ADPCM", channels=1), wav_fields()),
            (encoded("WAV", "MS_ADPCM", channels=2, rate=8000), wav_fields()),
        ],
        "ogg": [(encoded("OGG", "VORBIS"), []), (encoded("OGG", "VORBIS", channels=1, rate=8000), [])],
        "mp3": [
            (encoded("MP3", "MPEG_LAYER_III"), []),
            (encoded("MP3", "MPEG_LAYER_III", channels=1, rate=22050), []),
        ],
        "qoa": [
            (
                qoa(raylib, tmp, wav16),
                [(4, 4, BOUNDARY_32), (8, 1, [0, 1, 2, 8, 255]), (9, 3, [0, 1, 0xFFFFFF])],
            )
        ],
        "xm": [
            (trackers.xm(), trackers.xm_fields()),
            (trackers.xm(tempo=1, notes=range(0, 64, 2)), trackers.xm_fields()),
        ],
        "mod": [
            (trackers.mod(), trackers.mod_fields()),
            (trackers.mod(speed=1, rows_with_notes=range(0, 64, 2)), trackers.mod_fields()),
        ],
    }


PLAYER = (
    OPEN_DEVICE
    + """
import sys
from tarnel.music import Music
for path in paths:
    print(path, flush=True)
    try:
        m = Music.load(path)
    except ValueError:
        continue
    m.looping = False
    m.play(); m.update()
    m.seek(m.length / 2); m.update()
    m.time_played
    m.stop(); m.play(); m.update()
    m.unload()
print("done", flush=True)
"""
)

FORMATS = ["wav", "ogg", "mp3", "qoa", "xm", "mod"]


@pytest.mark.parametrize("ext", FORMATS)
def test_damaged_files_never_crash_the_player(ext, seeds, tmp_path):
    # The seeds themselves load and play, but for the ADPCM WAV files: raylib streams WAV files of
    # 16, 24 and 32-bit samples only, and those are refused (damaged, they still reach the decoder).
    paths = [str(tmp_path / f"seed{i}.{ext}") for i in range(len(seeds[ext]))]
    for path, (data, _) in zip(paths, seeds[ext]):
        open(path, "wb").write(data)
    seeds_run = run_python(
        PLAYER.replace("paths", repr(paths))
        + """
for path in paths:
    try:
        print(Music.load(path).valid)
    except ValueError:
        print("refused")
""".replace("paths", repr(paths))
    )
    expected = ["True"] * len(paths) if ext != "wav" else ["True"] * 3 + ["refused"] * 2
    assert seeds_run.stdout.split()[-len(paths) :] == expected
    files = mutated_files(seeds[ext], ext, tmp_path, MUTATIONS_PER_FORMAT, stream="music ")
    assert_batches_survive(files, BATCH, lambda batch: PLAYER.replace("paths", repr(batch)))
