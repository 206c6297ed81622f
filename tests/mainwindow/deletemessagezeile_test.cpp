/*
 * Drives the list box of a real main window through the question asked before rows are removed.
 * Each test drops five files, selects some rows, releases Backspace and answers the dialog by
 * button or key. It then compares the list box with the state that must agree with it: the batch's
 * names and paths, the file count in app, the status text and the rename button. The later tests
 * check when the question must not appear, and that a job started meanwhile makes OK harmless.
 */
#include "mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"

#include <QTest>

namespace {

struct RowRemovalDialog : MainWinTest {
    // Five rows a to e waiting for a job, the given ones selected.
    MainWindow& withRows(const std::vector<int>& selected) {
        MainWindow& main = open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        QStringList paths;
        for (const char* name : {"a", "b", "c", "d", "e"})
            paths << makeFile(name);
        EXPECT_TRUE(fw::testing::DropFiles(main, paths));
        // Clears the selection first, so exactly the given rows end up selected; an empty list
        // leaves none.
        main.FileListeBox().setListIndex(-1);
        for (int row : selected)
            main.FileListeBox().setSelected(row, true);
        return main;
    }
    // Gives null when no dialog is open. The tests ask again at each use because an answer closes
    // the dialog, so a pointer kept from before would be stale.
    static DeleteMessageZeileWindow* dialog() {
        return fw::SingleInstance<DeleteMessageZeileWindow>::IfOpen();
    }
    // The release is what triggers the question, and this call returns with the dialog still open,
    // so the test can go on to answer it.
    static void releaseBackspace(MainWindow& main) {
        QTest::keyRelease(&main.FileListeBox(), Qt::Key_Backspace);
    }
    static QStringList rows(const MainWindow& main) {
        QStringList names;
        for (int i = 0; i < main.FileListeBox().ListCount(); ++i)
            names << main.FileListeBox().Cell(i, 1);
        return names;
    }
};

TEST_F(RowRemovalDialog, OkRemovesTheSelectedRowsFromTheListAndTheBatch) {
    struct Case {
        const char* fault;
        std::vector<int> selected;
        // Names expected in both the list box and the batch, in order; its size is also the
        // expected file count.
        QStringList left;
        QString text;
        bool renameEnabled;
    };
    // Rows are numbered as they stood before the removal. With 1 and 3 selected, b and d go;
    // taking out 1 first moves d to row 2, so a removal that then took row 3 would wrongly drop e.
    const Case cases[] = {
        {"rows 1 and 3 go, the others keep their order",
         {1, 3},
         {"a", "c", "e"},
         "3 items  loaded . . .",
         true},
        {"the last row alone", {4}, {"a", "b", "c", "d"}, "4 items  loaded . . .", true},
        {"all but one", {0, 1, 2, 4}, {"d"}, "1 item  loaded . . .", true},
        {"every row", {0, 1, 2, 3, 4}, {}, "R e a d y", false},
    };
    for (const Case& c : cases) {
        MainWindow& main = withRows(c.selected);
        releaseBackspace(main);
        ASSERT_NE(dialog(), nullptr) << c.fault;
        EXPECT_EQ(dialog()->Title(), "Info");
        dialog()->ButtOk().click();
        EXPECT_EQ(dialog(), nullptr) << c.fault;
        EXPECT_EQ(rows(main), c.left) << c.fault;
        EXPECT_EQ(main.Batch().DateiNameListeArray(), c.left) << c.fault;
        EXPECT_EQ(main.Batch().DateiPfadListeArray().size(), c.left.size()) << c.fault;
        EXPECT_EQ(app.AnzahlDatei, c.left.size()) << c.fault;
        EXPECT_EQ(main.JobMonitorFeld().Text(), c.text) << c.fault;
        EXPECT_EQ(main.RenameButton().Enabled(), c.renameEnabled) << c.fault;
        main.Close();
        // No event loop runs between cases, so pending deferred deletions are carried out here,
        // before the next case opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RowRemovalDialog, IsModalToTheMainWindowAndAnswersTheKeyboard) {
    MainWindow& main = withRows({0});
    releaseBackspace(main);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog()->parentWidget(), &main);
    EXPECT_EQ(dialog()->txtMessage1().Text(), "Do yau want to remove the selected items ?");
    QTest::keyClick(dialog(), Qt::Key_Return);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rows(main), QStringList({"b", "c", "d", "e"}));

    // The selected row a has just gone, so a row is selected anew: index 0 is now b, which Escape
    // must leave in place.
    main.FileListeBox().setListIndex(0);
    releaseBackspace(main);
    ASSERT_NE(dialog(), nullptr) << "a fresh dialog each time";
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rows(main), QStringList({"b", "c", "d", "e"}));
}

TEST_F(RowRemovalDialog, CancelChangesNothing) {
    MainWindow& main = withRows({1, 2});
    releaseBackspace(main);
    ASSERT_NE(dialog(), nullptr);
    dialog()->ButtCancel().click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rows(main), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(main.FileListeBox().SelectedRows(), std::vector<int>({1, 2}));
    EXPECT_EQ(app.AnzahlDatei, 5);
    EXPECT_EQ(main.JobMonitorFeld().Text(), "5 Files  loaded . . .");
}

TEST_F(RowRemovalDialog, BackspaceAsksOnlyForSelectedRowsOfAWaitingBatch) {
    MainWindow& main = withRows({});
    releaseBackspace(main);
    EXPECT_EQ(dialog(), nullptr) << "no row selected";
    main.FileListeBox().setListIndex(2);
    QTest::keyRelease(&main.FileListeBox(), Qt::Key_Delete);
    EXPECT_EQ(dialog(), nullptr) << "only Backspace asks";
    // Row 2 is still selected from above, so the disabled button alone accounts for the missing
    // dialog.
    main.RenameButton().SetEnabled(false);
    releaseBackspace(main);
    EXPECT_EQ(dialog(), nullptr) << "after a job nothing waits";
    main.RenameButton().SetEnabled(true);
    startJob(main);
    releaseBackspace(main);
    EXPECT_EQ(dialog(), nullptr) << "a running job addresses its rows by index";
}

TEST_F(RowRemovalDialog, OkChangesNothingOnceAJobHasStarted) {
    MainWindow& main = withRows({0, 1});
    releaseBackspace(main);
    ASSERT_NE(dialog(), nullptr);
    startJob(main); // pressed by the timer while the dialog was up
    // The question was asked while the batch was still waiting, so the state has to be checked
    // again when OK is clicked, not just when the dialog opens.
    dialog()->ButtOk().click();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rows(main), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(app.AnzahlDatei, 5);
}

} // namespace
