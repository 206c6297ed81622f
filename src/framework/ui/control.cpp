#include "framework/ui/control.h"

#include "framework/core/errors.h"
#include "framework/ui/filedropfilter.h"
#include "framework/ui/filetype.h"
#include "framework/ui/surfaces.h"
#include "framework/ui/windowcontent.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace fw {

namespace {

// Where the parent's origin lies in the window's content area.
QPoint parentOrigin(const QWidget& widget) {
    QWidget* parent = widget.parentWidget();
    if (!parent)
        return {};
    QPoint origin(0, 0);
    for (QWidget* w = parent; w; w = w->parentWidget()) {
        if (qobject_cast<WindowContent*>(w))
            return origin;
        origin += w->pos();
    }
    // Not inside a window's content: the parent's own coordinates.
    return {};
}

} // namespace

Control::Control(QWidget& self) : self_(self) {}

Control::~Control() = default;

QString Control::Name() const {
    return self_.objectName();
}

int Control::Left() const {
    return self_.x() + parentOrigin(self_).x();
}

int Control::Top() const {
    return self_.y() + parentOrigin(self_).y();
}

int Control::Width() const {
    return self_.width();
}

int Control::Height() const {
    return self_.height();
}

void Control::Place(int left, int top, int width, int height) {
    const QPoint origin = parentOrigin(self_);
    self_.setGeometry(left - origin.x(), top - origin.y(), width, height);
}

bool Control::Enabled() const {
    return self_.isEnabled();
}

void Control::SetEnabled(bool enabled) {
    self_.setEnabled(enabled);
}

bool Control::Visible() const {
    return !self_.isHidden();
}

void Control::SetVisible(bool visible) {
    self_.setVisible(visible);
}

namespace {

// The families that stand in where the layout's family is not installed:
// for Helvetica and Arial the faces drawn to their measures, for the
// others (Lucida Grande) a wide humanist sans-serif like them.
QStringList familyWithStandIns(const QString& family) {
    static const QStringList narrow{QStringLiteral("Helvetica"), QStringLiteral("Arial")};
    if (narrow.contains(family, Qt::CaseInsensitive))
        return {family, QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
    return {family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Nimbus Sans")};
}

} // namespace

void Control::SetTextFont(const QString& family, int pixelSize, bool bold, bool italic) {
    // Every attribute is set explicitly: one left unset would be inherited
    // from the enclosing control's font.
    const QFont system = QApplication::font(&self_);
    QFont font = system;
    if (family.isEmpty() || family == QLatin1String("System")) {
        font.setFamilies(system.families().isEmpty() ? QStringList{system.family()}
                                                     : system.families());
    } else {
        font.setFamilies(familyWithStandIns(family));
        font.setStyleHint(QFont::SansSerif);
    }
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    else if (system.pixelSize() > 0)
        font.setPixelSize(system.pixelSize());
    else
        font.setPointSizeF(system.pointSizeF());
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(false);
    self_.setFont(font);
}

QString Control::HelpTag() const {
    return self_.toolTip();
}

void Control::SetHelpTag(const QString& text) {
    self_.setToolTip(text);
}

void Control::Refresh() {
    self_.repaint();
}

void Control::StandOn(bool ownBackground) {
    onOwnBackground_ = ownBackground;
    TakeColours();
}

void Control::KeepOwnColours(QPalette&) const {}

void Control::TakeColours() {
    // An empty palette inherits every colour from the enclosing control.
    QPalette colours = onOwnBackground_ ? LightPalette() : QPalette();
    KeepOwnColours(colours);
    self_.setPalette(colours);
}

void Control::AcceptFileDrop(const QString& fileTypeName) {
    const FileType* type = FindFileType(fileTypeName);
    if (!type)
        throw NilObjectException("no file type named " + fileTypeName.toStdString());
    if (!drop_) {
        drop_ = new FileDropFilter(self_, [this](const QStringList& paths) {
            if (DropObject)
                Fire("DropObject", [&] { DropObject(paths); });
        });
    }
    drop_->Accept(*type);
}

} // namespace fw
