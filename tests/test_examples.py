"""The demo's scripted run and the README's usage examples, each run as a user would run it, in a
child interpreter on the test session's screen."""

import importlib.util
import os
import re
import shutil
from pathlib import Path

import pytest

from helpers import png_pixels, run_python

ROOT = Path(__file__).resolve().parent.parent


def load_demo():
    spec = importlib.util.spec_from_file_location("tarnel_demo", ROOT / "examples" / "demo.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_demo_plays_a_scripted_run(raylib, tmp_path):
    shot = tmp_path / "demo.png"
    demo = ROOT / "examples" / "demo.py"
    proc = run_python(
        f"import runpy; runpy.run_path({str(demo)!r}, run_name='__main__')",
        argv=["--scripted", "--frames", "75", "--screenshot", str(shot)],
    )
    summary = dict(re.findall(r"^  (\w[\w ]*?)\s{2,}(.+)$", proc.stdout, re.MULTILINE))
    assert summary["frames"] == "75" and summary["particles"] == "1500"
    assert int(summary["tone chunks"].split()[0]) >= 2
    assert summary["music"].startswith("playing,")  # how far depends on the device's start-up
    if shutil.which("xdotool") and os.environ.get("DISPLAY"):  # the script's input, through X
        assert summary["pilot"] == "Ada L."
        assert int(summary["mouse steered"].split()[0]) >= 20
        assert summary["shots fired"].startswith("1 ")

    demo = load_demo()
    size, pixels = png_pixels(raylib, shot)
    assert size == (800, 450)
    seen = set(pixels)
    background = (*demo.BACKGROUND, 255)
    assert pixels.count(background) > len(pixels) // 2  # the world, drawn through the camera
    assert demo.draw.RAYWHITE in seen  # the ship, from the sprite sheet
    assert sum(colour in seen for colour in demo.PARTICLE_COLOURS) >= 4  # particles, tinted sprites
    assert demo.draw.GOLD in seen  # the score, in the TrueType font


def usage_blocks():
    readme = (ROOT / "README.md").read_text()
    usage = readme.split("## Usage", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", usage, re.DOTALL)


# Ends the game loop after a few frames, as if the window's close button had been pressed, and
# presses nothing: the code runs unchanged.
FRAME_LIMIT = """
import tarnel.window
_frames = iter(range(30))
tarnel.window.window_should_close = lambda: next(_frames, None) is None
"""


@pytest.mark.parametrize("code", usage_blocks(), ids=lambda code: code.split("\n", 1)[0][:40])
def test_readme_usage_runs_as_pasted(code, tmp_path):
    run_python(FRAME_LIMIT + code, cwd=tmp_path)


def test_readme_has_the_game_loop_and_an_example_per_module():
    blocks = usage_blocks()
    assert "while not window.window_should_close()" in blocks[0]
    for module in ("window", "draw", "drawtarget", "key", "audio", "camera"):
        assert any(block.startswith(f"# tarnel.{module}") for block in blocks[1:]), module


def test_bunnymark_runs_headless_and_prints_its_count():
    bunnymark = ROOT / "examples" / "bunnymark.py"
    proc = run_python(
        f"import runpy; runpy.run_path({str(bunnymark)!r}, run_name='__main__')", argv=["--seconds", "1.5"]
    )
    held = re.search(r"^bunnies held at 60 fps: (\d+)$", proc.stdout, re.MULTILINE)
    assert held and int(held.group(1)) >= 250, proc.stdout


def load_breakout():
    spec = importlib.util.spec_from_file_location("tarnel_breakout", ROOT / "examples" / "breakout.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize(
    "args, over",
    [([], "False"), (["--miss"], "True")],
    ids=["playing", "game-over"],
)
def test_breakout_runs_headless_for_its_frames(raylib, tmp_path, args, over):
    shot = tmp_path / "breakout.png"
    breakout = ROOT / "examples" / "breakout.py"
    proc = run_python(
        f"import runpy; runpy.run_path({str(breakout)!r}, run_name='__main__')",
        argv=["--frames", "500", "--screenshot", str(shot), *args],
    )
    summary = dict(re.findall(r"^  (\w+)\s+(\S+)$", proc.stdout, re.MULTILINE))
    assert summary["frames"] == "500" and summary["over"] == over, proc.stdout
    game = load_breakout()
    bricks_left = int(summary["bricks"])
    assert int(summary["score"]) > 0 and bricks_left < game.ROWS * game.COLUMNS  # the ball broke bricks
    size, pixels = png_pixels(raylib, shot)
    assert size == (game.WIDTH, game.HEIGHT)
    if over == "True":
        assert summary["lives"] == "0"
        assert game.draw.GOLD in set(pixels)  # the game-over title
    else:
        # Every brick still standing in its row's colour, cut from the sheet the right way up: the
        # white stripe (the exact tint) along its top, the grey below it (the tint shaded).
        width = size[0]
        standing = 0
        for x, y, _, _, row in game.wall():
            colour = game.ROW_COLOURS[row]
            shaded = tuple(round(c * game.BRICK_GREY[0] / 255) for c in colour[:3])
            below = pixels[(y + 11) * width + x + 10]
            if all(abs(a - b) <= 1 for a, b in zip(below[:3], shaded, strict=True)):
                standing += 1
                assert pixels[(y + game.STRIPE_Y + 1) * width + x + 10] == colour, (x, y)
        assert standing == int(summary["bricks"])
