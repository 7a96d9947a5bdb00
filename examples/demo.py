"""Drift: a small game made with tarnel alone.

Steer the ship with the arrow keys (or a gamepad's left stick) through a world three screens wide,
full of drifting particles; the camera follows it. Hold the left mouse button to steer toward the
pointer instead. Each particle you touch rings a bell (a Sound and its alias, from WAV files
written here); a right click (or the gamepad's A button) fires a shot toward the pointer (ahead)
that clears the particles in its path. Type your pilot's name at any time
(Backspace deletes, Enter keeps it). Music loops in the background and the engine hums: a tone
synthesised frame by frame into an AudioStream, its pitch following the ship's speed.

The sprites come from a sheet the game draws with tarnel at start and saves as a PNG, then loads
as a texture: the ship turned with its heading, the particles and shots drawn by the thousand in
one call. The score is in a TrueType font from the machine (DejaVu Sans) when there is one, else
raylib's own. Escape or closing the window ends the game.

Run headless (TARNEL_HEADLESS=1, as `make demo` sets on its virtual screen, or --scripted), it
plays a scripted run: synthetic key presses, and through xdotool (when installed) a typed name,
steering with the mouse and a shot fired; it saves a screenshot and prints a summary.
"""

import argparse
import array
import math
import os
import random
import shutil
import subprocess
import tempfile
import time
import wave
from pathlib import Path

from tarnel import audio, collision, draw, gamepad, key, mouse, window
from tarnel.camera import Camera2D
from tarnel.drawtarget import RenderTexture
from tarnel.font import Font
from tarnel.image import Image
from tarnel.music import Music
from tarnel.pcmfeed import AudioStream
from tarnel.sound import Sound
from tarnel.texture import TEXTURE_FILTER_POINT, Texture
from tarnel.vector2 import Vector2

TITLE = "tarnel: drift"
WIDTH, HEIGHT = 800, 450
WORLD_WIDTH, WORLD_HEIGHT = 3 * WIDTH, 3 * HEIGHT
PARTICLES = 1500
PARTICLE_RADIUS = 4.0
SHIP_RADIUS = 14.0
SHOT_SPEED = 700.0  # pixels per second
SHOT_LIFE = 1.2  # seconds
THRUST = 420.0  # pixels per second squared
DRAG = 0.985  # speed kept per frame
BACKGROUND = (14, 18, 34)
GRID = (30, 36, 62)
PARTICLE_COLOURS = [draw.GOLD, draw.SKYBLUE, draw.PINK, draw.LIME, draw.VIOLET, draw.ORANGE]
STEERING = {
    key.KEY_RIGHT: Vector2(1, 0),
    key.KEY_LEFT: Vector2(-1, 0),
    key.KEY_DOWN: Vector2(0, 1),
    key.KEY_UP: Vector2(0, -1),
}
FONT_FILES = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
]

# The sprite sheet: cells of CELL x CELL pixels in a row.
CELL = 32
SHIP, SHIP_THRUSTING, PARTICLE, SHOT = range(4)
KEY_COLOUR = (255, 0, 255)  # the sheet's background, made transparent once saved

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
SCRIPTED_NAME = "Ada L."


def scripted_keys(frame):
    """The keys the script holds down at `frame`."""
    frame %= sum(length for length, _ in SCRIPT)
    for length, keys in SCRIPT:
        if frame < length:
            return keys
        frame -= length
    return []


# --- assets, made here ---------------------------------------------------------------------------


def write_wav(path, samples):
    """16-bit mono samples (an array of "h") as a WAV file."""
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(samples.tobytes())


def write_bell(path, frequency, seconds=0.25):
    """A decaying bell tone."""
    count = int(SAMPLE_RATE * seconds)
    write_wav(
        path,
        array.array(
            "h",
            (
                int(12000 * math.exp(-9 * i / count) * math.sin(2 * math.pi * frequency * i / SAMPLE_RATE))
                for i in range(count)
            ),
        ),
    )


