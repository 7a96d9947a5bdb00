"""Drift: a small game made with tarnel alone.

Steer the ship with the arrow keys through a few hundred drifting particles; each one you touch
rings a bell (a Sound and its alias, from WAV files written here) and drifts in again from an
edge. The engine hums: a tone synthesised frame by frame into an AudioStream, its pitch following
the ship's speed. The scene is drawn into a RenderTexture, then onto the screen under a text
overlay. Escape or closing the window ends the game.

Run headless (TARNEL_HEADLESS=1, as `make demo` sets on its virtual screen, or --scripted), it
plays a scripted run with synthetic key presses, saves a screenshot and prints a summary.
"""

import argparse
import array
import math
import os
import random
import tempfile
import time
import wave
from pathlib import Path

from tarnel import audio, draw, key, window
from tarnel.drawtarget import RenderTexture
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
from tarnel.vector2 import Vector2

WIDTH, HEIGHT = 800, 450
PARTICLES = 300
PARTICLE_RADIUS = 3.0
SHIP_RADIUS = 14.0
THRUST = 420.0  # pixels per second squared
DRAG = 0.985  # speed kept per frame
BACKGROUND = (14, 18, 34)
PARTICLE_COLOURS = [draw.GOLD, draw.SKYBLUE, draw.PINK, draw.LIME, draw.VIOLET, draw.ORANGE]
STEERING = {
    key.KEY_RIGHT: Vector2(1, 0),
    key.KEY_LEFT: Vector2(-1, 0),
    key.KEY_DOWN: Vector2(0, 1),
    key.KEY_UP: Vector2(0, -1),
}

SAMPLE_RATE = 44100
TONE_CHUNK = 1024  # frames per half of the tone stream's buffer: about 23 ms

# The scripted run: (frames, keys held), played in a loop.
SCRIPT = [
    (40, [key.KEY_RIGHT]),
    (30, [key.KEY_RIGHT, key.KEY_DOWN]),
    (35, [key.KEY_DOWN]),
    (20, []),
    (45, [key.KEY_LEFT]),
    (30, [key.KEY_LEFT, key.KEY_UP]),
    (40, [key.KEY_UP]),
    (25, [key.KEY_RIGHT, key.KEY_UP]),
]


def scripted_keys(frame):
    """The keys the script holds down at `frame`."""
    frame %= sum(length for length, _ in SCRIPT)
    for length, keys in SCRIPT:
        if frame < length:
            return keys
        frame -= length
    return []


def write_bell(path, frequency, seconds=0.25):
    """A decaying bell tone as a 16-bit mono WAV file."""
    count = int(SAMPLE_RATE * seconds)
    samples = array.array(
        "h",
        (
            int(12000 * math.exp(-9 * i / count) * math.sin(2 * math.pi * frequency * i / SAMPLE_RATE))
            for i in range(count)
        ),
    )
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(samples.tobytes())


class EngineHum:
    """A tone synthesised into an AudioStream, a buffer half at a time, whenever raylib has
    played one; its phase runs on from chunk to chunk so that the tone has no clicks."""

    def __init__(self):
        audio.set_audio_stream_buffer_size_default(TONE_CHUNK)
        self.stream = AudioStream(SAMPLE_RATE, 16, 1)
        audio.set_audio_stream_buffer_size_default(0)
        self.phase = 0.0
        self.chunks = 0
        self.feed(110.0)
        self.stream.play()

    def feed(self, frequency):
        step = 2 * math.pi * frequency / SAMPLE_RATE
        # At most the two halves of the buffer per call: a device that plays faster than real time
        # (such as ALSA's null device) would otherwise keep this loop going.
        for _ in range(2):
            if not self.stream.processed:
                break
            phase = self.phase
            chunk = array.array("h", (int(2500 * math.sin(phase + step * i)) for i in range(TONE_CHUNK)))
            self.phase = (phase + step * TONE_CHUNK) % (2 * math.pi)
            self.stream.update(chunk, TONE_CHUNK)
            self.chunks += 1


