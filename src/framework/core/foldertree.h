#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

namespace fw {

// The names in an open folder (any descriptor of it, an O_PATH one too), "."
// and ".." left out; only those keep() takes where it is given, so that a
// folder of a million files need not be held. Nothing, with errno, where the
// folder cannot be read.
std::optional<std::vector<QByteArray>> namesInFolder(int folder,
                                                     bool (*keep)(const char*) = nullptr);

// Removes the item of that name in an open folder with everything inside it.
// Each level is opened from its parent without following a link (a link is
// removed as itself), and must still be the folder it was when the removal
// first opened it; at most 16 levels are open at once, whatever
// the depth, a level above them opened again from its parent when the
// removal comes back to it; and a stack of its own keeps any depth from
// exhausting the call stack. False where something stays: error then says
// what and why ("name: reason", the name as the path below the folder).
bool removeTreeAt(int folder, const QByteArray& name, QByteArray& error);

} // namespace fw
