"""Breakout: a small game made with tarnel alone.

Move the paddle with the arrow keys or the mouse, launch the ball with space, and clear the wall
of bricks. Each brick scores by its row and rings a short tone (a Sound, from a WAV file written
here); a ball that falls past the paddle costs a life, and after the last one the game-over screen
waits for space to start again. The bricks, the ball and the paddle are cells of one sprite sheet,
a PNG painted and saved here at start, then loaded as a texture and cut with draw_texture_pro. Escape or closing the window
ends the game.

With --frames N it plays N frames by itself at a fixed step (the paddle follows the ball; --miss
lets every ball fall), saves a screenshot of the last one and prints a summary: this is how it
runs headless.
"""

import argparse
import math
import struct
import tempfile
import wave
from dataclasses import dataclass
from pathlib import Path

from tarnel import audio, collision, draw, key, mouse, window
from tarnel.image import Image
from tarnel.sound import Sound
from tarnel.texture import Texture
from tarnel.vector2 import Vector2

WIDTH, HEIGHT = 480, 400
COLUMNS, ROWS = 8, 5
BRICK_W, BRICK_H, GAP = 52, 16, 6
WALL_TOP = 56
PADDLE_W, PADDLE_H = 80, 14
PADDLE_Y = HEIGHT - 40
PADDLE_SPEED = 420.0  # pixels per second
BALL_R = 6
BALL_SPEED = 300.0
LIVES = 3
STEP = 1 / 60  # the fixed step of a run of --frames
ROW_COLOURS = [draw.RED, draw.ORANGE, draw.GOLD, draw.LIME, draw.SKYBLUE]  # top row first
BACKGROUND = (16, 20, 40, 255)
BRICK_GREY = (200, 200, 200, 255)
STRIPE_Y = 3  # the brick's stripe: rows 3-5 from its top


# ---------------------------------------------------------------------------------------------
# The sprite sheet: its cells by where they are drawn, and the source rectangle of each
# ---------------------------------------------------------------------------------------------

SHEET_W, SHEET_H = 144, 40
CELLS = {  # x, y, width, height, as drawn into the sheet (top-left origin)
    "brick": (0, 0, BRICK_W, BRICK_H),
    "ball": (56, 0, 2 * BALL_R, 2 * BALL_R),
    "paddle": (0, 20, PADDLE_W, PADDLE_H),
}


@dataclass
class Sheet:
    """A sprite sheet: a texture and the source rectangle of each cell."""

    texture: Texture

    def draw(self, name, x, y, tint=draw.WHITE):
        w, h = CELLS[name][2:]
        draw.draw_texture_pro(self.texture, CELLS[name], (x, y, w, h), (0, 0), 0.0, tint)

    def unload(self):
        self.texture.unload()


