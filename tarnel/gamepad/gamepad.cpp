// Gamepads: which are there, their names, buttons and axes as raylib saw them this frame, and the
// SDL-format mappings glfw reads them through.
#include "window/window.hpp"

#include <cstring>

namespace {

using namespace tarnel;
using window::Text;
using window::window_open;

using Gamepad = FunctionModule<"gamepad">;

// raylib keeps each gamepad's state in fixed arrays and indexes them with the numbers given: it
// checks only that a gamepad, button or axis is below its array's size (and GetGamepadName and
// GetGamepadAxisCount check nothing), so a negative number, or any number for those two, reads
// outside the arrays, and far enough outside to crash. Every index is checked here against
// raylib's sizes (rcore.c's MAX_GAMEPADS, MAX_GAMEPAD_BUTTONS, MAX_GAMEPAD_AXES, which raylib.h
// does not publish); one outside gives the answer raylib gives for a gamepad that is not there,
// or for a button never pressed and an axis that never moves.

constexpr int max_gamepads = 4;
constexpr int max_buttons = 32;
constexpr int max_axes = 8;

constexpr bool in_range(int index, int size) noexcept { return index >= 0 && index < size; }

bool is_available(int gamepad) noexcept {
    return in_range(gamepad, max_gamepads) && IsGamepadAvailable(gamepad);
}

template <bool (*Query)(int, int)> bool button_state(int gamepad, int button) noexcept {
    return in_range(gamepad, max_gamepads) && in_range(button, max_buttons) && Query(gamepad, button);
}

/// raylib's name of the gamepad (glfw's, cut to 127 bytes), or None when none is there. A name
/// cut inside a UTF-8 sequence, or not UTF-8 at all, keeps its other characters.
PyObject *get_name(int gamepad) noexcept {
    if (!is_available(gamepad)) Py_RETURN_NONE;
    const char *name = GetGamepadName(gamepad);
    if (!name || !name[0]) Py_RETURN_NONE;
    return PyUnicode_DecodeUTF8(name, static_cast<Py_ssize_t>(strnlen(name, 128)), "replace");
}

PyObject *get_button_pressed() noexcept { return PyLong_FromLong(GetGamepadButtonPressed()); }

/// raylib keeps a gamepad's count once it has been connected; one no longer there has none.
PyObject *get_axis_count(int gamepad) noexcept {
    return PyLong_FromLong(is_available(gamepad) ? GetGamepadAxisCount(gamepad) : 0);
}

/// raylib reports a trigger at rest as -1.0 (and so it reports the triggers of a gamepad that is not
/// there), any other axis at rest as 0.0.
double get_axis_movement(int gamepad, int axis) noexcept {
    if (!in_range(axis, max_axes)) return 0.0;
    if (!in_range(gamepad, max_gamepads))
        return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER ? -1.0 : 0.0;
    return GetGamepadAxisMovement(gamepad, axis);
}

/// glfw keeps its mappings only while it runs (from InitWindow to CloseWindow), refuses the call
/// otherwise, and reads and changes them on the window's thread alone.
PyObject *set_mappings(const char *mappings) noexcept {
    if (!window_open<"set_mappings">()) [[unlikely]]
        return nullptr;
    return PyLong_FromLong(SetGamepadMappings(mappings));
}

constexpr FunctionDef functions[] = {
    Gamepad::function<"is_available", is_available, Int<"gamepad">>().doc(
        "Whether gamepad number `gamepad` (0-3) is connected."),
    Gamepad::function<"get_name", get_name, Int<"gamepad">>()
        .returning("str | None")
        .doc("The gamepad's name as its driver gives it, or None when it is not connected."),
    Gamepad::function<"pressed", button_state<IsGamepadButtonPressed>, Int<"gamepad">, Int<"button">>().doc(
        "Whether the button (a GAMEPAD_BUTTON_ constant) went down this frame."),
    Gamepad::function<"down", button_state<IsGamepadButtonDown>, Int<"gamepad">, Int<"button">>().doc(
        "Whether the button (a GAMEPAD_BUTTON_ constant) is held down."),
    Gamepad::function<"released", button_state<IsGamepadButtonReleased>, Int<"gamepad">, Int<"button">>().doc(
        "Whether the button (a GAMEPAD_BUTTON_ constant) came up this frame."),
    Gamepad::function<"up", button_state<IsGamepadButtonUp>, Int<"gamepad">, Int<"button">>().doc(
        "Whether the button of a connected gamepad is not held down (False when it is not connected)."),
    Gamepad::function<"get_button_pressed", get_button_pressed>().returning("int").doc(
        "The last button pressed on any gamepad this frame (GAMEPAD_BUTTON_UNKNOWN, 0, when none)."),
    Gamepad::function<"get_axis_count", get_axis_count, Int<"gamepad">>().returning("int").doc(
        "How many axes raylib reads from the gamepad (0 when it is not connected)."),
    Gamepad::function<"get_axis_movement", get_axis_movement, Int<"gamepad">, Int<"axis">>().doc(
        "The axis's position from -1.0 to 1.0 (a GAMEPAD_AXIS_ constant); a trigger rests at -1.0."),
    Gamepad::function<"set_mappings", set_mappings, Text<"mappings">>().returning("int").doc(
        "Adds or replaces gamepad mappings (SDL's text format, one per line) and returns raylib's "
        "result; RuntimeError without a window, ValueError for a NUL character."),
};

} // namespace

PyMODINIT_FUNC PyInit_gamepad() {
    return Gamepad::definition<functions,
                               "Gamepads: which are connected, their names, buttons and axes as raylib "
                               "saw them this frame, and their mappings.">();
}
