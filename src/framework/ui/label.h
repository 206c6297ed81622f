#pragma once

#include "framework/core/statusspeech.h"
#include "framework/ui/control.h"

#include <QAccessible>
#include <QLabel>

#include <deque>
#include <memory>

namespace fw {

// A label draws only its text; whatever lies beneath shows around it. A
// one-line label lower than its font's line (the layouts were drawn for
// tighter fonts) places the line by the letters themselves, so that neither
// ascenders nor descenders are cut.
class Label : public QLabel, public Control {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    // A press on the label; x and y in the label's coordinates. A label with
    // this handler takes the press: it goes no further, whatever the result.
    // A label without it lets the press through to what lies beneath.
    std::function<bool(int x, int y)> MouseDown;

    QString Text() const { return text_; }
    // Each line end ("\r", "\n" or both) starts a new line. A text of
    // letters set apart by blanks is heard as the words they spell (see
    // SpokenText) and shown as it is.
    void SetText(const QString& text);
    // A count of work under way, shown as SetText shows a text; a status
    // line's count is heard at a calm pace (StatusSpeech).
    void SetProgress(const QString& text);
    // Makes the label the window's status line, before its first text: a
    // screen reader takes it for a status bar and hears its changes
    // without the focus moving, as StatusSpeech tells them; its name is
    // what it said last.
    void MakeStatusLine();
    bool IsStatusLine() const { return speech_ != nullptr; }
    // What a status line said last as a screen reader was told it; null
    // before it told one.
    QAccessibleInterface* LastNotice() const;
    // The colour the text shows in. One set here stays on a background the
    // program paints itself; on the theme's, the theme's text colour stands
    // in where it would not read.
    QColor TextColor() const;
    void SetTextColor(const QColor& color);
    // Keeps the text at least a space's width, in the label's own font, left
    // of next, a control that begins inside the label or just past it: the
    // text is fitted to the room left. Called once both stand in place.
    void EndBefore(const QWidget& next);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void KeepOwnColours(QPalette& base) const override;

private:
    void showText(const QString& text);
    void tell(const QStringList& texts);
    void notify(const QString& words);

    QString text_;
    QString spokenText_;                   // the name the text gave the label; empty for none
    QColor textColor_;                     // invalid: the colour of what the label stands on
    std::unique_ptr<StatusSpeech> speech_; // a status line's; none for another label
    std::deque<QAccessible::Id> notices_;  // what it told a screen reader, the last one last
};

} // namespace fw
