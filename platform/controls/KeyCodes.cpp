/*
 * Translates between Qt's key events and the numbers the windows' key handlers test. A key event
 * is read in two ways: keyCode() and shiftState() describe the key and its modifiers, while
 * keyAscii() gives the character typed. qtKeyForAscii() goes the other way, from a character code
 * to a Qt key.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

namespace KeyCodes {

int keyCode(const QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    // Qt gives both sets of digits the same key, and only the keypad modifier tells them apart: 5
    // is 53 on the main row and 96 + 5 = 101 on the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? KeyCode::Numpad0 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    // Both ranges run without gaps, so an offset is enough: F9 gives 112 + 8 = 120.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return KeyCode::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return KeyCode::Back;
    // Qt reports Shift+Tab as a key of its own; here it is plain Tab, and the Shift shows only in
    // shiftState().
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyCode::Tab;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyCode::Return;
    case Qt::Key_Shift: return KeyCode::Shift;
    case Qt::Key_Control: return KeyCode::Control;
    case Qt::Key_Alt: return KeyCode::Alt;
    case Qt::Key_Pause: return KeyCode::Pause;
    case Qt::Key_CapsLock: return KeyCode::CapsLock;
    case Qt::Key_Escape: return KeyCode::Escape;
    case Qt::Key_Space: return KeyCode::Space;
    case Qt::Key_PageUp: return KeyCode::PageUp;
    case Qt::Key_PageDown: return KeyCode::PageDown;
    case Qt::Key_End: return KeyCode::End;
    case Qt::Key_Home: return KeyCode::Home;
    case Qt::Key_Left: return KeyCode::Left;
    case Qt::Key_Up: return KeyCode::Up;
    case Qt::Key_Right: return KeyCode::Right;
    case Qt::Key_Down: return KeyCode::Down;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return KeyCode::Insert;
    case Qt::Key_Delete: return KeyCode::Delete;
    case Qt::Key_Help: return 47;
    case Qt::Key_Menu: return KeyCode::ContextMenu;
    case Qt::Key_NumLock: return KeyCode::NumLock;
    case Qt::Key_ScrollLock: return KeyCode::ScrollLock;
    // Off the keypad the asterisk is taken as Shift+8 and so carries the code of the 8 key.
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    // From here on, the two characters that share a key on a US keyboard share one code, so Shift
    // does not alter it.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    // Each modifier has its own bit, so the sum is unambiguous: Shift with Ctrl is 1 + 2 = 3.
    // Other modifiers, such as the keypad's, add nothing.
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state += ShiftState::Shift;
    if (modifiers & Qt::ControlModifier)
        state += ShiftState::Ctrl;
    if (modifiers & Qt::AltModifier)
        state += ShiftState::Alt;
    return state;
}

int keyAscii(const QKeyEvent &event)
{
    // These keys are settled before the event's text is looked at: Tab can carry a tab character,
    // which would otherwise come back as 9.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyCode::Return;
    case Qt::Key_Escape: return KeyCode::Escape;
    case Qt::Key_Backspace: return KeyCode::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
    }
    const QString text = event.text();
    // Empty text types nothing, and a character that needs two UTF-16 units does not fit one code;
    // both give 0.
    if (text.size() != 1)
        return 0;
    const char16_t c = text.at(0).unicode();
    if (c == 127)
        return 0;
    return c;
}

Qt::Key qtKeyForAscii(int keyAscii)
{
    // Qt numbers letter keys by their capitals, so 'c' (99) becomes 65 + 2 = 67, the C key.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        return Qt::Key(Qt::Key_A + (keyAscii - 'a'));
    switch (keyAscii) {
    case KeyCode::Return: return Qt::Key_Return;
    case KeyCode::Escape: return Qt::Key_Escape;
    case KeyCode::Back: return Qt::Key_Backspace;
    default: break;
    }
    // Printable Latin-1 characters share their code with Qt's key numbers.
    if (keyAscii >= 32 && keyAscii < 256)
        return Qt::Key(keyAscii);
    // What is left is a control code without a key above, a negative number, or a code of 256 and
    // up.
    return Qt::Key_unknown;
}

}  // namespace KeyCodes
