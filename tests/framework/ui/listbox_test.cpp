/*
 * Checks the list control from three sides: the rows it stores, what it tells its view and its
 * owner, and what it draws. The fixture shows a list of three columns, and the tests fill it, then
 * act through its methods or through simulated mouse and key events on the real widget. Handlers
 * such as CellClick and KeyDown answer true to keep an event from the list's own behaviour and
 * false to let it go on. Texts may be stored in the cells or read from an owner through a
 * function, and several tests turn on which of the two holds after rows have moved.
 */
#include "framework/ui/listbox.h"

#include "framework/core/errors.h"
#include "framework/ui/testing.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using fw::ListBox;
using fw::ListRow;
using fw::RowPicture;

const QColor White(255, 255, 255);
const QColor LightBlue(237, 243, 254);

class ListBoxTest : public ::testing::Test {
protected:
    // The list has to be on screen before a test begins, because clicks, cell rectangles and grabs
    // depend on a finished layout. At a height of 144 it shows just a few rows, which the
    // scrolling tests rely on.
    void SetUp() override {
        list.setColumnCount(3);
        list.setColumnWidths({24, 268, 268});
        list.setHeadings({" ", "Source file Name", "New file Name"});
        list.setColumnAlignment(0, Qt::AlignHCenter);
        list.resize(575, 144);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Row i reads "name i" in column 1 and has no text for column 2, so tests can see there what a
    // source or a later write supplies. The rows go in with one setRows call, replacing those
    // already present.
    void fill(int rows) {
        std::vector<ListRow> all;
        for (int i = 0; i < rows; ++i)
            all.push_back({{QString(), QString("name %1").arg(i)}, RowPicture::Document});
        list.setRows(std::move(all));
    }

    // The point is in the viewport's coordinates, as the mouse events need. Hit tests and images
    // of the whole list count from the list's own corner, so their callers map it with mapTo
    // first.
    QPoint cellCentre(int row, int column) {
        return list.visualRect(list.model()->index(row, column)).center();
    }

    void click(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, cellCentre(row, column));
    }

    QStringList column1() {
        QStringList names;
        for (int r = 0; r < list.ListCount(); ++r)
            names << list.Cell(r, 1);
        return names;
    }

    // The colour of a cell, sampled near its right edge where no text is.
    QColor cellColour(const QImage& shot, int row, int column) {
        const QRect cell = list.visualRect(list.model()->index(row, column));
        const QPoint at =
            list.viewport()->mapTo(&list, QPoint(cell.right() - 3, cell.center().y()));
        // The image is in device pixels while the point is in logical ones: at a ratio of 2, the
        // point (10, 20) is the pixel (20, 40).
        return shot.pixelColor(at * shot.devicePixelRatio());
    }

    ListBox list;
};