def write_music(path):
    """Four seconds of a soft arpeggio (A minor, then F major), to loop."""
    notes = [220.0, 261.6, 329.6, 261.6, 174.6, 220.0, 261.6, 220.0]
    note_frames = SAMPLE_RATE // 2
    samples = array.array("h")
    for frequency in notes:
        step = 2 * math.pi * frequency / SAMPLE_RATE
        samples.extend(
            int(3000 * math.sin(step * i) * min(1.0, 8 * (1 - i / note_frames))) for i in range(note_frames)
        )
    write_wav(path, samples)


def make_sprite_sheet(path):
    """Draws the sprite sheet with tarnel into a render texture, captures it from the screen and
    saves it as a PNG whose background is transparent. The ship points right (0 degrees)."""
    size = (4 * CELL, CELL)
    sheet = RenderTexture(*size)
    with sheet:
        draw.clear_background(KEY_COLOUR)
        for cell in (SHIP, SHIP_THRUSTING):
            x = cell * CELL
            if cell == SHIP_THRUSTING:
                draw.draw_triangle((x + 9, 12), (x + 1, 16), (x + 9, 20), draw.ORANGE)
            draw.draw_triangle((x + 30, 16), (x + 6, 5), (x + 6, 27), draw.RAYWHITE)
            draw.draw_circle_v((x + 16, 16), 2.5, draw.RED)
        draw.draw_circle_v((PARTICLE * CELL + 16, 16), PARTICLE_RADIUS, draw.WHITE)
        draw.draw_rectangle_rec((SHOT * CELL + 10, 14, 12, 4), draw.WHITE)
    screen = path.with_name("screen.png")
    with window.drawing():  # the screenshot captures what this frame holds so far
        draw.clear_background(draw.BLACK)
        draw.draw_render_texture(sheet, (0, 0), draw.WHITE)
        window.save_screenshot(screen)
    sheet.unload()
    image = Image.load(screen).crop((0, 0, *size))
    pixels = memoryview(image).cast("B")  # its RGBA bytes, written in place
    key_colour = bytes(KEY_COLOUR)
    for i in range(0, len(pixels), 4):
        if pixels[i : i + 3] == key_colour:
            pixels[i + 3] = 0
    pixels.release()
    image.save(path)
    image.unload()


def load_font():
    """DejaVu Sans from the machine, or raylib's built-in font where there is none."""
    for name in FONT_FILES:
        if os.path.exists(name):
            return Font.load(name, size=40)
    return Font.default()


# --- sound -----------------------------------------------------------------------------------------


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
        # would otherwise keep this loop going.
        for _ in range(2):
            if not self.stream.processed:
                break
            phase = self.phase
            chunk = array.array("h", (int(2500 * math.sin(phase + step * i)) for i in range(TONE_CHUNK)))
            self.phase = (phase + step * TONE_CHUNK) % (2 * math.pi)
            self.stream.update(chunk, TONE_CHUNK)
            self.chunks += 1


# --- the game --------------------------------------------------------------------------------------


