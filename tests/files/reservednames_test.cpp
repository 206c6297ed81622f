#include "files/reservednames.h"

#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"
#include "support/testenv.h"
#include "support/volumes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A volume that renames only by replacing but makes hard links (sshfs): the
// kernel's no-replace rename is refused, and a rename is a link and the
// removal of the old name. Its connection may go at once after the link:
// every call from then on fails with the error chosen.
class LinkingVolume : public fw::ItemOps {
public:
    int lostWith = 0;
    bool killedAfterLink = false;
    // The connection goes as the link is made: the link stands, but its
    // answer is the error.
    bool lostAsLinked = false;

    int renameExclusiveAt(const fw::ItemAt&, const fw::ItemAt&) override { return EINVAL; }
    int linkAt(const fw::ItemAt& from, const fw::ItemAt& to) override {
        const int error = ItemOps::linkAt(from, to);
        if (killedAfterLink)
            ::kill(::getpid(), SIGKILL);
        lost_ = lostWith != 0;
        return lostAsLinked ? lostWith : error;
    }
    int removeAt(const fw::ItemAt& item, bool folder) override {
        return lost_ ? lostWith : ItemOps::removeAt(item, folder);
    }
    int lookAt(const fw::ItemAt& item, fw::MadeState& out) override {
        return lost_ ? lostWith : ItemOps::lookAt(item, out);
    }

private:
    bool lost_ = false;
};

using Tree = std::map<QString, QByteArray>;

Tree filesIn(const QString& folder) {
    Tree tree;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        tree[name] = readBytes(folder + '/' + name);
    return tree;
}

