#pragma once

#include "framework/ui/handlerguard.h"

#include <QString>
#include <QStringList>
#include <functional>

class QPalette;
class QWidget;

namespace fw {

class FileDropFilter;

// What every control of a window has, whatever its kind: a name, a place in
// window coordinates (also when it lies inside another control), an Open
// handler, and file drops it may accept. Each kind derives from its Qt
// widget and from this class.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Runs once when the window is built: after every control exists, in
    // the order the controls were made, before the window's Open event.
    std::function<void()> Open;
    // Receives the absolute paths of a drop of accepted items, in drag order.
    std::function<void(const QStringList& paths)> DropObject;

    QWidget& Widget() const { return self_; }
    // The widget that takes the keyboard for the control: the control
    // itself, or the part of it that does (a tab panel's tabs). Whether the
    // Tab key stops at the control is its focus policy.
    virtual QWidget& KeyWidget() const { return self_; }
    QString Name() const;

    // Position and size in the coordinates of the window's content area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Place(int left, int top, int width, int height);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    // Sizes are in pixels, as the layouts were drawn; 0 keeps the platform
    // font's size. "System" or an empty family is the platform's font. A
    // family this system lacks falls back to an installed sans-serif one.
    // Nothing of the font comes from the enclosing control: a plain label
    // inside a bold group box stays plain.
    void SetTextFont(const QString& family, int pixelSize, bool bold, bool italic = false);
    // The help tag, shown as a tool tip; empty for none.
    QString HelpTag() const;
    void SetHelpTag(const QString& text);
    // The control's place in the Tab key order among the controls of the
    // same container; -1 places it after the numbered ones. The window
    // orders its focus chain by it once its controls are made.
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int index) { tabIndex_ = index; }
    // Whether the layout puts the control in the Tab key's way where the
    // platform says text controls only. A window opens with the focus on
    // the first such control whichever the platform says.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool stop) { tabStop_ = stop; }
    // Redraws the control at once.
    void Refresh();

    // Accepts drops of items of the registered file type of that name (or
    // Mac type); a name that no type has throws NilObjectException.
    void AcceptFileDrop(const QString& fileTypeName);

    // Framework use: the window runs this for each of its controls, in the
    // order they were made, after its own Close event.
    virtual void WindowClosing() {}

    // Whether the control paints a background in colours of its own rather
    // than the theme's (see surfaces.h).
    virtual bool PaintsOwnBackground() const { return false; }
    // Framework use: the control stands on such a background, or on the
    // theme's, and takes the colours that read on it.
    void StandOn(bool ownBackground);

protected:
    explicit Control(QWidget& self);

    bool OnOwnBackground() const { return onOwnBackground_; }
    // Colours the control fixes itself, laid over those of what it stands
    // on (colours the base for that); the control takes them again at once.
    virtual void KeepOwnColours(QPalette& base) const;
    void TakeColours();

    // Runs one of the control's handlers; nothing it throws escapes.
    template <class F> void Fire(const char* event, F&& handler) const {
        Guarded(Name() + u'.' + QLatin1String(event), std::forward<F>(handler));
    }
    // The same for a handler with a Boolean result; an error counts as false.
    template <class F> bool FireBool(const char* event, F&& handler) const {
        return GuardedBool(Name() + u'.' + QLatin1String(event), std::forward<F>(handler));
    }

private:
    QWidget& self_;
    FileDropFilter* drop_ = nullptr;
    int tabIndex_ = -1;
    bool tabStop_ = true;
    bool onOwnBackground_ = false;
};

} // namespace fw
