// The window: opening and closing raylib's window (and with it the OpenGL context), the frame loop's
// timing, drawing frames, the log level, the exit key and screenshots.
#include "window/window.hpp"

#include <cerrno>
#include <rlgl.h>

namespace {

using namespace tarnel;
using window::LogCapture;
using window::Text;
using window::window_open;

using Window = FunctionModule<"window">;

PyObject *none() noexcept { return Py_NewRef(Py_None); }

// --- opening and closing ------------------------------------------------------------------------

PyObject *init_window(int width, int height, const char *title) noexcept {
    if (width < 1 || height < 1)
        return raise_format(PyExc_ValueError, "the window must be at least 1x1 pixels (got %dx%d)", width,
                            height);
    // A second InitWindow would make a second context over the first one's raylib state (its
    // render batch, default font and textures), orphaning everything made with it; raylib
    // then crashes on closing.
    if (IsWindowReady()) return raise(PyExc_RuntimeError, "a window is already open (close_window() first)");
    // raylib keeps the title's pointer (its window record's title) beyond the call; it gets a copy
    // that outlives the str it came from.
    static char *kept_title = nullptr;
    char *copy = strdup(title);
    if (!copy) return PyErr_NoMemory();
    {
        LogCapture log;
        InitWindow(width, height, copy);
    }
    std::free(kept_title);
    kept_title = copy;
    if (!IsWindowReady()) return LogCapture::fail("raylib could not open a window");
    return none();
}

/// Closes the window; with none open it does nothing (raylib's CloseWindow would release a render
/// batch and a context that do not exist).
PyObject *close_window() noexcept {
    if (!IsWindowReady()) return none();
    // What waits for this window goes while its context still exists.
    window::release_pending_if_any();
    CloseWindow();
    return none();
}

bool is_window_ready() noexcept { return IsWindowReady(); }
bool window_should_close() noexcept {
    window::release_pending_if_any();
    return WindowShouldClose();
}

// --- frames and timing --------------------------------------------------------------------------

PyObject *begin_drawing() noexcept {
    if (!window_open<"begin_drawing">()) [[unlikely]]
        return nullptr;
    BeginDrawing();
    return none();
}

PyObject *end_drawing() noexcept {
    if (!window_open<"end_drawing">()) [[unlikely]]
        return nullptr;
    EndDrawing();
    return none();
}

PyObject *set_target_fps(int fps) noexcept {
    SetTargetFPS(fps);
    return none();
}

double get_frame_time() noexcept { return GetFrameTime(); }
double get_time() noexcept { return GetTime(); }
PyObject *get_fps() noexcept { return PyLong_FromLong(GetFPS()); }
PyObject *get_screen_width() noexcept { return PyLong_FromLong(GetScreenWidth()); }
PyObject *get_screen_height() noexcept { return PyLong_FromLong(GetScreenHeight()); }

PyObject *set_trace_log_level(int level) noexcept {
    SetTraceLogLevel(level);
    return none();
}

PyObject *set_exit_key(int key) noexcept {
    SetExitKey(key);
    return none();
}

// --- screenshots --------------------------------------------------------------------------------

/// Writes `size` bytes to the file at `path` (bytes), replacing it; OSError naming the file.
bool write_file(PyObject *path, const unsigned char *data, int size) noexcept {
    const char *name = PyBytes_AS_STRING(path);
    errno = 0;
    FILE *f = std::fopen(name, "wb");
    bool ok = f && std::fwrite(data, 1, static_cast<std::size_t>(size), f) == static_cast<std::size_t>(size);
    int saved = errno;
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        errno = saved ? saved : EIO;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path);
    }
    return ok;
}

