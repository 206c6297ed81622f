#pragma once

#include "files/folderitem.h"
#include "files/result.h"
#include "framework/core/plist.h"

namespace fw {

// Writes plistText(pairs) to the file atomically and marks it with the type
// "TEXT" and creator "dARA". A null item writes nothing and succeeds, as the
// program's writers without a file reference do. A key or value holding
// characters XML cannot carry (most control characters, a lone surrogate)
// fails without touching the file.
Result writePlist(const FolderItem& file, const PlistPairs& pairs);

} // namespace fw
