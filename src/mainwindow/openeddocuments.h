#pragma once

#include <QString>
#include <QStringList>

// Documents opened on the application: the paths of the command line at
// start and of a second launch that hands its paths to the running program.
namespace OpenedDocuments {

// Takes the paths in the order given into the application's two lists,
// each at index 0, so the lists hold them newest first. A relative path
// counts from workingDirectory, the folder the launch was made in. A path
// that names no existing item is skipped, so it can neither fail the
// intake nor wait in the lists for a later one. Returns the number taken,
// which counts as documents received.
int receive(const QStringList& paths, const QString& workingDirectory, QStringList& DropItemPfad,
            QStringList& DropItemName);

// A path as given, made absolute against the working directory and cleaned
// of "." and ".." steps by its text alone (links are not resolved: they are
// items of their own).
QString absolutePath(const QString& given, const QString& workingDirectory);

} // namespace OpenedDocuments
