#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace fw {

// A timer of a window, found like its controls by its name. Mode Single
// fires once, Period milliseconds after it was set, and then turns Off;
// Multiple fires every Period milliseconds until it is set Off.
class Timer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Single, Multiple };

    Timer(QObject* owner, const QString& name, Mode mode = Mode::Off, int periodMs = 1000);

    std::function<void()> Action;

    Mode GetMode() const { return mode_; }
    // Setting a running mode (again) starts counting the period afresh.
    void SetMode(Mode mode);
    int Period() const { return period_; }
    // Fires now, as if the period had run out (for tests and for code that
    // wants the timer's work at once); a timer that is Off does nothing.
    void Fire();

private:
    void fired();

    QTimer timer_;
    Mode mode_ = Mode::Off;
    int period_ = 1000;
};

} // namespace fw