def rounded_box(px, py, w, h, radius):
    """Whether the pixel (px, py) of a w x h cell lies in its box with corners of `radius`."""
    cx = min(max(px + 0.5, radius), w - radius)
    cy = min(max(py + 0.5, radius), h - radius)
    return (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 <= radius * radius


def cell_pixel(name, px, py):
    """The colour of pixel (px, py) of a cell, or None where the cell is transparent: a grey brick
    with a white stripe along its top (tinted per row when drawn, so the stripe shows the row's
    colour itself), the ball, and the paddle with a highlight."""
    w, h = CELLS[name][2:]
    if name == "brick":
        if not rounded_box(px, py, w, h, 4):
            return None
        return draw.WHITE if 4 <= px < w - 4 and STRIPE_Y <= py < STRIPE_Y + 3 else BRICK_GREY
    if name == "ball":
        inside = (px + 0.5 - BALL_R) ** 2 + (py + 0.5 - BALL_R) ** 2 <= BALL_R * BALL_R
        return draw.RAYWHITE if inside else None
    if not rounded_box(px, py, w, h, h / 2):
        return None
    return draw.WHITE if 6 <= px < w - 6 and 3 <= py < 6 else draw.SKYBLUE


def write_sprite_sheet(path):
    """Paints the sheet pixel by pixel, saves it as a PNG (through tarnel's Image) and returns
    nothing: the game loads it from the file, as it would a sheet made in a paint program."""
    pixels = bytearray(SHEET_W * SHEET_H * 4)  # RGBA, transparent
    for name, (x, y, w, h) in CELLS.items():
        for py in range(h):
            for px in range(w):
                colour = cell_pixel(name, px, py)
                if colour is not None:
                    at = ((y + py) * SHEET_W + x + px) * 4
                    pixels[at : at + 4] = bytes(colour)
    image = Image.from_buffer(pixels, SHEET_W, SHEET_H)
    image.save(path)
    image.unload()


def sprites(folder):
    """The sheet: written as a PNG into `folder`, then loaded as a texture."""
    path = folder / "breakout-sprites.png"
    write_sprite_sheet(path)
    return Sheet(Texture.load(path))


def write_tone(path, frequency, seconds=0.08, rate=22050):
    """A short tone with a quick fade, as a 16-bit mono WAV file."""
    n = int(seconds * rate)
    samples = (int(9000 * math.sin(2 * math.pi * frequency * i / rate) * (1 - i / n) ** 2) for i in range(n))
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(b"".join(struct.pack("<h", s) for s in samples))


# ---------------------------------------------------------------------------------------------
# The game
# ---------------------------------------------------------------------------------------------


def wall():
    """The bricks as [x, y, width, height, row], row 0 at the top."""
    left = (WIDTH - (COLUMNS * BRICK_W + (COLUMNS - 1) * GAP)) // 2
    return [
        [left + c * (BRICK_W + GAP), WALL_TOP + r * (BRICK_H + GAP), BRICK_W, BRICK_H, r]
        for r in range(ROWS)
        for c in range(COLUMNS)
    ]


class Game:
    def __init__(self, assets):
        write_tone(assets / "brick.wav", 880)
        write_tone(assets / "paddle.wav", 440)
        self.brick_sound = Sound.load(str(assets / "brick.wav"))
        self.paddle_sound = Sound.load(str(assets / "paddle.wav"))
        self.sheet = sprites(assets)
        self.best = 0
        self.restart()

    def restart(self):
        self.bricks = wall()
        self.score = 0
        self.lives = LIVES
        self.over = False
        self.paddle_x = (WIDTH - PADDLE_W) / 2
        self.serve()

    def serve(self):
        """The ball on the paddle, waiting for space."""
        self.held = True
        self.ball = Vector2(self.paddle_x + PADDLE_W / 2, PADDLE_Y - BALL_R - 1)
        self.velocity = Vector2(0, 0)

    def launch(self):
        self.held = False
        self.velocity = Vector2(0.45, -1).get_normalized() * BALL_SPEED

    @property
    def paddle(self):
        return (self.paddle_x, PADDLE_Y, PADDLE_W, PADDLE_H)

    def update(self, dt, steer, launch, pointer_x=None):
        """One step: `steer` is -1, 0 or 1, `pointer_x` the paddle's wanted centre (the mouse)."""
        if self.over:
            if launch:
                self.restart()
            return
        if pointer_x is not None:
            self.paddle_x = pointer_x - PADDLE_W / 2
        self.paddle_x += steer * PADDLE_SPEED * dt
        self.paddle_x = min(max(self.paddle_x, 0), WIDTH - PADDLE_W)
        if self.held:
            self.ball = Vector2(self.paddle_x + PADDLE_W / 2, PADDLE_Y - BALL_R - 1)
            if launch:
                self.launch()
            return
        self.ball += self.velocity * dt
        self.bounce_off_walls()
        self.bounce_off_paddle()
        self.break_bricks()
        if self.ball.y - BALL_R > HEIGHT:
            self.lives -= 1
            if self.lives == 0:
                self.over = True
                self.best = max(self.best, self.score)
            else:
                self.serve()

    def bounce_off_walls(self):
        b, v = self.ball, self.velocity
        if b.x < BALL_R or b.x > WIDTH - BALL_R:
            v.x = math.copysign(v.x, WIDTH / 2 - b.x)
        if b.y < BALL_R:
            v.y = abs(v.y)

    def bounce_off_paddle(self):
        if self.velocity.y > 0 and collision.check_collision_circle_rec(self.ball, BALL_R, self.paddle):
            # Off centre, the ball leaves at a steeper angle (up to 60 degrees from the vertical).
            offset = (self.ball.x - (self.paddle_x + PADDLE_W / 2)) / (PADDLE_W / 2)
            angle = max(-1.0, min(1.0, offset)) * math.radians(60)
            self.velocity = Vector2(math.sin(angle), -math.cos(angle)) * BALL_SPEED
            self.paddle_sound.play()

    def break_bricks(self):
        for brick in self.bricks:
            rec = brick[:4]
            if not collision.check_collision_circle_rec(self.ball, BALL_R, rec):
                continue
            # The side the ball came through: the overlap of its box with the brick is thinner
            # across that side than along it.
            box = (self.ball.x - BALL_R, self.ball.y - BALL_R, 2 * BALL_R, 2 * BALL_R)
            _, _, w, h = collision.get_collision_rec(box, rec)
            if w < h:
                self.velocity.x = math.copysign(self.velocity.x, self.ball.x - (rec[0] + rec[2] / 2))
            else:
                self.velocity.y = math.copysign(self.velocity.y, self.ball.y - (rec[1] + rec[3] / 2))
            self.bricks.remove(brick)
            self.score += 10 * (ROWS - brick[4])
            self.brick_sound.play()
            if not self.bricks:
                self.over = True
                self.best = max(self.best, self.score)
            return

    def draw(self):
        draw.clear_background(BACKGROUND)
        for x, y, _, _, row in self.bricks:
            self.sheet.draw("brick", x, y, ROW_COLOURS[row])
        self.sheet.draw("paddle", self.paddle_x, PADDLE_Y)
        if not self.over:
            self.sheet.draw("ball", self.ball.x - BALL_R, self.ball.y - BALL_R)
        draw.draw_text(f"SCORE {self.score}", 12, 12, 20, draw.RAYWHITE)
        lives = f"LIVES {self.lives}"
        draw.draw_text(lives, WIDTH - 12 - draw.measure_text(lives, 20), 12, 20, draw.RAYWHITE)
        if self.held and not self.over:
            centred("SPACE TO LAUNCH", HEIGHT // 2 + 40, 20, draw.LIGHTGRAY)
        if self.over:
            draw.draw_rectangle_rec((0, 0, WIDTH, HEIGHT), (0, 0, 0, 170))
            centred("YOU WIN" if not self.bricks else "GAME OVER", HEIGHT // 2 - 50, 40, draw.GOLD)
            centred(f"SCORE {self.score}   BEST {self.best}", HEIGHT // 2, 20, draw.RAYWHITE)
            centred("SPACE TO PLAY AGAIN", HEIGHT // 2 + 40, 20, draw.LIGHTGRAY)

    def release(self):
        self.sheet.unload()
        self.brick_sound.unload()
        self.paddle_sound.unload()


def centred(text, y, size, colour):
    draw.draw_text(text, (WIDTH - draw.measure_text(text, size)) // 2, y, size, colour)


def autopilot(game, frame, miss):
    """The steering and launch of a run of --frames: the paddle follows the ball (aiming a little
    off centre, so that the ball's angle changes), unless `miss`."""
    launch = game.held and frame % 30 == 29
    if miss:
        return 0, launch
    aim = game.ball.x + 18 * math.sin(frame / 50)
    centre = game.paddle_x + PADDLE_W / 2
    return (aim > centre + 4) - (aim < centre - 4), launch


def play(frames=None, screenshot=None, miss=False):
    """Runs the game until the window closes, or for `frames` frames by itself. Returns the game's
    figures."""
    window.init_window(WIDTH, HEIGHT, "tarnel: breakout")
    window.set_target_fps(60 if frames is None else 0)  # a run by itself goes as fast as it can
    audio.init_audio_device()
    game = None
    frame = 0
    try:
        with tempfile.TemporaryDirectory() as assets:
            game = Game(Path(assets))
        while not window.window_should_close() and (frames is None or frame < frames):
            if frames is None:
                dt = min(window.get_frame_time(), 1 / 30)
                steer = key.down(key.KEY_RIGHT) - key.down(key.KEY_LEFT)
                launch = key.pressed(key.KEY_SPACE) or mouse.pressed(mouse.MOUSE_BUTTON_LEFT)
                moved = mouse.get_delta() != Vector2(0, 0)
                game.update(dt, steer, launch, mouse.get_x() if moved else None)
            else:
                steer, launch = autopilot(game, frame, miss)
                game.update(STEP, steer, launch)
            frame += 1
            with window.drawing():
                game.draw()
                if screenshot is not None and frame == frames:
                    window.save_screenshot(screenshot)
        return {
            "frames": frame,
            "score": game.score,
            "bricks": len(game.bricks),
            "lives": game.lives,
            "over": game.over,
        }
    finally:
        if game is not None:
            game.release()
        audio.close_audio_device()
        window.close_window()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--frames", type=int, help="play this many frames by itself, then stop")
    parser.add_argument("--miss", action="store_true", help="(with --frames) let every ball fall")
    parser.add_argument(
        "--screenshot",
        default=str(Path(__file__).resolve().parent.parent / "build" / "breakout.png"),
        help="where a run of --frames saves its last frame",
    )
    args = parser.parse_args()
    if args.frames is None:
        play()
        return
    Path(args.screenshot).parent.mkdir(parents=True, exist_ok=True)
    stats = play(args.frames, args.screenshot, args.miss)
    print("tarnel breakout: a run by itself")
    for name, value in stats.items():
        print(f"  {name:<10}{value}")
    print(f"  screenshot {args.screenshot}")


if __name__ == "__main__":
    main()
