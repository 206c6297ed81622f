#pragma once

#include "naming/liveexample.h"

#include <QString>
#include <optional>

// The live example of the settings window: what the selected rename mode
// would make of a name, built from the window's fields exactly as they are
// typed, before anything is stored.
namespace liveexample {

// The example text of the selected mode, or nullopt for a row that names no
// mode (a separator line, no row at all), whose label keeps what it showed.
// The random modes draw a new number on every call.
std::optional<QString> ExampleText(const ExampleFields& fields);

} // namespace liveexample
