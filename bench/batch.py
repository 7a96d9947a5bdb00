"""The batch benchmark: one frame of 10,000 moving items drawn by tarnel's batch calls, by a loop of
tarnel's single calls, by C against the project's raylib (one raylib call an item, and the same
vertices written with rlgl's calls), and, for sprites, by pyray, pygame-ce (`Surface.fblits`) and
arcade (`SpriteList`); each side in a process of its own on the virtual screen.

    batch.py [--out DIR] [--items N] [--frames F] [--no-callgrind]

Frame times are wall-clock means over F frames (update, draw and the buffer swap); the count each
side holds at 60 frames a second is found from its frame times at two sizes (a straight line
through them). Instructions per item come from callgrind over the drawing of one frame, on the
main thread, less what the calls into the GL driver (Mesa) cost: the driver's software vertex
stage is work a GPU takes off the processor. The report goes to DIR/batch.md.
"""

from __future__ import annotations

import argparse
import os
import re
import statistics
import subprocess
import sys
import sysconfig
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
WIDTH, HEIGHT, SPRITE = 800, 450, 32
SHAPES = ("sprites", "rectangles", "pixels", "lines", "circles")
COLOUR = (230, 41, 55, 255)
# The GL driver and what it brings in: the calls into these objects are left out of the counts.
KEEP = []
DRIVER = re.compile(r"(_dri\.so|gallium|libGL|libEGL|glapi|GLdispatch|LLVM|libdrm|mesa)", re.IGNORECASE)


def particles(n):
    import numpy as np

    i = np.arange(n)
    pos = np.stack([(i * 7919) % WIDTH, (i * 104729) % HEIGHT], axis=1).astype(np.float32)
    vel = np.stack([(i * 31) % 201 - 100, (i * 17) % 201 - 100], axis=1).astype(np.float32)
    return pos, vel


def update(np, pos, vel, dt=1 / 60):
    pos += vel * dt
    out = (pos < 0) | (pos > np.array([WIDTH, HEIGHT], np.float32))
    vel[out] *= -1


# ---------------------------------------------------------------------------------------------
# The sides: each opens its window and returns (draw one frame's items, end the frame)
# ---------------------------------------------------------------------------------------------


def side_tarnel(shape, n, batched):
    import numpy as np

    from tarnel import draw, window
    from tarnel.drawtarget import RenderTexture

    window.set_trace_log_level(window.LOG_ERROR)
    window.init_window(WIDTH, HEIGHT, "batch bench (tarnel)")
    target = RenderTexture(SPRITE, SPRITE)
    with target:
        draw.clear_background(draw.WHITE)
    KEEP.append(target)  # the sprite's texture lives as long as its render texture
    tex = target.texture
    pos, vel = particles(n)
    half = SPRITE / 2
    segments = np.zeros((n, 2, 2), np.float32)
    pro = getattr(draw, "draw_texture_pro", None)

    def frame():
        update(np, pos, vel)
        window.begin_drawing()
        draw.clear_background(draw.RAYWHITE)

    def items():
        if batched:
            if shape == "sprites":
                draw.draw_sprites(tex, pos)
            elif shape == "rectangles":
                draw.draw_rectangles(np.concatenate([pos, np.full((n, 2), 4, np.float32)], axis=1), COLOUR)
            elif shape == "pixels":
                draw.draw_pixels(pos, COLOUR)
            elif shape == "lines":
                segments[:, 0] = pos
                segments[:, 1] = pos + (8, 5)
                draw.draw_lines(segments, COLOUR)
            else:
                draw.draw_circles(pos, 3.0, COLOUR)
            return
        if shape == "sprites":
            if pro:
                for x, y in pos.tolist():
                    pro(tex, (0, 0, SPRITE, SPRITE), (x, y, SPRITE, SPRITE), (half, half), 0.0, draw.WHITE)
            else:
                for x, y in pos.tolist():
                    draw.draw_texture_v(tex, (x - half, y - half), draw.WHITE)
        elif shape == "rectangles":
            for x, y in pos.tolist():
                draw.draw_rectangle_v((x, y), (4, 4), COLOUR)
        elif shape == "pixels":
            for p in pos.tolist():
                draw.draw_pixel_v(p, COLOUR)
        elif shape == "lines":
            for x, y in pos.tolist():
                draw.draw_line_v((x, y), (x + 8, y + 5), COLOUR)
        else:
            for p in pos.tolist():
                draw.draw_circle_v(p, 3.0, COLOUR)

    return frame, items, window.end_drawing