// Inserting pushes later rows down: "b" and "d" become "a", "b", "d", then "a", "b", "c", "d", and
// index 4, equal to the count, appends "e". The pictures must move with their rows, so Document
// goes from row 0 to 1 and Folder from 1 to 3.
TEST_F(ListBoxTest, RowsKeepTheirCellsAndPicturesThroughAddInsertAndRemove) {
    list.AddRow({"", "b"}, RowPicture::Document);
    list.AddRow({"", "d"}, RowPicture::Folder);
    list.InsertRow(0, {"", "a"});
    list.InsertRow(2, {"", "c"});
    list.InsertRow(4, {"", "e"});
    EXPECT_EQ(column1(), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.Picture(1), RowPicture::Document);
    EXPECT_EQ(list.Picture(3), RowPicture::Folder);
    EXPECT_EQ(list.Picture(0), RowPicture::None);

    list.setCell(3, 2, "new d");
    EXPECT_EQ(list.Cell(3, 2), "new d");
    EXPECT_EQ(list.Cell(3, 1), "d") << "writing column 2 must not touch column 1";
    EXPECT_EQ(list.Cell(0, 2), "") << "a cell never written reads empty";

    // The last row goes first, so removing row 0 afterwards cannot shift the index meant for "e".
    list.RemoveRow(4);
    list.RemoveRow(0);
    EXPECT_EQ(column1(), QStringList({"b", "c", "d"}));
    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(ListBoxTest, IndexesOutsideTheRowsOrColumnsAreOutOfBounds) {
    fill(2);
    // With two rows and three columns, the valid rows are 0 and 1 and the valid columns 0 to 2.
    // Inserting alone also accepts 2, the place after the last row. In the set {0, 5} row 0 is
    // valid, yet it must stay: the whole set is checked before anything is removed.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"cell row past the end", [&] { list.Cell(2, 1); }},
        {"cell row negative", [&] { list.Cell(-1, 1); }},
        {"cell column past the end", [&] { list.Cell(0, 3); }},
        {"set cell past the end", [&] { list.setCell(2, 2, "x"); }},
        {"remove row past the end", [&] { list.RemoveRow(2); }},
        {"insert beyond append position", [&] { list.InsertRow(3, {}); }},
        {"remove set with one bad row",
         [&] {
             list.RemoveRows({0, 5});
         }},
        {"select row past the end", [&] { list.setListIndex(2); }},
        {"selected test past the end", [&] { list.Selected(2); }},
        {"picture past the end", [&] { list.Picture(7); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_THROW(call(), fw::OutOfBoundsException) << name;
        EXPECT_EQ(list.ListCount(), 2) << name << ": a refused call changed the rows";
    }
}

TEST_F(ListBoxTest, BulkFillIsOneResetWithoutPerRowSignals) {
    // A notice for each of 100000 rows would make the view do its work that many times. The spies
    // show that the view hears of one reset and no insertions.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list.model(), &QAbstractItemModel::rowsInserted);
    fill(100000);
    EXPECT_EQ(list.ListCount(), 100000);
    EXPECT_EQ(list.Cell(99999, 1), "name 99999");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(list.header()->sectionSize(0), 24) << "a reset must keep the column widths";
    EXPECT_EQ(list.header()->sectionSize(2), 268);
}

// Cells set quietly read back at once; the view hears of them in one notice
// for all, and only of rows still there.
TEST_F(ListBoxTest, QuietCellsAreToldToTheViewOnceForAll) {
    fill(10);
    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);
    list.setCellQuietly(7, 2, "seven");
    list.setCellQuietly(3, 2, "three");
    list.setCellQuietly(5, 1, "five");
    EXPECT_EQ(list.Cell(3, 2), "three");
    EXPECT_EQ(list.Cell(5, 1), "five");
    EXPECT_EQ(changes.count(), 0);
    list.showQuietChanges();
    ASSERT_EQ(changes.count(), 1);
    // The notice covers the smallest rectangle around the three cells (7, 2), (3, 2) and (5, 1),
    // whatever the order of writing: rows 3 to 7, columns 1 to 2. Cells inside it that did not
    // change are told as well, which costs a repaint and nothing more.
    const auto from = changes.at(0).at(0).value<QModelIndex>();
    const auto to = changes.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(std::pair(from.row(), from.column()), std::pair(3, 1));
    EXPECT_EQ(std::pair(to.row(), to.column()), std::pair(7, 2));
    list.showQuietChanges();
    EXPECT_EQ(changes.count(), 1) << "nothing new, nothing told";

    list.setCellQuietly(9, 2, "nine");
    list.setCellQuietly(2, 2, "two");
    // The waiting range is rows 2 to 9 when rows 6 to 9 go. Six rows remain, so its end must be
    // cut back to row 5, or the view would be given an index that does not exist.
    list.RemoveRows({6, 7, 8, 9});
    list.showQuietChanges();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(1).value<QModelIndex>().row(), 5) << "only rows still there";
    list.setCellQuietly(4, 2, "four");
    list.DeleteAllRows();
    list.showQuietChanges();
    EXPECT_EQ(changes.count(), 2) << "no rows left to tell of";
}

