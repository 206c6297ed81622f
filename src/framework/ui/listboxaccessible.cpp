/*
 * Presents a ListBox to a screen reader through Qt's accessibility interfaces. A factory makes one
 * table object for a list, and that object makes cell and heading objects when they are asked for
 * and keeps them in cells_. All child numbers follow one scheme, the headings first and then the
 * cells row by row, so child, indexOfChild and cellAt have to agree on it. Rows, texts and
 * selection are not copied here but read from the list at each question. When the table model
 * changes, the kept cells are forgotten.
 */
#include "framework/ui/listboxaccessible.h"

#include "framework/ui/itemaccessible.h"
#include "framework/ui/listbox.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace fw {

namespace {

// The rows the list's children begin with: its headings' row, where shown.
// The view numbers the children it tells of alike: the headings first, then
// each row's cells in their columns' order.
int headingRows(const ListBox& list) {
    return list.isHeaderHidden() ? 0 : 1;
}

// A cell of a list, or a heading where its row is -1.
class ListCellAccessible : public ItemAccessible, public QAccessibleTableCellInterface {
public:
    ListCellAccessible(ListBox& list, int row, int column) : ItemAccessible(list, row, column) {}

    // A heading has no model index to test, so it counts as valid while the view exists, its
    // header shows and its column is still there.
    bool isValid() const override {
        if (!heading())
            return ItemAccessible::isValid();
        return list() && !list()->isHeaderHidden() && column() < list()->ColumnCount();
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        // A cell's text comes through the model's display role, so texts from a column's source or
        // owner are read out just as the view paints them.
        return heading() ? list()->Heading(column()) : index().data(Qt::DisplayRole).toString();
    }
    QRect rect() const override {
        if (!heading() || !isValid())
            return ItemAccessible::rect();
        const QHeaderView& head = *list()->header();
        // Section positions are relative to the header's own viewport and already include sideways
        // scrolling, so that viewport has to do the mapping to the screen.
        const QRect section(head.sectionViewportPosition(column()), 0, head.sectionSize(column()),
                            head.height());
        return {head.viewport()->mapToGlobal(section.topLeft()), section.size()};
    }
    QAccessible::Role role() const override {
        if (heading())
            return QAccessible::ColumnHeader;
        // Has to match ListBoxAccessible::role: a list of one column is a List of ListItems, a
        // wider one a Table of Cells.
        return list() && list()->ColumnCount() == 1 ? QAccessible::ListItem : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        if (!heading())
            return itemState();
        QAccessible::State state;
        state.invalid = !isValid();
        state.invisible = !list() || !list()->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must name the interface: it lies at another address than the object itself, and
        // a void pointer can't be adjusted afterwards. A heading gives null, so its row of -1 is
        // not offered as a table position.
        return type == QAccessible::TableCellInterface && !heading()
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // The validity test comes first because Selected throws for a row outside the list.
    bool isSelected() const override { return isValid() && list()->Selected(row()); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleTableInterface* table = parent() ? parent()->tableInterface() : nullptr;
        // The headings are the table's first children, so a heading's child number is simply its
        // column.
        QAccessibleInterface* head =
            table && list() && !list()->isHeaderHidden() ? parent()->child(column()) : nullptr;
        return head ? QList<QAccessibleInterface*>{head} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column(); }
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool heading() const { return row() < 0; }
    ListBox* list() const { return static_cast<ListBox*>(view()); }
};

// A list box as a screen reader finds it: a table of its rows, which the
// keyboard moves through a row at a time, headed by its headings where they
// show; not the tree the view it is built on would be, which a screen
// reader tells as one without saying the row it stands on.
class ListBoxAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListBoxAccessible(ListBox& list) : QAccessibleWidget(&list, QAccessible::Table) {}

