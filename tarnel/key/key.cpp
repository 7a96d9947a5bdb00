// Keyboard queries: five functions that ask raylib about the state of one key.
#include "_frame/frame.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;
using Key = FunctionModule<"key">;

/// raylib's answer for the code as given: raylib range-checks the code itself.
template <bool (*Query)(int)> bool key_state(int key) noexcept { return Query(key); }

constexpr FunctionDef functions[] = {
    Key::function<"pressed", key_state<IsKeyPressed>, Int<"key">>(),
    Key::function<"released", key_state<IsKeyReleased>, Int<"key">>(),
    Key::function<"pressed_repeat", key_state<IsKeyPressedRepeat>, Int<"key">>(),
    Key::function<"down", key_state<IsKeyDown>, Int<"key">>(),
    Key::function<"up", key_state<IsKeyUp>, Int<"key">>(),
};

} // namespace

PyMODINIT_FUNC PyInit_key() { return Key::definition<functions>(); }
