#include "mainwindow/finderevents.h"

namespace FinderEvents {

namespace {

const QString CellClickFailure = QStringLiteral(
    "Can't open folder 'MainWin.DefaultTargetFolder. 'As the AppleEvent sent to the Finder "
    "failed for some unknown reason.'");

QString doubleClickFailure(const QString& sourcePath) {
    return QStringLiteral("Can't open file/folder '") + sourcePath +
           QStringLiteral("' as the AppleEvent sent to the Finder failed for some unknown "
                          "reason'");
}

// The row's journal path, when the last job left one.
std::optional<QString> journalPath(const UndoJournal& journal, int row) {
    const QString path = journal.UndoPfadArray(row);
    if (path.isEmpty() || path == UndoJournal::UndoSkipMarker)
        return std::nullopt;
    return path;
}

std::optional<OpenRequest> existing(OpenRequest request) {
    if (!fw::FolderItem(request.item).exists())
        return std::nullopt;
    return request;
}

} // namespace

std::optional<OpenRequest> cellClickRequest(const FileBatch& batch, const UndoJournal& journal,
                                            int row, int column) {
    if (row < 0 || row >= batch.count())
        return std::nullopt;
    const fw::FolderItem source(batch.DateiPfadListeArray(row));
    // The source is shown in its folder only while it is there: after a job
    // that renamed or moved it, its old path names nothing.
    const OpenRequest sourceFolder{source.parent().path(),
                                   source.exists() ? source.path() : QString(), CellClickFailure};
    const bool journalEmpty = journal.isEmpty();
    if (column == 1 || journalEmpty)
        return existing(sourceFolder);
    if (column != 2)
        return std::nullopt;
    if (const std::optional<QString> renamed = journalPath(journal, row))
        return existing({*renamed, QString(), CellClickFailure});
    return existing(sourceFolder);
}

std::optional<OpenRequest> doubleClickRequest(const FileBatch& batch, const UndoJournal& journal,
                                              int row, int column, bool commandDown) {
    if (commandDown || row < 0 || row >= batch.count())
        return std::nullopt;
    const QString source = batch.DateiPfadListeArray(row);
    const OpenRequest sourceItem{source, QString(), doubleClickFailure(source)};
    if (column == 1 || journal.isEmpty())
        return sourceItem;
    if (column != 2)
        return std::nullopt;
    if (const std::optional<QString> renamed = journalPath(journal, row))
        return OpenRequest{*renamed, QString(), doubleClickFailure(source)};
    return sourceItem;
}

fw::Result UpdateFolder(const fw::FolderItem&) {
    return fw::Result::success();
}

} // namespace FinderEvents
