#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// The state of the modifier keys as the program asks for it. The Command key
// is Ctrl (Qt maps it back to Command on macOS). While the framework delivers
// a key or mouse event, the answers are those of that event; otherwise they
// are the keyboard's state at the moment of the call.
namespace fw::Keyboard {

bool CommandKey();

// The text a window's key event receives for a key press: the typed
// character, or the control character the program tests for special keys
// (8 Backspace, 127 Delete, 27 Escape, 13 Return, 3 Enter, 9 Tab, 28 to 31
// the arrows). Letters typed with Command come as themselves ("q"). Empty
// for a press of a modifier key alone.
QString KeyText(const QKeyEvent& event);

// Whether the key is one that modifies others (Shift, Ctrl, Alt, Meta, the
// locks), pressed on its own.
bool IsModifierKey(int key);

// Whether a key's text is that letter, in either case: the test for a
// command key such as Command-W.
bool IsLetter(const QString& key, char letter);

// Makes the modifiers of one event the answers of the queries above while it
// lives.
class EventScope {
public:
    explicit EventScope(Qt::KeyboardModifiers modifiers);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    bool hadOuter_;
    Qt::KeyboardModifiers outer_;
};

} // namespace fw::Keyboard
