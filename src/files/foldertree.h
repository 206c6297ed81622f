#pragma once

#include "framework/core/steps.h"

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
// removed as itself), through a LevelStack: a few levels are open at once
// and each level costs the same whatever the depth, and a level gone back
// up to must still be the folder it was. False where something stays: error
// then says what and why ("name: reason", the name as the path below the
// folder).
bool removeTreeAt(int folder, const QByteArray& name, QByteArray& error);

// What a removal of a tree came to: whole, or why not (as removeTreeAt()).
struct RemovedTree {
    bool whole = true;
    QByteArray error;
};
// The same removal in steps of a bounded amount of work, for a caller that
// gives way to the event loop between them. The folder stays open until
// the work is done.
Steps removeTreeSteps(int folder, QByteArray name, RemovedTree& out);

} // namespace fw
