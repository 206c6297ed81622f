#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <vector>

class QPainter;

namespace fw {

class ListBoxModel;

// The picture a row shows in the list's picture column.
enum class RowPicture : quint8 { None, Folder, Document };

// One row for a bulk fill: its cell texts from column 0 on, and its picture.
struct ListRow {
    QStringList cells;
    RowPicture picture = RowPicture::None;
};

// A flat multi-column list of text rows, as the program's windows use it:
// rows hold only their cell texts and a picture, rows are addressed by
// 0-based index, and several rows can be selected at once. It is a QTreeView
// over a model on plain vectors, so filling, updating and removing even
// 100,000 rows takes linear time. Nothing here sorts, edits or drags rows.
//
// Handlers are plain function members; an unset handler does nothing. A
// handler that returns true has handled the event, and the list then skips
// its own handling (selection for MouseDown and CellClick, the default
// background for CellBackgroundPaint).
class ListBox : public QTreeView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // Columns. The column count is at least 1; headings, widths and
    // alignments beyond it are ignored.
    void setColumnCount(int columns);
    int ColumnCount() const;
    void setHeadings(const QStringList& headings);
    QString Heading(int column) const;
    // Widths in pixels; a column of width RestOfWidth takes what the others
    // leave of the list's width (shared equally among such columns), also
    // when the scroll bar comes or goes.
    static constexpr int RestOfWidth = -1;
    void setColumnWidths(const std::vector<int>& widths);
    // Widths from a text such as "50,*": pixels, or "*" for RestOfWidth.
    // Anything else throws std::invalid_argument.
    static std::vector<int> ParseColumnWidths(const QString& text);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The column that shows the row pictures (0 unless changed).
    void setPictureColumn(int column);
    void setDefaultRowHeight(int pixels);
    int DefaultRowHeight() const { return rowHeight_; }

    // Rows. Every index outside the rows throws fw::OutOfBoundsException.
    int ListCount() const;
    void AddRow(const QStringList& cells = {}, RowPicture picture = RowPicture::None);
    // Inserts before row (row == ListCount() appends).
    void InsertRow(int row, const QStringList& cells = {}, RowPicture picture = RowPicture::None);
    void RemoveRow(int row);
    // Removes every listed row (any order, duplicates allowed) in one pass;
    // the remaining rows keep their order and their selection.
    void RemoveRows(std::vector<int> rows);
    void DeleteAllRows();
    // Replace all rows at once: one model reset, no per-row signals. The
    // second form takes whole columns (column 0 first) and the pictures;
    // a column that is shorter than the rows reads empty below its end, and
    // a list handed over unchanged stays shared with the caller's copy.
    void setRows(const std::vector<ListRow>& rows);
    void setRows(std::vector<QStringList> columns, std::vector<RowPicture> pictures);

    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Sets a cell's text as setCell does, but tells the view of it only at
    // the next showQuietChanges(): for code that writes a cell a row many
    // times between two paints. The view repaints the cells it was told of
    // at the event loop's pace, all at once.
    void setCellQuietly(int row, int column, const QString& text);
    void showQuietChanges();
    // A column whose empty cells show what `text` gives for their row: for
    // texts whose owner keeps them anyway, so that the list need not hold a
    // copy of each. It answers for the rows as they are: before rows are
    // added or removed its texts are written into the cells and it is
    // forgotten, and replacing all rows forgets it.
    void setColumnSource(int column, std::function<QString(int row)> text);
    bool HasColumnSource() const;
    // Writes what the source shows into the cells, and forgets the source.
    void KeepColumnSourceTexts();
    // A column whose texts stay with their owner, who keeps them in step
    // with the rows: whoever adds or removes rows here does the same there,
    // so the list never copies them into cells, however many rows there are.
    // A cell's own text shows instead of the owner's. Replacing all rows
    // forgets it.
    void setOwnedColumn(int column, std::function<QString(int row)> text);
    RowPicture Picture(int row) const;

    // Selection. ListIndex is the first selected row, -1 when none is;
    // setting it selects that row alone (-1 clears the selection). A list of
    // single selection holds one selected row at most, whether clicks or
    // code select them.
    void setSingleSelection(bool single);
    bool SingleSelection() const;
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    std::vector<int> SelectedRows() const; // ascending

    // The index of the first row shown at the top.
    int ScrollPosition() const;
    void setScrollPosition(int row);

    // Hit tests in the list's own coordinates (header included); -1 when
    // the point lies on no row or no column.
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // Where the mouse event now being handled happened, in the list's own
    // coordinates, and which modifier keys it carried.
    QPoint EventPosition() const { return eventPosition_; }
    Qt::KeyboardModifiers EventModifiers() const { return eventModifiers_; }

    // The row pictures, our own artwork drawn once per run.
    static QPixmap pictureFor(RowPicture picture);

    // x, y in the list's coordinates.
    std::function<bool(int x, int y)> MouseDown;
    // x, y inside the cell.
    std::function<bool(int row, int column, int x, int y)> CellClick;
    // g is clipped to the cell with its origin at the cell's top left.
    std::function<bool(QPainter& g, QSize cell, int row, int column)> CellBackgroundPaint;
    // A pressed or released key's text as Keyboard::KeyText gives it, the
    // same text a window's key event receives.
    // A key that KeyDown does not handle goes on to the list (type-to-find)
    // and, when the list has no use for it, to the window.
    std::function<bool(const QString& key)> KeyDown;
    std::function<void(const QString& key)> KeyUp;
    std::function<void()> DoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The list shows no focus ring to the mouse; where the keyboard brought
    // the focus, it shows where the focus is, as the other controls do.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tells a screen reader the row the keyboard stands on as the list
    // takes the focus (Qt tells the list alone, after the row): the chosen
    // row, or none while none is chosen.
    void tellCurrentRow();
    QModelIndex checkedIndex(int row, int column) const;
    void checkRow(int row) const;
    void rememberEvent(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers);
    void applyColumnLayout();
    // Has the list read the empty cells of column from text.
    void readColumn(int column, int& readColumn, std::function<QString(int)>& reader,
                    std::function<QString(int)> text);

    ListBoxModel* model_;
    // The cells set quietly since the view was last told: rows and columns
    // from first to last, none while firstRow is -1.
    struct QuietCells {
        int firstRow = -1;
        int lastRow = -1;
        int firstColumn = 0;
        int lastColumn = 0;
    } quiet_;
    int rowHeight_ = 18;
    std::vector<int> widths_;
    QPoint eventPosition_;
    Qt::KeyboardModifiers eventModifiers_;
};

} // namespace fw
