/*
 * Shows rows of text and small pictures in columns, using a tree view with its tree features
 * switched off over a table model. The model holds texts, pictures and alignments, while the view
 * holds the selection, the scroll position and the column widths. Calls that reset the model lay
 * the columns out again afterwards, and those that must keep the selection and the scroll position
 * save both before the reset. Presses of the mouse or a key go to the window's handlers first and
 * reach the tree view only when none of them takes the press.
 */
#include "framework/ui/listbox.h"

#include "framework/core/errors.h"
#include "framework/core/filenames.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/keyboard.h"
#include "framework/ui/listboxaccessible.h"
#include "framework/ui/listboxmodel.h"
#include "framework/ui/listboxpictures.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHeaderView>
#include <QImage>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

namespace fw {

namespace {

// Where a list handler's error is reported: the list's name and the event.
QString handlerName(const QObject& list, const char* event) {
    // A list with the object name "files" reports an error in its MouseDown handler as
    // "files.MouseDown".
    return list.objectName() + u'.' + QLatin1String(event);
}

} // namespace

// Paints a cell: first the window's background handler, then the item as the
// style draws it, then the row picture centred in its cell.
class ListBoxDelegate final : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent and so owns it; the delegate paints for that list
    // alone.
    explicit ListBoxDelegate(ListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The list shows no focus ring, neither around itself nor its rows.
        opt.state &= ~QStyle::State_HasFocus;
        // When the handler has painted the background, the selected state is dropped, or the style
        // would draw its highlight over what the handler painted.
        if (paintBackground(*painter, opt.rect, index))
            opt.state &= ~QStyle::State_Selected;
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        // Without its icon and the decoration flag the style neither draws the picture beside the
        // text nor keeps room for it; it is drawn centred further down.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (!picture.isNull()) {
            const QSize size = picture.deviceIndependentSize().toSize();
            // The size is in device-independent pixels, so a 32 pixel picture with a ratio of 2
            // counts as 16. In a cell 40 wide and 20 high it then starts 12 from the left and 2
            // from the top.
            const QRect target =
                QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
            painter->drawPixmap(target, picture);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the width comes from the style; the height is the list's own, so a larger font does
        // not make the rows taller.
        return {QStyledItemDelegate::sizeHint(option, index).width(), list_.DefaultRowHeight()};
    }

private:
    // Returns whether the handler painted the background; without a handler the style paints it as
    // usual.
    bool paintBackground(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
        if (!list_.CellBackgroundPaint)
            return false;
        // The handler paints with 0,0 at the cell's top left corner and is clipped to the cell.
        // The restore afterwards also undoes any pen, brush or transform it left set, which would
        // otherwise reach the text.
        painter.save();
        painter.translate(rect.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), rect.size()));
        const bool handled = GuardedBool(handlerName(list_, "CellBackgroundPaint"), [&] {
            return list_.CellBackgroundPaint(painter, rect.size(), index.row(), index.column());
        });
        painter.restore();
        return handled;
    }

    ListBox& list_;
};