def side_pyray(shape, n):
    import numpy as np
    import pyray

    pyray.set_trace_log_level(pyray.LOG_ERROR)
    pyray.init_window(WIDTH, HEIGHT, "batch bench (pyray)")
    target = pyray.load_render_texture(SPRITE, SPRITE)
    pyray.begin_texture_mode(target)
    pyray.clear_background(pyray.WHITE)
    pyray.end_texture_mode()
    tex = target.texture
    pos, vel = particles(n)
    half = SPRITE / 2

    def frame():
        update(np, pos, vel)
        pyray.begin_drawing()
        pyray.clear_background(pyray.RAYWHITE)

    def items():
        for x, y in pos.tolist():
            pyray.draw_texture_v(tex, (x - half, y - half), pyray.WHITE)

    return frame, items, pyray.end_drawing


def side_pygame(shape, n):
    import numpy as np
    import pygame

    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    sprite = pygame.Surface((SPRITE, SPRITE))
    sprite.fill((255, 255, 255))
    pos, vel = particles(n)
    half = SPRITE / 2

    def frame():
        update(np, pos, vel)
        pygame.event.pump()
        screen.fill((245, 245, 245))

    def items():
        screen.fblits([(sprite, (x - half, y - half)) for x, y in pos.tolist()])

    return frame, items, pygame.display.flip


def side_arcade(shape, n):
    import arcade
    import numpy as np

    win = arcade.Window(WIDTH, HEIGHT, "batch bench (arcade)", vsync=False)
    texture = arcade.Texture.create_empty("white", (SPRITE, SPRITE))
    sprites = arcade.SpriteList(capacity=n)
    pos, vel = particles(n)
    for x, y in pos.tolist():
        sprites.append(arcade.SpriteSolidColor(SPRITE, SPRITE, x, y, arcade.color.WHITE))
    del texture

    def frame():
        update(np, pos, vel)
        win.dispatch_events()
        win.clear()

    def items():
        for sprite, (x, y) in zip(sprites, pos.tolist()):
            sprite.position = (x, y)
        sprites.draw()

    return frame, items, win.flip


def run_side(lib, shape, n, frames, marker=None):
    """(In a process of its own.) Mean frame time in seconds; with `marker`, the instructions of one
    frame's drawing are counted by callgrind instead."""
    if lib in ("tarnel", "tarnel-loop"):
        frame, items, end = side_tarnel(shape, n, batched=lib == "tarnel")
    else:
        frame, items, end = {"pyray": side_pyray, "pygame": side_pygame, "arcade": side_arcade}[lib](shape, n)
    if marker:
        import ctypes

        cg = ctypes.CDLL(marker)
        cg.cgmark_dump.argtypes = [ctypes.c_char_p]
        cg.cgmark_start()
        for f in range(2):
            frame()
            if f == 1:
                cg.cgmark_zero()
            items()
            if f == 1:
                cg.cgmark_dump(b"draw")
            end()
        return 0.0
    times = []
    for _ in range(frames + 2):
        start = time.perf_counter()
        frame()
        items()
        end()
        times.append(time.perf_counter() - start)
    return statistics.mean(times[2:])


# ---------------------------------------------------------------------------------------------
# The parent
# ---------------------------------------------------------------------------------------------


