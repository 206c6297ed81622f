#pragma once

#include "files/openfolders.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace fw {

// The folders from one given folder down to the one worked in now, each
// opened from the one above it, never through a link: the one way every
// walk, copy, removal and sweep of a tree goes down and back up.
//
// Only the few deepest levels are open at once, whatever the depth. A level
// let go is opened again on the way back up, through ".." of the level
// below it, and must be the very folder it was, still holding that level
// under its name (ESTALE otherwise). Going down or up one level thus costs
// the same at any depth, and what is kept per level is its name and which
// folder it is. Nothing here recurses, its destructor neither.
class LevelStack {
public:
    // The first level is named in `base` (AT_FDCWD with a path for a name
    // will do), which the caller keeps open while the stack is used.
    explicit LevelStack(int base) : base_(base) {}
    ~LevelStack();
    LevelStack(const LevelStack&) = delete;
    LevelStack& operator=(const LevelStack&) = delete;

    // Goes down into the folder of that name in the deepest level (in base
    // while there is none) and returns its descriptor, opened with `flags`
    // besides O_DIRECTORY and O_NOFOLLOW; -1 with errno, and no level more,
    // where it cannot be opened or looked at. When no more files may be
    // opened, the levels above the deepest are let go and the open is tried
    // once more.
    int enter(const QByteArray& name, int flags);
    // Goes back up one level. The new deepest level is open afterwards, or
    // lost where it could not be opened again as the very folder it was:
    // false then, with errno, and fd() is -1, as it is for every level
    // left up to from there; entering below a lost level fails (ESTALE).
    bool leave() { return leaveTo(levels_.size() - 1); }
    // Goes back up to that depth at once, as leave() as often would: a
    // level let go is opened again straight from the nearest open level
    // below it, through as many ".." as lie between, so that going up many
    // levels costs one opening, not one a level.
    bool leaveTo(std::size_t depth);

    // Whether the deepest level is still the folder of its name in the level
    // above it (the first level: in base), as a walk that has held it open
    // meanwhile checks before it goes on from there: a level moved away, or
    // swapped for another item, fails with ESTALE. A level above that was
    // let go is checked as it is opened again instead (leave()).
    bool deepestStillNamed() const;

    std::size_t depth() const { return levels_.size(); }
    bool empty() const { return levels_.empty(); }
    // The deepest level's descriptor (base while there is none); -1 where
    // it is lost. An open level that was opened again is an O_PATH one.
    int fd() const { return levels_.empty() ? base_ : levels_.back().fd; }
    // Which folder a level is, as the level was entered; the deepest one's
    // may be told more of (FolderId::listedNs).
    const FolderId& id(std::size_t level) const { return levels_[level].id; }
    FolderId& id() { return levels_.back().id; }
    const QByteArray& name(std::size_t level) const { return levels_[level].name; }
    // The names from the first level down to `level`, joined by "/", for
    // what a message says; empty below no level.
    QByteArray pathTo(std::size_t level) const;

    // Lets go of every level but the deepest, for a caller that has run out
    // of descriptors for its own work: they are opened again on the way up.
    void letGoAllButDeepest();

    // Levels open at once at most.
    static constexpr std::size_t OpenAtOnce = 16;

private:
    struct Level {
        QByteArray name;
        FolderId id;
        int fd = -1;
    };
    // Opens `above` again through ".." of the open level `from`, `hops`
    // levels below it: it must be the folder it was, and still hold the
    // level right below it, `below`, under its name.
    bool openAgainAbove(const Level& from, std::size_t hops, const Level& below, Level& above);
    void close(Level& level);

    const int base_;
    std::vector<Level> levels_;
    // Every level from this one down is open, unless lost.
    std::size_t firstOpen_ = 0;
};

} // namespace fw
