#pragma once

#include <Qt>

class QKeyEvent;

// The key numbers the windows test in their key handlers: a key-down carries a key
// code and a shift state, a key press carries the character code of the key typed.
namespace KeyCode {
enum : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Pause = 19,
    CapsLock = 20,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    ContextMenu = 93,
    Numpad0 = 96,
    F1 = 112,
    F2 = 113,
    F3 = 114,
    F4 = 115,
    F5 = 116,
    F6 = 117,
    F7 = 118,
    F8 = 119,
    F9 = 120,
    F10 = 121,
    F11 = 122,
    F12 = 123,
    NumLock = 144,
    ScrollLock = 145,
};
}  // namespace KeyCode

// The shift state of a key-down, added together.
namespace ShiftState {
enum : int { Shift = 1, Ctrl = 2, Alt = 4 };
}

namespace KeyCodes {

// The key code of a key going down (letters and digits are their capital
// character's code); 0 for a key that has none.
int keyCode(const QKeyEvent &event);
int shiftState(Qt::KeyboardModifiers modifiers);
// The character code a key press delivers: 13 for Enter, 27 for Esc, 8 for
// Backspace, the character otherwise; 0 for a key that types nothing (arrows,
// function keys, Tab, Delete).
int keyAscii(const QKeyEvent &event);
// The Qt key that types the character code, for a key event made anew when a
// handler replaced the typed character.
Qt::Key qtKeyForAscii(int keyAscii);

}  // namespace KeyCodes
