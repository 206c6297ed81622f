#pragma once

#include "files/leftovernotes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// The text of a notes file (see leftovernotes.h): a header, a line of words
// for each note, and an end line.
namespace fw::notelines {

struct Note {
    enum Kind { Placeholder, SetAside, Link, PartMade, Move };
    NoteId id = 0;
    Kind kind = Placeholder;
    QByteArray folder;
    QByteArray name;
    // A set-aside item's; a link's whole path of the item; a move's of its
    // source.
    QByteArray ownName;
    PlaceholderMark mark; // a placeholder's; a move's source's size and times
};

QByteArray textOf(const std::vector<Note>& notes);
// The notes up to the end line; a file cut short by a kill in the middle
// of a write gives the whole lines it has. Nothing when it is no notes file.
std::optional<std::vector<Note>> notesOf(QByteArrayView text);

} // namespace fw::notelines
