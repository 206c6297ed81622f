#include "framework/ui/textfield.h"

#include "framework/core/strings.h"
#include "framework/ui/keyboard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace fw {

// Holds user edits to the field's typing rules. QLineEdit asks it about
// every change, code-set text included; it judges only changes made while
// the field handles the user's input, and never those of SetText. A
// refused edit is undone by the field itself; one admitted in part is
// replaced by the part that the rules admit. Every field has one, since
// even a field without mask or limit takes only one line from the user.
class TextField::UserEditValidator final : public QValidator {
public:
    explicit UserEditValidator(TextField& field) : QValidator(&field), field_(field) {}

    State validate(QString& input, int& pos) const override {
        if (field_.userEvents_ == 0 || field_.settingText_)
            return Acceptable;
        const TypingRules::Result admitted = field_.rules_.Admit(field_.reportedText_, input, pos);
        if (admitted.text == input)
            return Acceptable;
        if (admitted.text == field_.reportedText_)
            return Invalid;
        input = admitted.text;
        pos = admitted.cursor;
        return Acceptable;
    }

private:
    TextField& field_;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent), Control(static_cast<QWidget&>(*this)) {
    setValidator(new UserEditValidator(*this));
    connect(this, &QLineEdit::textChanged, this, &TextField::textChangedTo);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TextField::selectionMoved);
    connect(this, &QLineEdit::selectionChanged, this, &TextField::selectionMoved);
}

void TextField::SetText(const QString& text) {
    settingText_ = true;
    setText(text);
    settingText_ = false;
}

void TextField::SetMask(const QString& mask) {
    rules_.mask = mask;
}

void TextField::SetLimit(int limit) {
    rules_.limit = std::max(0, limit);
}

// QLineEdit places its cursor by UTF-16 units; the program counts
// characters, so a letter outside the Basic Multilingual Plane is one.
int TextField::SelStart() const {
    return Len(text().left(hasSelectedText() ? selectionStart() : cursorPosition()));
}

void TextField::SetSelStart(int start) {
    setCursorPosition(int(UnitsOfFirst(text(), start)));
}

int TextField::SelLength() const {
    return Len(selectedText());
}

void TextField::SetSelLength(int length) {
    const int start = SelStart();
    const qsizetype from = UnitsOfFirst(text(), start);
    const qsizetype to =
        UnitsOfFirst(text(), int(std::min<int64_t>(int64_t(start) + std::max(length, 0), INT_MAX)));
    setSelection(int(from), int(to - from));
}

void TextField::Paste() {
    ++userEvents_;
    paste();
    --userEvents_;
}

bool TextField::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease: // pastes the selection with the middle button
    case QEvent::Drop:
    case QEvent::ContextMenu: { // its Paste runs while the menu is open
        ++userEvents_;
        const bool handled = QLineEdit::event(event);
        --userEvents_;
        return handled;
    }
    default:
        return QLineEdit::event(event);
    }
}

void TextField::keyPressEvent(QKeyEvent* event) {
    if (KeyDown) {
        const QString key = Keyboard::KeyText(*event);
        if (!key.isEmpty()) {
            Keyboard::EventScope modifiers(event->modifiers());
            if (FireBool("KeyDown", [&] { return KeyDown(key); })) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // The field keeps the focus of its window.
        return;
    default:
        if (LostFocus)
            Fire("LostFocus", LostFocus);
    }
}

void TextField::textChangedTo(const QString& text) {
    // An edit admitted only in part reaches here once more with the text
    // as it was: no change.
    if (text == reportedText_)
        return;
    reportedText_ = text;
    const int selChanges = selChanges_;
    if (TextChange)
        Fire("TextChange", TextChange);
    // An edit can leave the insertion point where it stood (a forward
    // delete, an undo, a text set by code whose end is where the insertion
    // point was), and QLineEdit then reports no move; handlers that follow
    // the field by its SelChange must see every text all the same. A
    // TextChange handler that set the text again has reported it already.
    if (selChanges_ == selChanges)
        fireSelChange();
}

void TextField::selectionMoved() {
    const Selection now{cursorPosition(), selectionStart(), int(selectedText().size())};
    if (now != reportedSelection_)
        fireSelChange();
}

void TextField::fireSelChange() {
    reportedSelection_ = {cursorPosition(), selectionStart(), int(selectedText().size())};
    ++selChanges_;
    if (SelChange)
        Fire("SelChange", SelChange);
}

} // namespace fw
