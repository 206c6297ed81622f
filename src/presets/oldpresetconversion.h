#pragma once

#include "presets/presetdocument.h"

#include "files/folderitem.h"

namespace presets {

// A dictionary of fewer children than this is an old-format preset; a
// current one has a key and a value child for every setting.
inline constexpr int OldFormatChildLimit = 2 * PresetKeyCount - 1;
bool isOldFormatDictionary(const fw::XmlNode& dictionary);

// The values as the conversion writes them: every empty entry with a
// conversion default (PresetKeyTable) filled in, the last index with the start
// number's text; present values are never tested or changed.
PresetValues withConversionDefaults(PresetValues values);

// Rewrites an old-format preset in place in the current layout: every pair the
// file holds, the defaults for the rest, every key in PresetKeyTable order.
// The file is replaced atomically and only once the new text is complete, so
// any failure leaves the old file as it was.
PresetError ConvertOldPreset(const fw::FolderItem& file);

} // namespace presets
