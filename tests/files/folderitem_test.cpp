/*
 * Checks FolderItem against the real file system: listing, naming children, renaming, reading and
 * writing whole files, dates, and where the preferences folder lies. The fixture's tests lay
 * files, links and pipes in a fresh temporary folder, mostly by direct Qt or system calls, then
 * act through items reached with root.child(). Outcomes are read from the returned Result and, in
 * many tests, from the disk again. Some tests also change HOME, XDG_CONFIG_HOME or the working
 * folder, which belong to the whole process and would leak into later tests if they were not put
 * back.
 */
#include "files/folderitem.h"
#include "framework/core/errors.h"
#include "framework/core/filenames.h"
#include "support/rawfiles.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using fw::FolderItem;

class FolderItemTest : public ::testing::Test {
protected:
    // Must stay declared before root: members are initialised in this order, and root takes its
    // path from dir.
    QTemporaryDir dir;
    FolderItem root{dir.path()};

    // Writes one byte, which the size limits and the texts compared further down count on. A
    // failed ASSERT here leaves only this helper: the test is marked failed but runs on.
    void touch(const QString& name) { ASSERT_TRUE(writeBytes(dir.filePath(name), "x")); }
};

TEST_F(FolderItemTest, ListsEntriesInNameOrderWithoutFollowingLinks) {
    // Made out of order, so that a listing in order of creation would not pass.
    touch("b.txt");
    touch("a.txt");
    touch(".hidden");
    ASSERT_TRUE(QDir(dir.path()).mkdir("c"));
    // The link leads back to the folder that holds it, so a walk that followed it would find the
    // same entries again without end.
    ASSERT_EQ(::symlink(dir.path().toUtf8().constData(), dir.filePath("link").toUtf8().constData()),
              0);

    EXPECT_EQ(root.entryNames(), QStringList({".hidden", "a.txt", "b.txt", "c", "link"}));

    const FolderItem link = root.child("link");
    EXPECT_TRUE(link.exists());
    EXPECT_TRUE(link.isSymLink());
    EXPECT_FALSE(link.isDirectory()) << "a link to a folder is not a folder";
    EXPECT_TRUE(link.entryNames().isEmpty()) << "a link is never walked into";
    EXPECT_TRUE(root.child("c").isDirectory());
    EXPECT_FALSE(root.child(".hidden").isVisible());
    EXPECT_TRUE(root.child("a.txt").isVisible());
}

TEST_F(FolderItemTest, ParentAndChildRoundTrip) {
    // Neither x nor y.txt is on the disk: going down and up again works on the path alone.
    const FolderItem file = root.child("x").child("y.txt");
    EXPECT_EQ(file.name(), "y.txt");
    EXPECT_EQ(file.parent().parent().path(), root.path());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(FolderItem("/").parent().path(), "");
    // A null item has no folder to look in, and asking it for a child throws, unlike a bad name
    // given to a real folder, which gives a null item.
    EXPECT_THROW(FolderItem().child("a"), fw::NilObjectException);
}

// A name given to child() must stay inside the folder: anything that could
// reach elsewhere gives a null item, which no operation can act on.
TEST_F(FolderItemTest, ChildRefusesNamesThatLeaveTheFolder) {
    // The name with NUL is "kept", NUL, "x": six characters as a QString, but a system call would
    // read just "kept" and act on this file. That it still exists at the end shows that no refused
    // item reached it.
    touch("kept");
    struct Case {
        const char* fault;
        QString name;
    };
    const Case cases[] = {
        {"a slash would reach into another folder", "../kept"},
        {"a slash at the end names the folder itself", "kept/"},
        {"a lone slash names the folder itself", "/"},
        {"NUL would cut the path short in the system call", QString("kept") + QChar(0) + "x"},
        {"dot dot is the folder above", ".."},
        {"dot is the folder itself", "."},
        {"no name is the folder itself", ""},
    };
    for (const Case& c : cases) {
        const FolderItem refused = root.child(c.name);
        EXPECT_TRUE(refused.isNull()) << c.fault;
        EXPECT_FALSE(refused.exists()) << c.fault;
        EXPECT_FALSE(refused.remove().ok) << c.fault;
        EXPECT_FALSE(refused.writeTextAtomically("x").ok) << c.fault;
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("kept")));
    // Starts with two dots as ".." does, so a check of the first characters alone would refuse it
    // wrongly.
    EXPECT_EQ(root.child("...plist").path(), dir.filePath("...plist"))
        << "dots inside a name are fine";
    EXPECT_EQ(root.child(".hidden").name(), ".hidden");
}

