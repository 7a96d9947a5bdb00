// Keyboard queries: the state of one key, and raylib's queues of the keys pressed and the characters
// typed this frame.
#include "_frame/frame.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;
using Key = FunctionModule<"key">;

/// raylib's answer for the code as given: raylib range-checks the code itself.
template <bool (*Query)(int)> bool key_state(int key) noexcept { return Query(key); }

PyObject *get_key_pressed() noexcept { return PyLong_FromLong(GetKeyPressed()); }

/// What a typed character that is no Unicode scalar value becomes.
constexpr int replacement_character = 0xFFFD;

/// raylib queues glfw's codepoints (unsigned) as C ints, and 0 marks an empty queue. A value that
/// is no Unicode scalar value (a surrogate, beyond U+10FFFF, or negative once stored as an int)
/// would make a str that cannot be encoded, or none at all: it arrives as U+FFFD, so that every
/// keystroke still gives one character.
PyObject *get_char_pressed() noexcept {
    int codepoint = GetCharPressed();
    if (codepoint == 0) Py_RETURN_NONE;
    bool scalar = codepoint > 0 && codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF);
    return PyUnicode_FromOrdinal(scalar ? codepoint : replacement_character);
}

constexpr FunctionDef functions[] = {
    Key::function<"pressed", key_state<IsKeyPressed>, Int<"key">>().doc(
        "Whether the key went down this frame (False for a code outside raylib's 1-511)."),
    Key::function<"released", key_state<IsKeyReleased>, Int<"key">>().doc(
        "Whether the key came up this frame (False for a code outside raylib's 1-511)."),
    Key::function<"pressed_repeat", key_state<IsKeyPressedRepeat>, Int<"key">>().doc(
        "Whether the system repeated the held key this frame (False for a code outside 1-511)."),
    Key::function<"down", key_state<IsKeyDown>, Int<"key">>().doc(
        "Whether the key is held down (False for a code outside raylib's 1-511)."),
    Key::function<"up", key_state<IsKeyUp>, Int<"key">>().doc(
        "Whether the key is not held down (False for a code outside raylib's 1-511)."),
    Key::function<"get_key_pressed", get_key_pressed>().returning("int").doc(
        "The next key code from the queue of keys pressed this frame, 0 once it is empty."),
    Key::function<"get_char_pressed", get_char_pressed>()
        .returning("str | None")
        .doc("The next character typed this frame as a one-character str, None once the queue is empty "
             "(U+FFFD for a value that is no Unicode character)."),
};

} // namespace

PyMODINIT_FUNC PyInit_key() {
    return Key::definition<functions,
                           "Keyboard queries: the state of one key by raylib's key code, and the keys "
                           "pressed and the characters typed this frame, in order.">();
}
