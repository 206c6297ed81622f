#pragma once

#include "files/openfolders.h"
#include "framework/core/namestore.h"

#include <QString>
#include <QStringView>

#include <algorithm>

#include <vector>

namespace fw {

// The folders a long list of items lies in, each held once with the way it
// was reached, and numbered in the order they came: rows of items keep a
// folder's number instead of a path of their own.
//
// A path is held as its last name and the path before it, held once for all
// the folders below it; a trail holds only its own last level (FolderTrail).
// A tree of any depth thus takes room in proportion to its folders and their
// names, and a path is made again when it is asked for. Not to be used from
// two threads at once: even reading a path uses the table's own buffer.
class FolderTable {
public:
    // The number of the folder of that path reached by that very trail,
    // level by level, not merely one leading to the same folder: a row gives
    // back exactly what it was given. A folder met for the first time is
    // added. Items come folder by folder, so the folder found last, and the
    // folders around it, are looked at first: a walk that goes down a level
    // pays for the new name, and for reading the path through once.
    quint32 indexOf(QStringView path, const FolderTrail& trail);

    // The path the folder was added with. Made from the path asked for
    // before, where the two share their first names: folders asked for in
    // the order of a walk cost their paths' copy and the names that differ.
    QString path(quint32 index) const;
    const FolderTrail& trail(quint32 index) const { return folders_[index].trail; }
    // How the paths of an item of that name in two of the table's folders
    // compare as texts (each folder's path and the name joined as
    // fw::joinedPath joins them): negative, 0 or positive. The name holds no
    // "/". The paths are not made: the first call after a folder was added
    // ranks every path the table holds, once, and each call then looks at a
    // name or two whatever the depth.
    template <class View> int compareItemPaths(quint32 a, quint32 b, View name) const {
        const Between between = betweenItemsOf(a, b);
        if (between.child == None)
            return between.order;
        const int order = names_.visit(steps_[between.child].name, [&](auto folder) {
            return nameAgainstFolder(name, folder);
        });
        return between.order * order;
    }
    qsizetype size() const { return qsizetype(folders_.size()); }
    void clear();
    // The bytes the table holds itself (the levels of its trails, shared
    // with every other trail they lie on, aside).
    qsizetype heldBytes() const;

private:
    static constexpr quint32 None = 0xffffffffu;
    // One name of a path: the path of the step before it, a "/", and this
    // name; the first name of a path has no step before it ("" for an
    // absolute path).
    struct Step {
        quint32 up = None;
        quint32 hash = 0;      // of up and the name
        quint32 depth = 0;     // the steps before it
        quint32 folder = None; // the folder added last with this path
        qsizetype length = 0;  // of its path
        NameStore::Ref name;
    };
    struct Folder {
        quint32 step;
        FolderTrail trail;
    };
    // A path as a step and the text of its path, kept to tell the next
    // path by and to make the next path from.
    struct Cursor {
        quint32 step = None;
        QString path;
    };

    // Where the paths of items of one name in two folders part: order,
    // where they part in the folders' paths; or the step below the one
    // folder's path toward the other's (child), whose name the item's name
    // is then compared to, the result times order.
    struct Between {
        int order = 0;
        quint32 child = None;
    };
    Between betweenItemsOf(quint32 a, quint32 b) const;
    // The sign of name against folder and a "/" after it.
    template <class A, class B> static int nameAgainstFolder(A name, B folder) {
        const qsizetype n = std::min(name.size(), folder.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t x = QChar(name[i]).unicode();
            const char16_t y = QChar(folder[i]).unicode();
            if (x != y)
                return x < y ? -1 : 1;
        }
        if (name.size() <= folder.size())
            return -1;
        return QChar(name[n]).unicode() < u'/' ? -1 : 1;
    }
    // Ranks every path, and what lies below each, in the order of their texts.
    void rank() const;
    // Whether the path of step a begins the path of step b, and is not it.
    bool isAbove(quint32 a, quint32 b) const {
        return order_.low[a] < order_.own[b] && order_.own[b] < order_.high[a];
    }

    quint32 stepOf(QStringView path);
    // The step of that name after up, added when there is none.
    quint32 child(quint32 up, QStringView name);
    void growSlots();
    // Moves the cursor to the step: the names the two paths share stay.
    void moveTo(Cursor& cursor, quint32 step) const;

    // Every step's rank among the texts of all paths (own), and the ranks
    // of the paths below it (from low to high, both apart): a path below
    // another begins with it and a "/", which orders the paths below a
    // step together. The steps after each step, in order (below, from
    // where each one's begin).
    struct Order {
        std::vector<quint32> own, low, high;
        std::vector<quint32> below, where;
        bool made = false;
    };

    std::vector<Step> steps_;
    std::vector<Folder> folders_;
    // Steps by up and name, open addressed; None where free.
    std::vector<quint32> slots_;
    NameStore names_;
    qsizetype nameBytes_ = 0;
    quint32 last_ = None; // the folder found or added last
    // The path of the step found last, kept for indexOf() alone, so that
    // finding the folder found last again takes no memory.
    Cursor found_;
    // The path read last.
    mutable Cursor read_;
    mutable Order order_;
};

} // namespace fw
