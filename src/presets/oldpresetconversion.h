#pragma once

#include "presets/presetdocument.h"

#include "framework/core/folderitem.h"

#include <array>

namespace presets {

// A dictionary of fewer children than this is an old-format preset; a
// current one has 96 (48 pairs).
inline constexpr int OldFormatChildLimit = 95;
bool isOldFormatDictionary(const fw::XmlNode& dictionary);

// The value the conversion gives a key that the old file lacks or left empty;
// nullptr where the key has none and stays empty. The last index has no fixed
// default: it takes the start number's converted text.
struct ConversionDefault {
    const char* key;
    const char* value;
};
extern const std::array<ConversionDefault, PresetKeyCount> ConversionDefaults;

// The values as the conversion writes them: every empty entry with a default
// filled in; present values are never tested or changed.
PresetValues withConversionDefaults(PresetValues values);

// Rewrites an old-format preset in place in the current layout: every pair the
// file holds, the defaults for the rest, all 48 keys in PresetKeyTable order.
// The file is replaced atomically and only once the new text is complete, so
// any failure leaves the old file as it was.
PresetError ConvertOldPreset(const fw::FolderItem& file);

} // namespace presets
