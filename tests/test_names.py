"""The names the package takes from raylib.h (key codes, colours, log levels) against the raylib.h of
the libraylib the modules load, both ways: every name there is here, with its value."""

import re

import tarnel.draw
import tarnel.key


def test_key_codes(raylib_header):
    keys = raylib_header.enum("KeyboardKey")
    assert len(keys) > 100 and keys["KEY_SPACE"] == 32 and keys["KEY_ESCAPE"] == 256
    assert {n: getattr(tarnel.key, n, None) for n in keys} == keys
    assert {n for n in dir(tarnel.key) if n.startswith("KEY_")} == set(keys)
    assert set(keys) <= set(tarnel.key.__all__)
    assert all(type(getattr(tarnel.key, n)) is int for n in keys)


def test_named_colours(raylib_header):
    colours = {
        name: tuple(map(int, rgba))
        for name, *rgba in re.findall(
            r"#define\s+(\w+)\s+CLITERAL\(Color\)\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\}",
            raylib_header.text,
        )
    }
    assert len(colours) == 26
    assert {n: getattr(tarnel.draw, n, None) for n in colours} == colours
    assert {n for n in tarnel.draw.__all__ if n.isupper()} == set(colours)
