#include "framework/ui/checkbox.h"

#include "framework/core/strings.h"
#include "framework/ui/controlrow.h"
#include "framework/ui/textfit.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace fw {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Action)
            Fire("Action", Action);
    });
}

void CheckBox::SetCaption(const QString& caption) {
    caption_ = caption;
    setText(ReplaceLineEndings(caption, QStringLiteral("\n")));
    // Captions lead with spaces and may break in two; a screen reader reads
    // them as one line.
    setAccessibleName(SpokenCaption(caption));
}

void CheckBox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    QStylePainter painter(this);
    if (FitScale(font(), option.text, room.width()) >= 1.0) {
        painter.drawControl(QStyle::CE_CheckBox, option);
        return;
    }
    // The box itself as the style draws it, the caption narrower beside it.
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    DrawFittedText(painter, *style(), room, Qt::AlignLeft | Qt::AlignVCenter, option.palette,
                   isEnabled(), caption, QPalette::WindowText);
}

} // namespace fw
