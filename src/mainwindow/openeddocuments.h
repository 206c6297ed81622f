#pragma once

#include "files/mounttable.h"

#include <QString>
#include <QStringList>

#include <optional>

// Documents opened on the application: the paths of the command line at
// start and of a second launch that hands its paths to the running program.
namespace OpenedDocuments {

// Takes the paths in the order given into the application's two lists,
// each at index 0, so the lists hold them newest first, each as the item it
// names (itemPath). A path that names no existing item is skipped, so it can
// neither fail the intake nor wait in the lists for a later one. Returns the
// number taken, which counts as documents received.
int receive(const QStringList& paths, const QString& workingDirectory, QStringList& DropItemPfad,
            QStringList& DropItemName);

// Whether a path given lies, as its text reads from workingDirectory, on a
// volume that may stop answering (see FolderWalk::mayStopAnswering): its
// look-up is then made where a call that waits holds no window back.
bool mayWaitOnAVolume(const QStringList& paths, const QString& workingDirectory);
// The same of one path, by a table of mounts read before.
bool mayWaitOnAVolume(const fw::MountTable& mounts, const QString& path,
                      const QString& workingDirectory);

// The item a path as given names, found as the kernel finds it: a relative
// path counts from workingDirectory, the folder the launch was made in, and
// "." and ".." go where the folders on the way lead, links among them; the
// last name is the item itself, a link included. Nothing when a folder on the
// way cannot be looked up.
std::optional<QString> itemPath(const QString& given, const QString& workingDirectory);

} // namespace OpenedDocuments