ListBox::ListBox(QWidget* parent) : QTreeView(parent), model_(new ListBoxModel(this)) {
    ReadListBoxesAsTables();
    setModel(model_);
    setItemDelegate(new ListBoxDelegate(*this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Lets the view measure one row and use its height for all, which keeps long lists quick; it
    // holds because sizeHint gives each row the same height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    // No focus frame around the current row: the list shows no focus ring.
    setAllColumnsShowFocus(false);
    setAlternatingRowColors(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by item makes the scroll bar's value a row number; ScrollPosition and
    // setScrollPosition depend on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QHeaderView* head = header();
    head->setSectionsMovable(false);
    head->setSectionsClickable(false);
    head->setSortIndicatorShown(false);
    head->setStretchLastSection(false);
    // Widths come from applyColumnLayout alone: with no minimum a column may be 0 wide, and the
    // last one is not stretched unless its width asks for it.
    head->setMinimumSectionSize(0);
    head->setSectionResizeMode(QHeaderView::Fixed);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

ListBox::~ListBox() = default;

void ListBox::setColumnCount(int columns) {
    model_->setColumns(columns);
    applyColumnLayout();
}

int ListBox::ColumnCount() const {
    return model_->columns();
}

void ListBox::setHeadings(const QStringList& headings) {
    model_->headings = headings;
    emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columns() - 1);
}

// A column without a heading, or one out of range, gives an empty text instead of an error.
QString ListBox::Heading(int column) const {
    return model_->headings.value(column);
}

// Widths may be given before the columns exist: they are kept whole and applied as far as there
// are columns.
void ListBox::setColumnWidths(const std::vector<int>& widths) {
    widths_ = widths;
    applyColumnLayout();
}

// "120, *, 0" gives 120, RestOfWidth and 0; blanks around a part do not matter. An empty part is
// refused, so "10,,20" and an empty text both throw.
std::vector<int> ListBox::ParseColumnWidths(const QString& text) {
    std::vector<int> widths;
    for (const QString& part : text.split(u',')) {
        const QString width = part.trimmed();
        bool ok = width == QLatin1String("*");
        const int pixels = ok ? RestOfWidth : width.toInt(&ok);
        if (!ok || (pixels < 0 && pixels != RestOfWidth))
            throw std::invalid_argument("column widths \"" + text.toStdString() +
                                        "\": each must be pixels or \"*\"");
        widths.push_back(pixels);
    }
    return widths;
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment) {
    // The alignments are indexed without a check of their own, so a wrong column has to be stopped
    // here.
    if (column < 0 || column >= model_->columns())
        throw OutOfBoundsException("list column out of bounds");
    model_->alignments[size_t(column)] = alignment;
    // An empty list has no valid first and last cell to name in the signal, and nothing to
    // repaint.
    if (ListCount() > 0)
        emit model_->dataChanged(model_->index(0, column), model_->index(ListCount() - 1, column),
                                 {Qt::TextAlignmentRole});
}

void ListBox::setPictureColumn(int column) {
    model_->pictureColumn = column;
    viewport()->update();
}

void ListBox::setDefaultRowHeight(int pixels) {
    // A height below 1 becomes 1. The layout is only scheduled, so several changes in a row cost a
    // single one.
    rowHeight_ = std::max(1, pixels);
    scheduleDelayedItemsLayout();
}

// With widths 50, "*" and 80 but two columns, the first gets 50 and the second the remaining room;
// the 80 waits in widths_ until a third column exists.
void ListBox::applyColumnLayout() {
    // A model reset can hand the header fresh sections; the widths are ours.
    const int n = std::min(int(widths_.size()), model_->columns());
    for (int c = 0; c < n; ++c) {
        const int width = widths_[size_t(c)];
        if (width == RestOfWidth) {
            header()->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            // The mode is set each time, as the column may have been stretched by earlier widths,
            // and a stretched section does not keep a size given to it.
            header()->setSectionResizeMode(c, QHeaderView::Fixed);
            header()->resizeSection(c, width);
        }
    }
}

int ListBox::ListCount() const {
    return model_->rows();
}

void ListBox::AddRow(const QStringList& cells, RowPicture picture) {
    model_->insertRow(ListCount(), ListRow{cells, picture});
}

void ListBox::InsertRow(int row, const QStringList& cells, RowPicture picture) {
    // A row equal to the count is allowed and appends.
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("list row out of bounds");
    model_->insertRow(row, ListRow{cells, picture});
}

void ListBox::RemoveRow(int row) {
    checkRow(row);
    model_->removeRun(row, row);
}

// All rows are checked before any is removed, so one wrong number throws and leaves the list as it
// was. The order of the numbers does not matter and duplicates count once.
void ListBox::RemoveRows(std::vector<int> rows) {
    for (int row : rows)
        checkRow(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    // The numbers are sorted and distinct here, so they are one unbroken run exactly when their
    // span equals their count: 4, 5, 6 span 3 and are 3, while 4, 6 span 3 but are 2. A run goes
    // without a reset, so nothing needs putting back.
    if (rows.back() - rows.front() + 1 == int(rows.size())) {
        model_->removeRun(rows.front(), rows.back());
        return;
    }
    // Scattered rows: one pass over the rows and one reset, then the
    // surviving selection and the scroll position are put back.
    const int count = ListCount();
    std::vector<char> gone(size_t(count), 0);
    for (int row : rows)
        gone[size_t(row)] = 1;
    // The selection and the scroll position must be read before the model is reset, which clears
    // the selection.
    std::vector<char> wasSelected(size_t(count), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            wasSelected[size_t(r)] = 1;
    const int scroll = ScrollPosition();
    std::vector<char> keptSelected;
    keptSelected.reserve(size_t(count) - rows.size());
    // Carries the selection over to the new row numbers. With five rows, 1 and 3 gone and 2 and 3
    // selected, the flags become 0, 1, 0: old row 2 is now row 1.
    for (int r = 0; r < count; ++r)
        if (!gone[size_t(r)])
            keptSelected.push_back(wasSelected[size_t(r)]);
    model_->keepRows(gone, qsizetype(keptSelected.size()));
    applyColumnLayout();

    QItemSelection selection;
    const int last = model_->columns() - 1;
    // Neighbouring selected rows are joined into one range, so flags 1, 1, 0, 1 give the ranges 0
    // to 1 and 3 to 3. Large selections are thus restored with few ranges.
    for (int r = 0; r < int(keptSelected.size());) {
        if (!keptSelected[size_t(r)]) {
            ++r;
            continue;
        }
        int end = r;
        while (end + 1 < int(keptSelected.size()) && keptSelected[size_t(end + 1)])
            ++end;
        selection.select(model_->index(r, 0), model_->index(end, last));
        r = end + 1;
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::Select);
    // Comes last, as it lays out the remaining rows and limits the old position to the shorter
    // list.
    setScrollPosition(scroll);
}

void ListBox::DeleteAllRows() {
    model_->replace({}, {});
    applyColumnLayout();
}

void ListBox::setRows(const std::vector<ListRow>& rows) {
    std::vector<QStringList> columns(static_cast<size_t>(ColumnCount()));
    std::vector<RowPicture> pictures;
    pictures.reserve(rows.size());
    for (QStringList& column : columns)
        column.reserve(qsizetype(rows.size()));
    for (const ListRow& row : rows) {
        // Turns the row into one entry per column. With three columns a row of "a" and "b" gets an
        // empty third cell; cells beyond the last column are dropped.
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c].append(row.cells.value(qsizetype(c)));
        pictures.push_back(row.picture);
    }
    setRows(std::move(columns), std::move(pictures));
}

void ListBox::setRows(std::vector<QStringList> columns, std::vector<RowPicture> pictures) {
    model_->replace(std::move(columns), std::move(pictures));
    applyColumnLayout();
}

QString ListBox::Cell(int row, int column) const {
    // Called for its bounds checks; the index it returns is not needed.
    checkedIndex(row, column);
    return model_->cellText(row, column);
}

void ListBox::setColumnSource(int column, std::function<QString(int row)> text) {
    readColumn(column, model_->sourceColumn, model_->source, std::move(text));
}

void ListBox::setOwnedColumn(int column, std::function<QString(int row)> text) {
    readColumn(column, model_->ownedColumn, model_->owned, std::move(text));
}

// Serves both kinds of read column: the two references are the model's fields for the kind, so
// each kind has one column at a time. They are set before the signal, since whoever hears it may
// read the cells at once.
void ListBox::readColumn(int column, int& readColumn, std::function<QString(int)>& reader,
                         std::function<QString(int)> text) {
    if (column < 0 || column >= model_->columns())
        throw OutOfBoundsException("list column out of bounds");
    readColumn = column;
    reader = std::move(text);
    if (ListCount() > 0)
        emit model_->dataChanged(model_->index(0, column), model_->index(ListCount() - 1, column),
                                 {Qt::DisplayRole});
}

void ListBox::KeepColumnSourceTexts() {
    model_->keepSourceTexts();
}

bool ListBox::HasColumnSource() const {
    return model_->sourceColumn >= 0;
}

void ListBox::setCell(int row, int column, const QString& text) {
    checkedIndex(row, column);
    model_->setCell(row, column, text);
    model_->cellChanged(row, column, Qt::DisplayRole);
}

// Stores the text at once but tells the view nothing; showQuietChanges does that later for all
// such cells together.
void ListBox::setCellQuietly(int row, int column, const QString& text) {
    checkedIndex(row, column);
    model_->setCell(row, column, text);
    if (quiet_.firstRow < 0) {
        quiet_ = {row, row, column, column};
        return;
    }
    // Only one enclosing rectangle is kept. Changes at row 2, column 1 and at row 9, column 3 give
    // rows 2 to 9 and columns 1 to 3, with the unchanged cells between them repainted too.
    quiet_.firstRow = std::min(quiet_.firstRow, row);
    quiet_.lastRow = std::max(quiet_.lastRow, row);
    quiet_.firstColumn = std::min(quiet_.firstColumn, column);
    quiet_.lastColumn = std::max(quiet_.lastColumn, column);
}

void ListBox::showQuietChanges() {
    // Emptied before the signal goes out, so that quiet changes made by whoever hears it start a
    // new rectangle and are not lost.
    const QuietCells cells = std::exchange(quiet_, QuietCells());
    // Rows removed since are no longer there to repaint.
    const int lastRow = std::min(cells.lastRow, ListCount() - 1);
    const int lastColumn = std::min(cells.lastColumn, ColumnCount() - 1);
    // A negative first row means that nothing was noted. The other tests catch a rectangle that
    // lies wholly beyond the rows or columns left.
    if (cells.firstRow < 0 || cells.firstRow > lastRow || cells.firstColumn > lastColumn)
        return;
    emit model_->dataChanged(model_->index(cells.firstRow, cells.firstColumn),
                             model_->index(lastRow, lastColumn), {Qt::DisplayRole});
}

RowPicture ListBox::Picture(int row) const {
    checkRow(row);
    return model_->pictures[size_t(row)];
}

// The topmost selected row, or -1 for none. The selection's ranges come in no set order, so all
// are compared.
int ListBox::ListIndex() const {
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

// Makes the row the only selected one and also the current one; -1 clears the selection instead of
// counting as out of bounds.
void ListBox::setListIndex(int row) {
    if (row == -1) {
        clearSelection();
        return;
    }
    checkRow(row);
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
}

void ListBox::setSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
    // Changing the mode leaves an existing selection alone, so it is reduced here to its topmost
    // row: of 3, 5 and 8 only 3 stays.
    if (single && SelectedRows().size() > 1)
        setListIndex(ListIndex());
}

bool ListBox::SingleSelection() const {
    return selectionMode() == QAbstractItemView::SingleSelection;
}

bool ListBox::Selected(int row) const {
    checkRow(row);
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setSelected(int row, bool selected) {
    checkRow(row);
    // The selection model does not know the view's mode and would add the row to the one already
    // selected; setListIndex clears that one first.
    if (selected && SingleSelection()) {
        setListIndex(row);
        return;
    }
    const auto command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selectionModel()->select(model_->index(row, 0), command | QItemSelectionModel::Rows);
}

// In ascending order and without duplicates, whatever order the rows were selected in.
std::vector<int> ListBox::SelectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ListBox::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row) {
    // The scroll range follows the rows only once the view has laid them out.
    executeDelayedItemsLayout();
    QScrollBar* bar = verticalScrollBar();
    // A row beyond the range is limited to its nearest end and is no error.
    bar->setValue(std::clamp(row, bar->minimum(), bar->maximum()));
}

int ListBox::RowFromXY(int x, int y) const {
    // The point is in the list's coordinates, but indexAt expects the viewport's, which starts
    // below the headings: with the viewport 24 down, y 30 becomes 6. A point on no row gives -1.
    const QModelIndex at = indexAt(viewport()->mapFrom(this, QPoint(x, y)));
    return at.isValid() ? at.row() : -1;
}

int ListBox::ColumnFromXY(int x, int y) const {
    const QPoint inViewport = viewport()->mapFrom(this, QPoint(x, y));
    // Points above the viewport, such as on the headings, belong to no column. Below the last row
    // the column is still found, since only the header is asked, unlike in RowFromXY.
    if (inViewport.y() < 0)
        return -1;
    return header()->logicalIndexAt(inViewport.x());
}

QPixmap ListBox::pictureFor(RowPicture picture) {
    // Each picture is drawn at its first use and then shared by all lists.
    static std::array<QPixmap, 2> pictures;
    if (picture == RowPicture::None)
        return {};
    QPixmap& cached = pictures[picture == RowPicture::Folder ? 0 : 1];
    if (cached.isNull())
        cached = picture == RowPicture::Folder ? DrawnFolderPicture() : DrawnDocumentPicture();
    return cached;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    rememberEvent(at, event->modifiers());
    // MouseDown gets the position in the list's coordinates. If it takes the press, neither
    // CellClick nor the view sees it and the selection stays as it is.
    if (MouseDown && GuardedBool(handlerName(*this, "MouseDown"), [&] {
            return MouseDown(eventPosition_.x(), eventPosition_.y());
        })) {
        event->accept();
        return;
    }
    // Looked up only after MouseDown has run, as that handler may have changed the rows.
    const QModelIndex cell = indexAt(at);
    if (cell.isValid() && CellClick) {
        const QRect rect = visualRect(cell);
        const bool handled = GuardedBool(handlerName(*this, "CellClick"), [&] {
            // The position is passed from the cell's own corner: a press at x 57 in a cell that
            // starts at 50 gives 7.
            return CellClick(cell.row(), cell.column(), at.x() - rect.x(), at.y() - rect.y());
        });
        if (handled) {
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    rememberEvent(event->position().toPoint(), event->modifiers());
    // The view handles the double click first, so the handler finds the selection already up to
    // date.
    QTreeView::mouseDoubleClickEvent(event);
    if (DoubleClick)
        Guarded(handlerName(*this, "DoubleClick"), [&] { DoubleClick(); });
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    eventModifiers_ = event->modifiers();
    if (KeyDown) {
        // A handler that takes the key keeps it from the view, so an arrow key it takes does not
        // move the selection.
        const QString key = Keyboard::KeyText(*event);
        if (GuardedBool(handlerName(*this, "KeyDown"), [&] { return KeyDown(key); })) {
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void ListBox::keyReleaseEvent(QKeyEvent* event) {
    eventModifiers_ = event->modifiers();
    // A key held down may send repeated releases; KeyUp runs only for the real one. The view gets
    // the release either way.
    if (!event->isAutoRepeat() && KeyUp) {
        const QString key = Keyboard::KeyText(*event);
        Guarded(handlerName(*this, "KeyUp"), [&] { KeyUp(key); });
    }
    QTreeView::keyReleaseEvent(event);
}

void ListBox::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // The mark shows only once the focus in this window has been moved by keyboard, not after
    // mouse clicks alone. It is drawn after the rows, which would otherwise cover it.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QStyleOptionFocusRect mark;
    mark.initFrom(this);
    mark.rect = viewport()->rect();
    mark.backgroundColor = palette().color(QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    viewport()->update();
    // Queued, so that the row is told after the focus change has been dealt with; by then the
    // focus may have moved on, which tellCurrentRow checks.
    QMetaObject::invokeMethod(this, &ListBox::tellCurrentRow, Qt::QueuedConnection);
}

// Brings the current row into line with the selection and lets a screen reader hear it when the
// list gets the focus. With no row chosen there is no current row; a current row outside the
// selection moves to the topmost chosen one; one already in the selection is told by hand.
void ListBox::tellCurrentRow() {
    if (!hasFocus())
        return;
    const int chosen = ListIndex();
    const QModelIndex current = currentIndex();
    if (chosen < 0) {
        // No row is chosen: the list stands on none, and its first arrow
        // key moves onto the first row and tells it. Set through the view,
        // which then no longer stands on the first row by itself.
        if (current.isValid())
            setCurrentIndex(QModelIndex());
        return;
    }
    // NoUpdate moves the current row without touching the selection, so several chosen rows all
    // stay chosen.
    if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        // Made to stand on the chosen row, the view tells it.
        selectionModel()->setCurrentIndex(model_->index(chosen, 0), QItemSelectionModel::NoUpdate);
        return;
    }
    // The current row is right already, so nothing changes and the view would tell nothing; the
    // focus event is sent from here, if anyone listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(current.row(), current.column()) : nullptr;
    if (!cell)
        return;
    // The event names the list and, as its child, the index of the cell, so that the cell and not
    // the whole list is announced.
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(list->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    // The focus mark covers the edge of the whole viewport, so all of it is repainted to take the
    // mark away.
    viewport()->update();
}

QModelIndex ListBox::checkedIndex(int row, int column) const {
    checkRow(row);
    if (column < 0 || column >= model_->columns())
        throw OutOfBoundsException("list column out of bounds");
    return model_->index(row, column);
}

void ListBox::checkRow(int row) const {
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("list row out of bounds");
}

void ListBox::rememberEvent(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers) {
    // Kept in the list's coordinates, the ones RowFromXY and ColumnFromXY take, while mouse events
    // arrive in the viewport's.
    eventPosition_ = viewport()->mapTo(this, viewportPos);
    eventModifiers_ = modifiers;
}

} // namespace fw