class Game:
    def __init__(self, assets):
        rng = random.Random(11)
        self.rng = rng
        self.ship = Vector2(WORLD_WIDTH / 2, WORLD_HEIGHT / 2)
        self.velocity = Vector2(0, 0)
        self.heading = Vector2(1, 0)
        self.thrusting = False
        self.positions = [
            Vector2(rng.uniform(0, WORLD_WIDTH), rng.uniform(0, WORLD_HEIGHT)) for _ in range(PARTICLES)
        ]
        self.velocities = [Vector2(rng.uniform(-40, 40), rng.uniform(-40, 40)) for _ in range(PARTICLES)]
        self.colours = [rng.choice(PARTICLE_COLOURS) for _ in range(PARTICLES)]
        self.shots = []  # [position, velocity, seconds left]
        self.hits = 0
        self.cleared = 0
        self.fired = 0
        self.mouse_frames = 0  # frames steered by the mouse
        self.pilot = ""
        self.pilot_kept = False

        make_sprite_sheet(assets / "sheet.png")
        self.sheet = Texture.load(assets / "sheet.png")
        self.sheet.set_filter(TEXTURE_FILTER_POINT)  # crisp pixels, and exactly the sheet's colours
        write_bell(assets / "bell.wav", 880.0)
        self.bell = Sound.load(str(assets / "bell.wav"))
        self.bell_alias = Sound.load_alias(self.bell)  # plays over the bell when hits come fast
        write_music(assets / "music.wav")
        self.music = Music.load(assets / "music.wav")
        self.music.looping = True
        self.music.volume = 0.6
        self.music.play()
        self.hum = EngineHum()
        self.font = load_font()
        self.camera = Camera2D(offset=(WIDTH / 2, HEIGHT / 2), target=self.ship)
        self.scene = RenderTexture(WIDTH, HEIGHT)

    def respawn(self, i):
        """Particle i drifts in again from a random edge of the world."""
        rng = self.rng
        if rng.random() < 0.5:
            self.positions[i] = Vector2(rng.choice((0.0, WORLD_WIDTH)), rng.uniform(0, WORLD_HEIGHT))
        else:
            self.positions[i] = Vector2(rng.uniform(0, WORLD_WIDTH), rng.choice((0.0, WORLD_HEIGHT)))

    def read_name(self):
        """The characters typed this frame go to the pilot's name until Enter keeps it."""
        while (char := key.get_char_pressed()) is not None:
            if not self.pilot_kept and char.isprintable() and len(self.pilot) < 16:
                self.pilot += char
        while (code := key.get_key_pressed()) != 0:
            if code == key.KEY_BACKSPACE and not self.pilot_kept:
                self.pilot = self.pilot[:-1]
            elif code in (key.KEY_ENTER, key.KEY_KP_ENTER) and self.pilot:
                self.pilot_kept = True

    def fire(self, towards):
        direction = towards - self.ship
        if direction.length > 0:
            direction = direction.get_normalized()
            self.shots.append([self.ship + direction * SHIP_RADIUS, direction * SHOT_SPEED, SHOT_LIFE])
            self.fired += 1

    def update(self, dt, push, fire_at):
        self.read_name()
        if fire_at is not None:
            self.fire(fire_at)
        self.thrusting = push.length > 0.1
        if self.thrusting:
            self.velocity += push.get_normalized() * (THRUST * dt)
        self.velocity = self.velocity * DRAG
        self.ship += self.velocity * dt
        self.ship.x %= WORLD_WIDTH
        self.ship.y %= WORLD_HEIGHT
        if self.velocity.length > 5:
            self.heading = self.velocity.get_normalized()

        ship = self.ship
        for i, (p, v) in enumerate(zip(self.positions, self.velocities)):
            p += v * dt
            if not 0 <= p.x <= WORLD_WIDTH:
                v.x = -v.x
            if not 0 <= p.y <= WORLD_HEIGHT:
                v.y = -v.y
            if collision.check_collision_circles(ship, SHIP_RADIUS, p, PARTICLE_RADIUS):
                self.hits += 1
                (self.bell if self.hits % 2 else self.bell_alias).play()
                self.respawn(i)
        for shot in self.shots:
            shot[0] += shot[1] * dt
            shot[2] -= dt
            for i, p in enumerate(self.positions):
                if collision.check_collision_point_circle(shot[0], p, PARTICLE_RADIUS * 2):
                    self.cleared += 1
                    self.respawn(i)
        self.shots = [shot for shot in self.shots if shot[2] > 0]
        self.hum.feed(110.0 + 1.5 * self.velocity.length)
        self.music.update()

        # The camera keeps the ship in the middle, but never shows what lies beyond the world.
        half = Vector2(WIDTH / 2, HEIGHT / 2)
        self.camera.target = (
            min(max(ship.x, half.x), WORLD_WIDTH - half.x),
            min(max(ship.y, half.y), WORLD_HEIGHT - half.y),
        )

    def cell(self, index):
        return (index * CELL, 0, CELL, CELL)

    def draw_scene(self):
        with self.scene, self.camera:
            draw.clear_background(BACKGROUND)
            grid = [((x, 0), (x, WORLD_HEIGHT)) for x in range(0, WORLD_WIDTH + 1, 200)]
            grid += [((0, y), (WORLD_WIDTH, y)) for y in range(0, WORLD_HEIGHT + 1, 150)]
            draw.draw_lines(grid, GRID)
            draw.draw_rectangle_lines_ex((0, 0, WORLD_WIDTH, WORLD_HEIGHT), 4, draw.SKYBLUE)
            draw.draw_sprites(self.sheet, self.positions, source=self.cell(PARTICLE), tint=self.colours)
            if self.shots:
                draw.draw_sprites(
                    self.sheet,
                    [shot[0] for shot in self.shots],
                    source=self.cell(SHOT),
                    rotation=[math.degrees(math.atan2(shot[1].y, shot[1].x)) for shot in self.shots],
                    tint=draw.YELLOW,
                )
            # The ship's cell, turned about its centre to the heading (degrees, clockwise on screen).
            angle = math.degrees(math.atan2(self.heading.y, self.heading.x))
            draw.draw_texture_pro(
                self.sheet,
                self.cell(SHIP_THRUSTING if self.thrusting else SHIP),
                (self.ship.x, self.ship.y, CELL, CELL),
                (CELL / 2, CELL / 2),
                angle,
                draw.WHITE,
            )

    def draw_overlay(self, frame_ms):
        draw.draw_rectangle_v((8, 8), (392, 104), (0, 0, 0, 170))
        draw.draw_rectangle_lines(8, 8, 392, 104, draw.DARKGRAY)
        draw.draw_text_ex(self.font, f"score {self.hits + self.cleared}", (18, 14), 30, 1, draw.GOLD)
        draw.draw_text(f"frame time {frame_ms:5.2f} ms   {window.get_fps()} fps", 18, 50, 10, draw.RAYWHITE)
        draw.draw_text(f"particles {len(self.positions)}   shots {self.fired}", 18, 64, 10, draw.RAYWHITE)
        draw.draw_text(
            "arrows or left button steer, right button fires, type a name, Esc quits",
            18,
            90,
            10,
            draw.LIGHTGRAY,
        )
        name = f"pilot: {self.pilot}" + ("" if self.pilot_kept else "_")
        width = draw.measure_text_ex(self.font, name, 20, 1).x
        draw.draw_text_ex(self.font, name, (WIDTH - width - 12, 12), 20, 1, draw.RAYWHITE)

    def release(self):
        self.scene.unload()
        self.sheet.unload()
        self.font.unload()
        self.music.unload()
        self.hum.stream.unload()
        self.bell_alias.unload()
        self.bell.unload()


