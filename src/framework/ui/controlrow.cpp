#include "framework/ui/controlrow.h"

#include "framework/ui/checkbox.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/separator.h"
#include "framework/ui/textfield.h"

namespace fw {

namespace {

QColor colour(QRgb rgb) {
    return rgb == 0 ? QColor() : QColor::fromRgba(rgb);
}

QString text(const ControlRow& row) {
    return row.text ? QString::fromUtf8(row.text) : QString();
}

Control& make(const ControlRow& row, QWidget& parent) {
    switch (row.kind) {
    case ControlKind::PushButton: {
        auto* button = new PushButton(&parent);
        button->SetCaption(text(row));
        return *button;
    }
    case ControlKind::CheckBox: {
        auto* box = new CheckBox(&parent);
        box->SetCaption(text(row));
        return *box;
    }
    case ControlKind::Label: {
        auto* label = new Label(&parent);
        label->SetText(text(row));
        label->setAlignment(row.align);
        label->setWordWrap(row.multiline);
        if (row.textColor)
            label->SetTextColor(colour(row.textColor));
        return *label;
    }
    case ControlKind::TextField: {
        auto* field = new TextField(&parent);
        field->SetText(text(row));
        field->setAlignment(row.align);
        return *field;
    }
    case ControlKind::GroupBox: {
        auto* group = new GroupBox(&parent);
        group->SetCaption(text(row));
        return *group;
    }
    case ControlKind::Rectangle: {
        auto* rectangle = new Rectangle(&parent);
        rectangle->SetFillColor(colour(row.fill));
        if (row.borderWidth > 0)
            rectangle->SetBorder(row.borderWidth, colour(row.border),
                                 colour(row.borderBottomRight));
        return *rectangle;
    }
    case ControlKind::RoundRectangle: {
        auto* rectangle = new RoundRectangle(&parent);
        rectangle->SetFillColor(colour(row.fill));
        rectangle->SetBorder(row.borderWidth, colour(row.border));
        if (row.ovalWidth > 0)
            rectangle->SetCornerOval(row.ovalWidth, row.ovalHeight);
        return *rectangle;
    }
    case ControlKind::Separator:
        return *new Separator(&parent);
    case ControlKind::PopupMenu: {
        auto* menu = new PopupMenu(&parent);
        for (const QString& rowText : text(row).split(u'\n', Qt::SkipEmptyParts))
            menu->AddRow(rowText);
        menu->SetListIndex(row.listIndex);
        return *menu;
    }
    }
    throw std::logic_error("unknown control kind");
}

} // namespace

Control& CreateControl(const ControlRow& row, QWidget& parent) {
    Control& control = make(row, parent);
    QWidget& widget = control.Widget();
    widget.setObjectName(QString::fromUtf8(row.name));
    control.Place(row.left, row.top, row.width, row.height);
    if (row.kind != ControlKind::Separator && row.kind != ControlKind::Rectangle &&
        row.kind != ControlKind::RoundRectangle)
        control.SetTextFont(row.font ? QString::fromUtf8(row.font) : QString(), row.textSize,
                            row.bold);
    if (!row.tabStop)
        widget.setFocusPolicy(Qt::NoFocus);
    control.SetEnabled(row.enabled);
    widget.setVisible(row.visible);
    return control;
}

} // namespace fw
