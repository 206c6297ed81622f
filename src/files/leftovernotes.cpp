#include "files/leftovernotes.h"

#include "files/folderitem.h"
#include "files/foldertree.h"
#include "files/leftovers.h"
#include "files/notelines.h"
#include "files/reservednames.h"
#include "files/volumes.h"
#include "framework/core/clock.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"
#include "process/endwatch.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace fw {

namespace {

using notelines::Note;
using notelines::notesOf;
using notelines::textOf;

constexpr QByteArrayView NotesPrefix = ".quindle-notes-";
// The word the end watch leaves beside a notes file when it ended its
// process while a call was still out: the same name but for this prefix.
constexpr QByteArrayView CutPrefix = ".quindle-cut-";
// Far more than a process ever notes at once.
constexpr off_t MaxNotesSize = off_t(1) << 20;

// Writes all of text at the file's start, and cuts off what an earlier,
// longer text left after it where before says how long that was (-1 leaves
// it: nothing after the end line is read).
bool writeWhole(int fd, QByteArrayView text, qsizetype before) {
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::pwrite(fd, text.data() + done, size_t(text.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    if (text.size() < before && ::ftruncate(fd, text.size()) != 0) {
        // What stays after the end line is never read: the file only stays
        // longer than it needs to be.
    }
    return true;
}

bool lockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

QByteArray notesFolder() {
    return encodeFileName(FolderItem::preferencesFolder().path());
}

// The name of the end watch's word beside the notes file of that name.
QByteArray cutNameOf(const QByteArray& notesName) {
    return CutPrefix.toByteArray() + notesName.sliced(NotesPrefix.size());
}

// This process's notes, and the file that holds them, made when the first
// note is taken and kept, locked, for as long as the process lives. A child
// made by fork() starts notes of its own.
//
// They are never taken apart: exit() ends the process while a thread of the
// program may still take or drop a note (a call on a volume left behind by
// an end within its bound). The process's end closes the file under the
// lock instead; a note asked for after that is refused, so nothing is made
// that no note names.
class ProcessNotes {
public:
    static ProcessNotes& get() {
        static ProcessNotes& notes = []() -> ProcessNotes& {
            auto* made = new ProcessNotes;
            std::atexit([] { get().end(); });
            return *made;
        }();
        return notes;
    }

    // The folders' descriptors, where the caller holds them: the note's
    // folder, and the one of its whole path.
    NoteId add(Note note, std::array<int, 2> folderFds = {-1, -1}) {
        const auto rootOf = [](int fd, const QByteArray& path) {
            return fd >= 0 ? mountRootAt(fd, "") : mountRootAt(AT_FDCWD, path.constData());
        };
        note.roots[0] = rootOf(folderFds[0], note.folder);
        if (const qsizetype slash = note.ownName.lastIndexOf('/'); slash >= 0)
            note.roots[1] =
                rootOf(folderFds[1], slash == 0 ? QByteArray("/") : note.ownName.first(slash));
        const std::lock_guard lock(mutex_);
        if (ended_) {
            errno = ECANCELED;
            return 0;
        }
        if (!open())
            return 0;
        note.id = ++last_;
        notes_.push_back(std::move(note));
        if (write())
            return last_;
        const int error = errno;
        notes_.pop_back();
        errno = error;
        return 0;
    }

    bool made(NoteId id, const MadeState& state) {
        const std::lock_guard lock(mutex_);
        if (ended_) {
            errno = ECANCELED;
            return false;
        }
        Note* note = find(id);
        if (!note) {
            errno = ENOENT;
            return false;
        }
        note->mark.made = true;
        note->mark.state = state;
        return write();
    }

    // A note forgotten is written out with the next note taken, or by
    // writeForgotten(): a job that places many items through placeholders
    // then writes the file once for each one's note, not once more for its
    // end. Until then the file names an item that is gone again, or the
    // user's item now under its name, which no longer looks as the
    // placeholder did when it was made and is left alone.
    void forget(NoteId id) {
        const std::lock_guard lock(mutex_);
        if (Note* note = find(id)) {
            notes_.erase(notes_.begin() + (note - notes_.data()));
            forgotten_ = true;
        }
    }

    void writeForgotten() {
        const std::lock_guard lock(mutex_);
        if (!ended_ && forgotten_ && owner_ == ::getpid())
            write();
    }

    // The process's end: exit() calls it, and so does an end that skips
    // exit()'s own steps (endNotes()).
    void end() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        if (fd_ < 0 || owner_ != ::getpid())
            return;
        // Notes still held stay for the next start, which then puts right
        // what they name.
        if (notes_.empty())
            ::unlink(path_.constData());
        else if (forgotten_)
            write();
        ::close(fd_);
        fd_ = -1;
    }

private:
    Note* find(NoteId id) {
        if (owner_ != ::getpid())
            return nullptr;
        const auto it =
            std::find_if(notes_.begin(), notes_.end(), [id](const Note& n) { return n.id == id; });
        return it == notes_.end() ? nullptr : &*it;
    }

    bool open() {
        if (fd_ >= 0 && owner_ == ::getpid())
            return true;
        // A descriptor and a lock from the parent process: the parent keeps
        // both.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        notes_.clear();
        const QByteArray folder = notesFolder();
        for (int i = 0; i < 100 && fd_ < 0; ++i) {
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            path_ = folder + '/' + NotesPrefix.toByteArray() + QByteArray::number(::getpid()) +
                    '-' + QByteArray::number(qint64(now.tv_nsec) + i);
            const int fd =
                ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return false;
            // Another process's recovery may lock a file this new before its
            // maker does, take it for a killed process's and remove it: the
            // file is left to it, and another one made.
            struct stat st {};
            if (lockWhole(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
                fd_ = fd;
            } else {
                const int error = errno;
                ::close(fd);
                if (error != EAGAIN && error != EACCES && st.st_nlink > 0) {
                    ::unlink(path_.constData());
                    errno = error;
                    return false;
                }
            }
        }
        if (fd_ < 0)
            return false;
        owner_ = ::getpid();
        forgotten_ = false;
        const qsizetype slash = path_.lastIndexOf('/');
        EndWatch::leaveWordOfACutAt(
            (path_.first(slash + 1) + cutNameOf(path_.sliced(slash + 1))).constData());
        return true;
    }

    // The file is never cut shorter while notes come and go: what a longer
    // text left after the end line is not read.
    bool write() {
        const QByteArray text = textOf(notes_);
        if (!writeWhole(fd_, text, -1))
            return false;
        forgotten_ = false;
        return true;
    }

    std::mutex mutex_;
    pid_t owner_ = 0;
    int fd_ = -1;
    QByteArray path_;
    std::vector<Note> notes_;
    NoteId last_ = 0;
    bool forgotten_ = false; // since the last write
    bool ended_ = false;     // by the process's end
};

// The names of the notes files in the notes folder.
std::vector<QByteArray> notesFilesIn(int folder) {
    return namesInFolder(
               folder,
               [](const char* name) { return QByteArrayView(name).startsWith(NotesPrefix); })
        .value_or(std::vector<QByteArray>{});
}

// A notes file of a process that is gone, locked for as long as it is open:
// nothing where its process still runs (it holds the lock), where another
// process puts it right now, or where it is no notes file of this user.
struct LockedNotes {
    std::unique_ptr<Descriptor> fd;
    std::vector<Note> notes;
    qsizetype size = 0;
};

std::optional<LockedNotes> lockedNotes(int folder, const QByteArray& name) {
    auto fd = std::make_unique<Descriptor>(
        ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd->valid() || ::fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > MaxNotesSize || !lockWhole(fd->get()))
        return std::nullopt;
    // Another process may have put it right and removed it just before.
    if (::fstat(fd->get(), &st) != 0 || st.st_nlink == 0)
        return std::nullopt;
    QByteArray text(qsizetype(st.st_size), '\0');
    qsizetype read = 0;
    while (read < text.size()) {
        const ssize_t n = ::pread(fd->get(), text.data() + read, size_t(text.size() - read), read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        read += n;
    }
    text.truncate(read);
    std::optional<std::vector<Note>> notes = notesOf(text);
    // A file of ours that holds nothing yet: its process was killed as it
    // made it.
    if (!notes && !text.isEmpty())
        return std::nullopt;
    return LockedNotes{std::move(fd), notes.value_or(std::vector<Note>()), read};
}

// The folder at path where it is the one noted, as far as its being the
// root of a mount tells (Note::roots); where not, no folder.
Descriptor openFolder(const QByteArray& path, MountRoot noted = MountRoot::Unknown) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    const MountRoot now =
        fd >= 0 && noted != MountRoot::Unknown ? mountRootAt(fd, "") : MountRoot::Unknown;
    if (now == noted || now == MountRoot::Unknown)
        return Descriptor(fd);
    ::close(fd);
    return Descriptor(-1);
}

// Whether the end watch left word beside a notes file that it ended the
// file's process while a call that makes an item may have been out.
bool cutMayMakeLate(int notesDir, const QByteArray& cutName) {
    const Descriptor word(
        ::openat(notesDir, cutName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!word.valid())
        return errno != ENOENT;
    char text[512];
    const ssize_t n = ::read(word.get(), text, sizeof text);
    return EndWatch::cutMayMakeLate(std::string_view(text, size_t(std::max<ssize_t>(n, 0))));
}

// Puts right what a note of a placeholder names: whether noted as made or
// only as about to be made, it goes while it is still ours.
bool removePlaceholder(ItemOps& ops, int folder, const Note& note, bool cut, Recovered& done) {
    // A note of an older run that never knew the placeholder as made
    // cannot tell it from an empty file of the user's.
    if (!note.mark.made && note.mark.notedNs == 0)
        return true;
    PlaceholderMark mark = note.mark;
    mark.madeLate = cut;
    // The volume may have made its numbers up anew since (mounted again).
    mark.numbersMadeUp = volumeKindAt(folder).numbersMadeUp;
    const int error = removePlaceholderAt(ops, {folder, note.name}, mark);
    done.removed += error == 0;
    return placeholderGone(error);
}

// Puts right what a note of a set-aside item names: it goes back under its
// own name where that is free or held by an empty item only (putBackAt()).
bool putBack(ItemOps& ops, int folder, const Note& note, Recovered& done) {
    MadeState there;
    if (const int error = ops.lookAt({folder, note.name}, there); error != 0)
        return error == ENOENT;
    const int error = putBackAt(ops, folder, note.folder, note.name, note.ownName);
    done.putBack += error == 0;
    done.kept += error == EEXIST;
    return error == 0 || error == EEXIST;
}

// Puts right what a note of a copy cut short names: the item of that name,
// with everything in it, where it is this user's.
Steps removePartMadeSteps(int folder, QByteArray name, Recovered& done, bool& settled) {
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        settled = errno == ENOENT;
        co_return;
    }
    if (st.st_uid != ::geteuid()) {
        settled = true;
        co_return;
    }
    RemovedTree removed;
    Steps removing = removeTreeSteps(folder, name, removed);
    while (removing.next())
        co_yield Step{};
    done.partMade += removed.whole;
    settled = removed.whole;
}

// Puts right what one note names, in steps: settled is false while it
// cannot be done now. cut says that the end watch ended the note's process
// while a call that makes an item may have been out.
Steps putRightSteps(ItemOps& ops, const Note& note, bool cut, Recovered& done, bool& settled) {
    settled = false;
    const Descriptor folder = openFolder(note.folder, note.roots[0]);
    if (!folder.valid())
        co_return;
    if (note.kind == Note::Placeholder) {
        settled = removePlaceholder(ops, folder.get(), note, cut, done);
        co_return;
    }
    if (note.kind == Note::Move) {
        const int slash = int(note.ownName.lastIndexOf('/'));
        const Descriptor sourceFolder =
            openFolder(slash == 0 ? "/" : note.ownName.first(slash), note.roots[1]);
        if (!sourceFolder.valid())
            co_return;
        int error = 0;
        Steps finishing = finishMoveSteps(ops, {folder.get(), note.name},
                                          {sourceFolder.get(), note.ownName.sliced(slash + 1)},
                                          note.mark.state, error);
        while (finishing.next())
            co_yield Step{};
        done.moved += error == 0;
        settled = error == 0 || error == ENOENT || error == ESTALE;
        co_return;
    }
    if (note.kind == Note::SetAside) {
        settled = putBack(ops, folder.get(), note, done);
        co_return;
    }
    if (note.kind == Note::PartMade) {
        Steps removing = removePartMadeSteps(folder.get(), note.name, done, settled);
        while (removing.next())
            co_yield Step{};
        co_return;
    }
    const int slash = int(note.ownName.lastIndexOf('/'));
    const Descriptor itsFolder =
        openFolder(slash == 0 ? "/" : note.ownName.first(slash), note.roots[1]);
    if (!itsFolder.valid())
        co_return;
    int error = 0;
    Steps undoing = undoExtraLinkSteps(ops, {folder.get(), note.name},
                                       {itsFolder.get(), note.ownName.sliced(slash + 1)}, error);
    while (undoing.next())
        co_yield Step{};
    done.unlinked += error == 0;
    settled = error == 0 || error == ENOENT || error == ESTALE;
}

// The notes of one file put right; those that cannot be now stay in it. A
// kill or an end before the last step leaves the file as it was: what was
// put right already is found so at the next look.
Steps recoverFileSteps(ItemOps& ops, int notesDir, QByteArray name, std::optional<QByteArray> only,
                       Recovered& done) {
    std::optional<LockedNotes> file = lockedNotes(notesDir, name);
    if (!file)
        co_return;
    const QByteArray cutName = cutNameOf(name);
    const bool cut = cutMayMakeLate(notesDir, cutName);
    // A placeholder or a second name may hold the own name of an item set
    // aside: they go first.
    std::stable_partition(file->notes.begin(), file->notes.end(),
                          [](const Note& n) { return n.kind != Note::SetAside; });
    std::vector<Note> kept;
    for (const Note& note : file->notes) {
        bool settled = false;
        if (!only || note.folder == *only) {
            Steps puttingRight = putRightSteps(ops, note, cut, done, settled);
            while (puttingRight.next())
                co_yield Step{};
        }
        if (!settled)
            kept.push_back(note);
    }
    if (kept.empty()) {
        ::unlinkat(notesDir, cutName.constData(), 0);
        ::unlinkat(notesDir, name.constData(), 0);
    } else if (kept.size() != file->notes.size())
        writeWhole(file->fd->get(), textOf(kept), file->size);
}

} // namespace

NoteId notePlaceholder(QByteArrayView folder, QByteArrayView name, bool asFolder,
                       PlaceholderMark& mark, int folderFd) {
    mark.notedNs = fileClockNs();
    mark.folder = asFolder;
    mark.made = false;
    Note note;
    note.folder = folder.toByteArray();
    note.name = name.toByteArray();
    note.mark = mark;
    return ProcessNotes::get().add(std::move(note), {folderFd, -1});
}

bool notePlaceholderMade(NoteId note, const MadeState& made) {
    return note != 0 && ProcessNotes::get().made(note, made);
}

NoteId noteSetAside(QByteArrayView folder, QByteArrayView name, QByteArrayView ownName) {
    return ProcessNotes::get().add(
        {0, Note::SetAside, folder.toByteArray(), name.toByteArray(), ownName.toByteArray(), {}});
}

NoteId noteMove(QByteArrayView folder, QByteArrayView copyName, QByteArrayView sourcePath,
                const MadeState& source) {
    Note note{0, Note::Move, folder.toByteArray(), copyName.toByteArray(), sourcePath.toByteArray(),
              {}};
    note.mark.state.size = source.size;
    note.mark.state.modifiedNs = source.modifiedNs;
    return ProcessNotes::get().add(std::move(note));
}

NoteId notePartMade(QByteArrayView folder, QByteArrayView name) {
    return ProcessNotes::get().add(
        {0, Note::PartMade, folder.toByteArray(), name.toByteArray(), {}, {}});
}

NoteId noteLink(QByteArrayView folder, QByteArrayView linkName, QByteArrayView path, int folderFd,
                int pathFolderFd) {
    return ProcessNotes::get().add(
        {0, Note::Link, folder.toByteArray(), linkName.toByteArray(), path.toByteArray(), {}},
        {folderFd, pathFolderFd});
}

void forgetNote(NoteId note) {
    if (note != 0)
        ProcessNotes::get().forget(note);
}

void writeForgottenNotes() {
    ProcessNotes::get().writeForgotten();
}

void endNotes() {
    ProcessNotes::get().end();
}

Recovered recoverNotedLeftovers(const QByteArray* folder) {
    return recoverNotedLeftovers(ItemOps::system(), folder);
}

Recovered recoverNotedLeftovers(ItemOps& ops, const QByteArray* folder) {
    Recovered done;
    recoverNotedLeftoverSteps(ops, folder ? std::optional<QByteArray>(*folder) : std::nullopt, done)
        .finish();
    return done;
}

Steps recoverNotedLeftoverSteps(ItemOps& ops, std::optional<QByteArray> folder, Recovered& done) {
    const Descriptor notes = openFolder(notesFolder());
    if (!notes.valid())
        co_return;
    for (const QByteArray& name : notesFilesIn(notes.get())) {
        Steps recovering = recoverFileSteps(ops, notes.get(), name, folder, done);
        while (recovering.next())
            co_yield Step{};
    }
    // The end watch's word that outlived its notes file, written late.
    const auto cutWord = [](const char* name) {
        return QByteArrayView(name).startsWith(CutPrefix);
    };
    for (const QByteArray& cut :
         namesInFolder(notes.get(), cutWord).value_or(std::vector<QByteArray>{})) {
        const QByteArray notesName = NotesPrefix.toByteArray() + cut.sliced(CutPrefix.size());
        struct stat st {};
        if (::fstatat(notes.get(), notesName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            ::unlinkat(notes.get(), cut.constData(), 0);
    }
}

std::vector<QByteArray> foldersWithNotedLeftovers() {
    std::vector<QByteArray> folders;
    const Descriptor notes = openFolder(notesFolder());
    if (!notes.valid())
        return folders;
    for (const QByteArray& name : notesFilesIn(notes.get()))
        if (const std::optional<LockedNotes> file = lockedNotes(notes.get(), name))
            for (const Note& note : file->notes)
                if (std::find(folders.begin(), folders.end(), note.folder) == folders.end())
                    folders.push_back(note.folder);
    return folders;
}

} // namespace fw
