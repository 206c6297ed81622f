#pragma once

#include "files/leftovernotes.h"
#include "files/volumes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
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
    // Whether its folder, and the folder of the whole path in ownName, were
    // the roots of mounts when noted: one that is not so now is not the one
    // noted, as the bare folder a card was mounted on is not the card's.
    std::array<MountRoot, 2> roots{MountRoot::Unknown, MountRoot::Unknown};
};

QByteArray textOf(const std::vector<Note>& notes);
// The notes up to the end line; a file cut short by a kill in the middle
// of a write gives the whole lines it has. Nothing when it is no notes file.
std::optional<std::vector<Note>> notesOf(QByteArrayView text);

} // namespace fw::notelines
