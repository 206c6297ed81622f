#pragma once

#include <QString>
#include <functional>

// Asks the desktop's file manager to show items, never through a shell.
namespace FileManager {

// Opens an item as the desktop does: a folder in a window, a file with its
// application. Returns whether the desktop took the request.
bool Open(const QString& path);

// Shows the folder that holds item with the item selected (the
// org.freedesktop.FileManager1 ShowItems call); when no file manager answers
// it, opens the folder instead. The window does not wait for the file
// manager, which may itself wait on the item's volume: `done` is told later,
// on this thread, whether the desktop took the request.
void Reveal(const QString& item, const QString& folder, std::function<void(bool)> done);

// Tests put an observer in place of the D-Bus call; an empty one restores it.
using Revealer = std::function<bool(const QString& item)>;
void SetRevealer(Revealer revealer);

} // namespace FileManager
