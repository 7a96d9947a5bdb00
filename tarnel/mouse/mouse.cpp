// The mouse: its position, movement, wheel and buttons as raylib saw them this frame, the offset and
// scale raylib applies to its position, and the window's cursor (shown, hidden, captured, its shape).
#include "_frame/geometry.hpp"
#include "window/window.hpp"

#include <climits>
#include <cstdint>
#include <dlfcn.h>

namespace {

using namespace tarnel;
using window::window_open;

using Mouse = FunctionModule<"mouse">;

PyObject *none() noexcept { return Py_NewRef(Py_None); }

// --- queries: raylib's input state, with or without a window ------------------------------------

/// raylib's answer for the button as given: raylib keeps to 0..MOUSE_BUTTON_BACK itself, inside
/// its arrays of eight buttons and eight touch points.
template <bool (*Query)(int)> bool button_state(int button) noexcept { return Query(button); }

PyObject *get_position() noexcept { return geometry::vector2(GetMousePosition()); }
PyObject *get_delta() noexcept { return geometry::vector2(GetMouseDelta()); }
PyObject *get_wheel_move_v() noexcept { return geometry::vector2(GetMouseWheelMoveV()); }
double get_wheel_move() noexcept { return GetMouseWheelMove(); }

/// A coordinate as an int, saturated at the C int range, NaN as 0. raylib's GetMouseX converts the
/// same float, (position + offset) * scale, without a check: beyond the int range (a large scale)
/// that conversion is undefined, and on x86-64 it gives INT_MIN even for a huge positive value.
int saturated(float v) noexcept {
    if (v != v) return 0;
    if (v >= 2147483648.0f) return INT_MAX;
    if (v < -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

PyObject *get_x() noexcept { return PyLong_FromLong(saturated(GetMousePosition().x)); }
PyObject *get_y() noexcept { return PyLong_FromLong(saturated(GetMousePosition().y)); }

bool is_cursor_hidden() noexcept { return IsCursorHidden(); }
bool is_cursor_on_screen() noexcept { return IsCursorOnScreen(); }

// --- what needs the window ----------------------------------------------------------------------
// raylib passes these on to glfw, which does nothing without a window; and InitWindow resets all of
// raylib's input state, the offset and scale too, so a value set before the window opens is lost.

PyObject *set_position(int x, int y) noexcept {
    if (!window_open<"set_position">()) [[unlikely]]
        return nullptr;
    SetMousePosition(x, y);
    return none();
}

PyObject *set_offset(int x, int y) noexcept {
    if (!window_open<"set_offset">()) [[unlikely]]
        return nullptr;
    SetMouseOffset(x, y);
    return none();
}

PyObject *set_scale(double x, double y) noexcept {
    if (!window_open<"set_scale">()) [[unlikely]]
        return nullptr;
    SetMouseScale(static_cast<float>(x), static_cast<float>(y));
    return none();
}

/// One raylib call that needs the window, as a function of no arguments.
template <fixed_string Name, void (*Call)()> PyObject *on_window() noexcept {
    if (!window_open<Name>()) [[unlikely]]
        return nullptr;
    Call();
    return none();
}

// --- the cursor's shape -------------------------------------------------------------------------
// raylib's SetMouseCursor asks glfw for a new standard cursor at every call, and glfw keeps each
// one until the window closes: a game that sets its cursor every frame (as it hovers over a button)
// would pile up cursors, in the process and in the X server, for as long as it runs. Here each
// shape is made once per window and set through glfw itself, found through libraylib's own handle
// (whose lookups also search the libglfw it loaded), as _frame/window.hpp finds the current context.

struct GlfwCursorCalls {
    void *(*create)(int shape) = nullptr;
    void (*set)(void *window, void *cursor) = nullptr;
    /// raylib's glfw window: the one whose context is current on the window's thread (raylib's
    /// GetWindowHandle gives the X11 window instead).
    void *(*current_window)() = nullptr;
};

[[gnu::cold, gnu::noinline]] GlfwCursorCalls find_glfw_cursor_calls() noexcept {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&InitWindow), &info) || !info.dli_fname) return {};
    void *raylib = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!raylib) return {};
    return {reinterpret_cast<void *(*)(int)>(dlsym(raylib, "glfwCreateStandardCursor")),
            reinterpret_cast<void (*)(void *, void *)>(dlsym(raylib, "glfwSetCursor")),
            reinterpret_cast<void *(*)()>(dlsym(raylib, "glfwGetCurrentContext"))};
}

/// glfw's standard shapes are GLFW_ARROW_CURSOR (0x36001) onwards, in raylib's order from
/// MOUSE_CURSOR_ARROW (1).
constexpr int glfw_shape_base = 0x36000;

/// The shapes made in the window opened at `window` (its clock's start), by MouseCursor, and
/// which were asked for (a shape the system lacks is asked for once).
struct CursorShapes {
    std::int64_t window = 0;
    void *made[MOUSE_CURSOR_NOT_ALLOWED + 1] = {};
    bool asked[MOUSE_CURSOR_NOT_ALLOWED + 1] = {};
};
CursorShapes shapes;

