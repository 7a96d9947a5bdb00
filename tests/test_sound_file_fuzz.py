"""Sound.load on damaged files: valid WAV, OGG, MP3, FLAC and QOA files made here, then mutated
(header fields set to boundary values, format tags changed, bytes flipped, files cut short), a
few thousand in all, each loaded in a child interpreter. A file raylib cannot take gives an
invalid sound; none may crash the interpreter.

The mutations are made from fixed seeds, so a run repeats the last; TARNEL_FUZZ_SEED changes them."""

import ctypes
import io
import os
import random

import numpy as np
import pytest

from helpers import OPEN_DEVICE, died, run_python

soundfile = pytest.importorskip("soundfile")

MUTATIONS_PER_FORMAT = 600
BATCH = 150
RATES = [8000, 22050, 44100, 48000]


class Wave(ctypes.Structure):
    _fields_ = [
        ("frameCount", ctypes.c_uint),
        ("sampleRate", ctypes.c_uint),
        ("sampleSize", ctypes.c_uint),
        ("channels", ctypes.c_uint),
        ("data", ctypes.c_void_p),
    ]


def tone(frames, channels, rate):
    t = np.arange(frames) / rate
    signal = 0.4 * np.sin(2 * np.pi * 440 * t)
    return np.repeat(signal[:, None], channels, axis=1)


def encoded(fmt, subtype, *, frames=2400, channels=2, rate=44100):
    out = io.BytesIO()
    soundfile.write(out, tone(frames, channels, rate), rate, format=fmt, subtype=subtype)
    return out.getvalue()


def qoa(raylib, tmp_path, wav_bytes):
    """A QOA file, written by raylib itself from a WAV file."""
    raylib.LoadWave.restype = Wave
    raylib.LoadWave.argtypes = [ctypes.c_char_p]
    raylib.ExportWave.restype = ctypes.c_bool
    raylib.ExportWave.argtypes = [Wave, ctypes.c_char_p]
    raylib.UnloadWave.argtypes = [Wave]
    source, target = tmp_path / "seed.wav", tmp_path / "seed.qoa"
    source.write_bytes(wav_bytes)
    wave = raylib.LoadWave(str(source).encode())
    try:
        assert raylib.ExportWave(wave, str(target).encode())
    finally:
        raylib.UnloadWave(wave)
    return target.read_bytes()


BOUNDARY_32 = [0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFF88, 0x10000, 48000, 3]
BOUNDARY_16 = [0, 1, 2, 3, 0x7FFF, 0x8000, 0xFFFF, 255, 256, 24, 32, 64]
WAV_FORMAT_TAGS = [0, 1, 2, 3, 6, 7, 0x11, 0x55, 0xFFFE, 0x1234]


def mutate(data, rng, fields):
    """One damaged copy of `data`: one to three of header fields set to boundary values, bytes
    flipped, a span duplicated or removed, the file cut short."""
    b = bytearray(data)
    for _ in range(rng.randint(1, 3)):
        if not b:
            break
        kind = rng.random()
        if kind < 0.35 and fields:
            offset, width, values = rng.choice(fields)
            if offset + width <= len(b):
                b[offset : offset + width] = rng.choice(values).to_bytes(width, "little")
        elif kind < 0.55:
            offset = rng.randrange(min(len(b), 96))
            width = rng.choice([1, 2, 4])
            value = rng.choice(
                BOUNDARY_32 if width == 4 else BOUNDARY_16 if width == 2 else [0, 1, 0x7F, 0x80, 0xFF]
            )
            b[offset : offset + width] = (value & ((1 << (8 * width)) - 1)).to_bytes(width, "little")
        elif kind < 0.75:
            for _ in range(rng.randint(1, 8)):
                b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
        elif kind < 0.85:
            start = rng.randrange(len(b))
            span = b[start : start + rng.randint(1, 64)]
            b[start:start] = span if rng.random() < 0.5 else b""
            if rng.random() >= 0.5:
                del b[start : start + len(span)]
        else:
            b = b[: rng.randrange(len(b))]
    return bytes(b)


def wav_fields():
    return [
        (20, 2, WAV_FORMAT_TAGS),
        (22, 2, BOUNDARY_16),
        (24, 4, BOUNDARY_32),
        (28, 4, BOUNDARY_32),
        (32, 2, BOUNDARY_16),
        (34, 2, BOUNDARY_16),
        (4, 4, BOUNDARY_32),
        (16, 4, BOUNDARY_32),
        (40, 4, BOUNDARY_32),
    ]