TEST_F(ListBoxTest, WholeColumnsFillTheRowsAndShortOnesReadEmpty) {
    // Deliberately not const: QStringList shares its data between copies, and the write to row 1
    // below must separate the list's copy from this one.
    QStringList names{"a", "b", "c"};
    // Here the texts are given column by column, not row by row. The names make three rows,
    // although column 0 is empty, column 2 is absent and there is one picture.
    list.setRows({QStringList(), names}, {RowPicture::Folder});
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(column1(), names);
    EXPECT_EQ(list.Cell(2, 0), "");
    EXPECT_EQ(list.Cell(2, 2), "") << "a column not given reads empty";
    EXPECT_EQ(list.Picture(0), RowPicture::Folder);
    EXPECT_EQ(list.Picture(2), RowPicture::None);
    list.setCell(1, 1, "B");
    EXPECT_EQ(names, QStringList({"a", "b", "c"})) << "the caller's list must not change";
    // Column 2 has held no text so far. The new text must land at row 3 and not at the column's
    // first free place, which would show it in row 0.
    list.AddRow({"", "d", "new d"});
    EXPECT_EQ(list.Cell(3, 2), "new d");
}

// A column read from its owner shows the owner's text where a cell is
// empty, on screen and to Cell(); once rows move, each row keeps the text it
// showed, not the owner's text for the row number it moved to.
TEST_F(ListBoxTest, AColumnSourceFillsEmptyCellsAndRowsThatMoveKeepTheirText) {
    fill(5);
    QStringList owner{"new 0", "new 1", "new 2", "new 3", "new 4"};
    // The function refers to the owner's list and does not copy it, so a cell shows what the owner
    // holds at the moment of reading. value() gives an empty text for a row the owner does not
    // have.
    list.setColumnSource(2, [&](int row) { return owner.value(row); });
    list.setCell(3, 2, "failed");
    EXPECT_EQ(list.Cell(1, 2), "new 1");
    EXPECT_EQ(list.Cell(3, 2), "failed") << "a cell's own text comes first";
    EXPECT_EQ(list.model()->index(4, 2).data().toString(), "new 4");

    struct Case {
        const char* what;
        std::function<void()> move;
        QStringList shown;
    };
    // Row 3 reads "failed" from its own cell and the others read from the owner. Removing rows 0
    // and 2 leaves old rows 1, 3 and 4, hence "new 1", "failed", "new 4". The inserted row 1 must
    // read empty: the owner's text for that number belongs to the row now at 2.
    const Case cases[] = {
        {"one row removed", [&] { list.RemoveRow(0); }, {"new 1", "new 2", "failed", "new 4"}},
        {"scattered rows removed",
         [&] {
             list.RemoveRows({0, 2});
         },
         {"new 1", "failed", "new 4"}},
        {"a row inserted",
         [&] { list.InsertRow(1); },
         {"new 0", "", "new 1", "new 2", "failed", "new 4"}},
    };
    for (const Case& c : cases) {
        fill(5);
        list.setColumnSource(2, [&](int row) { return owner.value(row); });
        list.setCell(3, 2, "failed");
        c.move();
        EXPECT_FALSE(list.HasColumnSource()) << c.what;
        // The owner changes after the rows have moved. A list that still read from it would now
        // show "other" in row 0, so this proves that the texts were copied into the cells.
        owner = QStringList{"other"};
        QStringList shown;
        for (int r = 0; r < list.ListCount(); ++r)
            shown << list.Cell(r, 2);
        EXPECT_EQ(shown, c.shown) << c.what;
        // The next case fills from the owner again and needs its five texts back.
        owner = QStringList{"new 0", "new 1", "new 2", "new 3", "new 4"};
    }

    list.setColumnSource(2, [&](int row) { return owner.value(row); });
    fill(2);
    EXPECT_FALSE(list.HasColumnSource()) << "new rows are not the owner's";
    EXPECT_EQ(list.Cell(0, 2), "");
}