PyObject *set_cursor(int cursor) noexcept {
    if (cursor < MOUSE_CURSOR_DEFAULT || cursor > MOUSE_CURSOR_NOT_ALLOWED) [[unlikely]]
        return raise_format(PyExc_ValueError,
                            "cursor must be a MOUSE_CURSOR_ constant, from MOUSE_CURSOR_DEFAULT (0) to "
                            "MOUSE_CURSOR_NOT_ALLOWED (10) (got %d)",
                            cursor);
    if (!window_open<"set_cursor">()) [[unlikely]]
        return nullptr;
    static const GlfwCursorCalls glfw = find_glfw_cursor_calls();
    void *handle = glfw.current_window ? glfw.current_window() : nullptr;
    if (cursor == MOUSE_CURSOR_DEFAULT || !glfw.create || !glfw.set || !handle) {
        // raylib's own call makes nothing for the default shape; without glfw's entry points it is
        // all there is.
        SetMouseCursor(cursor);
        return none();
    }
    window::Stamp now = window::now();
    if (!window::same_window({shapes.window, 0}, now)) shapes = {.window = now.born};
    // A shape the system lacks is not made (glfw logs it, once); the window then shows the
    // default one, as under raylib's own call.
    if (!shapes.asked[cursor]) {
        shapes.made[cursor] = glfw.create(glfw_shape_base + cursor);
        shapes.asked[cursor] = true;
    }
    glfw.set(handle, shapes.made[cursor]);
    return none();
}

constexpr FunctionDef functions[] = {
    Mouse::function<"get_position", get_position>().returning("Vector2").doc(
        "The mouse position in pixels from the window's top-left corner, with set_offset and "
        "set_scale applied."),
    Mouse::function<"get_delta", get_delta>().returning("Vector2").doc(
        "How far the mouse moved since the last frame, in pixels (scaled as set_scale says)."),
    Mouse::function<"get_x", get_x>().returning("int").doc(
        "The x of get_position() as an int (toward zero; saturated at the 32-bit range)."),
    Mouse::function<"get_y", get_y>().returning("int").doc(
        "The y of get_position() as an int (toward zero; saturated at the 32-bit range)."),
    Mouse::function<"get_wheel_move", get_wheel_move>().doc(
        "The wheel's movement this frame: the larger of its two axes (vertically, positive is up)."),
    Mouse::function<"get_wheel_move_v", get_wheel_move_v>().returning("Vector2").doc(
        "The wheel's movement this frame on both axes (x horizontal, y vertical with positive up)."),
    Mouse::function<"pressed", button_state<IsMouseButtonPressed>, Int<"button">>().doc(
        "Whether the button went down this frame (False for a button outside MOUSE_BUTTON_LEFT..BACK)."),
    Mouse::function<"down", button_state<IsMouseButtonDown>, Int<"button">>().doc(
        "Whether the button is held down (False for a button outside MOUSE_BUTTON_LEFT..BACK)."),
    Mouse::function<"released", button_state<IsMouseButtonReleased>, Int<"button">>().doc(
        "Whether the button came up this frame (False for a button outside MOUSE_BUTTON_LEFT..BACK)."),
    Mouse::function<"up", button_state<IsMouseButtonUp>, Int<"button">>().doc(
        "Whether the button is not held down (False for a button outside MOUSE_BUTTON_LEFT..BACK)."),
    Mouse::function<"set_position", set_position, Int<"x">, Int<"y">>().returning("None").doc(
        "Moves the pointer to (x, y) in the window, in pixels (glfw moves it only while the window has "
        "the focus); RuntimeError without a window."),
    Mouse::function<"set_offset", set_offset, Int<"x">, Int<"y">>().returning("None").doc(
        "Adds (x, y) pixels to the position raylib reports; RuntimeError without a window."),
    Mouse::function<"set_scale", set_scale, Float<"x">, Float<"y">>().returning("None").doc(
        "Multiplies the position (after the offset) and the movement raylib reports; RuntimeError "
        "without a window."),
    Mouse::function<"show_cursor", on_window<"show_cursor", ShowCursor>>().returning("None").doc(
        "Shows the cursor over the window; RuntimeError without a window."),
    Mouse::function<"hide_cursor", on_window<"hide_cursor", HideCursor>>().returning("None").doc(
        "Hides the cursor over the window; RuntimeError without a window."),
    Mouse::function<"is_cursor_hidden", is_cursor_hidden>().doc(
        "Whether the cursor is hidden (by hide_cursor or disable_cursor)."),
    Mouse::function<"enable_cursor", on_window<"enable_cursor", EnableCursor>>().returning("None").doc(
        "Releases a captured cursor, shows it and moves it to the window's centre; RuntimeError "
        "without a window."),
    Mouse::function<"disable_cursor", on_window<"disable_cursor", DisableCursor>>().returning("None").doc(
        "Captures and hides the cursor, so that get_delta() follows the mouse without bound (mouse-look); "
        "RuntimeError without a window."),
    Mouse::function<"is_cursor_on_screen", is_cursor_on_screen>().doc(
        "Whether the pointer is over the window."),
    Mouse::function<"set_cursor", set_cursor, Int<"cursor">>().returning("None").doc(
        "Sets the cursor's shape over the window to a MOUSE_CURSOR_ constant; ValueError for another "
        "value, RuntimeError without a window."),
};

/// The module: Vector2, which its results are made as, is bound first.
struct MouseModule : Mouse {
    static constexpr const char *doc =
        "The mouse: its position, movement, wheel and buttons as raylib saw them this frame, and the "
        "window's cursor.";
    static int init(PyObject *module) noexcept {
        if (geometry::Vector2Class::bind() < 0) return -1;
        return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), functions);
    }
};

} // namespace

PyMODINIT_FUNC PyInit_mouse() { return Module<MouseModule>::init_def(); }
