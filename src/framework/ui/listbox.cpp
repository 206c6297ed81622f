#include "framework/ui/listbox.h"

#include "framework/core/errors.h"
#include "framework/core/filenames.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/keyboard.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

namespace fw {

// The cells live column by column, so a whole column can be handed over as
// one shared list; every change tells the view exactly what changed, and
// bulk changes are one reset, so the view never does per-row work the
// caller did not ask for.
class ListBoxModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // One list per column. A column may end before the last row: the cells
    // below its end read empty, so empty columns cost nothing.
    std::vector<QStringList> cells{QStringList()};
    std::vector<RowPicture> pictures; // one per row
    QStringList headings;
    std::vector<Qt::Alignment> alignments{Qt::AlignLeft};
    int pictureColumn = 0;
    // The column whose empty cells are read from `source`, or -1.
    int sourceColumn = -1;
    std::function<QString(int)> source;

    QString cellText(int row, int column) const {
        QString text = cells[size_t(column)].value(row);
        if (text.isEmpty() && column == sourceColumn)
            return source(row);
        return text;
    }

    // The source answers for the rows as they are: before rows move, what it
    // shows is written into the cells, and it is forgotten.
    void keepSourceTexts() {
        if (sourceColumn < 0)
            return;
        QStringList& column = cells[size_t(sourceColumn)];
        for (int row = 0; row < rows(); ++row) {
            if (!column.value(row).isEmpty())
                continue;
            QString text = source(row);
            if (text.isEmpty())
                continue;
            if (column.size() <= row)
                column.resize(row + 1);
            column[row] = std::move(text);
        }
        forgetSource();
    }
    void forgetSource() {
        sourceColumn = -1;
        source = nullptr;
    }

    int rows() const { return int(pictures.size()); }
    int columns() const { return int(cells.size()); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columns();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // Rows are file names, and a name need not be UTF-8.
            return shownName(cellText(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignments[size_t(index.column())] | Qt::AlignVCenter);
        case Qt::DecorationRole: {
            const RowPicture picture = pictures[size_t(index.row())];
            if (index.column() == pictureColumn && picture != RowPicture::None)
                return ListBox::pictureFor(picture);
            return {};
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    void setColumns(int n) {
        n = std::max(1, n);
        if (n == columns())
            return;
        keepSourceTexts();
        beginResetModel();
        cells.resize(size_t(n));
        alignments.resize(size_t(n), Qt::AlignLeft);
        endResetModel();
    }

    // Pictures missing at the end are None.
    void replace(std::vector<QStringList> columnCells, std::vector<RowPicture> rowPictures) {
        columnCells.resize(cells.size());
        qsizetype count = qsizetype(rowPictures.size());
        for (const QStringList& column : columnCells)
            count = std::max(count, column.size());
        rowPictures.resize(size_t(count), RowPicture::None);
        forgetSource();
        beginResetModel();
        cells = std::move(columnCells);
        pictures = std::move(rowPictures);
        endResetModel();
    }

    void insertRow(int at, const ListRow& row) {
        keepSourceTexts();
        beginInsertRows({}, at, at);
        for (size_t c = 0; c < cells.size(); ++c) {
            QStringList& column = cells[c];
            const QString text = row.cells.value(qsizetype(c));
            if (column.size() >= at) {
                column.insert(at, text);
            } else if (!text.isEmpty()) {
                column.resize(at);
                column.append(text);
            }
        }
        pictures.insert(pictures.begin() + at, row.picture);
        endInsertRows();
    }

    void removeRun(int first, int last) {
        keepSourceTexts();
        beginRemoveRows({}, first, last);
        for (QStringList& column : cells)
            if (column.size() > first)
                column.remove(first, std::min<qsizetype>(last + 1, column.size()) - first);
        pictures.erase(pictures.begin() + first, pictures.begin() + last + 1);
        endRemoveRows();
    }

    // Everything but the rows marked gone, in one pass per column.
    void keepRows(const std::vector<char>& gone, qsizetype keptCount) {
        keepSourceTexts();
        std::vector<QStringList> keptCells(cells.size());
        std::vector<RowPicture> keptPictures;
        keptPictures.reserve(size_t(keptCount));
        for (size_t c = 0; c < cells.size(); ++c) {
            // Read through const: a column shared with the caller stays shared.
            const QStringList& column = cells[c];
            keptCells[c].reserve(std::min(keptCount, column.size()));
            for (qsizetype r = 0; r < column.size(); ++r)
                if (!gone[size_t(r)])
                    keptCells[c].append(column[r]);
        }
        for (size_t r = 0; r < pictures.size(); ++r)
            if (!gone[r])
                keptPictures.push_back(pictures[r]);
        beginResetModel();
        cells = std::move(keptCells);
        pictures = std::move(keptPictures);
        endResetModel();
    }

    void setCell(int row, int column, const QString& text) {
        QStringList& list = cells[size_t(column)];
        // Cells past a column's end read empty already.
        if (text.isEmpty() && list.size() <= row)
            return;
        if (list.size() <= row)
            list.resize(row + 1);
        list[row] = text;
    }

    void cellChanged(int row, int column, int role) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {role});
    }
};

namespace {

// Where a list handler's error is reported: the list's name and the event.
QString handlerName(const QObject& list, const char* event) {
    return list.objectName() + u'.' + QLatin1String(event);
}

QPixmap drawFolder() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(52, 96, 160);
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(96, 146, 214));
    QPainterPath tab;
    tab.moveTo(1.5, 4.5);
    tab.lineTo(1.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(8.0, 4.5);
    tab.closeSubpath();
    p.drawPath(tab);
    p.setBrush(QColor(132, 178, 236));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.2, 1.2);
    p.setPen(QPen(QColor(196, 221, 250), 1));
    p.drawLine(QPointF(2.5, 5.8), QPointF(13.5, 5.8));
    return QPixmap::fromImage(image);
}

