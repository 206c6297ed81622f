/*
 * Clicks row 0 of the main window's file list in its different columns and with different modifier
 * keys, and checks what gets shown, opened or reported. The fixture drops one file on the window,
 * so the list has a row to click, while recorders collect the paths to be revealed and the URLs to
 * be opened. No job runs here: a test that needs the state after one writes the journal itself.
 */
#include "mainwintest.h"

#include "mainwindow/ui/filemanager.h"

#include <QTest>
#include <QUrl>

namespace {

// What the file manager was asked to do.
struct RecordedRevealer {
    // The lambda holds this object's address, so the object has to stay in place until the
    // destructor takes the revealer out again. An item is recorded before the answer is given, so
    // refused requests are listed too.
    RecordedRevealer() {
        FileManager::SetRevealer([this](const QString& item) {
            revealed << item;
            return answers;
        });
    }
    ~RecordedRevealer() { FileManager::SetRevealer(nullptr); }
    QStringList revealed;
    bool answers = true; // false: no file manager answers
};

// The recorders are members, so they are in place before the constructor body opens the window.
struct ListClicks : MainWinTest {
    ListClicks() {
        main = &open();
        // EXPECT is used here because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        // The two files lie in different folders, so a test can tell a folder's URL apart and
        // remove "in" without touching the renamed file.
        source = makeFile("in/a.txt");
        renamed = makeFile("out/renamed.txt");
        EXPECT_TRUE(fw::testing::DropFiles(*main, {source}));
    }
    // The point is in viewport coordinates, which is why the clicks go to the list's viewport and
    // not to the list itself.
    QPoint cellCentre(int row, int column) const {
        fw::ListBoxControl& list = main->FileListeBox();
        return list.visualRect(list.model()->index(row, column)).center();
    }
    void click(int column, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(main->FileListeBox().viewport(), Qt::LeftButton, modifiers,
                          cellCentre(0, column));
    }
    void doubleClick(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        main->FileListeBox().setListIndex(0);
        QTest::mouseDClick(main->FileListeBox().viewport(), Qt::LeftButton, modifiers,
                           cellCentre(0, column));
    }
    // Pairs row 0 with the renamed file without moving anything, so the source is still on disk
    // until a test removes it.
    void afterAJob() { main->Journal() = journalOf({renamed}); }
    static QString url(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

    MainWindow* main = nullptr;
    QString source;
    QString renamed;
    RecordedRevealer revealer;
    fw::testing::RecordedUrls urls;
};

// On macOS Qt reports the Command key as ControlModifier.
constexpr Qt::KeyboardModifiers CommandShift = Qt::ControlModifier | Qt::ShiftModifier;

TEST_F(ListClicks, CommandShiftClickShowsTheSourceInItsFolder) {
    click(1, CommandShift);
    EXPECT_EQ(revealer.revealed, QStringList({source}));
    click(0, CommandShift);
    EXPECT_EQ(revealer.revealed.size(), 2) << "before a job any column shows the source";
    EXPECT_TRUE(urls.Urls().isEmpty());

    // The revealer is still asked but now answers false, and the click falls back to opening the
    // URL of "in", the folder and not the file.
    revealer.answers = false;
    click(1, CommandShift);
    EXPECT_EQ(urls.Urls(), QStringList({url(files.filePath("in"))}))
        << "without a file manager that answers, the folder opens";
}

TEST_F(ListClicks, CommandShiftClickAfterAJob) {
    afterAJob();
    click(2, CommandShift);
    EXPECT_EQ(urls.Urls(), QStringList({url(renamed)})) << "the renamed item itself";
    click(0, CommandShift);
    click(1, Qt::ControlModifier);
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(urls.Urls().size(), 1) << "the picture column, or one key alone: nothing";
    EXPECT_TRUE(revealer.revealed.isEmpty());
    click(1, CommandShift);
    EXPECT_EQ(revealer.revealed, QStringList({source}));

    // With the file gone the revealer is not even asked: its list stays at one entry from the
    // click before, and the folder's URL is opened instead.
    ASSERT_TRUE(QFile::remove(source)) << "the job moved it away";
    click(1, CommandShift);
    EXPECT_EQ(revealer.revealed.size(), 1) << "a path that is gone is never shown";
    EXPECT_EQ(urls.Urls(), QStringList({url(renamed), url(files.filePath("in"))}))
        << "its folder opens";
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(ListClicks, ASourceFolderThatIsGoneOpensNothingAndSaysNothing) {
    // Here the fallback folder is missing as well, so neither recorder gets an entry and no dialog
    // appears.
    ASSERT_TRUE(QDir(files.filePath("in")).removeRecursively());
    click(1, CommandShift);
    EXPECT_TRUE(revealer.revealed.isEmpty());
    EXPECT_TRUE(urls.Urls().isEmpty());
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(ListClicks, DoubleClickOpensTheItem) {
    doubleClick(1);
    EXPECT_EQ(urls.Urls(), QStringList({url(source)}));
    doubleClick(1, Qt::ControlModifier);
    EXPECT_EQ(urls.Urls().size(), 1) << "with Command held nothing opens";

    // The journal gives column 2 a file to open. The double click on column 0 adds nothing, so the
    // list holds the source from the start of the test and the renamed item.
    afterAJob();
    doubleClick(2);
    doubleClick(0);
    EXPECT_EQ(urls.Urls(), QStringList({url(source), url(renamed)}))
        << "after a job: the renamed item from its column, nothing from the picture";
}

TEST_F(ListClicks, AFailedRequestIsTold) {
    // Both ways out now fail: the double click cannot open the file, and the revealer's refusal
    // leads to a folder that cannot be opened either. Each click yields one message, in that
    // order.
    fw::SetUrlOpener([](const QUrl&) { return false; });
    doubleClick(1);
    revealer.answers = false;
    click(1, CommandShift);
    // Reset before the check, so the refusing opener does not stay behind for later tests.
    fw::SetUrlOpener(nullptr);
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"Can't open file/folder '" + source +
                               "' as the AppleEvent sent to the Finder failed for some unknown "
                               "reason'",
                           "Can't open folder 'MainWin.DefaultTargetFolder. 'As the AppleEvent "
                           "sent to the Finder failed for some unknown reason.'"}));
}

TEST_F(ListClicks, TheFolderRefreshAlwaysSucceeds) {
    main->UpdateFolder(fw::FolderItem(files.path()));
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
