#pragma once

#include "framework/ui/control.h"
#include "framework/ui/typingrules.h"

#include <QLineEdit>
#include <tuple>

namespace fw {

// A one-line text field. What the user types, pastes or drops becomes one
// line without control characters and follows the mask and limit; text set
// by code is taken as it is (see TypingRules).
class TextField : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    // Runs whenever the text changes, by typing or from code.
    std::function<void()> TextChange;
    // Runs after every change of the text, by the user or from code, also
    // where the insertion point stays (a forward delete, an undo), and
    // whenever the insertion point or the selection moves.
    std::function<void()> SelChange;
    // Runs when the field loses the focus to another control of its window
    // (not when the window itself is deactivated).
    std::function<void()> LostFocus;
    // Receives each pressed key before the field does, as text (see
    // Keyboard::KeyText: keys without text give control characters); a
    // true result keeps the key out of the field.
    std::function<bool(const QString& key)> KeyDown;

    QString Text() const { return text(); }
    void SetText(const QString& text);
    QString Mask() const { return rules_.mask; }
    void SetMask(const QString& mask);
    // The most characters typing may enter; 0 for no limit.
    int Limit() const { return rules_.limit; }
    void SetLimit(int limit);
    // Where the selection starts, counted in characters from 0; the
    // insertion point when nothing is selected. Setting it moves the
    // insertion point there and selects nothing.
    int SelStart() const;
    void SetSelStart(int start);
    // How many characters are selected. Setting it selects that many from
    // SelStart on, as many as the text has.
    int SelLength() const;
    void SetSelLength(int length);
    // Pastes the clipboard's text as the user does (the Edit menu's Paste):
    // the mask and the limit apply.
    void Paste();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class UserEditValidator;
    using Selection = std::tuple<int, int, int>; // cursor, selection start, length

    void textChangedTo(const QString& text);
    void selectionMoved();
    void fireSelChange();

    TypingRules rules_;
    QString reportedText_;
    Selection reportedSelection_{0, -1, 0};
    int userEvents_ = 0;
    bool settingText_ = false;
    int selChanges_ = 0;
};

} // namespace fw
