#pragma once

#include "files/result.h"

#include <QString>

namespace fw {

// The item a path given by the user names, found as the kernel finds it when
// that path is opened: a relative path counts from workingFolder, and the
// folders on the way, "." and ".." among them, are looked up in the file
// system after every link before them. Never by the text alone, where
// "link/.." would drop the link instead of leaving the folder it leads to.
// The last name is taken as itself, so a link named there stays the link;
// trailing slashes are dropped, and a last name of "." or ".." names the
// folder it leads to. The item found is an absolute path with no link, ".",
// ".." or double slash before its last name; it need not exist. Fails with
// the system's error text when a folder on the way is missing or no folder,
// or when the path is empty or relative without an absolute working folder.
Result lookUpItem(const QString& given, const QString& workingFolder, QString& item);

// The folder an absolute path leads to, every link on the way followed, the
// last one too: a link to a folder is that folder.
Result lookUpFolder(const QString& path, QString& folder);

} // namespace fw