# --- input -----------------------------------------------------------------------------------------


def player_input(game):
    """The thrust the keys and gamepad 0 ask for, and where a shot is fired (a world position), if
    one is."""
    push = Vector2(0, 0)
    for k, direction in STEERING.items():
        if key.down(k):
            push += direction
    fire_at = None
    if gamepad.is_available(0):
        stick = Vector2(
            gamepad.get_axis_movement(0, gamepad.GAMEPAD_AXIS_LEFT_X),
            gamepad.get_axis_movement(0, gamepad.GAMEPAD_AXIS_LEFT_Y),
        )
        if stick.length > 0.2:  # a stick at rest is seldom exactly at 0
            push += stick
        if gamepad.pressed(0, gamepad.GAMEPAD_BUTTON_RIGHT_FACE_DOWN):
            fire_at = game.ship + game.heading
    if mouse.down(mouse.MOUSE_BUTTON_LEFT) or mouse.pressed(mouse.MOUSE_BUTTON_RIGHT):
        pointer = game.camera.get_screen_to_world(mouse.get_position())
        if mouse.down(mouse.MOUSE_BUTTON_LEFT):
            push += (pointer - game.ship).get_normalized() if pointer != game.ship else Vector2(0, 0)
            game.mouse_frames += 1
        if mouse.pressed(mouse.MOUSE_BUTTON_RIGHT):
            fire_at = pointer
    return push, fire_at