// Runs the rename of a to b in a child process, which then ends as a kill
// ends it (its notes stay); what the rename answered, or -1 when the child
// was killed before it could tell.
int renamedInAChildThatIsKilled(const QString& folder, LinkingVolume& volume) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const fw::Descriptor fd(
            ::open(fw::encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const fw::Result r = fw::renameNoReplaceAt({fd.get(), "a"}, {fd.get(), "b"}, folder + "/a",
                                                   folder + "/b", volume);
        // The job goes on: what it forgot is written out.
        fw::writeForgottenNotes();
        const int answer = r ? 0 : r.errorCode;
        (void)!::write(pipe[1], &answer, sizeof answer);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(pipe[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int answer = -1;
    if (::read(pipe[0], &answer, sizeof answer) != sizeof answer)
        answer = -1;
    ::close(pipe[0]);
    return answer;
}

} // namespace

// A rename by link that a lost connection or a kill cuts short between the
// link and the removal of the old name leaves the file under both names;
// the rename says it failed, and the next start removes the name it added,
// only while both names are still the one file.
TEST(RenameByLink, WhatALostConnectionOrAKillLeftUnderTwoNamesIsPutRight) {
    struct Case {
        const char* what;
        int lostWith;
        bool lostAsLinked;
        bool killed;
        int answer; // what the rename said; -1 where the kill came first
        std::function<void(const QString& folder)> meanwhile;
        Tree after;
    };
    const Case cases[] = {
        {"the connection lost as the link was made",
         ENOTCONN,
         true,
         false,
         ENOTCONN,
         nullptr,
         {{"a", "A"}}},
        {"the connection lost after the link",
         ENOTCONN,
         false,
         false,
         ENOTCONN,
         nullptr,
         {{"a", "A"}}},
        {"a failing disk after the link", EIO, false, false, EIO, nullptr, {{"a", "A"}}},
        {"a kill after the link", 0, false, true, -1, nullptr, {{"a", "A"}}},
        {"the new name given to another file since",
         ENOTCONN,
         false,
         false,
         ENOTCONN,
         [](const QString& folder) {
             writeBytes(folder + "/new", "theirs");
             QFile::remove(folder + "/b");
             QFile::rename(folder + "/new", folder + "/b");
         },
         {{"a", "A"}, {"b", "theirs"}}},
        {"the old name removed since",
         0,
         false,
         true,
         -1,
         [](const QString& folder) { QFile::remove(folder + "/a"); },
         {{"b", "A"}}},
        {"the file edited since, still one file",
         0,
         false,
         true,
         -1,
         [](const QString& folder) { writeBytes(folder + "/a", "A and more"); },
         {{"a", "A and more"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPreferences prefs;
        QTemporaryDir dir;
        ASSERT_TRUE(writeBytes(dir.filePath("a"), "A"));
        LinkingVolume volume;
        volume.lostWith = c.lostWith;
        volume.killedAfterLink = c.killed;
        volume.lostAsLinked = c.lostAsLinked;
        EXPECT_EQ(renamedInAChildThatIsKilled(dir.path(), volume), c.answer);
        ASSERT_EQ(filesIn(dir.path()), Tree({{"a", "A"}, {"b", "A"}}))
            << "the file under both names";
        if (c.meanwhile)
            c.meanwhile(dir.path());
        fw::recoverNotedLeftovers();
        EXPECT_EQ(filesIn(dir.path()), c.after);
        EXPECT_EQ(QDir(prefs.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "every note put right";
    }
}

// On sshfs the two names a kill left are known for one file only by their
// bytes, compared a slice at a time. A file written to meanwhile keeps both
// names and the note, for a later look to compare them again: neither may
// be taken for what it was when the comparison began.
TEST(RenameByLink, AFileWrittenToWhileItsTwoNamesAreComparedKeepsTheNote) {
    TempPreferences prefs;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString remote = work.filePath("remote"), mounted = work.filePath("sshfs");
    ASSERT_TRUE(QDir().mkdir(remote) && QDir().mkdir(mounted));
    volumes::SshfsVolume volume;
    if (const QString why = volume.mount(remote, mounted); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    {
        QFile a(mounted + "/a");
        ASSERT_TRUE(a.open(QIODevice::WriteOnly) && a.write("A") == 1 && a.resize(8 << 20));
    }
    LinkingVolume linking;
    linking.killedAfterLink = true;
    ASSERT_EQ(renamedInAChildThatIsKilled(mounted, linking), -1);
    ASSERT_EQ(QDir(mounted).entryList(QDir::Files), QStringList({"a", "b"}));

    fw::Recovered done;
    fw::Steps recovering = fw::recoverNotedLeftoverSteps(fw::ItemOps::system(), std::nullopt, done);
    ASSERT_TRUE(recovering.next()) << "compared all at once";
    {
        QFile a(mounted + "/a");
        ASSERT_TRUE(a.open(QIODevice::Append) && a.write("more") == 4);
    }
    recovering.finish();
    EXPECT_EQ(done.unlinked, 0);
    EXPECT_EQ(QDir(mounted).entryList(QDir::Files), QStringList({"a", "b"}));
    EXPECT_EQ(QDir(prefs.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "the note stays";
}

// An empty file under a name noted for a placeholder about to be made is
// taken for it only where its times are no earlier than the note and no
// later than a volume's coarsest time grain (two seconds) after it: a file
// of the user's dated long before, whatever the year, or made hours after,
// is no placeholder and stays.
TEST(Placeholder, AnEmptyFileDatedFarFromTheNoteIsNeverTakenForOne) {
    // tmpfs keeps any date; most disks keep none before 1901.
    QTemporaryDir dir(QStringLiteral("/dev/shm/quindle-test-XXXXXX"));
    if (!dir.isValid())
        GTEST_SKIP() << "no tmpfs at /dev/shm, where a file may bear any date";
    struct Case {
        const char* what;
        // Seconds since 1970, or after the note; 0 leaves the time it was made.
        time_t dated;
        bool afterTheNote;
        bool ours;
    } const cases[] = {
        {"made after the note", 0, false, true},
        {"dated a second after the note", 1, true, true},
        {"dated three hours after the note", 3 * 3600, true, false},
        {"dated 1969", -86400, false, false},
        {"dated 1600, before the nanoseconds since 1970 hold", -11676096000, false, false},
    };
    TempPreferences prefs;
    const fw::Descriptor folder(
        ::open(fw::encodeFileName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::PlaceholderMark mark;
        const fw::NoteId note =
            fw::notePlaceholder(fw::encodeFileName(dir.path()), "b", false, mark);
        ASSERT_NE(note, 0u);
        ASSERT_TRUE(writeBytes(dir.filePath("b"), ""));
        const time_t dated = c.afterTheNote ? time_t(mark.notedNs / 1000000000) + c.dated : c.dated;
        const timespec times[2] = {{dated, 0}, {dated, 0}};
        if (c.dated != 0 && ::utimensat(folder.get(), "b", times, 0) != 0)
            GTEST_SKIP() << "the volume at /dev/shm takes no date of " << c.what;
        fw::MadeState now;
        ASSERT_EQ(fw::ItemOps::system().lookAt({folder.get(), "b"}, now), 0);
        EXPECT_EQ(fw::isOurPlaceholder(now, mark), c.ours);
        fw::forgetNote(note);
        QFile::remove(dir.filePath("b"));
    }
}
