// Keyboard queries: five functions that ask raylib about the state of one key.
#include "_frame/frame.hpp"

#include <raylib.h>

namespace {

using namespace tarnel;

struct M {
    static constexpr auto short_name = fixed_string("key");
    static constexpr auto full_name = fixed_string("tarnel.key.key");
    static int init(PyObject *module) noexcept;
};

/// raylib's answer for the code as given: raylib range-checks the code itself.
template <bool (*Query)(int)> bool ask(int key) noexcept { return Query(key); }

using F = module_functions<M::full_name>;

constexpr FunctionDef functions[] = {
    F::function<"pressed", ask<IsKeyPressed>, Int<"key">>(),
    F::function<"released", ask<IsKeyReleased>, Int<"key">>(),
    F::function<"pressed_repeat", ask<IsKeyPressedRepeat>, Int<"key">>(),
    F::function<"down", ask<IsKeyDown>, Int<"key">>(),
    F::function<"up", ask<IsKeyUp>, Int<"key">>(),
};

int M::init(PyObject *module) noexcept {
    return install_functions(PyModule_GetDict(module), nullptr, cstr<M::full_name>(), functions);
}

} // namespace

PyMODINIT_FUNC PyInit_key() { return Module<M>::init_def(); }