@pytest.fixture(scope="module")
def seeds(raylib, tmp_path_factory):
    """Valid files of each format, with the header fields worth aiming at."""
    tmp = tmp_path_factory.mktemp("seeds")
    wav16 = encoded("WAV", "PCM_16", channels=1, rate=22050)
    return {
        "wav": [
            (wav16, wav_fields()),
            (encoded("WAV", "PCM_U8", channels=2), wav_fields()),
            (encoded("WAV", "FLOAT"), wav_fields()),
            (encoded("WAV", "IMA_ADPCM", channels=1), wav_fields()),
            (encoded("WAV", "MS_ADPCM", channels=2, rate=8000), wav_fields()),
        ],
        "ogg": [(encoded("OGG", "VORBIS"), []), (encoded("OGG", "VORBIS", channels=1, rate=8000), [])],
        "mp3": [
            (encoded("MP3", "MPEG_LAYER_III"), []),
            (encoded("MP3", "MPEG_LAYER_III", channels=1, rate=22050), []),
        ],
        "flac": [
            (encoded("FLAC", "PCM_16"), [(18, 2, BOUNDARY_16), (22, 4, BOUNDARY_32), (26, 4, BOUNDARY_32)]),
            (encoded("FLAC", "PCM_24", channels=1, rate=8000), []),
        ],
        "qoa": [
            (
                qoa(raylib, tmp, wav16),
                [(4, 4, BOUNDARY_32), (8, 1, [0, 1, 2, 8, 255]), (9, 3, [0, 1, 0xFFFFFF])],
            )
        ],
    }


LOADER = (
    OPEN_DEVICE
    + """
import sys
from tarnel.sound import Sound
for path in sys.argv[1:] or paths:
    print(path, flush=True)
    s = Sound.load(path)
    if s.valid:
        a = Sound.load_alias(s)
        s.play(); a.play(); s.stop()
        a.unload()
    s.unload()
print("done", flush=True)
"""
)


def mutated_files(seeds, ext, tmp_path, count, *, stream=""):
    """`count` damaged copies of the (data, fields) `seeds` of format `ext`, written to
    `tmp_path`, from the run's fixed seed (and `stream`, which keeps another fuzzer's files of the
    same format apart); their paths."""
    rng = random.Random(f"{os.environ.get('TARNEL_FUZZ_SEED', 'tarnel')} {stream}{ext}")
    files = []
    for i in range(count):
        data, fields = seeds[i % len(seeds)]
        path = tmp_path / f"m{i:04d}.{ext}"
        path.write_bytes(mutate(data, rng, fields))
        files.append(str(path))
    return files


def assert_batches_survive(files, batch, script):
    """Runs `script(paths)` in a child interpreter for each batch of `files`: each must print
    every path it takes on, then "done", and exit cleanly."""
    for start in range(0, len(files), batch):
        proc = run_python(script(files[start : start + batch]), check=False)
        last = proc.stdout.split()[-1] if proc.stdout.split() else None
        assert proc.returncode == 0 and last == "done", (
            f"{'crashed' if died(proc) else 'failed'} on {last} (exit {proc.returncode})\n{proc.stderr[-3000:]}"
        )


@pytest.mark.parametrize("ext", ["wav", "ogg", "mp3", "flac", "qoa"])
def test_damaged_files_never_crash_the_loader(ext, seeds, tmp_path):
    files = mutated_files(seeds[ext], ext, tmp_path, MUTATIONS_PER_FORMAT)
    # The seeds themselves load (raylib 6.0 is built without FLAC by default: its FLAC files,
    # damaged or not, are refused as of an unknown format).
    for data, _ in seeds[ext]:
        (tmp_path / f"seed.{ext}").write_bytes(data)
        proc = run_python(
            OPEN_DEVICE
            + f"""
from tarnel.sound import Sound
print(Sound.load({str(tmp_path / f"seed.{ext}")!r}).valid)
"""
        )
        assert proc.stdout.split() == ["True"] or ext == "flac"
    assert_batches_survive(files, BATCH, lambda batch: LOADER.replace("paths", repr(batch)))
