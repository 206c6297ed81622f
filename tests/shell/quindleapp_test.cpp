/*
 * Tests how the application object starts and how it takes in documents, on real files in
 * temporary folders and with scripted dialogs. The start cases run Event_Open() or the writers
 * FirstSet() and FirstStatus(), then look at the disk and the dialogs requested. The document
 * cases send Apple events and follow the paths into the main window's lists.
 */
#include "shelltest.h"

#include "framework/core/errors.h"
#include "mainwindow/ui/mainwindow.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The two flags say what lies on disk before the start; `fault` labels a failed check with its
// case.
struct StartCase {
    const char* fault;
    bool statusThere;
    bool presetsThere;
};

using StartUp = ShellTest;

TEST_F(StartUp, LaysDownOnlyWhatIsMissingAtTheTop) {
    const StartCase cases[] = {
        {"first start: everything must be laid down", false, false},
        {"missing status file: only it is written", false, true},
        {"missing presets folder: it is laid down, the status file kept", true, false},
    };
    const QString status = prefs.path() + "/com.Quindle.plist";
    const QString presets = prefs.path() + "/com.Quindle.Presets";
    for (const StartCase& c : cases) {
        // The cases share one Preferences folder, so what the case before laid down has to go
        // first.
        QFile::remove(status);
        QDir(presets).removeRecursively();
        if (c.statusThere) {
            // The marker text shows a rewrite: if the start replaced the file, "mine" would be
            // gone.
            ASSERT_TRUE(writeBytes(status, "mine"));
        }
        if (c.presetsThere) {
            ASSERT_TRUE(QDir().mkpath(presets));
        }

        app.Event_Open();

        EXPECT_TRUE(QFileInfo::exists(status)) << c.fault;
        if (c.statusThere) {
            EXPECT_EQ(readBytes(status), "mine") << c.fault;
        }
        // The folder's presence alone decides: one made empty above stays without the default set
        // and `.TempFolder`.
        EXPECT_EQ(QFileInfo::exists(presets + "/Default Set.plist"), !c.presetsThere) << c.fault;
        EXPECT_EQ(QFileInfo(presets + "/.TempFolder").isDir(), !c.presetsThere) << c.fault;
    }
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(StartUp, AFailedWriteIsToldAndTheStartGoesOn) {
    // A plain file stands where the folder should be, so nothing can be created beneath it,
    // whatever the user's permissions.
    ASSERT_TRUE(writeBytes(prefs.path() + "/plain", "x"));
    fw::setPreferencesFolderOverride(prefs.path() + "/plain");
    EXPECT_NO_THROW(app.Event_Open());
    EXPECT_FALSE(app.FirstSet());
    EXPECT_FALSE(app.FirstStatus("0", "", ""));
    const QStringList texts = dialogs.Texts();
    // One dialog for each of the three calls above, in call order; the assertion also guards the
    // indexing below.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(
        texts[0].startsWith("Quindle's files in the Preferences folder could not be written ("));
    EXPECT_TRUE(texts[1].startsWith("The Preset ''Default Set'' could not be written ("));
    EXPECT_TRUE(texts[2].startsWith("The status file could not be written ("));
    for (const QString& text : texts)
        EXPECT_TRUE(
            text.endsWith(").\n\nPlease check that your Preferences folder can be written to."))
            << text.toStdString();
}

TEST_F(StartUp, TheWritersReportSuccess) {
    EXPECT_TRUE(app.FirstStatus("2", "10", "50"));
    // Event_Open() has not run here, so the test makes the folder that FirstSet() writes into.
    EXPECT_TRUE(QDir().mkpath(prefs.path() + "/com.Quindle.Presets"));
    EXPECT_TRUE(app.FirstSet());
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

struct OpenDocuments : ShellTest {
    // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    OpenDocuments() {
        for (const char* name : {"A", "B", "C"})
            EXPECT_TRUE(writeBytes(dir.filePath(name), ""));
    }
    fw::AppleEvent odoc(std::optional<QStringList> paths) {
        return {"aevt", "odoc", std::move(paths)};
    }
    QTemporaryDir dir;
};

TEST_F(OpenDocuments, DocumentsAreCountedAndHandedToTheMainWindowInArrivalOrder) {
    const QStringList paths = {dir.filePath("C"), dir.filePath("gone"), dir.filePath("A"),
                               dir.filePath("B")};
    EXPECT_TRUE(app.Event_HandleAppleEvent(odoc(paths), "aevt", "odoc"));
    EXPECT_EQ(app.DragDropAppQuit, 3) << "a document that no longer exists is not counted";
    EXPECT_TRUE(app.DropItemName.isEmpty());
    EXPECT_TRUE(app.DropItemPfad.isEmpty());
    EXPECT_EQ(MainWin().Drop().DragAndDropNameArray, QStringList({"C", "A", "B"}));
    EXPECT_EQ(MainWin().Drop().DragAndDropPfadArray,
              QStringList({dir.filePath("C"), dir.filePath("A"), dir.filePath("B")}));
    // The batch list is in name order, unlike the drop list: C, A, B becomes A, B, C.
    EXPECT_EQ(MainWin().Batch().DateiNameListeArray(), QStringList({"A", "B", "C"}));

    // Documents opened at start arrive the same way.
    app.OpenDocuments({dir.filePath("A")});
    // The count runs on, 3 + 1 = 4, while the drop list holds the latest arrival alone.
    EXPECT_EQ(app.DragDropAppQuit, 4);
    EXPECT_EQ(MainWin().Drop().DragAndDropNameArray, QStringList({"A"}));
}

TEST_F(OpenDocuments, DocumentsArrivingWhileTheProgramQuitsBuildNoWindow) {
    app.Quit(0);
    EXPECT_TRUE(app.Event_HandleAppleEvent(odoc(QStringList{dir.filePath("A")}), "aevt", "odoc"));
    EXPECT_TRUE(fw::Window::OpenWindows().isEmpty());
    EXPECT_TRUE(app.DropItemPfad.isEmpty());
}

TEST_F(OpenDocuments, OtherEventsAndEmptyOnesChangeNothing) {
    // The event itself stays "odoc" in both calls; one differing code among the arguments is
    // enough for a refusal.
    EXPECT_FALSE(app.Event_HandleAppleEvent(odoc(QStringList{dir.filePath("A")}), "aevt", "quit"));
    EXPECT_FALSE(app.Event_HandleAppleEvent(odoc(QStringList{dir.filePath("A")}), "fndr", "odoc"));
    EXPECT_TRUE(app.Event_HandleAppleEvent(odoc(std::nullopt), "aevt", "odoc"));
    EXPECT_TRUE(app.DropItemPfad.isEmpty());
    EXPECT_EQ(app.DragDropAppQuit, 0);
}

// A plain TEST, since the ShellTest fixture would already have built a QuindleApp.
TEST(App, ThereIsNoneBeforeTheApplicationObjectExists) {
    EXPECT_THROW(App(), fw::NilObjectException);
}

} // namespace
