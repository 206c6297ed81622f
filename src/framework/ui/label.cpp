#include "framework/ui/label.h"

#include "framework/core/clock.h"
#include "framework/core/strings.h"
#include "framework/ui/controlrow.h"
#include "framework/ui/keyboard.h"
#include "framework/ui/surfaces.h"
#include "framework/ui/textfit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace fw {

namespace {

// Letters that reach as high and as low as the font's letters go, so that
// labels side by side share their baseline whatever their texts.
const QString TallestLetters = QStringLiteral("Hbdfhklgjpqy");

// The baseline in a box of that height: the font's letters centred in it,
// then moved as little as needed to hold the text's own letters (accents,
// brackets) where they fit.
int baselineIn(int height, const QFontMetrics& metrics, const QString& text) {
    const QRect letters = metrics.tightBoundingRect(TallestLetters);
    int baseline = -letters.top() + (height - letters.height()) / 2;
    const QRect ink = metrics.tightBoundingRect(text);
    baseline = std::min(baseline, height - 1 - ink.bottom());
    return std::max(baseline, -ink.top());
}

// What a screen reader finds of a status line: a status bar, named by what
// it said last, whose text is that name, so that a change arrives with the
// words it brings.
class StatusLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StatusLineAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StatusBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override {
        return said().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(said().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Its one child: the notice of what it said last.
    int childCount() const override { return notice() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? notice() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == notice() ? 0 : -1;
    }

private:
    QString said() const { return text(QAccessible::Name); }
    QAccessibleInterface* notice() const {
        return static_cast<const Label*>(widget())->LastNotice();
    }
};

// What a status line has just said, as a screen reader is told it wherever
// the focus is: a notice of the status bar's, named by its words, shown to
// the screen reader alone (nothing of it stands on the screen). A screen
// reader speaks a notice within a status bar as it shows, without its role,
// where a change of the status bar's own name or text it speaks only to
// the object with the focus. Each saying is a notice of its own, so that a
// reader that asks after the next one still finds the words it was told.
class StatusNotice : public QAccessibleInterface {
public:
    StatusNotice(QWidget& line, QString words) : line_(&line), words_(std::move(words)) {}

    bool isValid() const override { return line_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return line_ ? line_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return line_ ? QAccessible::queryAccessibleInterface(line_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? words_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

private:
    QPointer<QWidget> line_;
    QString words_;
};

QAccessibleInterface* statusLineFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Label::staticMetaObject.className()))
        return nullptr;
    auto* label = qobject_cast<Label*>(object);
    return label && label->IsStatusLine() ? new StatusLineAccessible(label) : nullptr;
}

} // namespace

Label::Label(QWidget* parent) : QLabel(parent), Control(static_cast<QWidget&>(*this)) {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setTextFormat(Qt::PlainText);
}

Label::~Label() {
    for (const QAccessible::Id notice : notices_)
        QAccessible::deleteAccessibleInterface(notice);
}

void Label::MakeStatusLine() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(statusLineFactory);
        return true;
    }();
    (void)factoryInstalled;
    speech_ = std::make_unique<StatusSpeech>();
}

void Label::SetText(const QString& text) {
    if (speech_)
        tell(speech_->changed(text, StatusSpeech::Change::Plain, now().toMSecsSinceEpoch()));
    showText(text);
}

void Label::SetProgress(const QString& text) {
    if (speech_)
        tell(speech_->changed(text, StatusSpeech::Change::Progress, now().toMSecsSinceEpoch()));
    showText(text);
}

// Each text in turn becomes the status line's name and its text, each a
// change of its own, and a notice of its own. Told before the text is
// shown: a label with a name of its own tells no change of its text, which
// would be every count.
void Label::tell(const QStringList& texts) {
    for (const QString& text : texts) {
        const QString before = accessibleName();
        const QString spoken = SpokenText(text).simplified();
        setAccessibleName(spoken);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent changed(this, 0, before, spoken);
            QAccessible::updateAccessibility(&changed);
            notify(spoken);
        }
    }
}

void Label::notify(const QString& words) {
    // A few kept: a screen reader behind by some sayings still finds them.
    constexpr std::size_t KeptNotices = 8;
    auto* notice = new StatusNotice(*this, words);
    notices_.push_back(QAccessible::registerAccessibleInterface(notice));
    if (notices_.size() > KeptNotices) {
        QAccessible::deleteAccessibleInterface(notices_.front());
        notices_.pop_front();
    }
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface* Label::LastNotice() const {
    return notices_.empty() ? nullptr : QAccessible::accessibleInterface(notices_.back());
}

void Label::showText(const QString& text) {
    text_ = text;
    setText(ReplaceLineEndings(text, QStringLiteral("\n")));
    if (speech_)
        return;
    // A name the label was given otherwise stands.
    if (!accessibleName().isEmpty() && accessibleName() != spokenText_)
        return;
    const QString spoken = SpokenText(text_);
    spokenText_ = spoken == text_ ? QString() : spoken;
    setAccessibleName(spokenText_);
}

QColor Label::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::SetTextColor(const QColor& color) {
    textColor_ = color;
    TakeColours();
}

void Label::KeepOwnColours(QPalette& base) const {
    if (!textColor_.isValid())
        return;
    // On the theme's background, which is the theme's window colour.
    if (!OnOwnBackground() && Contrast(textColor_, QApplication::palette(this).color(
                                                       QPalette::Window)) < ReadableContrast)
        return;
    base.setColor(QPalette::WindowText, textColor_); // dimmed or not alike
}

void Label::EndBefore(const QWidget& next) {
    const int nextLeft = mapFromGlobal(next.mapToGlobal(QPoint(0, 0))).x();
    const int space = fontMetrics().horizontalAdvance(u' ');
    QMargins margins = contentsMargins();
    margins.setRight(std::max(0, width() - (nextLeft - space)));
    setContentsMargins(margins);
}

void Label::paintEvent(QPaintEvent* event) {
    const QRect box = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    const bool roomy = metrics.height() <= box.height() || text().contains(u'\n');
    if (wordWrap() || (roomy && FitScale(font(), text(), box.width()) >= 1.0)) {
        QLabel::paintEvent(event);
        return;
    }
    const Qt::Alignment across = QStyle::visualAlignment(layoutDirection(), alignment());
    QStyleOption option;
    option.initFrom(this); // the palette of the label's state
    QPainter painter(this);
    if (roomy) {
        DrawFittedText(painter, *style(), box, int(across), option.palette, isEnabled(), text(),
                       foregroundRole());
        return;
    }
    // A line lower than the font's own is placed by its letters; set
    // narrower, more letters would show than its height may hold.
    const int baseline = box.top() + baselineIn(box.height(), metrics, text());
    const QRect line(box.left(), baseline - metrics.ascent(), box.width(), metrics.height());
    style()->drawItemText(&painter, line, int(across & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
                          option.palette, isEnabled(), text(), foregroundRole());
}

void Label::mousePressEvent(QMouseEvent* event) {
    if (!MouseDown) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    Keyboard::EventScope modifiers(event->modifiers());
    Fire("MouseDown", [&] { MouseDown(at.x(), at.y()); });
}

} // namespace fw
