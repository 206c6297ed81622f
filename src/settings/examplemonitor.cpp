/*
 * Turns the mode number into text to look up its rule, then lets that rule build the example; no
 * rule gives nullopt.
 */
#include "settings/examplemonitor.h"

#include "naming/moderules.h"
#include "naming/renamemode.h"

#include "framework/core/strings.h"

namespace liveexample {

std::optional<QString> ExampleText(const ExampleFields& fields) {
    const std::optional<naming::RenameRule> rule =
        naming::renameRule(fw::Str(int64_t(fields.mode)));
    if (!rule)
        return std::nullopt;
    return naming::ruleOf(*rule).example(fields);
}

} // namespace liveexample