// A column its owner keeps in step with the rows is read from the owner as
// the rows stand: rows removed from both leave the texts with their rows,
// and not one text is copied into the list's cells on the way.
TEST_F(ListBoxTest, AnOwnedColumnIsReadAsTheRowsStandAndNeverCopied) {
    QStringList owner{"a", "b", "c", "d", "e"};
    int reads = 0;
    // No columns are given, so the five pictures alone decide that there are five rows, with all
    // their cells empty.
    list.setRows({}, std::vector<RowPicture>(5, RowPicture::Document));
    list.setOwnedColumn(1, [&](int row) {
        ++reads;
        return owner.value(row);
    });
    const QStringList news{"new a", "new b", "new c", "new d", "new e"};
    // Column 2 gets an ordinary source beside the owned column 1, so that one removal shows both
    // behaviours: the ordinary source is copied into the cells, the owned one stays connected.
    list.setColumnSource(2, [&](int row) { return news.value(row); });
    list.setCell(2, 1, "C shown");
    EXPECT_EQ(column1(), QStringList({"a", "b", "C shown", "d", "e"}))
        << "a cell's own text comes first";

    // The owner drops "b" and "c" before the list drops rows 1 and 2, so both agree on the
    // numbering when the list is next read. The cell text "C shown" must leave with its row and
    // not cover "d" or "e".
    owner = QStringList{"a", "d", "e"};
    list.RemoveRows({1, 2});
    // Counting starts again after the removal, so the 3 stands for the three cells read by
    // column1(). Texts copied into the cells would give fewer reads.
    reads = 0;
    EXPECT_EQ(column1(), QStringList({"a", "d", "e"}));
    EXPECT_EQ(reads, 3) << "each text is read from the owner, none from a copy";
    EXPECT_EQ(list.Cell(1, 2), "new d") << "the other column's source was kept as it showed";

    list.setRows({}, std::vector<RowPicture>(2, RowPicture::Document));
    EXPECT_EQ(column1(), QStringList({"", ""})) << "new rows are not the owner's";
}

TEST_F(ListBoxTest, RemovingScatteredRowsKeepsOrderSelectionAndScroll) {
    fill(200);
    list.setSelected(3, true);
    list.setSelected(10, true);
    list.setSelected(11, true);
    list.setScrollPosition(50);
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(list.model(), &QAbstractItemModel::rowsRemoved);
    // Unsorted, with a duplicate, removing row 10 of the selection.
    list.RemoveRows({10, 1, 199, 1, 5});
    // Row 1 is named twice but goes once, so four rows leave and 196 of the 200 remain. Each
    // remaining row moves up by the number of removed rows above it: old row 6 has rows 1 and 5
    // above it and becomes 4, and old row 198 has three and becomes 195.
    EXPECT_EQ(resets.count(), 1) << "scattered rows go in one pass, not row by row";
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(list.ListCount(), 196);
    EXPECT_EQ(list.Cell(0, 1), "name 0");
    EXPECT_EQ(list.Cell(1, 1), "name 2");
    EXPECT_EQ(list.Cell(4, 1), "name 6");
    EXPECT_EQ(list.Cell(195, 1), "name 198");
    // Row 3 has one removed row above it and becomes 2; row 11 has rows 1, 5 and 10 above it and
    // becomes 8. Row 10 leaves the selection with its removal. A model reset clears a view's
    // selection, so the list has to put it back itself.
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({2, 8})) << "rows 3 and 11 moved up";
    // The position is kept as a number, not as a row: the row at the top was 50 and is now the
    // former row 53.
    EXPECT_EQ(list.ScrollPosition(), 50);
}

