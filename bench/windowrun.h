#pragma once

// The program's main window run in this process, for the benchmarks that
// time what the user meets through it: the window over a Preferences folder
// of its own, its dialogs scripted, and work timed on its event loop.

#include "mainwindow/ui/mainwindow.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/quindleapp.h"

#include "files/folderitem.h"
#include "framework/ui/testing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace windowrun {

// Runs the event loop until done() holds, noting the longest time the loop
// had to wait for its next turn: the longest stretch in which the window
// could neither paint nor answer a key. start() runs from the loop.
struct LoopRun {
    double seconds = 0;
    double longestWaitMs = 0;
};

inline LoopRun runOnEventLoop(const std::function<void()>& start,
                              const std::function<bool()>& done) {
    LoopRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(0);
    bool started = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!started) {
            started = true;
            clock.start();
            gap.start();
            start();
            return;
        }
        run.longestWaitMs = std::max(run.longestWaitMs, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        if (done()) {
            run.seconds = double(clock.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    });
    tick.start();
    loop.exec();
    return run;
}

// The running program over a Preferences folder of its own.
class Program {
public:
    Program() {
        fw::setPreferencesFolderOverride(prefs_.path());
        FileTypes::RegisterAll();
        app_.Event_Open();
        main_ = &MainWin();
        // The files pass as they are; the window's own rules are what is
        // measured, not the dialogs.
        QCoreApplication::processEvents();
    }
    ~Program() {
        for (fw::Window* window : fw::Window::OpenWindows())
            window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fw::setPreferencesFolderOverride(QString());
    }
    MainWindow& main() { return *main_; }

private:
    QTemporaryDir prefs_;
    fw::testing::ScriptedDialogs dialogs_;
    QuindleApp app_;
    MainWindow* main_ = nullptr;
};

// Drops the folder of n files on the window and renames them by index to
// "renamed NNNNNNN" through the Rename button, once the intake has listed
// them all.
inline LoopRun indexJob(MainWindow& main, const QString& folder, int n) {
    if (!fw::testing::DropFiles(main, {folder}))
        qFatal("the window refused the folder");
    while (main.IntakeRunning())
        QCoreApplication::processEvents();
    if (main.FileListeBox().ListCount() != n)
        qFatal("the window did not take the folder");
    RenameSettings& s = main.Settings();
    s.RenameMenuIndex = QStringLiteral("0");
    s.NamePrefix = QStringLiteral("renamed ");
    s.NameNummerFormat = QStringLiteral("0000000");
    return runOnEventLoop([&] { main.RenameButton().Push(); }, [&] { return !main.JobRunning(); });
}

} // namespace windowrun
