/*
 * Builds the preview line by looking up the mode's rule and calling its pattern function;
 * patternPreview only reports a carried start number, and CreatName stores it in the settings.
 */
#include "naming/patternpreview.h"

#include "naming/moderules.h"
#include "naming/renamemode.h"

namespace naming {

PatternPreview patternPreview(const RenameSettings& settings, const DerivedSettings& derived) {
    PatternPreview preview;
    const std::optional<RenameRule> rule = renameRule(settings.RenameMenuIndex);
    int32_t number = settings.NameNummer;
    // A mode text that names no rule still carries the number, though its preview text stays
    // unset.
    if (previewCarriesLastIndex(rule) && settings.NameNrLastStatus) {
        number = settings.NameNrLast;
        preview.newNameNummer = number;
    }
    if (rule)
        preview.text = ruleOf(*rule).pattern(settings, derived, number);
    return preview;
}

std::optional<QString> CreatName(RenameSettings& settings, const DerivedSettings& derived) {
    PatternPreview preview = patternPreview(settings, derived);
    if (preview.newNameNummer)
        settings.NameNummer = *preview.newNameNummer;
    return std::move(preview.text);
}

} // namespace naming