class ScriptedInput:
    """What xdotool does in the scripted run, frame by frame: focus the window, type the pilot's
    name and Enter, then move the pointer and click. Without xdotool, or without a screen, nothing."""

    def __init__(self):
        self.enabled = shutil.which("xdotool") is not None and bool(os.environ.get("DISPLAY"))
        self.window_id = None
        self.typing = None

    def xdotool(self, *args, wait=True):
        command = ["xdotool", *map(str, args)]
        if wait:
            return subprocess.run(command, capture_output=True, text=True, timeout=20).stdout
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def step(self, frame):
        if not self.enabled:
            return
        if frame == 3:
            found = self.xdotool("search", "--sync", "--name", TITLE).split()
            self.window_id = found[0] if found else None
            if self.window_id is None:
                self.enabled = False
                return
            self.xdotool("windowfocus", "--sync", self.window_id)
        elif frame == 5:
            self.typing = self.xdotool("type", "--delay", "30", SCRIPTED_NAME, wait=False)
        elif frame > 5 and self.typing is not None and self.typing.poll() is not None:
            self.typing = None
            self.xdotool("key", "Return")
        elif frame == 20:
            self.xdotool("mousemove", "--window", self.window_id, WIDTH * 3 // 4, HEIGHT // 3)
        elif frame in (22, 52):  # down and up across frames: raylib sees a press, then a release
            self.xdotool("mousedown" if frame == 22 else "mouseup", 1)
        elif frame in (56, 60):
            self.xdotool("mousedown" if frame == 56 else "mouseup", 3)


def play(frames=None, screenshot=None):
    """Runs the game: until the window closes, or for `frames` frames of the scripted run. Returns
    the run's figures."""
    window.init_window(WIDTH, HEIGHT, TITLE)
    window.set_target_fps(60)
    window.set_exit_key(key.KEY_ESCAPE)
    audio.init_audio_device()
    stats = {"frames": 0, "frame_time": 0.0, "work_time": 0.0}
    script = ScriptedInput() if frames is not None else None
    game = None
    try:
        with tempfile.TemporaryDirectory() as assets:
            game = Game(Path(assets))
        while not window.window_should_close() and (frames is None or stats["frames"] < frames):
            started = time.perf_counter()
            dt = window.get_frame_time() or 1 / 60
            push, fire_at = player_input(game)
            if script is not None:
                script.step(stats["frames"])
                for k in scripted_keys(stats["frames"]):
                    push += STEERING[k]
            game.update(dt, push, fire_at)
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
        stats.update(
            particles=len(game.positions),
            hits=game.hits,
            cleared=game.cleared,
            fired=game.fired,
            mouse_frames=game.mouse_frames,
            pilot=game.pilot,
            tone_chunks=game.hum.chunks,
            music=game.music.time_played,
            music_playing=game.music.playing,
            camera=game.camera.target,
        )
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
    print(f"  shots fired       {stats['fired']} (particles cleared {stats['cleared']})")
    print(f"  mouse steered     {stats['mouse_frames']} frames")
    print(f"  pilot             {stats['pilot'] or '-'}")
    playing = "playing" if stats["music_playing"] else "stopped"
    print(f"  music             {playing}, {stats['music']:.2f} s played")
    print(f"  camera at         {stats['camera'].x:.0f},{stats['camera'].y:.0f}")
    print(f"  tone chunks       {stats['tone_chunks']} x {TONE_CHUNK} frames")
    print(f"  screenshot        {args.screenshot}")


if __name__ == "__main__":
    main()
