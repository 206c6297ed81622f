#pragma once

#include "framework/core/errors.h"
#include "framework/ui/listbox.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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
    // The column whose empty cells its owner answers for, row for row as the
    // rows stand, or -1.
    int ownedColumn = -1;
    std::function<QString(int)> owned;

    QString cellText(int row, int column) const {
        QString text = cells[size_t(column)].value(row);
        if (text.isEmpty() && column == sourceColumn)
            return source(row);
        if (text.isEmpty() && column == ownedColumn)
            return owned(row);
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
    void forgetOwner() {
        ownedColumn = -1;
        owned = nullptr;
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
        if (ownedColumn >= n)
            forgetOwner();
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
        forgetOwner();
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

} // namespace fw
