"""Keyboard queries: the state of one key by raylib's key code, the keys pressed and the characters
typed this frame, and raylib's key codes by name (its KeyboardKey constants as plain ints, named
after the keys of a US keyboard)."""

from .key import down, get_char_pressed, get_key_pressed, pressed, pressed_repeat, released, up

KEY_NULL = 0
"""No key: what get_key_pressed() gives once its queue is empty."""
KEY_APOSTROPHE = 39
"""The ' key."""
KEY_COMMA = 44
"""The , key."""
KEY_MINUS = 45
"""The - key."""
KEY_PERIOD = 46
"""The . key."""
KEY_SLASH = 47
"""The / key."""
KEY_ZERO = 48
"""The 0 key."""
KEY_ONE = 49
"""The 1 key."""
KEY_TWO = 50
"""The 2 key."""
KEY_THREE = 51
"""The 3 key."""
KEY_FOUR = 52
"""The 4 key."""
KEY_FIVE = 53
"""The 5 key."""
KEY_SIX = 54
"""The 6 key."""
KEY_SEVEN = 55
"""The 7 key."""
KEY_EIGHT = 56
"""The 8 key."""
KEY_NINE = 57
"""The 9 key."""
KEY_SEMICOLON = 59
"""The ; key."""
KEY_EQUAL = 61
"""The = key."""
KEY_A = 65
"""The A key."""
KEY_B = 66
"""The B key."""
KEY_C = 67
"""The C key."""
KEY_D = 68
"""The D key."""
KEY_E = 69
"""The E key."""
KEY_F = 70
"""The F key."""
KEY_G = 71
"""The G key."""
KEY_H = 72
"""The H key."""
KEY_I = 73
"""The I key."""
KEY_J = 74
"""The J key."""
KEY_K = 75
"""The K key."""
KEY_L = 76
"""The L key."""
KEY_M = 77
"""The M key."""
KEY_N = 78
"""The N key."""
KEY_O = 79
"""The O key."""
KEY_P = 80
"""The P key."""
KEY_Q = 81
"""The Q key."""
KEY_R = 82
"""The R key."""
KEY_S = 83
"""The S key."""
KEY_T = 84
"""The T key."""
KEY_U = 85
"""The U key."""
KEY_V = 86
"""The V key."""
KEY_W = 87
"""The W key."""
KEY_X = 88
"""The X key."""
KEY_Y = 89
"""The Y key."""
KEY_Z = 90
"""The Z key."""
KEY_LEFT_BRACKET = 91
"""The [ key."""
KEY_BACKSLASH = 92
"""The \\ key."""
KEY_RIGHT_BRACKET = 93
"""The ] key."""
KEY_GRAVE = 96
"""The ` key."""
KEY_SPACE = 32
"""The space bar."""
KEY_ESCAPE = 256
"""The Escape key (by default it also closes the window: window.set_exit_key)."""
KEY_ENTER = 257
"""The Enter key."""
KEY_TAB = 258
"""The Tab key."""
KEY_BACKSPACE = 259
"""The Backspace key."""
KEY_INSERT = 260
"""The Insert key."""
KEY_DELETE = 261
"""The Delete key."""
KEY_RIGHT = 262
"""The right arrow key."""
KEY_LEFT = 263
"""The left arrow key."""
KEY_DOWN = 264
"""The down arrow key."""
KEY_UP = 265
"""The up arrow key."""
KEY_PAGE_UP = 266
"""The Page Up key."""
KEY_PAGE_DOWN = 267
"""The Page Down key."""
KEY_HOME = 268
"""The Home key."""
KEY_END = 269
"""The End key."""
KEY_CAPS_LOCK = 280
"""The Caps Lock key (down while the lock is on)."""
KEY_SCROLL_LOCK = 281
"""The Scroll Lock key."""
KEY_NUM_LOCK = 282
"""The Num Lock key (down while the lock is on)."""
KEY_PRINT_SCREEN = 283
"""The Print Screen key."""
KEY_PAUSE = 284
"""The Pause key."""
KEY_F1 = 290
"""The F1 key."""
KEY_F2 = 291
"""The F2 key."""
KEY_F3 = 292
"""The F3 key."""
KEY_F4 = 293
"""The F4 key."""
KEY_F5 = 294
"""The F5 key."""
KEY_F6 = 295
"""The F6 key."""
KEY_F7 = 296
"""The F7 key."""
KEY_F8 = 297
"""The F8 key."""
KEY_F9 = 298
"""The F9 key."""
KEY_F10 = 299
"""The F10 key."""
KEY_F11 = 300
"""The F11 key."""
KEY_F12 = 301
"""The F12 key."""
KEY_LEFT_SHIFT = 340
"""The left Shift key."""
KEY_LEFT_CONTROL = 341
"""The left Control key."""
KEY_LEFT_ALT = 342
"""The left Alt key."""
KEY_LEFT_SUPER = 343
"""The left Super key."""
KEY_RIGHT_SHIFT = 344
"""The right Shift key."""
KEY_RIGHT_CONTROL = 345
"""The right Control key."""
KEY_RIGHT_ALT = 346
"""The right Alt key."""
KEY_RIGHT_SUPER = 347
"""The right Super key."""
KEY_KB_MENU = 348
"""The Menu (context menu) key."""
KEY_KP_0 = 320
"""The keypad's 0 key."""
KEY_KP_1 = 321
"""The keypad's 1 key."""
KEY_KP_2 = 322
"""The keypad's 2 key."""
KEY_KP_3 = 323
"""The keypad's 3 key."""
KEY_KP_4 = 324
"""The keypad's 4 key."""
KEY_KP_5 = 325
"""The keypad's 5 key."""
KEY_KP_6 = 326
"""The keypad's 6 key."""
KEY_KP_7 = 327
"""The keypad's 7 key."""
KEY_KP_8 = 328
"""The keypad's 8 key."""
KEY_KP_9 = 329
"""The keypad's 9 key."""
KEY_KP_DECIMAL = 330
"""The keypad's . key."""
KEY_KP_DIVIDE = 331
"""The keypad's / key."""
KEY_KP_MULTIPLY = 332
"""The keypad's * key."""
KEY_KP_SUBTRACT = 333
"""The keypad's - key."""
KEY_KP_ADD = 334
"""The keypad's + key."""
KEY_KP_ENTER = 335
"""The keypad's Enter key."""
KEY_KP_EQUAL = 336
"""The keypad's = key."""
KEY_BACK = 4
"""Android's back button."""
KEY_MENU = 5
"""Android's menu button."""
KEY_VOLUME_UP = 24
"""Android's volume up button."""
KEY_VOLUME_DOWN = 25
"""Android's volume down button."""

__all__ = ["down", "get_char_pressed", "get_key_pressed", "pressed", "pressed_repeat", "released", "up"]
__all__ += [name for name in list(globals()) if name.startswith("KEY_")]
