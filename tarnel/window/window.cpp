// The window: opening and closing raylib's window (and with it the OpenGL context), the frame loop's
// timing, drawing frames, the log level, the exit key and screenshots.
#include "window/window.hpp"
#include "_frame/file.hpp"

#include <cstdint>
#include <rlgl.h>

namespace {

using namespace tarnel;
using window::LogCapture;
using window::Text;
using window::window_open;

using Window = FunctionModule<"window">;

PyObject *none() noexcept { return Py_NewRef(Py_None); }

// --- opening and closing ------------------------------------------------------------------------

// The largest window: each side at most 16,384 pixels, and a title of at most 4,096 bytes of UTF-8.
// glfw's X11 window and Mesa's back buffer end the process (inside Xlib or xcb: an exit or an
// abort, uncatchable) for sizes X11 cannot describe (16-bit sizes: 65536 is 0) and for sizes it
// can, 32767 x 32767 and 40000 x 40000, whose buffers the driver sizes in 32-bit arithmetic. 16,384
// is what Mesa's drivers give as GL_MAX_VIEWPORT_DIMS and GL_MAX_RENDERBUFFER_SIZE, and what most
// GPUs give at least: a larger window could not be drawn whole anyway. Those limits are known only
// once a context exists, after glfw has made the window, so the bound is fixed here. The title goes
// to the X server as one property request; a 64 MB one ends the process too.
constexpr int max_window_side = 16384;
constexpr std::size_t max_title_bytes = 4096;

PyObject *init_window(int width, int height, const char *title) noexcept {
    if (width < 1 || height < 1)
        return raise_format(PyExc_ValueError, "the window must be at least 1x1 pixels (got %dx%d)", width,
                            height);
    if (width > max_window_side || height > max_window_side)
        return raise_format(PyExc_ValueError, "the window can be at most %dx%d pixels (got %dx%d)",
                            max_window_side, max_window_side, width, height);
    if (std::size_t length = std::strlen(title); length > max_title_bytes)
        return raise_format(PyExc_ValueError, "the title can be at most %zu bytes of UTF-8 (got %zu)",
                            max_title_bytes, length);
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
    // Closing releases raylib's GL objects, which needs the window's context: its thread alone.
    if (!window::on_window_thread()) [[unlikely]]
        return window::not_window_thread("close_window");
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

// raylib reads the screen back into a buffer of width*height*4 bytes and its PNG encoder filters it
// into one of (4*width+1)*height, both sized in int; the encoder's deflate output then grows by
// doubling an int capacity, and for rows that do not compress needs about 9/8 of its input. Past
// 2^31 the sizes wrap, the allocation fails and the copy writes through null. So the filtered rows
// are kept within 2^29 bytes (a screen of up to about 11,580 x 11,580, far beyond an 8K one).
constexpr std::int64_t max_screenshot_bytes = std::int64_t{1} << 29;

/// The screen as PNG, written to exactly `path` (raylib's TakeScreenshot puts the file in the
/// application's directory and picks the format by extension). The pixels are read from the
/// framebuffer being drawn, after raylib's batch is flushed, so that within a frame they hold
/// everything drawn so far. The file is written with the interpreter lock released.
///
/// Inside a render texture (between its begin() and end()) raylib would read the render texture's
/// framebuffer and call it the screen: that is refused with RuntimeError. (Reading the screen
/// there would mean ending and beginning the render texture again, which resets the projection
/// and any camera its drawing set up.)
PyObject *save_screenshot(const file::FilePath &path) noexcept {
    if (!window_open<"save_screenshot">()) [[unlikely]]
        return nullptr;
    if (rlGetActiveFramebuffer() != 0) [[unlikely]]
        return raise(PyExc_RuntimeError,
                     "save_screenshot cannot be called while a render texture is being drawn into (between "
                     "its begin() and end()): it saves the screen");
    int width = GetRenderWidth(), height = GetRenderHeight();
    if ((4 * std::int64_t{width} + 1) * height > max_screenshot_bytes) [[unlikely]]
        return raise_format(PyExc_ValueError,
                            "a screen of %dx%d pixels is too large for a screenshot (its PNG rows would "
                            "take more than %lld bytes)",
                            width, height, static_cast<long long>(max_screenshot_bytes));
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
    bool ok = file::write_file(path, png, static_cast<std::size_t>(size));
    MemFree(png);
    return ok ? none() : nullptr;
}

constexpr FunctionDef functions[] = {
    Window::function<"init_window", init_window, Int<"width">, Int<"height">, Text<"title">>()
        .returning("None")
        .doc("Opens the window, width x height pixels, with the title, and its OpenGL context on this "
             "thread; ValueError for a side beyond 16,384 pixels or a title beyond 4,096 bytes, "
             "RuntimeError when one is already open or it cannot be opened."),
    Window::function<"close_window", close_window>().returning("None").doc(
        "Closes the window (nothing when none is open); textures, fonts and render textures of it "
        "read valid False after. RuntimeError on a thread other than the window's."),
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
    Window::function<"save_screenshot", save_screenshot, file::Path<"path">>().returning("None").doc(
        "Writes what the frame holds so far as a PNG to exactly the path given (str, bytes or "
        "os.PathLike); OSError naming the file when it cannot be written, RuntimeError inside a "
        "render texture or on another thread, ValueError for a screen too large to encode."),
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
