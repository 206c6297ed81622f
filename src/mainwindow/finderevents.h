#pragma once

#include "mainwindow/filebatch.h"
#include "renamejob/undojournal.h"

#include "files/folderitem.h"
#include "files/result.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the file list's clicks ask the file manager to open, and the folder
// refresh. Column 0 is the picture, 1 "Source file Name", 2 "New file Name".
// The undo journal's paths (its UndoPfadArray) name the items as the last
// job left them; a row the job never reached, or gave up, has none, and its
// clicks fall back to the row's source item.
namespace FinderEvents {

struct OpenRequest {
    QString item;        // the item or folder to open
    QString revealed;    // when item is the folder of a source item still there: that item
    QString failureText; // the message when the file manager cannot be asked
};

// Command-Shift click on a cell: the folder holding the row's source item
// (column 1, or any column while the journal is empty), or the renamed item
// itself (column 2 after a job). Nothing for column 0 after a job, for a row
// outside the batch, or for an item that does not exist.
std::optional<OpenRequest> cellClickRequest(const FileBatch& batch, const UndoJournal& journal,
                                            int row, int column);

// What such a click names, taken from the list and the journal; its request
// is made from it where the items may be looked at, a thread of its own
// included.
struct CellClick {
    QString source;
    // The renamed item, where column 2 after a job names one.
    std::optional<QString> renamed;
};
std::optional<CellClick> cellClickOf(const FileBatch& batch, const UndoJournal& journal, int row,
                                     int column);
std::optional<OpenRequest> cellClickRequest(const CellClick& click);

// Double click on the selected row: the row's source item (column 1, or any
// column while the journal is empty), or the renamed item (column 2 after a
// job). Nothing with Command held, for column 0 or no column after a job,
// or for a row outside the batch. There is no existence test: a failed
// request shows its message.
std::optional<OpenRequest> doubleClickRequest(const FileBatch& batch, const UndoJournal& journal,
                                              int row, int column, bool commandDown);

// File managers watch their folders themselves: there is nothing to ask,
// and the refresh always succeeds.
fw::Result UpdateFolder(const fw::FolderItem& item);

} // namespace FinderEvents