/// The screen as PNG, written to exactly `path` (raylib's TakeScreenshot puts the file in the
/// application's directory and picks the format by extension). The pixels are read from the
/// framebuffer being drawn, after raylib's batch is flushed, so that within a frame they hold
/// everything drawn so far.
PyObject *save_screenshot(PyObject *path_arg) noexcept {
    PyObject *encoded = nullptr;
    if (!PyUnicode_FSConverter(path_arg, &encoded)) return nullptr;
    owned path(encoded);
    if (!window_open<"save_screenshot">()) [[unlikely]]
        return nullptr;
    rlDrawRenderBatchActive();
    Image image = LoadImageFromScreen();
    if (!image.data) return raise(PyExc_MemoryError, "raylib could not read the screen");
    int size = 0;
    unsigned char *png = ExportImageToMemory(image, ".png", &size);
    UnloadImage(image);
    if (!png || size <= 0) {
        MemFree(png);
        return raise(PyExc_RuntimeError, "raylib could not encode the screen as PNG");
    }
    bool ok = write_file(path.get(), png, size);
    MemFree(png);
    return ok ? none() : nullptr;
}

constexpr FunctionDef functions[] = {
    Window::function<"init_window", init_window, Int<"width">, Int<"height">, Text<"title">>()
        .returning("None")
        .doc("Opens the window, width x height pixels, with the title, and its OpenGL context on this "
             "thread; RuntimeError when one is already open or it cannot be opened."),
    Window::function<"close_window", close_window>().returning("None").doc(
        "Closes the window (nothing when none is open); textures, fonts and render textures of it "
        "read valid False after."),
    Window::function<"is_window_ready", is_window_ready>().doc("Whether the window is open."),
    Window::function<"window_should_close", window_should_close>().doc(
        "Whether the user asked to close the window (its close button, or the exit key, Escape "
        "unless set_exit_key changed it); True with no window."),
    Window::function<"set_target_fps", set_target_fps, Int<"fps">>().returning("None").doc(
        "Sets the frame rate end_drawing() waits to keep, in frames per second; 0 or less: no "
        "wait."),
    Window::function<"get_frame_time", get_frame_time>().doc(
        "The time the last frame took, in seconds (0 before the first)."),
    Window::function<"get_time", get_time>().doc("Seconds since the window opened."),
    Window::function<"get_fps", get_fps>().returning("int").doc(
        "The frames per second over the last frames, as raylib averages them."),
    Window::function<"get_screen_width", get_screen_width>().returning("int").doc(
        "The window's width in pixels (0 with no window)."),
    Window::function<"get_screen_height", get_screen_height>().returning("int").doc(
        "The window's height in pixels (0 with no window)."),
    Window::function<"begin_drawing", begin_drawing>().returning("None").doc(
        "Starts a frame: drawing calls draw into it until end_drawing(); RuntimeError with no "
        "window or on another thread."),
    Window::function<"end_drawing", end_drawing>().returning("None").doc(
        "Ends the frame: shows it, polls input and waits for the target frame rate; RuntimeError "
        "with no window or on another thread."),
    Window::function<"set_trace_log_level", set_trace_log_level, Int<"level">>().returning("None").doc(
        "Sets which of raylib's log lines print: those at or above the level (LOG_ constants; "
        "LOG_WARNING from import)."),
    Window::function<"set_exit_key", set_exit_key, Int<"key">>().returning("None").doc(
        "Sets the key that makes window_should_close() True (a KEY_ code from tarnel.key; 0: "
        "none)."),
    Window::function<"save_screenshot", save_screenshot, Any<"path">>().returning("None").doc(
        "Writes what the frame holds so far as a PNG to exactly the path given (str, bytes or "
        "os.PathLike); OSError naming the file when it cannot be written."),
};

/// The module: it takes part in the releases that wait for the window's thread.
struct WindowModule : Window {
    static constexpr const char *doc =
        "The window: raylib's window and OpenGL context, the frame loop and its timing, the log level, "
        "the exit key and screenshots.";
    static int init(PyObject *module) noexcept {
        if (window::attach_pending_releases() < 0) return -1;
        return install_functions(PyModule_GetDict(module), nullptr, cstr<full_name>(), functions);
    }
};

} // namespace

PyMODINIT_FUNC PyInit_window() { return Module<WindowModule>::init_def(); }
