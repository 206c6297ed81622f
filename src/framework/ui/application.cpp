#include "framework/ui/application.h"

#include "files/leftovernotes.h"
#include "framework/ui/documentchannel.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/menubar.h"
#include "framework/ui/window.h"
#include "process/endwatch.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

Application*& current() {
    static Application* app = nullptr;
    return app;
}

// The handler only writes the signal's number into a pipe, which is all a
// signal handler may safely do; the event loop reads it and quits.
int signalPipe[2] = {-1, -1};

// The first signal that asked the end; 0 while none has.
volatile sig_atomic_t endingSignal = 0;

void onQuitSignal(int signal) {
    const int saved = errno;
    if (endingSignal == 0)
        endingSignal = signal;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    EndWatch::endOnSignal(Application::EndBoundMs, signal);
    errno = saved;
}

} // namespace

Application::Application() {
    if (current())
        throw Error("there is already an application object");
    current() = this;
}

Application::~Application() {
    if (MenuBar::ApplicationMenuBar() == menuBar_)
        MenuBar::SetApplicationMenuBar(nullptr);
    current() = nullptr;
}

Application* Application::instance() {
    return current();
}

MenuBar* Application::ApplicationMenuBar() const {
    return menuBar_;
}

void Application::SetMenuBar(MenuBar* bar) {
    menuBar_ = bar;
    MenuBar::SetApplicationMenuBar(bar);
}

int Application::Run(const QStringList& documents) {
    Guarded(QStringLiteral("App.Open"), [this] { Event_Open(); });
    Guarded(QStringLiteral("App.OpenDefaultWindow"), [this] { OpenDefaultWindow(); });
    if (!documents.isEmpty())
        QTimer::singleShot(0, this, [this, documents] { OpenDocuments(documents); });
    int code = exitCode_;
    if (!quitting_) {
        running_ = true;
        code = QApplication::exec();
        running_ = false;
        // Windows closed at the end are destroyed before the program ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Guarded(QStringLiteral("App.Close"), [this] { Event_Close(); });
    return code;
}

void Application::Quit(int exitCode) {
    if (quitting_)
        return;
    // A quit held back before keeps its code: the quit that follows once
    // the window can close is that one.
    if (!quitHeld_)
        exitCode_ = exitCode;
    quitting_ = true;
    exitCode = exitCode_;
    // The user's end comes within its bound, even where a call on a volume
    // waits and holds the window back.
    if (running_)
        EndWatch::endWithin(EndBoundMs, exitCode);
    for (Window* window : Window::OpenWindows()) {
        // The program ends with the event loop: the windows closed to end
        // it are left for the process's end to take back at once, rather
        // than taken apart piece by piece, a long list row by row. They
        // have written what they keep as they closed.
        if (running_)
            window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Close();
    }
    // A window that may not close yet (it waits for work to finish) keeps
    // the application running; it quits again once it can close.
    const QList<Window*> left = Window::OpenWindows();
    if (std::any_of(left.begin(), left.end(), [](const Window* w) { return w->IsOpen(); })) {
        quitting_ = false;
        quitHeld_ = true;
        return;
    }
    // Outside the event loop (start-up, tests) there is nothing to end, and
    // Qt would refuse every later event loop.
    if (running_) {
        loopEnded_ = true;
        QCoreApplication::exit(exitCode);
    }
}

bool Application::QuitOnSignals() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char numbers[64];
        while (::read(signalPipe[0], numbers, sizeof numbers) > 0) {
        }
        quittingOnSignal_ = true;
        Quit(0);
        // Before the event loop runs, the only loop there is belongs to a
        // message that the start waits on, and no one may be there to
        // answer it: the signal answers it, and the start goes on to its end.
        if (!running_)
            dismissMessages();
    });
    return takeEndSignals(onQuitSignal);
}

int Application::EndingSignal() {
    return endingSignal;
}

void Application::EndAsTheSignalAsked() {
    const int signal = endingSignal;
    if (signal == 0)
        return;
    endNotes();
    endBySignal(signal);
}

void Application::dismissMessages() {
    // A dialog that stays shown once dismissed would be met again and again.
    QWidget* dismissed = nullptr;
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (dialog == dismissed)
            break;
        dismissed = dialog;
        // What it told goes where a signal's other messages go.
        if (const auto* box = qobject_cast<QMessageBox*>(dialog))
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(box->text()));
        dialog->reject();
    }
}

bool Application::ListenForDocuments(const QString& channelName) {
    if (!channel_)
        channel_ = new DocumentChannel(this);
    return channel_->Listen(channelName, [this](const QStringList& paths) {
        if (paths.isEmpty()) {
            // A launch without documents only asks to see the running one.
            if (Window* front = Window::Front())
                front->Show();
            return;
        }
        OpenDocuments(paths);
    });
}

void Application::OpenDocuments(const QStringList& paths) {
    const AppleEvent event{QStringLiteral("aevt"), QStringLiteral("odoc"), paths};
    GuardedBool(QStringLiteral("App.HandleAppleEvent"),
                [&] { return Event_HandleAppleEvent(event, event.eventClass, event.eventID); });
}

bool Application::Event_HandleAppleEvent(const AppleEvent&, const QString&, const QString&) {
    return false;
}

} // namespace fw
