#include "framework/ui/application.h"

#include "framework/ui/handlerguard.h"
#include "process/endwatch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace fw {

namespace {

QtMessageHandler qtHandler = nullptr;

// What Qt's platform plugins say as they find the display gone, just before
// they end the process with exit(): its static objects are then taken apart
// while the job's threads still use them.
bool tellsDisplayGone(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           (message.startsWith(QLatin1String("The X11 connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}

// Ends the process at once, as a kill would, where no orderly end can be
// had: nothing is taken apart that a thread may still use, everything the
// program keeps is written atomically as it goes, and what a cut call leaves
// is noted for the next start to put right.
[[noreturn]] void endNow() {
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void Application::onQtMessage(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (qtHandler)
        qtHandler(type, context, message);
    if (!tellsDisplayGone(type, message))
        return;
    // Only one end, and only from the window's thread, which runs the job
    // and the end steps; a second word of the lost display comes from
    // within that end, where there is nothing more to do.
    static std::atomic<bool> ending{false};
    Application* const app = Application::instance();
    QCoreApplication* const qt = QCoreApplication::instance();
    if (ending.exchange(true) || !app || !qt || QThread::currentThread() != qt->thread())
        endNow();
    std::fprintf(stderr,
                 "%s: the display is gone; it ends as when asked to, once the work under way "
                 "is done.\n",
                 qPrintable(QCoreApplication::applicationName()));
    app->endWithoutDisplay();
}

void Application::EndWhenDisplayGoes() {
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(onQtMessage);
}

void Application::endWithoutDisplay() {
    // Before the event loop runs there is no work under way to finish.
    if (!running_)
        endNow();
    if (!loopEnded_) {
        quittingOnSignal_ = true;
        // There is nothing left to paint on.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->setUpdatesEnabled(false);
        dismissMessages();
        Quit(EXIT_FAILURE);
    }
    // Qt would end the process the moment this returns, and its event loop
    // would meet the lost display again at once: what the work posts to
    // itself is delivered here instead, the replies of its threads included,
    // until the end steps have told the event loop to end. Timers no longer
    // fire: work that waits for one is cut at the bound, as the end watch
    // cuts work that waits on a volume, which counts from the last word that
    // the work goes on.
    QDeadlineTimer bound(EndBoundMs);
    while (!loopEnded_ && !bound.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        if (EndWatch::wentOn())
            bound.setRemainingTime(EndBoundMs);
        if (!loopEnded_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Cut short, the work's threads may still be at work: the process ends
    // as a kill ends it, and the notes taken before each call put right what
    // that leaves at the next start.
    if (!loopEnded_) {
        EndAsTheSignalAsked();
        endNow();
    }
    running_ = false;
    Guarded(QStringLiteral("App.Close"), [this] { Event_Close(); });
    EndAsTheSignalAsked();
    // The work's threads have nothing left to do: the process ends as one
    // whose event loop has ended, its own end steps included.
    std::fflush(nullptr);
    std::exit(EXIT_FAILURE);
}

} // namespace fw
