#pragma once

#include "naming/derivedsettings.h"
#include "presets/renamesettings.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace naming {

inline const QString SourceFileNamePlaceholder = QStringLiteral("(SourceFileName)");
inline const QString RandomNumberPlaceholder = QStringLiteral("<Random #>");

// The one-line picture of the current naming pattern.
struct PatternPreview {
    // The preview line; nullopt when the mode (or a negative date menu)
    // selects no text and the label keeps the text it had.
    std::optional<QString> text;
    // Set when the preview continues the numbering from the last index: the
    // start number (NameNummer) becomes this value before the text is made.
    std::optional<int32_t> newNameNummer;
};

// The preview of the settings, with the carry of the last index applied to
// the text but not to the settings.
PatternPreview patternPreview(const RenameSettings& settings, const DerivedSettings& derived);

// What the main window's CreatName does before it redraws: applies the
// last-index carry to settings and returns the new label text, if any.
std::optional<QString> CreatName(RenameSettings& settings, const DerivedSettings& derived);

} // namespace naming
