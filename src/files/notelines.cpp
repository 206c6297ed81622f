#include "files/notelines.h"

#include "files/leftovers.h"

#include <QList>

#include <sys/stat.h>

namespace fw::notelines {

namespace {

// A run that knows no word of mount roots leaves a file of this kind alone;
// one of the kind before is read as well.
constexpr QByteArrayView Header = "quindle notes 2\n";
constexpr QByteArrayView HeaderBefore = "quindle notes 1\n";
static_assert(Header.size() == HeaderBefore.size());
constexpr QByteArrayView End = "end\n";

// Bytes as one word of a line: any byte may be in a name but a space or a
// line break may not be in a word, and an empty word would vanish.
QByteArray word(QByteArrayView bytes) {
    return '=' + bytes.toByteArray().toPercentEncoding();
}

std::optional<QByteArray> bytesOf(QByteArrayView w) {
    if (!w.startsWith('='))
        return std::nullopt;
    return QByteArray::fromPercentEncoding(w.sliced(1).toByteArray());
}

QByteArray wordsOf(const Note& note) {
    const QByteArray id = QByteArray::number(note.id);
    if (note.kind == Note::PartMade)
        return "m " + id + ' ' + word(note.folder) + ' ' + word(note.name);
    if (note.kind == Note::Move)
        return "v " + id + ' ' + word(note.folder) + ' ' + word(note.name) + ' ' +
               word(note.ownName) + ' ' + QByteArray::number(note.mark.state.size) + ' ' +
               QByteArray::number(note.mark.state.modifiedNs);
    if (note.kind != Note::Placeholder)
        return (note.kind == Note::Link ? "l " : "a ") + id + ' ' + word(note.folder) + ' ' +
               word(note.name) + ' ' + word(note.ownName);
    const MadeState& s = note.mark.state;
    QByteArray line = "p " + id + ' ' + word(note.folder) + ' ' + word(note.name);
    for (const qint64 n :
         {qint64(note.mark.made), qint64(s.device), qint64(s.inode), qint64(s.mode), s.size,
          s.modifiedNs, s.changedNs, note.mark.notedNs, qint64(note.mark.folder)})
        line += ' ' + QByteArray::number(n);
    return line;
}

// A note's words, and last the word of its folders' mount roots.
QByteArray lineOf(const Note& note) {
    return wordsOf(note) + " @" + char(note.roots[0]) + char(note.roots[1]) + '\n';
}

MountRoot mountRootOf(char letter) {
    return letter == char(MountRoot::Root) || letter == char(MountRoot::Plain) ? MountRoot(letter)
                                                                               : MountRoot::Unknown;
}

// A placeholder's line: its state as made, then when it was noted and its
// kind (a line of an older run, which lacks these two, knows the kind only
// from a state as made).
bool placeholderOf(const QList<QByteArray>& w, Note& note) {
    if (w.size() != 11 && w.size() != 13)
        return false;
    qint64 n[9] = {};
    bool ok = true;
    for (qsizetype i = 4; i < w.size() && ok; ++i)
        n[i - 4] = w[i].toLongLong(&ok);
    if (!ok)
        return false;
    PlaceholderMark& mark = note.mark;
    mark.made = n[0] != 0;
    mark.state = {dev_t(n[1]), ino_t(n[2]), mode_t(n[3]), n[4], n[5], n[6], 0};
    mark.notedNs = n[7];
    mark.folder = w.size() == 13 ? n[8] != 0 : S_ISDIR(mark.state.mode);
    return true;
}

std::optional<Note> noteOf(QByteArrayView line) {
    QList<QByteArray> w = line.toByteArray().split(' ');
    Note note;
    // A line of an older run has no word of mount roots.
    if (w.size() > 4 && w.last().size() == 3 && w.last().startsWith('@')) {
        note.roots = {mountRootOf(w.last()[1]), mountRootOf(w.last()[2])};
        w.removeLast();
    }
    bool ok = w.size() >= 4;
    note.id = ok ? w[1].toULongLong(&ok) : 0;
    const std::optional<QByteArray> folder = ok ? bytesOf(w[2]) : std::nullopt;
    const std::optional<QByteArray> name = ok ? bytesOf(w[3]) : std::nullopt;
    if (!folder || !name || folder->isEmpty() || name->isEmpty() || name->contains('/'))
        return std::nullopt;
    note.folder = *folder;
    note.name = *name;
    if (w[0] == "m" && w.size() == 4) {
        // Only ever a name of our own making for a copy.
        const std::optional<LeftoverName> ours = parseLeftoverName(note.name);
        if (!ours || ours->kind != Leftover::PartMade)
            return std::nullopt;
        note.kind = Note::PartMade;
        return note;
    }
    if (w[0] == "v" && w.size() == 7) {
        const std::optional<QByteArray> source = bytesOf(w[4]);
        bool numbers = source && source->startsWith('/');
        note.kind = Note::Move;
        note.ownName = source.value_or(QByteArray());
        note.mark.state.size = numbers ? w[5].toLongLong(&numbers) : 0;
        note.mark.state.modifiedNs = numbers ? w[6].toLongLong(&numbers) : 0;
        return numbers ? std::optional<Note>(note) : std::nullopt;
    }
    if ((w[0] == "a" || w[0] == "l") && w.size() == 5) {
        const std::optional<QByteArray> own = bytesOf(w[4]);
        note.kind = w[0] == "a" ? Note::SetAside : Note::Link;
        if (!own || own->isEmpty() ||
            (note.kind == Note::SetAside ? own->contains('/') : !own->startsWith('/')))
            return std::nullopt;
        note.ownName = *own;
        return note;
    }
    if (w[0] != "p" || !placeholderOf(w, note))
        return std::nullopt;
    return note;
}

} // namespace

QByteArray textOf(const std::vector<Note>& notes) {
    QByteArray text = Header.toByteArray();
    for (const Note& note : notes)
        text += lineOf(note);
    return text + End.toByteArray();
}

std::optional<std::vector<Note>> notesOf(QByteArrayView text) {
    if (!text.startsWith(Header) && !text.startsWith(HeaderBefore))
        return std::nullopt;
    std::vector<Note> notes;
    qsizetype at = Header.size();
    while (at < text.size()) {
        const qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            break;
        const QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        if (line == End.first(End.size() - 1))
            break;
        if (const std::optional<Note> note = noteOf(line))
            notes.push_back(*note);
    }
    return notes;
}

} // namespace fw::notelines
