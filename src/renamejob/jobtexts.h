#pragma once

#include <QString>

// The rename job's and Undo's own texts, exactly as the program shows them.
namespace JobTexts {

inline const QString EOL = QStringLiteral("\n");

// The job monitor's text while nothing waits, also after row removal empties
// the batch.
inline const QString Ready = QStringLiteral("R e a d y");
inline const QString RenamingFailed = QStringLiteral("Renaming failed.");
// A row whose file would not take the job's date is not renamed.
inline const QString DateNotSet = QStringLiteral("Renaming failed: the date could not be set.");

inline QString Progress(qint64 row, qint64 rows) {
    return QStringLiteral("File ") + QString::number(row) + QStringLiteral(" of ") +
           QString::number(rows);
}

inline const QString StopQuestion =
    QStringLiteral("Do you want to continue with the Resizing process?") + EOL + EOL +
    QStringLiteral("Click ''Yes'' to continue or ''No'' to cancel the process!");

inline const QString FolderDialogAction = QStringLiteral("Select");
inline const QString FolderDialogTitle = QStringLiteral("Folder Selection");
inline const QString FolderDialogPrompt =
    QStringLiteral("Please select a folder, to put the new images into.");

inline const QString ReplaceYes = QStringLiteral("Yes");
inline const QString ReplaceAll = QStringLiteral("Replace all");
inline QString ReplaceMessage(const QString& NewName) {
    return QStringLiteral("The file ''") + NewName +
           QStringLiteral("'' still exists in the folder. Do you want to replace this file?");
}
inline const QString ReplaceExplanation =
    QStringLiteral("Click ''Yes'' to replace the file. If you want to replace the next files "
                   "too, press the button ''Replace all''.");

inline const QString RandomGivenUp =
    QStringLiteral("All random combinations exist already.") + EOL + EOL +
    QStringLiteral("Please use an extended range in the random menu.");

inline const QString DestinationMissing =
    QStringLiteral("The \"Destination Folder\" does not exist.") + EOL + EOL + EOL +
    QStringLiteral("Please choose in Preferences Window a \"Default Folder\" and try it again!");

inline const QString CopyRemoved = QStringLiteral("Copy of the file has been removed.");
inline const QString MovedBack = QStringLiteral("The file has been moved back.");

// Texts for the failures of Undo and of the job, which are told rather than
// passed over.
inline const QString UndoFailed = QStringLiteral("Undo failed.");
// A row undone whose file would not take its old date back.
inline const QString OldDateNotSet = QStringLiteral("Undone, but the old date could not be set.");
inline QString UndoIncomplete(qint64 rows) {
    return QStringLiteral("%1 file(s) could not be given back their old names.").arg(rows) + EOL +
           EOL +
           QStringLiteral("Please look at the rows marked ''Undo failed.'' and try Undo again!");
}
inline QString UndoError(const QString& what) {
    return QStringLiteral("Undo stopped because of an error: ") + what + EOL + EOL +
           QStringLiteral("The rows marked ''Undo failed.'' keep their new names. Please check "
                          "the files in the list and try Undo again!");
}
inline QString JobError(const QString& what) {
    return QStringLiteral("The renaming stopped because of an error: ") + what + EOL + EOL +
           QStringLiteral("Please check the files in the list and try it again!");
}

// Hidden items that an interrupted run left in a folder (a copy cut short)
// and that a later job could not remove.
inline QString SweepUnfinished(const QString& folder, const QString& what) {
    return QStringLiteral("What an interrupted renaming left in the folder ''") + folder +
           QStringLiteral("'' could not all be removed: ") + what + EOL + EOL +
           QStringLiteral("Its hidden items stay there.");
}

// A file that an interrupted run had set aside under a hidden name, which a
// later job left hidden: another file holds data under its own name.
inline QString SetAsideKept(const QString& folder, const QString& hidden, const QString& name) {
    return QStringLiteral("A file that an interrupted renaming had set aside in the folder ''") +
           folder + QStringLiteral("'' stays hidden there as ''") + hidden +
           QStringLiteral("'': another file holds its name ''") + name + QStringLiteral("''.") +
           EOL + EOL +
           QStringLiteral("Nothing was replaced. Please look at both files and rename the hidden "
                          "one yourself!");
}

// A folder that another program held for itself while the job, or Undo,
// waited for it: nothing was placed in it.
inline QString FolderHeld(const QString& folder) {
    return QStringLiteral("The folder ''") + folder +
           QStringLiteral("'' is held by another program, so its files could not be renamed.") +
           EOL + EOL + QStringLiteral("Please try it again once that program has let it go!");
}

} // namespace JobTexts
