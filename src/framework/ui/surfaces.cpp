/*
 * Decides which of a window's controls take the light palette's colours and which follow the
 * desktop theme. ColourBySurfaces goes through the content's widgets and tells each control,
 * through StandOn, whether it paints or lies on a background of the program's own. The OwnFill
 * functions filter changes and pass on those that matter to OwnBackgroundChanged, which calls
 * SurfacesChanged on the content above the control.
 */
#include "framework/ui/surfaces.h"

#include "framework/ui/control.h"
#include "framework/ui/windowcontent.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace fw {

// Built on the first call and kept, so the reference stays valid for later callers.
const QPalette& LightPalette() {
    static const QPalette light = [] {
        const QColor window(239, 239, 239);
        const QColor text(0, 0, 0);
        const QColor disabledText(190, 190, 190);
        const QColor dark = window.darker(150);
        const QColor shadow = dark.darker(135);
        const QColor highlight(48, 140, 198);
        QPalette p(text, window, window.lighter(150), dark, window.darker(130), text,
                   QColor(255, 255, 255));
        p.setColor(QPalette::Midlight, window.darker(130).lighter(110));
        p.setColor(QPalette::Button, window);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::Shadow, shadow);
        p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
        p.setColor(QPalette::Highlight, highlight);
        p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
        p.setColor(QPalette::Link, QColor(0, 0, 255));
        p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
        p.setColor(QPalette::BrightText, QColor(255, 255, 255));
        // Calls without a group set the colour in every group, so the disabled colours must follow
        // them or they would be overwritten.
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, disabledText);
        p.setColor(QPalette::Disabled, QPalette::Base, window);
        p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
        p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
        p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
        return p;
    }();
    return light;
}

// Each channel is made linear before weighting, since stored sRGB values are not proportional to
// light. The lighter colour is always divided by the darker, so the order of the arguments does
// not matter: black and white give (1 + 0.05) / (0 + 0.05) = 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
               0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

bool paintsOwnBackground(const QWidget& widget) {
    if (auto* content = qobject_cast<const WindowContent*>(&widget))
        return content->PaintsOwnBackground();
    auto* control = dynamic_cast<const Control*>(&widget);
    return control && control->PaintsOwnBackground();
}

// Climbs from the widget to the content, checking at each level the parent and then the siblings
// beneath. The content is itself checked as the last parent. A widget outside the content runs out
// of parents and gets false.
bool onOwnBackground(const QWidget& widget, const WindowContent& content) {
    for (const QWidget* level = &widget; level != &content; level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent)
            return false;
        if (paintsOwnBackground(*parent))
            return true;
        // Siblings made earlier lie beneath.
        const QObjectList& siblings = parent->children();
        // Only the centre is tested, so a sibling that merely overlaps an edge does not count.
        // Both geometries are in the parent's coordinates and compare directly.
        const QPoint centre = level->geometry().center();
        for (qsizetype i = siblings.indexOf(level) - 1; i >= 0; --i) {
            auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            // isHidden reads the sibling's own state, so this also works before the window is
            // shown, when isVisible would be false.
            if (sibling && !sibling->isHidden() && sibling->geometry().contains(centre) &&
                paintsOwnBackground(*sibling))
                return true;
        }
    }
    return false;
}

} // namespace

void ColourBySurfaces(WindowContent& content) {
    content.setPalette(content.PaintsOwnBackground() ? LightPalette() : QPalette());
    // Parents come before their children, whose colours may follow theirs.
    for (QWidget* widget : content.findChildren<QWidget*>()) {
        if (auto* control = dynamic_cast<Control*>(widget))
            control->StandOn(control->PaintsOwnBackground() || onOwnBackground(*widget, content));
    }
}

void OwnBackgroundChanged(QWidget& control) {
    for (QWidget* w = control.parentWidget(); w; w = w->parentWidget()) {
        if (auto* content = qobject_cast<WindowContent*>(w)) {
            content->SurfacesChanged();
            return;
        }
    }
}

void OwnFillChanged(QWidget& control, const QColor& was, const QColor& is) {
    // A change from one valid fill to another leaves the control with a background, so nothing
    // needs to be worked out again.
    if (was.isValid() != is.isValid())
        OwnBackgroundChanged(control);
}

void OwnFillEvent(QWidget& control, const QEvent& event, const QColor& fill) {
    const QEvent::Type type = event.type();
    // Hidden siblings are skipped when surfaces are looked up, so showing or hiding a filled
    // control can change the colours of those laid over it.
    if (fill.isValid() && (type == QEvent::ShowToParent || type == QEvent::HideToParent))
        OwnBackgroundChanged(control);
}

} // namespace fw