    QAccessible::Role role() const override {
        return list().ColumnCount() == 1 ? QAccessible::List : QAccessible::Table;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = !list().SingleSelection();
        state.extSelectable = !list().SingleSelection();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override {
        // The headings count as one full row: 5 rows of 3 columns make (5 + 1) * 3 = 18 children
        // with headings, and 15 without.
        return (list().ListCount() + headingRows(list())) * list().ColumnCount();
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        const int columns = list().ColumnCount();
        // With 3 columns and headings shown, child 4 is row 4 / 3 - 1 = 0, column 4 % 3 = 1. Child
        // 2 gives row -1, column 2, which ListCellAccessible takes as a heading. With the headings
        // hidden nothing is subtracted, and child 4 is row 1, column 1.
        return cells_.get(index, [&] {
            return new ListCellAccessible(list(), index / columns - headingRows(list()),
                                          index % columns);
        });
    }
    // The reverse of child: row 0, column 1 under headings gives (0 + 1) * 3 + 1 = 4. Interfaces
    // of another kind, cells no longer valid and cells of another list give -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const ListCellAccessible*>(child);
        if (!cell || !cell->isValid() || cell->parent() != this)
            return -1;
        return (cell->row() + headingRows(list())) * list().ColumnCount() + cell->column();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point comes in screen coordinates, while indexAt expects those of the viewport.
        const QModelIndex at = list().indexAt(list().viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? cellAt(at.row(), at.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // The current cell is told as focused only while the list itself has the keyboard focus.
        const QModelIndex current = list().currentIndex();
        return list().hasFocus() && current.isValid() ? cellAt(current.row(), current.column())
                                                      : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The column needs its own test, which child can't make: in a list of 3 columns, column 3
        // of row 0 would otherwise name column 0 of row 1.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child((row + headingRows(list())) * columnCount() + column);
    }
    int columnCount() const override { return list().ColumnCount(); }
    int rowCount() const override { return list().ListCount(); }
    QString columnDescription(int column) const override { return list().Heading(column); }
    QString rowDescription(int) const override { return {}; }
    // Rows are chosen whole.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const int row : list().SelectedRows())
            for (int column = 0; column < columnCount(); ++column)
                cells << cellAt(row, column);
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(list().SelectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        const std::vector<int> rows = list().SelectedRows();
        return {rows.begin(), rows.end()};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        // Selected throws outside the rows, so such a row is answered here as not selected.
        return row >= 0 && row < rowCount() && list().Selected(row);
    }
    bool selectRow(int row) override { return choose(row, true); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return choose(row, false); }
    bool unselectColumn(int) override { return false; }
    // The cells handed out stand where they stood, and rows came or went
    // before them: each is read anew.
    void modelChange(QAccessibleTableModelChangeEvent*) override { cells_.forgetFrom(0); }

private:
    // The cast holds because the constructor accepts nothing but a ListBox.
    ListBox& list() const { return *static_cast<ListBox*>(widget()); }
    // Shared by selectRow and unselectRow. True means that the row exists and the request went to
    // the list, which applies its own rule for single selection.
    bool choose(int row, bool chosen) {
        if (row < 0 || row >= rowCount())
            return false;
        list().setSelected(row, chosen);
        return true;
    }

    // Mutable because Qt declares child const, yet asking for a child can add to the kept cells.
    mutable ItemIds cells_;
};

QAccessibleInterface* listBoxFactory(const QString& className, QObject* object) {
    auto* list = qobject_cast<ListBox*>(object);
    // Qt asks with the object's own class name first and then with those of its base classes. Only
    // the first is answered, for classes derived from ListBox too; null lets Qt go on to its other
    // factories.
    return list && className == QLatin1String(object->metaObject()->className())
               ? new ListBoxAccessible(*list)
               : nullptr;
}

} // namespace

void ReadListBoxesAsTables() {
    // The initialiser of a local static runs on the first call alone, so the factory is installed
    // once however many lists ask.
    static const bool installed = [] {
        QAccessible::installFactory(listBoxFactory);
        return true;
    }();
    (void)installed;
}

} // namespace fw