QPixmap drawDocument() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(110, 110, 110);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(12.5, 4.5);
    p.setBrush(QColor(224, 224, 224));
    p.drawPath(fold);
    p.setPen(QPen(QColor(170, 178, 190), 1));
    for (double y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
    return QPixmap::fromImage(image);
}

} // namespace

// Paints a cell: first the window's background handler, then the item as the
// style draws it, then the row picture centred in its cell.
class ListBoxDelegate final : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The list shows no focus ring, neither around itself nor its rows.
        opt.state &= ~QStyle::State_HasFocus;
        if (paintBackground(*painter, opt.rect, index))
            opt.state &= ~QStyle::State_Selected;
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (!picture.isNull()) {
            const QSize size = picture.deviceIndependentSize().toSize();
            const QRect target =
                QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
            painter->drawPixmap(target, picture);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), list_.DefaultRowHeight()};
    }

private:
    bool paintBackground(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
        if (!list_.CellBackgroundPaint)
            return false;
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
    setModel(model_);
    setItemDelegate(new ListBoxDelegate(*this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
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
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QHeaderView* head = header();
    head->setSectionsMovable(false);
    head->setSectionsClickable(false);
    head->setSortIndicatorShown(false);
    head->setStretchLastSection(false);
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

QString ListBox::Heading(int column) const {
    return model_->headings.value(column);
}

void ListBox::setColumnWidths(const std::vector<int>& widths) {
    widths_ = widths;
    applyColumnLayout();
}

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
    if (column < 0 || column >= model_->columns())
        throw OutOfBoundsException("list column out of bounds");
    model_->alignments[size_t(column)] = alignment;
    if (ListCount() > 0)
        emit model_->dataChanged(model_->index(0, column), model_->index(ListCount() - 1, column),
                                 {Qt::TextAlignmentRole});
}

void ListBox::setPictureColumn(int column) {
    model_->pictureColumn = column;
    viewport()->update();
}

void ListBox::setDefaultRowHeight(int pixels) {
    rowHeight_ = std::max(1, pixels);
    scheduleDelayedItemsLayout();
}

void ListBox::applyColumnLayout() {
    // A model reset can hand the header fresh sections; the widths are ours.
    const int n = std::min(int(widths_.size()), model_->columns());
    for (int c = 0; c < n; ++c) {
        const int width = widths_[size_t(c)];
        if (width == RestOfWidth) {
            header()->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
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
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("list row out of bounds");
    model_->insertRow(row, ListRow{cells, picture});
}

void ListBox::RemoveRow(int row) {
    checkRow(row);
    model_->removeRun(row, row);
}

void ListBox::RemoveRows(std::vector<int> rows) {
    for (int row : rows)
        checkRow(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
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
    std::vector<char> wasSelected(size_t(count), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            wasSelected[size_t(r)] = 1;
    const int scroll = ScrollPosition();
    std::vector<char> keptSelected;
    keptSelected.reserve(size_t(count) - rows.size());
    for (int r = 0; r < count; ++r)
        if (!gone[size_t(r)])
            keptSelected.push_back(wasSelected[size_t(r)]);
    model_->keepRows(gone, qsizetype(keptSelected.size()));
    applyColumnLayout();

    QItemSelection selection;
    const int last = model_->columns() - 1;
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
    checkedIndex(row, column);
    return model_->cellText(row, column);
}

void ListBox::setColumnSource(int column, std::function<QString(int row)> text) {
    if (column < 0 || column >= model_->columns())
        throw OutOfBoundsException("list column out of bounds");
    model_->sourceColumn = column;
    model_->source = std::move(text);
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

void ListBox::setCellQuietly(int row, int column, const QString& text) {
    checkedIndex(row, column);
    model_->setCell(row, column, text);
    if (quiet_.firstRow < 0) {
        quiet_ = {row, row, column, column};
        return;
    }
    quiet_.firstRow = std::min(quiet_.firstRow, row);
    quiet_.lastRow = std::max(quiet_.lastRow, row);
    quiet_.firstColumn = std::min(quiet_.firstColumn, column);
    quiet_.lastColumn = std::max(quiet_.lastColumn, column);
}

void ListBox::showQuietChanges() {
    const QuietCells cells = std::exchange(quiet_, QuietCells());
    // Rows removed since are no longer there to repaint.
    const int lastRow = std::min(cells.lastRow, ListCount() - 1);
    const int lastColumn = std::min(cells.lastColumn, ColumnCount() - 1);
    if (cells.firstRow < 0 || cells.firstRow > lastRow || cells.firstColumn > lastColumn)
        return;
    emit model_->dataChanged(model_->index(cells.firstRow, cells.firstColumn),
                             model_->index(lastRow, lastColumn), {Qt::DisplayRole});
}

RowPicture ListBox::Picture(int row) const {
    checkRow(row);
    return model_->pictures[size_t(row)];
}

int ListBox::ListIndex() const {
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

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
    if (selected && SingleSelection()) {
        setListIndex(row);
        return;
    }
    const auto command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selectionModel()->select(model_->index(row, 0), command | QItemSelectionModel::Rows);
}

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
    bar->setValue(std::clamp(row, bar->minimum(), bar->maximum()));
}

int ListBox::RowFromXY(int x, int y) const {
    const QModelIndex at = indexAt(viewport()->mapFrom(this, QPoint(x, y)));
    return at.isValid() ? at.row() : -1;
}

int ListBox::ColumnFromXY(int x, int y) const {
    const QPoint inViewport = viewport()->mapFrom(this, QPoint(x, y));
    if (inViewport.y() < 0)
        return -1;
    return header()->logicalIndexAt(inViewport.x());
}

QPixmap ListBox::pictureFor(RowPicture picture) {
    static std::array<QPixmap, 2> pictures;
    if (picture == RowPicture::None)
        return {};
    QPixmap& cached = pictures[picture == RowPicture::Folder ? 0 : 1];
    if (cached.isNull())
        cached = picture == RowPicture::Folder ? drawFolder() : drawDocument();
    return cached;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    rememberEvent(at, event->modifiers());
    if (MouseDown && GuardedBool(handlerName(*this, "MouseDown"), [&] {
            return MouseDown(eventPosition_.x(), eventPosition_.y());
        })) {
        event->accept();
        return;
    }
    const QModelIndex cell = indexAt(at);
    if (cell.isValid() && CellClick) {
        const QRect rect = visualRect(cell);
        const bool handled = GuardedBool(handlerName(*this, "CellClick"), [&] {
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
    QTreeView::mouseDoubleClickEvent(event);
    if (DoubleClick)
        Guarded(handlerName(*this, "DoubleClick"), [&] { DoubleClick(); });
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    eventModifiers_ = event->modifiers();
    if (KeyDown) {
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
    if (!event->isAutoRepeat() && KeyUp) {
        const QString key = Keyboard::KeyText(*event);
        Guarded(handlerName(*this, "KeyUp"), [&] { KeyUp(key); });
    }
    QTreeView::keyReleaseEvent(event);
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
    eventPosition_ = viewport()->mapTo(this, viewportPos);
    eventModifiers_ = modifiers;
}

} // namespace fw