TEST_F(ListBoxTest, RemovingOneRunOfRowsShiftsTheRest) {
    fill(6);
    list.RemoveRows({2, 3, 4});
    EXPECT_EQ(column1(), QStringList({"name 0", "name 1", "name 5"}));
}

TEST_F(ListBoxTest, ListIndexIsTheFirstSelectedRow) {
    fill(5);
    EXPECT_EQ(list.ListIndex(), -1);
    click(3, 1);
    EXPECT_EQ(list.ListIndex(), 3);
    // Control adds row 1 to the selected row 3. ListIndex then gives the lowest selected row,
    // which need not be the one clicked last, though here it is both.
    click(1, 1, Qt::ControlModifier);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({1, 3}));
    EXPECT_TRUE(list.Selected(3));
    EXPECT_FALSE(list.Selected(2));
    // Setting the index replaces the whole selection with one row, and -1 clears it. That makes -1
    // valid here, while an index past the end throws.
    list.setListIndex(4);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({4}));
    list.setListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxTest, CellClickReportsTheCellAndCanKeepTheSelection) {
    fill(4);
    int row = -1, column = -1;
    Qt::KeyboardModifiers modifiers;
    bool handled = true;
    list.CellClick = [&](int r, int c, int, int) {
        row = r;
        column = c;
        // The modifiers are read inside the handler, while the click is being handled; the
        // handler's arguments do not carry them.
        modifiers = list.EventModifiers();
        return handled;
    };
    click(2, 2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(modifiers, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list.ListIndex(), -1) << "a handled click must not select";

    handled = false;
    click(1, 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>({1})) << "an unhandled click still selects";
}

TEST_F(ListBoxTest, MouseDownThatHandlesThePressStopsTheSelection) {
    fill(3);
    bool cellClicked = false;
    // MouseDown comes before CellClick. Its true answer ends the press there, so neither the
    // cell's handler nor the selection follows.
    list.MouseDown = [](int, int) { return true; };
    list.CellClick = [&](int, int, int, int) { return cellClicked = true; };
    click(1, 1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_FALSE(cellClicked);
}

TEST_F(ListBoxTest, DoubleClickRunsAfterTheRowIsSelectedAndKnowsItsColumn) {
    fill(4);
    // The start value is -2 because ListIndex answers -1 when nothing is selected. The test can
    // thus tell a handler that did not run from one that ran before the selection.
    int selectedRow = -2, column = -2, calls = 0;
    list.DoubleClick = [&] {
        ++calls;
        selectedRow = list.ListIndex();
        // The double click's handler gets no arguments, so the column has to come from
        // EventPosition, which is in the same coordinates that ColumnFromXY takes.
        column = list.ColumnFromXY(list.EventPosition().x(), list.EventPosition().y());
    };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(selectedRow, 3);
    EXPECT_EQ(column, 2);
}

TEST_F(ListBoxTest, HitTestsMapPointsToRowsAndColumns) {
    fill(2);
    const QPoint inList = list.viewport()->mapTo(&list, cellCentre(1, 1));
    EXPECT_EQ(list.RowFromXY(inList.x(), inList.y()), 1);
    EXPECT_EQ(list.ColumnFromXY(inList.x(), inList.y()), 1);
    // There are two rows, so 60 pixels below the centre of the second is empty space. The row is
    // then -1, while the column still follows from x alone.
    const QPoint below = list.viewport()->mapTo(&list, cellCentre(1, 0) + QPoint(0, 60));
    EXPECT_EQ(list.RowFromXY(below.x(), below.y()), -1) << "below the last row";
    EXPECT_EQ(list.ColumnFromXY(below.x(), below.y()), 0);
}

TEST_F(ListBoxTest, KeyUpGivesBackspaceAsItsControlCharacter) {
    QStringList released;
    list.KeyUp = [&](const QString& key) { released << key; };
    QTest::keyClick(&list, Qt::Key_Backspace);
    QTest::keyClick(&list, Qt::Key_Escape);
    QTest::keyClick(&list, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(released, QStringList({"\b", "\x1b", "."}));
}

TEST_F(ListBoxTest, KeyDownThatHandlesAKeyKeepsItFromTheList) {
    fill(3);
    list.setListIndex(0);
    // Answers true for "n" and false for the rest. The Down key below shows that a key left alone
    // still moves the selection.
    list.KeyDown = [](const QString& key) { return key == "n"; };
    QTest::keyClick(&list, Qt::Key_N);
    EXPECT_EQ(list.ListIndex(), 0) << "type-to-find would have moved to row 'name ...'";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 1);
}

// The arrow keys come as the characters 28 to 31, and one that KeyDown
// leaves alone still moves the selection.
TEST_F(ListBoxTest, ArrowKeysComeAsTheirControlCharacters) {
    fill(3);
    list.setListIndex(1);
    QStringList pressed;
    list.KeyDown = [&](const QString& key) {
        pressed << key;
        return false;
    };
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 1);
    QTest::keyClick(&list, Qt::Key_Left);
    QTest::keyClick(&list, Qt::Key_Right);
    // In the order typed: Up is 30, Down 31, Left 28 and Right 29.
    EXPECT_EQ(pressed, QStringList({QString(QChar(30)), QString(QChar(31)), QString(QChar(28)),
                                    QString(QChar(29))}));
}

TEST_F(ListBoxTest, HeadingClicksNeitherSortNorReorder) {
    list.AddRow({"", "b"});
    list.AddRow({"", "a"});
    QHeaderView* head = list.header();
    // The point lies 20 pixels inside the heading, away from the divider, where a press would take
    // hold of the column's width instead.
    const QPoint heading(head->sectionViewportPosition(1) + 20, head->height() / 2);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(column1(), QStringList({"b", "a"}));
    EXPECT_EQ(list.Heading(1), "Source file Name");
}

TEST_F(ListBoxTest, BackgroundHandlerPaintsStripesUnderTheSelectionHighlight) {
    fill(3);
    // The painter's origin is the corner of the cell, so the fill starts at (0, 0) whichever cell
    // is drawn. False lets the list go on and draw the highlight over the stripe. Row 2 is even
    // and would be white, so another colour there can come from the highlight.
    list.CellBackgroundPaint = [](QPainter& g, QSize cell, int row, int) {
        g.fillRect(QRect(QPoint(0, 0), cell), row % 2 ? LightBlue : White);
        return false;
    };
    list.setListIndex(2);
    list.setFocus();
    const QImage shot = list.grab().toImage();
    EXPECT_EQ(cellColour(shot, 0, 1), White);
    EXPECT_EQ(cellColour(shot, 1, 1), LightBlue);
    EXPECT_EQ(cellColour(shot, 1, 2), LightBlue) << "the stripe ignores the column";
    EXPECT_NE(cellColour(shot, 2, 1), White) << "a selected row shows the highlight";
}

TEST_F(ListBoxTest, BackgroundHandlerThatHandlesTheCellHidesTheHighlight) {
    fill(1);
    list.CellBackgroundPaint = [](QPainter& g, QSize cell, int, int) {
        g.fillRect(QRect(QPoint(0, 0), cell), LightBlue);
        // True says that the background is finished, so no highlight follows. The same cell is
        // sampled before and after it is selected and must keep its colour.
        return true;
    };
    const QImage before = list.grab().toImage();
    EXPECT_EQ(cellColour(before, 0, 1), LightBlue) << "unselected";
    list.setListIndex(0);
    const QImage shot = list.grab().toImage();
    EXPECT_EQ(cellColour(shot, 0, 1), LightBlue);
}

TEST_F(ListBoxTest, RowPicturesAreDrawnCentredInTheirColumn) {
    const QImage folder = ListBox::pictureFor(RowPicture::Folder).toImage();
    const QImage document = ListBox::pictureFor(RowPicture::Document).toImage();
    ASSERT_EQ(folder.size(), QSize(16, 16));
    ASSERT_EQ(document.size(), QSize(16, 16));
    EXPECT_NE(folder, document);
    EXPECT_TRUE(ListBox::pictureFor(RowPicture::None).isNull());

    list.AddRow({}, RowPicture::Folder);
    list.AddRow({}, RowPicture::None);
    // Gives both rows the same white ground, so that a pixel of another colour at the centre of
    // column 0 must come from the picture.
    list.CellBackgroundPaint = [](QPainter& g, QSize cell, int, int) {
        g.fillRect(QRect(QPoint(0, 0), cell), White);
        return false;
    };
    const QImage shot = list.grab().toImage();
    const auto centreColour = [&](int row) {
        const QPoint c = list.viewport()->mapTo(&list, cellCentre(row, 0));
        return shot.pixelColor(c * shot.devicePixelRatio());
    };
    EXPECT_NE(centreColour(0), White) << "the folder picture sits in the cell's centre";
    EXPECT_EQ(centreColour(1), White) << "a row without a picture shows none";
}

TEST_F(ListBoxTest, ScrollPositionIsTheTopRowAndStaysInRange) {
    fill(1000);
    list.setScrollPosition(10);
    EXPECT_EQ(list.ScrollPosition(), 10);
    // RowFromXY counts from the top of the list, header included, so three pixels below the header
    // is inside the topmost visible row.
    EXPECT_EQ(list.RowFromXY(5, list.header()->height() + 3), 10);
    // The position stops where the last rows fill the view. Fewer than ten rows fit into this
    // height, so the top row ends between 990 and 1000; a negative position becomes 0.
    list.setScrollPosition(5000);
    EXPECT_GT(list.ScrollPosition(), 990);
    EXPECT_LT(list.ScrollPosition(), 1000);
    list.setScrollPosition(-4);
    EXPECT_EQ(list.ScrollPosition(), 0);
}

TEST_F(ListBoxTest, RowsAreTheDefaultRowHeightTall) {
    list.setDefaultRowHeight(18);
    fill(3);
    EXPECT_EQ(list.visualRect(list.model()->index(1, 1)).height(), 18);
    // The distance between the centres shows that no gap or grid line is added between rows of 18
    // pixels.
    EXPECT_EQ(cellCentre(2, 1).y() - cellCentre(1, 1).y(), 18);
}

// A list's handler that fails tells the user, as every other control's does,
// and the list goes on.
TEST_F(ListBoxTest, AnErrorInAListHandlerIsReportedAndGoesNoFurther) {
    fw::testing::ScriptedDialogs dialogs;
    list.setObjectName("FileListeBox");
    fill(3);
    list.KeyDown = [](const QString&) -> bool { throw std::runtime_error("disk on fire"); };
    list.CellClick = [](int, int, int, int) -> bool { throw fw::OutOfBoundsException(); };
    list.DoubleClick = [] { throw std::runtime_error("no such row"); };
    // Qt does not support exceptions passing out of event handling, so the list must catch them
    // around its handlers. One throws the framework's own exception type and the others a standard
    // one; neither may come through.
    EXPECT_NO_THROW(QTest::keyClick(&list, Qt::Key_N));
    EXPECT_NO_THROW(click(1, 1));
    EXPECT_NO_THROW(QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellCentre(2, 1)));
    // The number is a lower limit, since a double click may run the cell's handler too. The first
    // text must come from KeyDown and the last from DoubleClick, so reports keep the order of the
    // errors.
    ASSERT_GE(dialogs.Texts().size(), 3);
    EXPECT_TRUE(dialogs.Texts().first().contains("disk on fire"));
    EXPECT_TRUE(dialogs.Texts().last().contains("no such row"));
}

} // namespace