def raylib_prefix() -> Path:
    """The prefix of the project's raylib (the one tarnel's modules link), found through pkg-config."""
    env = dict(os.environ)
    deps = HERE.parent / ".deps" / "prefix" / "lib" / "pkgconfig"
    if deps.exists():
        env["PKG_CONFIG_PATH"] = f"{deps}:{env.get('PKG_CONFIG_PATH', '')}"
    out = subprocess.run(
        ["pkg-config", "--variable=prefix", "raylib"], capture_output=True, text=True, env=env, check=True
    )
    return Path(out.stdout.strip())


def build(out: Path) -> tuple[Path, Path]:
    """The C program and callgrind's marker library, compiled against the project's raylib."""
    prefix = raylib_prefix()
    cc = (sysconfig.get_config_var("CC") or "cc").split()[0]
    program = out / "batchframe"
    subprocess.run(
        [cc, "-O2", str(HERE / "batchframe.c"), f"-I{prefix}/include", f"-L{prefix}/lib",
         f"-Wl,-rpath,{prefix}/lib", "-lraylib", "-lm", "-ldl", "-o", str(program)],
        check=True,
    )  # fmt: skip
    marker = out / "cgmark.so"
    subprocess.run([cc, "-O2", "-shared", "-fPIC", str(HERE / "cgmark.c"), "-o", str(marker)], check=True)
    return program, marker


def command(lib, shape, n, frames, program, marker=None):
    if lib.startswith("C-"):
        return [str(program), shape, lib[2:], str(n), str(frames)] + ([str(marker)] if marker else [])
    return [sys.executable, __file__, "--side", lib, shape, str(n), str(frames)] + (
        ["--marker", str(marker)] if marker else []
    )


def frame_time(lib, shape, n, frames, program) -> float | str:
    proc = subprocess.run(
        command(lib, shape, n, frames, program), capture_output=True, text=True, check=False
    )
    if proc.returncode != 0:
        return f"failed: {(proc.stderr.strip().splitlines() or ['exit %d' % proc.returncode])[-1][:120]}"
    return float(proc.stdout.strip().splitlines()[-1])


def outside_driver(dump: Path) -> int:
    """The instructions of a callgrind dump less the inclusive cost of every call made into the GL
    driver from outside it."""
    names: dict[str, str] = {}
    total = driver = 0
    ob = cob = ""
    pending_call = False

    def name(text):
        m = re.match(r"\((\d+)\)(?:\s+(.*))?", text)
        if not m:
            return text
        if m.group(2):
            names[m.group(1)] = m.group(2)
        return names.get(m.group(1), text)

    with open(dump) as f:
        for line in f:
            if line.startswith("summary:"):
                total = int(line.split()[1])
            elif line.startswith("ob="):
                ob = name(line[3:].strip())
                cob = ob
            elif line.startswith("cob="):
                cob = name(line[4:].strip())
            elif line.startswith(("fl=", "fi=", "fe=", "fn=")):
                if line.startswith("fn="):
                    cob = ob
            elif line.startswith("cfn="):
                pass
            elif line.startswith("calls="):
                pending_call = True
            elif pending_call and line[:1].isdigit() or (pending_call and line[:1] in "+-*"):
                pending_call = False
                if DRIVER.search(cob) and not DRIVER.search(ob):
                    parts = line.split()
                    driver += int(parts[1]) if len(parts) > 1 else 0
                cob = ob
    return total - driver


