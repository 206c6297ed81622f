#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

namespace fw {

class DocumentChannel;
class MenuBar;

// The event by which documents are opened on the application: class "aevt",
// id "odoc", its direct object the documents' absolute paths. An event
// without a direct object has no list at all.
struct AppleEvent {
    QString eventClass;
    QString eventID;
    std::optional<QStringList> directObject;
};

// The base of the program's application object. It runs the start-up after
// the object exists (Open event, default window, event loop), quits, and
// receives documents opened on the application: the command line's at
// start, and later ones forwarded by a second launch. The Qt application
// object must exist first; there is one of these at a time.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // How long the end may take once asked, whatever the volumes do: within
    // two seconds, with room for the process's own end.
    static constexpr int EndBoundMs = 1500;

    // The one application object; nullptr when there is none.
    static Application* instance();

    MenuBar* ApplicationMenuBar() const;
    void SetMenuBar(MenuBar* bar);

    QString LongVersion() const { return longVersion_; }
    void SetLongVersion(const QString& text) { longVersion_ = text; }
    // Set by code that quits on purpose; kept for the program to read.
    bool AutoQuit = false;

    // Runs Event_Open, opens the default window, delivers the documents of
    // the command line from the event loop, and runs the event loop until
    // the application quits. Returns the exit code.
    int Run(const QStringList& documents);
    // Closes every window, front first (each runs its Close event), and
    // ends the event loop with the code. Later calls change nothing. A
    // window that refuses to close holds the quit back: nothing ends, and
    // a later call tries again, with the code of the first held back.
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quitting_; }
    // From now on the signals that ask a program to end (SIGTERM, SIGHUP,
    // SIGINT) quit it as Quit() does, from the event loop: a window that
    // waits for work to finish holds the end back as it does for the user.
    // One ignored when the program started stays ignored. False when the
    // signals could not be taken.
    bool QuitOnSignals();
    // From now on the loss of the display (its X server or Wayland
    // compositor gone) ends the program as a signal to end does, with no
    // window to show: the job finishes the file it renames and its end
    // steps, the status file is written, and the program ends with a line
    // on the error output and a status that is not 0. Without this, Qt's
    // own end for a lost display ends the process at once while the job's
    // threads still work.
    void EndWhenDisplayGoes();
    // The signal that asked the program to end, which it is then to end as
    // (fw::endBySignal()) once it has done what a quit does; 0 for none.
    static int EndingSignal();
    // Where a signal asked the end, ends the process as that signal ends
    // one, once what exit() would end is ended: the notes of what a kill
    // would leave go, as their process ends in order. Returns where no
    // signal asked it.
    static void EndAsTheSignalAsked();
    // A signal asked the program to end, or its display went: no one may be
    // there to answer a message any more, so what it would tell goes to the
    // error output.
    bool QuittingOnSignal() const { return quittingOnSignal_; }
    int ExitCode() const { return exitCode_; }

    // Takes documents forwarded by later launches on the channel of that
    // name. False when another running instance already owns it.
    bool ListenForDocuments(const QString& channelName);
    // Hands documents to Event_HandleAppleEvent as an open-documents event.
    void OpenDocuments(const QStringList& paths);

    virtual void Event_Open() {}
    // Returns whether the event was handled.
    virtual bool Event_HandleAppleEvent(const AppleEvent& event, const QString& eventClass,
                                        const QString& eventID);

protected:
    // Opens the window the application starts with.
    virtual void OpenDefaultWindow() {}
    // Runs once the event loop has ended, however it ended (its display
    // gone included), before the process ends: what the program writes
    // last, bound or not to the event loop, is written here.
    virtual void Event_Close() {}

private:
    // Answers every modal dialog that waits, as if it were cancelled.
    static void dismissMessages();
    // Hands on every message of Qt's, and ends the program once one tells
    // that the display is gone.
    static void onQtMessage(QtMsgType type, const QMessageLogContext& context,
                            const QString& message);
    // The display is gone: ends as a signal to end does, running what the
    // event loop would have run, and ends the process.
    [[noreturn]] void endWithoutDisplay();

    MenuBar* menuBar_ = nullptr;
    DocumentChannel* channel_ = nullptr;
    QString longVersion_;
    bool running_ = false;
    bool quitting_ = false;
    bool quittingOnSignal_ = false;
    // The event loop has been told to end.
    bool loopEnded_ = false;
    int exitCode_ = 0;
    // A quit was held back: its code stays that of the quit that follows.
    bool quitHeld_ = false;
};

} // namespace fw
