/*
 * Turns a click on a cell of the file list into an OpenRequest, or into nothing. A Command-Shift
 * click takes two stages: cellClickOf copies the row's paths out of the batch and the journal,
 * then cellClickRequest works from that copy alone and asks the file system about it. A double
 * click is resolved in one go by the same column rules, without a look at the disk.
 */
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
    // The marker sits where a path would, so letting it through would make it the item to open.
    if (path.isEmpty() || path == UndoJournal::UndoSkipMarker)
        return std::nullopt;
    return path;
}

// Tests only request.item, which for a source click is the parent folder: a vanished source still
// gives its folder.
std::optional<OpenRequest> existing(OpenRequest request) {
    if (!fw::FolderItem(request.item).exists())
        return std::nullopt;
    return request;
}

} // namespace

std::optional<OpenRequest> cellClickRequest(const FileBatch& batch, const UndoJournal& journal,
                                            int row, int column) {
    const std::optional<CellClick> click = cellClickOf(batch, journal, row, column);
    return click ? cellClickRequest(*click) : std::nullopt;
}

std::optional<CellClick> cellClickOf(const FileBatch& batch, const UndoJournal& journal, int row,
                                     int column) {
    // Must precede the path lookup, which takes row as an index: with 3 rows, -1 and 3 stop here.
    if (row < 0 || row >= batch.count())
        return std::nullopt;
    CellClick click{batch.DateiPfadListeArray(row)};
    if (column == 1 || journal.isEmpty())
        return click;
    if (column != 2)
        return std::nullopt;
    // With no usable journal path, renamed stays unset and the click resolves as column 1 does.
    click.renamed = journalPath(journal, row);
    return click;
}

std::optional<OpenRequest> cellClickRequest(const CellClick& click) {
    if (click.renamed)
        return existing({*click.renamed, QString(), CellClickFailure});
    const fw::FolderItem source(click.source);
    // The source is shown in its folder only while it is there: after a job
    // that renamed or moved it, its old path names nothing.
    return existing(
        {source.parent().path(), source.exists() ? source.path() : QString(), CellClickFailure});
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
    // The journal is asked only here, after a job and for column 2.
    if (const std::optional<QString> renamed = journalPath(journal, row))
        return OpenRequest{*renamed, QString(), doubleClickFailure(source)};
    return sourceItem;
}

fw::Result UpdateFolder(const fw::FolderItem&) {
    return fw::Result::success();
}

} // namespace FinderEvents