TEST_F(FolderItemTest, RenameNeverReplacesWhatHoldsTheNewName) {
    enum class Holder { Nothing, File, Folder, DanglingLink };
    struct Case {
        const char* fault;
        Holder holder;
        bool renamed;
        int error;
    };
    const Case cases[] = {
        {"a free name is taken", Holder::Nothing, true, 0},
        {"a file must not be replaced", Holder::File, false, EEXIST},
        {"a folder must not be replaced", Holder::Folder, false, EEXIST},
        {"a link to nowhere still holds the name", Holder::DanglingLink, false, EEXIST},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that what holds the name in one case cannot hold it in the
        // next.
        QTemporaryDir scratch;
        const FolderItem folder(scratch.path());
        ASSERT_TRUE(writeBytes(scratch.filePath("old"), "source"));
        const QString dest = scratch.filePath("new");
        switch (c.holder) {
        case Holder::Nothing:
            break;
        case Holder::File:
            ASSERT_TRUE(writeBytes(dest, "holder"));
            break;
        case Holder::Folder:
            ASSERT_TRUE(QDir().mkdir(dest));
            break;
        case Holder::DanglingLink:
            // The target does not exist, so an existence check that follows links would call the
            // name free. EEXIST has to come from looking at the name itself.
            ASSERT_EQ(::symlink("nowhere", dest.toUtf8().constData()), 0);
            break;
        }
        const fw::Result r = folder.child("old").renameNoReplace(folder.child("new"));
        EXPECT_EQ(r.ok, c.renamed) << c.fault;
        EXPECT_EQ(r.errorCode, c.error) << c.fault;
        // The source must be gone exactly when the rename succeeded; a refused one leaves it in
        // place.
        EXPECT_EQ(QFileInfo::exists(scratch.filePath("old")), !c.renamed) << c.fault;
        const QByteArray expected = c.renamed ? "source" : "holder";
        // A folder and a dangling link have no bytes to compare. After a rename the new name must
        // hold "source", and after a refusal the file there must still hold "holder".
        if (c.renamed || c.holder == Holder::File) {
            EXPECT_EQ(readBytes(dest), expected) << c.fault;
        }
    }
}

TEST_F(FolderItemTest, RenameOfWhatIsNotThereChangesNothing) {
    touch("b");
    EXPECT_EQ(root.child("a").renameNoReplace(root.child("c")).errorCode, ENOENT);
    EXPECT_FALSE(root.child("b").renameNoReplace(FolderItem()).ok);
    EXPECT_FALSE(FolderItem().renameNoReplace(root.child("c")).ok);
    // Neither the missing source nor the null items may have left a "c" behind or moved "b".
    EXPECT_EQ(root.entryNames(), QStringList({"b"}));
}

TEST_F(FolderItemTest, WritesAtomicallyAndReadsBack) {
    const FolderItem file = root.child("t.txt");
    // Two letters take two bytes each in UTF-8, and the line ends in CR LF: the text must come
    // back with neither the encoding nor the line end changed.
    ASSERT_TRUE(file.writeTextAtomically(QString::fromUtf8("Grüße\r\n")).ok);
    EXPECT_EQ(file.readAllText().value(), QString::fromUtf8("Grüße\r\n"));
    // Shorter than the first text, 6 bytes against 9, so writing over the old bytes without
    // cutting the file would leave three of them at the end.
    ASSERT_TRUE(file.writeTextAtomically("second").ok);
    EXPECT_EQ(file.readAllText().value(), "second");
}

TEST_F(FolderItemTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    const FolderItem file = root.child("keep.txt");
    ASSERT_TRUE(file.writeTextAtomically("old").ok);
    const FolderItem missingFolder = root.child("nope").child("f.txt");
    EXPECT_FALSE(missingFolder.writeTextAtomically("x").ok);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(root.child("folder").writeTextAtomically("x").ok) << "a folder is never replaced";
    EXPECT_TRUE(root.child("folder").isDirectory());
    EXPECT_EQ(file.readAllText().value(), "old");
}

