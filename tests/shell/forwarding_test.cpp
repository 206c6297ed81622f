#include "shelltest.h"

#include "mainwindow/ui/mainwindow.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

namespace {

// A second launch of the program, started as the user would, hands its
// documents to this process's running application object and ends.
struct Forwarding : ShellTest {
    Forwarding() {
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    ~Forwarding() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QByteArray oldRuntime;
    QTemporaryDir runtime;
    QTemporaryDir work;
};

TEST_F(Forwarding, ASecondLaunchSendsItsAbsolutePathsAndExits) {
    ASSERT_TRUE(app.ListenForDocuments(QuindleApp::DocumentChannelName()));
    ASSERT_TRUE(writeBytes(work.filePath("a b.txt"), ""));
    ASSERT_TRUE(QDir(work.path()).mkdir("folder"));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", prefs.path()); // should it ever run as a first instance
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(work.path());
    QSignalSpy finished(&second, &QProcess::finished);
    second.start(QUINDLE_BINARY, {"a b.txt", "folder/"});
    ASSERT_TRUE(finished.wait(30000)) << "the second launch did not end";

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(MainWin().Drop().DragAndDropPfadArray,
              QStringList({work.filePath("a b.txt"), work.filePath("folder")}));
    EXPECT_EQ(MainWin().Drop().DragAndDropNameArray, QStringList({"a b.txt", "folder"}));
    EXPECT_TRUE(app.DropItemPfad.isEmpty());
    EXPECT_EQ(app.DragDropAppQuit, 2);
}

} // namespace
