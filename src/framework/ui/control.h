#pragma once

#include "framework/ui/handlerguard.h"

#include <QString>
#include <QStringList>
#include <functional>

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
    // Sizes are in pixels, as the layouts were drawn; "System" or an empty
    // family keeps the platform's font.
    void SetTextFont(const QString& family, int pixelSize, bool bold);
    // Redraws the control at once.
    void Refresh();

    // Accepts drops of items of the registered file type of that name (or
    // Mac type); a name that no type has throws NilObjectException.
    void AcceptFileDrop(const QString& fileTypeName);

protected:
    explicit Control(QWidget& self);

    // Runs one of the control's handlers; nothing it throws escapes.
    template <class F> void Fire(const char* event, F&& handler) const {
        Guarded(Name() + u'.' + QLatin1String(event), std::forward<F>(handler));
    }

private:
    QWidget& self_;
    FileDropFilter* drop_ = nullptr;
};

} // namespace fw
