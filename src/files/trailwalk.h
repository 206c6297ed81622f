#pragma once

#include "files/levelstack.h"
#include "files/openfolders.h"
#include "framework/core/descriptor.h"

#include <QString>

#include <memory>

namespace fw {

// Opens folder after folder as their trails say they were reached, each
// from the nearest level that the folder opened before it left open: the
// levels the two have in common stay, and only those below are opened, one
// at a time from the one above it, never through a link, each the folder
// the trail names (LevelStack). Folders taken in the order of their paths,
// as a job takes the rows of a dropped tree, thus go down the tree and back
// up once in all, rather than from its top for every folder, whatever its
// depth.
//
// The last level in common is opened again by its name in the level above
// it, and a level let go that the way up stops at must be the very folder it
// was, still holding the level below it under its name: a level moved away,
// or swapped for a link, since it was opened is found out there, and the
// folder is then looked for from the trail's given folder, by its path, as
// openFolderByTrail() would. The levels above were each the folder the
// trail names, in the one above it, when they were opened: a folder below
// them is reached through the folders they are, never through what took
// their names since.
class TrailWalk {
public:
    TrailWalk() = default;
    TrailWalk(const TrailWalk&) = delete;
    TrailWalk& operator=(const TrailWalk&) = delete;

    // A descriptor of its own (O_PATH) of the folder of that absolute path,
    // reached as the trail says, as openFolderByTrail() gives it; -1 with
    // errno.
    int open(const QString& folder, const FolderTrail& trail);
    // Lets every level go.
    void reset();

private:
    // Goes down from the level above level `kept` (the trail's given folder
    // being level 0) to the folder, each level the one the trail names, by
    // the names that follow the slash at `from` in its path.
    int goDown(const QString& folder, const FolderTrail& trail, qsizetype kept, qsizetype from);
    int fromGivenFolder(const QString& folder, const FolderTrail& trail);
    // How many levels, the given folder first, stay of those open now for
    // the folder of that path and trail, and where the last of them ends in
    // the path; 0 where none.
    qsizetype levelsToKeep(const QString& folder, const FolderTrail& trail, qsizetype& end) const;

    // The trail's given folder, opened by its path; the levels below it.
    std::unique_ptr<Descriptor> given_;
    std::unique_ptr<LevelStack> levels_;
    QString path_;
    FolderTrail trail_;
};

} // namespace fw