def instructions(lib, shape, n, program, marker, folder: Path) -> float | None:
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("cg.*"):
        old.unlink()
    cmd = [
        "valgrind",
        "--tool=callgrind",
        "--instr-atstart=no",
        "--separate-threads=yes",
        "--compress-strings=no",
        f"--callgrind-out-file={folder}/cg.%p",
        *command(lib, shape, n, 3, program, marker),
    ]
    subprocess.run(cmd, capture_output=True, text=True, check=False, cwd=folder)
    dumps = [d for d in folder.glob("cg.*-01") if "draw" in d.read_text(errors="replace")[:4000]]
    if not dumps:
        return None
    return outside_driver(dumps[0]) / n


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=HERE / "out")
    parser.add_argument("--items", type=int, default=10_000)
    parser.add_argument("--frames", type=int, default=30)
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--side", nargs=4, metavar=("LIB", "SHAPE", "N", "FRAMES"), help=argparse.SUPPRESS)
    parser.add_argument("--marker", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.side:
        lib, shape, n, frames = args.side
        print(run_side(lib, shape, int(n), int(frames), args.marker))
        return 0

    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    program, marker = build(out)
    n = args.items
    lines = ["# Batch drawing: one frame of moving items", ""]

    # Frame times for the sprite frame, and the count each side holds at 60 fps.
    sides = ["tarnel", "tarnel-loop", "C-rlgl", "C-single", "pyray", "pygame", "arcade"]
    titles = {
        "tarnel": "tarnel `draw_sprites`",
        "tarnel-loop": "tarnel, one call a sprite",
        "C-rlgl": "C, rlgl calls",
        "C-single": "C, `DrawTexturePro`",
        "pyray": "pyray `draw_texture_v`",
        "pygame": "pygame-ce `Surface.fblits`",
        "arcade": "arcade `SpriteList`",
    }
    lines += [
        f"## {n:,} sprites ({SPRITE}×{SPRITE}): frame time and sprites held at 60 fps",
        "",
        "| side | frame time | ÷ tarnel batch | sprites at 60 fps |",
        "|---|---|---|---|",
    ]
    small = max(1, n // 5)
    base = None
    for lib in sides:
        t = frame_time(lib, "sprites", n, args.frames, program)
        if isinstance(t, str):
            lines.append(f"| {titles[lib]} | {t} | – | – |")
            continue
        t_small = frame_time(lib, "sprites", small, args.frames, program)
        held = "–"
        if isinstance(t_small, float) and t > t_small:
            per = (t - t_small) / (n - small)
            held = f"{max(0, int(small + (1 / 60 - t_small) / per)):,}"
        base = base if base is not None else t
        lines.append(f"| {titles[lib]} | {t * 1e3:.1f} ms | {t / base:.2f}× | {held} |")
        print(lines[-1], flush=True)

    if not args.no_callgrind:
        lines += [
            "",
            f"## Instructions per item outside the GL driver ({n:,} items, one frame's drawing)",
            "",
            "| shape | tarnel batch | tarnel, one call an item | C, rlgl calls | C, one raylib call an item "
            "| batch ÷ loop | batch ÷ C rlgl | batch ÷ C single |",
            "|---|---|---|---|---|---|---|---|",
        ]
        for shape in SHAPES:
            counts = {}
            for lib in ("tarnel", "tarnel-loop", "C-rlgl", "C-single"):
                if lib == "C-rlgl" and shape == "circles":
                    continue
                with tempfile.TemporaryDirectory() as tmp:
                    counts[lib] = instructions(lib, shape, n, program, marker, Path(tmp))

            def cell(lib):
                return f"{counts[lib]:,.0f}" if counts.get(lib) else "–"

            def ratio(a, b):
                return f"{counts[a] / counts[b]:.3f}" if counts.get(a) and counts.get(b) else "–"

            lines.append(
                f"| {shape} | {cell('tarnel')} | {cell('tarnel-loop')} | {cell('C-rlgl')} | {cell('C-single')} "
                f"| {ratio('tarnel', 'tarnel-loop')} | {ratio('tarnel', 'C-rlgl')} | {ratio('tarnel', 'C-single')} |"
            )
            print(lines[-1], flush=True)
    lines += [
        "",
        "Sprites: tarnel's per-sprite loop calls `draw_texture_pro` where the package has it, else "
        "`draw_texture_v`; pyray calls `draw_texture_v`; pygame-ce blits an unturned surface; arcade "
        "moves each Sprite object, then draws its SpriteList. Positions are updated by numpy on every "
        "side but C's.",
    ]
    (out / "batch.md").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