TEST_F(FolderItemTest, ReadsOnlyRegularFilesOfSaneSizeThroughLinksToThem) {
    touch("small");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Opening a pipe to read normally waits for a writer, and there is none here: a read that did
    // not turn pipes away could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("small"), dir.filePath("to small")));
    // A relative target, resolved from the link's own folder, which makes a chain of two links
    // down to the file.
    ASSERT_TRUE(QFile::link("to small", dir.filePath("to the link")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("to sub")));
    ASSERT_TRUE(QFile::link(dir.filePath("pipe"), dir.filePath("to pipe")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    // A link to itself never resolves, so the read must fail and not go round.
    ASSERT_TRUE(QFile::link(dir.filePath("loop"), dir.filePath("loop")));
    struct Case {
        const char* name;
        qint64 maxBytes;
        bool read;
    };
    // "small" holds one byte: a limit of 64 lets it through, and a limit of 0 refuses it whole
    // instead of giving an empty text. Through a link the limit still applies to the file at its
    // end.
    const Case cases[] = {
        {"small", 64, true},       {"small", 0, false},     {"to small", 64, true},
        {"to the link", 64, true}, {"to small", 0, false},  {"sub", 64, false},
        {"to sub", 64, false},     {"pipe", 64, false},     {"to pipe", 64, false},
        {"missing", 64, false},    {"dangling", 64, false}, {"loop", 64, false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> text = root.child(c.name).readAllText(c.maxBytes);
        EXPECT_EQ(text.has_value(), c.read) << c.name << " at most " << c.maxBytes;
        if (c.read) {
            EXPECT_EQ(*text, "x") << c.name;
        }
    }
}

TEST_F(FolderItemTest, CreatesAndRemovesFolders) {
    const FolderItem sub = root.child("new");
    ASSERT_TRUE(sub.createAsFolder().ok);
    // A folder that is already there counts as a failure, so success means that this call made it.
    EXPECT_FALSE(sub.createAsFolder().ok);
    EXPECT_TRUE(sub.remove().ok);
    EXPECT_FALSE(sub.exists());
    EXPECT_FALSE(sub.remove().ok);
}

// Before 1970 too, where a fraction of a second used to come out as negative
// nanoseconds, which the kernel refuses.
TEST_F(FolderItemTest, ModificationDateCanBeSet) {
    touch("d");
    const FolderItem file = root.child("d");
    // The kernel wants nanoseconds from 0 to 999,999,999, so seconds must be rounded down: -750 ms
    // is -1 s plus 250,000,000 ns, where cutting towards zero would give 0 s and -750,000,000 ns.
    // Likewise -147531599750 ms is -147531600 s plus 250 ms.
    for (const qint64 ms : {qint64(1000000000) * 1000, qint64(-147531599750), qint64(-750)}) {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms);
        ASSERT_TRUE(file.setModificationDate(when).ok) << ms;
        EXPECT_EQ(file.modificationDate(), when) << ms;
    }
    EXPECT_TRUE(file.creationDate().isValid());
}

TEST(PreferencesFolder, FollowsTheOverrideThenXdgConfigHome) {
    {
        // The block ends the override before the environment is tried, since an override still in
        // force would come first.
        TempPreferences prefs;
        EXPECT_EQ(FolderItem::preferencesFolder().path(), FolderItem(prefs.path()).path());
    }
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/quindle-xdg");
    EXPECT_EQ(FolderItem::preferencesFolder().path(), "/tmp/quindle-xdg");
    // A path that is not absolute is passed over, and the folder falls back to .config in the home
    // folder.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(FolderItem::preferencesFolder().path(), QDir::homePath() + "/.config");
    qputenv("XDG_CONFIG_HOME", old);
}

// The home the user database gives the user, as `getent` lists it.
QString listedHome(uid_t user) {
    QProcess getent;
    getent.start(QStringLiteral("getent"), {"passwd", QString::number(user)});
    // A user the database does not know makes getent exit with a code other than 0. That, a getent
    // that cannot be started and one that takes over ten seconds all give an empty string.
    if (!getent.waitForFinished(10000) || getent.exitCode() != 0)
        return QString();
    const QList<QByteArray> fields = getent.readAllStandardOutput().trimmed().split(':');
    // An entry has seven fields and the home is the sixth: "u:x:1000:1000::/home/u:/bin/sh" gives
    // "/home/u" at index 5. The empty fifth field still counts, as split() keeps empty parts.
    return fields.size() == 7 ? QString::fromUtf8(fields[5]) : QString();
}

// A session without HOME (a service, a cron job, `env -i`), or with one that
// names no folder, takes the home the user database gives the user, as the
// desktop's own libraries do. It used to take "/" and keep the Preferences
// at the root of the file system. A user the database does not know has no
// home, and no Preferences folder.
TEST(PreferencesFolder, WithoutHomeTakesTheUserDatabasesHome) {
    const QString listed = listedHome(::getuid());
    if (listed.isEmpty() || !listed.startsWith(u'/'))
        GTEST_SKIP() << "getent lists no home folder for this user";
    const QByteArray oldHome = qgetenv("HOME");
    // qgetenv() gives an empty value both for an unset variable and for an empty one, so whether
    // it was set is kept apart, to be put back as it was.
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME comes before the home folder and would hide what the cases below look at.
    qunsetenv("XDG_CONFIG_HOME");
    const struct {
        const char* home;
        QString expected;
    } cases[] = {{nullptr, listed},
                 {"", listed},
                 {"relative/home", listed},
                 {"/tmp/quindle-home", "/tmp/quindle-home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "HOME unset");
        if (c.home)
            qputenv("HOME", c.home);
        else
            qunsetenv("HOME");
        EXPECT_EQ(fw::userHomeFolder(), c.expected);
        EXPECT_EQ(FolderItem::preferencesFolder().path(), c.expected + "/.config");
    }
    hadHome ? qputenv("HOME", oldHome) : qunsetenv("HOME");
    hadXdg ? qputenv("XDG_CONFIG_HOME", oldXdg) : qunsetenv("XDG_CONFIG_HOME");

    constexpr uid_t Unknown = 60917;
    // Some machine may have a user of this number, so the check runs only where getent finds no
    // home for it.
    if (listedHome(Unknown).isEmpty()) {
        EXPECT_EQ(fw::homeInUserDatabase(Unknown), QString());
    }
}

// Folders named by the environment and the folder the program runs in are
// paths the program is given, as bytes.
TEST_F(FolderItemTest, FoldersTheProgramIsGivenKeepTheirBytes) {
    // The byte 0xe9 at the end of a name is not valid UTF-8, so a path that passed through
    // ordinary text decoding would come back with other bytes.
    const QByteArray folder = fw::encodeFileName(dir.path()) + "/caf\xe9";
    const RawFolderCleaner cleaner(fw::encodeFileName(dir.path()));
    ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", folder);
    EXPECT_EQ(fw::encodeFileName(FolderItem::preferencesFolder().path()), folder);
    qputenv("XDG_CONFIG_HOME", oldXdg);

    const QByteArray oldHome = qgetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", folder);
    EXPECT_EQ(fw::encodeFileName(FolderItem::preferencesFolder().path()), folder + "/.config");
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldXdg);

    char previous[4096];
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir(folder.constData()), 0);
    // Taken while the process is inside the folder but compared only after it has gone back, so
    // that it does not stay in a folder about to be removed.
    const QString here = FolderItem::workingFolder().path();
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(fw::encodeFileName(here), folder);
}

// A folder holding a name that is not UTF-8 and the name it would turn into
// as text lists two items, and each is the file it names.
TEST_F(FolderItemTest, NamesTheFilesByTheirBytes) {
    const QByteArray bytes = fw::encodeFileName(dir.path());
    const RawFolderCleaner cleaner(bytes);
    // The bytes ef bf bd are the UTF-8 form of U+FFFD, the character that decoders put in place of
    // a bad byte such as ff. Decoded plainly, both names would be the same text and one file would
    // hide the other.
    ASSERT_TRUE(layRawTree(bytes, {{"\xff.txt", "not UTF-8"}, {"\xef\xbf\xbd.txt", "look-alike"}}));
    const FolderItem& folder = root;

    const QStringList names = folder.entryNames();
    // Stops the test here if the two names fell together, before names[1] is read.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(fw::encodeFileName(names[0]), "\xef\xbf\xbd.txt");
    EXPECT_EQ(fw::encodeFileName(names[1]), "\xff.txt");
    EXPECT_EQ(folder.child(names[1]).readAllText(), "not UTF-8");
    EXPECT_EQ(folder.child(names[0]).readAllText(), "look-alike");
    // Removing by the wrong bytes would also report success, so the tree left behind is what shows
    // that the right file went.
    ASSERT_TRUE(folder.child(names[1]).remove());
    EXPECT_EQ(rawTreeOf(bytes), RawTree({{"\xef\xbf\xbd.txt", "look-alike"}}));
}
