#include "files/aside.h"
#include "files/folderitem.h"
#include "framework/core/filenames.h"
#include "framework/ui/application.h"
#include "framework/ui/documentchannel.h"
#include "framework/ui/windowthreads.h"
#include "mainwindow/folderwalk.h"
#include "mainwindow/openeddocuments.h"
#include "process/endwatch.h"
#include "shell/ui/filetypes.h"
#include "shell/ui/quindleapp.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include <cstdio>
#include <cstdlib>
#include <sys/vfs.h>

namespace {

// Documents named on the command line, as the bytes they were given as, each
// the item the kernel finds from the folder the launch started in: a second
// launch hands on what its own working folder names. A document whose folder
// cannot be looked up names nothing and is left out.
QStringList documentPaths(int argc, char** argv) {
    const QString here = fw::FolderItem::workingFolder().path();
    const fw::MountTable mounts;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString given = fw::decodeFileName(argv[i]);
        // One that may lie on a volume that may stop answering is looked up
        // by the running program, while its window answers: this folder's
        // path, which holds no link, and the argument joined name what the
        // argument names from here.
        if (OpenedDocuments::mayWaitOnAVolume(mounts, given, here)) {
            paths.append(QDir::isAbsolutePath(given) ? given : here + QLatin1Char('/') + given);
            continue;
        }
        if (const std::optional<QString> item = OpenedDocuments::itemPath(given, here))
            paths.append(*item);
    }
    return paths;
}

// Where Quindle keeps its presets and its notes. A session without any home
// folder has none: nothing is written anywhere else in its place.
bool hasPreferencesFolder() {
    if (!fw::FolderItem::preferencesFolder().isNull())
        return true;
    std::fprintf(stderr, "Quindle: there is no Preferences folder to keep the presets in: HOME "
                         "is not set, and the user database gives this user no home folder. "
                         "Nothing was written.\n");
    return false;
}

// Qt does part of a window's work on threads that must be started first: a
// system that starts none for the program would leave the window never
// drawn and the program deaf to everything.
bool canMakeWindows() {
    const fw::WindowThreads threads = fw::KeepWindowThreads();
    if (threads == fw::WindowThreads::Kept)
        return true;
    std::fprintf(stderr, "Quindle: the system lets Quindle start no more threads (too many tasks "
                         "are running), and without them its window cannot be shown. Nothing "
                         "was renamed.\n");
    if (threads == fw::WindowThreads::Lost) {
        // Ending the Qt application would wait for the thread that never
        // ran; nothing is written yet that an end here could cut short.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }
    return false;
}

// Qt, and the font library under it, read settings of their own in the
// user's config folder, which is Quindle's Preferences folder, as the
// application object is made and as the fonts are first looked for: on the
// one thread there is, before any window could answer. Where that folder
// lies on a volume that may stop answering and does not answer now, they are
// shown none while they do so, and given it back for the programs the desktop
// starts; Quindle's own files there are reached aside, as always.
class ConfigFolderForLibraries {
public:
    ConfigFolderForLibraries() {
        const fw::FolderItem preferences = fw::FolderItem::preferencesFolder();
        if (preferences.isNull() || !FolderWalk::mayStopAnswering(preferences.path()) ||
            fw::endsWithin(
                // Asked of the volume itself, never answered from what the
                // kernel keeps of it.
                [path = fw::encodeFileName(preferences.path())] {
                    struct statfs st {};
                    ::statfs(path.constData(), &st);
                },
                AnswerBound))
            return;
        fw::setPreferencesFolderOverride(preferences.path());
        wasSet_ = qEnvironmentVariableIsSet(Variable);
        was_ = qgetenv(Variable);
        // A path under a device file names no folder, and no call there waits.
        qputenv(Variable, "/dev/null/none");
        hidden_ = true;
    }

    // Once the application object is made: the fonts are looked for now.
    void giveBack() {
        if (!hidden_)
            return;
        QFontDatabase::families();
        if (wasSet_)
            qputenv(Variable, was_);
        else
            qunsetenv(Variable);
        hidden_ = false;
    }

private:
    static constexpr const char* Variable = "XDG_CONFIG_HOME";
    static constexpr std::chrono::milliseconds AnswerBound{500};
    bool hidden_ = false;
    bool wasSet_ = false;
    QByteArray was_;
};

// The program from its application object to its end: the exit status.
int run(int argc, char** argv) {
    // Every argument is a document, one that looks like an option of Qt's own
    // (-style, -reverse, -platform …) included: the application object is
    // given the program's name only.
    char fallbackName[] = "quindle";
    char* qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    ConfigFolderForLibraries configFolder;
    QApplication qtApplication(qtArgc, qtArgv);
    configFolder.giveBack();
    const QStringList documents = documentPaths(argc, argv);

    // A second launch hands its documents to the running Quindle and ends.
    const QString channel = QuindleApp::DocumentChannelName();
    if (fw::DocumentChannel::Forward(channel, documents))
        return 0;
    if (!hasPreferencesFolder() || !canMakeWindows())
        return EXIT_FAILURE;

    FileTypes::RegisterAll();
    QuindleApp app;
    // Ended by a signal, the program ends as a closed main window does.
    app.QuitOnSignals();
    app.EndWhenDisplayGoes();
    app.ListenForDocuments(channel);
    return app.Run(documents);
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts: the program goes on in a child, and this
    // process sees that it ends within its bound once asked, whatever a
    // volume does.
    fw::EndWatch::start();
    const int status = run(argc, argv);
    // Ended by a signal, the program ends as that signal ends a process once
    // it has done all a quit does, so that a script tells a cut run from a
    // done one.
    fw::Application::EndAsTheSignalAsked();
    return status;
}
