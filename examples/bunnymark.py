"""Bunnymark: as many bouncing sprites as the machine draws at 60 frames a second.

Positions and velocities live in numpy arrays, updated a whole frame at a time, and all the
sprites are drawn with one draw.draw_sprites call a frame. While frames take less than 1/60 s,
more bunnies are added; once they take longer, adding stops, and the count held is printed at the
end. Escape or closing the window ends it.

Headless (TARNEL_HEADLESS=1, as scripts/headless.sh sets on its virtual screen, or --seconds) it
runs for a fixed time and prints the count.
"""

import argparse
import os
import time

import numpy as np

from tarnel import draw, window
from tarnel.drawtarget import RenderTexture

WIDTH, HEIGHT = 800, 450
BUNNY = 32  # pixels a side of the sprite
GRAVITY = 500.0  # pixels per second squared
BATCH = 250  # bunnies added at a time
FRAME_BUDGET = 1 / 60


def make_bunny():
    """The sprite, drawn into a render texture: a white bunny on a transparent ground."""
    target = RenderTexture(BUNNY, BUNNY)
    with target:
        draw.clear_background(draw.BLANK)
        draw.draw_circles([(11, 7), (21, 7)], 4, draw.WHITE)  # ears
        draw.draw_rectangles([(8, 4, 6, 10), (18, 4, 6, 10)], draw.WHITE)
        draw.draw_circles([(16, 20)], 10, draw.WHITE)  # head and body
        draw.draw_circles([(12, 18), (20, 18)], 1.5, draw.BLACK)  # eyes
    return target


class Bunnies:
    def __init__(self, seed=1):
        self.rng = np.random.default_rng(seed)
        self.pos = np.zeros((0, 2), np.float32)
        self.vel = np.zeros((0, 2), np.float32)
        self.tint = np.zeros((0, 4), np.uint8)

    def __len__(self):
        return len(self.pos)

    def add(self, count, at):
        pos = np.tile(np.asarray(at, np.float32), (count, 1))
        vel = self.rng.uniform((-250, -250), (250, 50), (count, 2)).astype(np.float32)
        tint = self.rng.integers(80, 256, (count, 4), dtype=np.uint8)
        tint[:, 3] = 255
        self.pos = np.concatenate([self.pos, pos])
        self.vel = np.concatenate([self.vel, vel])
        self.tint = np.concatenate([self.tint, tint])

    def update(self, dt):
        self.vel[:, 1] += GRAVITY * dt
        self.pos += self.vel * dt
        half = BUNNY / 2
        for axis, limit in ((0, WIDTH), (1, HEIGHT)):
            low, high = self.pos[:, axis] < half, self.pos[:, axis] > limit - half
            self.vel[low | high, axis] *= -1
            self.pos[:, axis] = np.clip(self.pos[:, axis], half, limit - half)


def run(seconds=None):
    window.set_trace_log_level(window.LOG_WARNING)
    window.init_window(WIDTH, HEIGHT, "tarnel bunnymark")
    bunny = make_bunny()
    # The render texture is stored bottom up: a source of negative height draws it upright.
    source = (0, 0, BUNNY, -BUNNY)
    bunnies = Bunnies()
    bunnies.add(BATCH, (WIDTH / 2, HEIGHT / 3))
    recent = []  # the last frames' times
    adding = True
    started = last = time.perf_counter()
    while not window.window_should_close():
        now = time.perf_counter()
        if seconds is not None and now - started > seconds:
            break
        dt = min(now - last, 1 / 30)
        last = now
        bunnies.update(dt)
        with window.drawing():
            draw.clear_background(draw.RAYWHITE)
            draw.draw_sprites(bunny.texture, bunnies.pos, source=source, tint=bunnies.tint)
            draw.draw_rectangle_v((0, 0), (WIDTH, 30), draw.BLACK)
            draw.draw_text(f"{len(bunnies)} bunnies, {window.get_fps()} fps", 10, 6, 20, draw.GREEN)
        recent = (recent + [time.perf_counter() - now])[-10:]
        if adding and len(recent) == 10:
            if max(recent) < FRAME_BUDGET:
                bunnies.add(BATCH, (WIDTH / 2, HEIGHT / 3))
                recent = []
            elif min(recent) > FRAME_BUDGET:
                adding = False  # over budget: hold this many
                bunnies = trimmed(bunnies)
    bunny.unload()
    window.close_window()
    return len(bunnies)


def trimmed(bunnies):
    """The last batch removed, so that the count held is one that kept to the budget."""
    if len(bunnies) > BATCH:
        bunnies.pos, bunnies.vel, bunnies.tint = (
            bunnies.pos[:-BATCH],
            bunnies.vel[:-BATCH],
            bunnies.tint[:-BATCH],
        )
    return bunnies


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, help="run this long, then print the count (headless)")
    args = parser.parse_args()
    seconds = args.seconds
    if seconds is None and os.environ.get("TARNEL_HEADLESS") == "1":
        seconds = 10.0
    print(f"bunnies held at 60 fps: {run(seconds)}")


if __name__ == "__main__":
    main()