class Game:
    def __init__(self, sounds_dir):
        rng = random.Random(11)
        self.rng = rng
        self.ship = Vector2(WIDTH / 2, HEIGHT / 2)
        self.velocity = Vector2(0, 0)
        self.heading = Vector2(1, 0)
        self.thrusting = False
        self.positions = [Vector2(rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)) for _ in range(PARTICLES)]
        self.velocities = [Vector2(rng.uniform(-40, 40), rng.uniform(-40, 40)) for _ in range(PARTICLES)]
        self.colours = [rng.choice(PARTICLE_COLOURS) for _ in range(PARTICLES)]
        bell = sounds_dir / "bell.wav"
        write_bell(bell, 880.0)
        self.bell = Sound.load(str(bell))
        self.bell_alias = Sound.load_alias(self.bell)  # plays over the bell when hits come fast
        self.hits = 0
        self.hum = EngineHum()
        self.scene = RenderTexture(WIDTH, HEIGHT)

    def respawn(self, i):
        """Particle i drifts in again from a random edge."""
        rng = self.rng
        if rng.random() < 0.5:
            self.positions[i] = Vector2(rng.choice((0.0, WIDTH)), rng.uniform(0, HEIGHT))
        else:
            self.positions[i] = Vector2(rng.uniform(0, WIDTH), rng.choice((0.0, HEIGHT)))

    def update(self, dt, held):
        push = Vector2(0, 0)
        for k in held:
            push += STEERING[k]
        self.thrusting = push.length > 0
        if self.thrusting:
            self.velocity += push.get_normalized() * (THRUST * dt)
        self.velocity = self.velocity * DRAG
        self.ship += self.velocity * dt
        self.ship.x %= WIDTH
        self.ship.y %= HEIGHT
        if self.velocity.length > 5:
            self.heading = self.velocity.get_normalized()

        reach = (SHIP_RADIUS + PARTICLE_RADIUS) ** 2
        ship = self.ship
        for i, (p, v) in enumerate(zip(self.positions, self.velocities)):
            p += v * dt
            if not 0 <= p.x <= WIDTH:
                v.x = -v.x
            if not 0 <= p.y <= HEIGHT:
                v.y = -v.y
            if p.distance_squared_to(ship) < reach:
                self.hits += 1
                (self.bell if self.hits % 2 else self.bell_alias).play()
                self.respawn(i)
        self.hum.feed(110.0 + 1.5 * self.velocity.length)

    def draw_scene(self):
        with self.scene:
            # raylib fills a triangle whose corners run counter-clockwise as seen on the screen.
            draw.clear_background(BACKGROUND)
            for p, colour in zip(self.positions, self.colours):
                draw.draw_circle_v(p, PARTICLE_RADIUS, colour)
            d = self.heading
            side = Vector2(-d.y, d.x)
            nose = self.ship + d * 18
            tail = self.ship - d * 10
            if self.thrusting:
                draw.draw_triangle(tail - side * 5, tail - d * 14, tail + side * 5, draw.ORANGE)
            draw.draw_triangle(nose, tail - side * 11, tail + side * 11, draw.RAYWHITE)
            draw.draw_circle_v(self.ship, 3, draw.RED)

    def draw_overlay(self, frame_ms):
        draw.draw_rectangle_v((8, 8), (300, 76), (0, 0, 0, 170))
        draw.draw_rectangle_lines(8, 8, 300, 76, draw.DARKGRAY)
        draw.draw_text(f"frame time {frame_ms:5.2f} ms   {window.get_fps()} fps", 18, 16, 20, draw.RAYWHITE)
        draw.draw_text(f"particles {len(self.positions)}   hits {self.hits}", 18, 40, 20, draw.GOLD)
        draw.draw_text("arrows steer, Esc quits", 18, 64, 10, draw.LIGHTGRAY)

    def release(self):
        self.scene.unload()
        self.hum.stream.unload()
        self.bell_alias.unload()
        self.bell.unload()


def play(frames=None, screenshot=None):
    """Runs the game: until the window closes, or for `frames` frames of the scripted run. Returns
    the run's figures."""
    window.set_trace_log_level(window.LOG_WARNING)
    window.init_window(WIDTH, HEIGHT, "tarnel: drift")
    window.set_target_fps(60)
    window.set_exit_key(key.KEY_ESCAPE)
    audio.init_audio_device()
    stats = {"frames": 0, "frame_time": 0.0, "work_time": 0.0}
    game = None
    try:
        with tempfile.TemporaryDirectory() as sounds_dir:
            game = Game(Path(sounds_dir))
        while not window.window_should_close() and (frames is None or stats["frames"] < frames):
            started = time.perf_counter()
            dt = window.get_frame_time() or 1 / 60
            held = [k for k in STEERING if key.down(k)]
            if frames is not None:
                held += scripted_keys(stats["frames"])
            game.update(dt, held)
            game.draw_scene()
            with window.drawing():
                draw.clear_background(draw.BLACK)
                draw.draw_render_texture(game.scene, Vector2(0, 0), draw.WHITE)
                game.draw_overlay(1000 * dt)
                stats["frames"] += 1
                if screenshot is not None and stats["frames"] == frames:
                    window.save_screenshot(screenshot)
                stats["work_time"] += time.perf_counter() - started
            stats["frame_time"] += window.get_frame_time()
        stats.update(particles=len(game.positions), hits=game.hits, tone_chunks=game.hum.chunks)
    finally:
        if game is not None:
            game.release()
        audio.close_audio_device()
        window.close_window()
    return stats


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--scripted", action="store_true", help="play the scripted run (default when headless)"
    )
    parser.add_argument("--frames", type=int, default=300, help="frames of the scripted run")
    parser.add_argument(
        "--screenshot",
        default=str(Path(__file__).resolve().parent.parent / "build" / "demo.png"),
        help="where the scripted run saves its last frame",
    )
    args = parser.parse_args()
    if not (args.scripted or os.environ.get("TARNEL_HEADLESS") == "1"):
        play()
        return
    Path(args.screenshot).parent.mkdir(parents=True, exist_ok=True)
    stats = play(args.frames, args.screenshot)
    n = max(stats["frames"], 1)
    print("tarnel demo: scripted run")
    print(f"  frames            {stats['frames']}")
    print(f"  mean frame time   {1000 * stats['frame_time'] / n:.2f} ms (60 fps target)")
    print(f"  mean work         {1000 * stats['work_time'] / n:.2f} ms per frame (update and draw)")
    print(f"  particles         {stats['particles']}")
    print(f"  sounds played     {stats['hits']}")
    print(f"  tone chunks       {stats['tone_chunks']} x {TONE_CHUNK} frames")
    print(f"  screenshot        {args.screenshot}")


if __name__ == "__main__":
    main()
