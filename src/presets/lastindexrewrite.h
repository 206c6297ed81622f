#pragma once

#include "presets/presetdocument.h"

#include "files/folderitem.h"

#include <cstdint>

namespace presets {

// Rewrites the current preset file with the last index reached: every pair
// the file holds, written back as read in PresetKeyTable order, with
// "NameLastIndexValue" set to nameNrLast and an empty "OFDate" as "False".
// Settings in memory play no part. A missing file is not created; the file is
// replaced atomically and only once the new text is complete.
PresetError SavePreSetForLastIDX(const fw::FolderItem& file, int32_t nameNrLast);

} // namespace presets
