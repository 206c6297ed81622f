/*
 * Builds a control from a ControlSpec in two steps: make constructs the widget of the spec's kind
 * with its own content, and CreateControl then adds the name, place, font, focus policy and state.
 * The caller gets a reference to a control that the parent widget owns.
 */
#include "framework/ui/controlspec.h"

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

// An invalid QColor stands for no colour given, so fully transparent black cannot be requested.
// Other values keep their alpha.
QColor colour(QRgb rgb) {
    return rgb == 0 ? QColor() : QColor::fromRgba(rgb);
}

QString text(const ControlSpec& spec) {
    return spec.text ? QString::fromUtf8(spec.text) : QString();
}

Control& make(const ControlSpec& spec, QWidget& parent) {
    switch (spec.kind) {
    case ControlKind::PushButton: {
        auto* button = new PushButton(&parent);
        button->SetCaption(text(spec));
        return *button;
    }
    case ControlKind::CheckBox: {
        auto* box = new CheckBox(&parent);
        box->SetCaption(text(spec));
        // No checked state is applied, so the box starts unchecked, as a QCheckBox does.
        return *box;
    }
    case ControlKind::Label: {
        auto* label = new Label(&parent);
        label->SetText(text(spec));
        label->setAlignment(spec.align);
        label->setWordWrap(spec.multiline);
        // With 0 the call is skipped and the label keeps the colour it starts with.
        if (spec.textColor)
            label->SetTextColor(colour(spec.textColor));
        return *label;
    }
    case ControlKind::TextField: {
        auto* field = new TextField(&parent);
        field->SetText(text(spec));
        field->setAlignment(spec.align);
        return *field;
    }
    case ControlKind::GroupBox: {
        auto* group = new GroupBox(&parent);
        group->SetCaption(text(spec));
        return *group;
    }
    case ControlKind::Rectangle: {
        auto* rectangle = new Rectangle(&parent);
        rectangle->SetFillColor(colour(spec.fill));
        if (spec.borderWidth > 0)
            rectangle->SetBorder(spec.borderWidth, colour(spec.border),
                                 colour(spec.borderBottomRight));
        return *rectangle;
    }
    case ControlKind::RoundRectangle: {
        auto* rectangle = new RoundRectangle(&parent);
        rectangle->SetFillColor(colour(spec.fill));
        rectangle->SetBorder(spec.borderWidth, colour(spec.border));
        // The height counts only together with a width: with ovalWidth 0 the corners stay as the
        // class made them.
        if (spec.ovalWidth > 0)
            rectangle->SetCornerOval(spec.ovalWidth, spec.ovalHeight);
        return *rectangle;
    }
    case ControlKind::Separator:
        return *new Separator(&parent);
    case ControlKind::PopupMenu: {
        auto* menu = new PopupMenu(&parent);
        // Blank lines make no row: "Small\n\nLarge" adds two. The rows must exist before the list
        // index below can select one.
        for (const QString& row : text(spec).split(u'\n', Qt::SkipEmptyParts))
            menu->AddRow(row);
        menu->SetListIndex(spec.listIndex);
        return *menu;
    }
    }
    // A kind without a case above ends here, before any widget has been created.
    throw std::logic_error("unknown control kind");
}

} // namespace

Control& CreateControl(const ControlSpec& spec, QWidget& parent) {
    Control& control = make(spec, parent);
    QWidget& widget = control.Widget();
    widget.setObjectName(QString::fromUtf8(spec.name));
    // The spec gives window coordinates, which Place converts using the parent's current position,
    // so the parent has to be placed first.
    control.Place(spec.left, spec.top, spec.width, spec.height);
    // These kinds show no text. For the others a null font becomes an empty family, which
    // SetTextFont takes as the platform's font.
    if (spec.kind != ControlKind::Separator && spec.kind != ControlKind::Rectangle &&
        spec.kind != ControlKind::RoundRectangle)
        control.SetTextFont(spec.font ? QString::fromUtf8(spec.font) : QString(), spec.textSize,
                            spec.bold);
    // NoFocus refuses clicks as well as the Tab key, whatever the kind, text fields included.
    if (!spec.tabStop)
        widget.setFocusPolicy(Qt::NoFocus);
    control.SetEnabled(spec.enabled);
    // Set even when true, since a child added to a visible parent does not appear by itself.
    widget.setVisible(spec.visible);
    return control;
}

} // namespace fw
