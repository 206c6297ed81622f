/*
 * Checks how the content of a list file becomes a list of new names. splitNameList does the
 * splitting on text in memory, while GetNameList first reads a file and then yields the names or
 * no value at all. The file tests lay their lists in a temporary folder of their own, so they
 * share nothing. Nothing is trimmed or dropped on the way, because a name's place in the list
 * matters as much as its text.
 */
#include "naming/namelist.h"
#include "support/rawfiles.h"
#include "support/testenv.h"

#include "framework/core/filenames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace naming;

namespace {

struct SplitCase {
    const char* name;
    const char* content;
    // Row of the separator menu: 0 comma, 1 semicolon, 2 line feed, 3 tab.
    int32_t separatorRow;
    QStringList expected;
};

} // namespace

TEST(NameList, SplitsAtTheChosenSeparatorKeepingEverything) {
    // Only the chosen separator splits, so "Bert,Carl" stays one name in a semicolon list. Two
    // results differ from a plain QString::split: empty content gives an empty list rather than
    // one empty name, and a row without a separator keeps the content whole instead of cutting it
    // into single characters. Colons turn into hyphens in every name, as in "12-30 Meeting".
    const SplitCase cases[] = {
        {"comma list", "Anna,Bert,Carl", 0, {"Anna", "Bert", "Carl"}},
        {"trailing comma gives an empty last name",
         "Anna,Bert,Carl,",
         0,
         {"Anna", "Bert", "Carl", ""}},
        {"blanks beside separators stay", "Anna, Bert", 0, {"Anna", " Bert"}},
        {"two separators in a row", "Anna,,Bert", 0, {"Anna", "", "Bert"}},
        {"semicolon list", "Anna;Bert,Carl", 1, {"Anna", "Bert,Carl"}},
        {"line list", "Anna\nBert", 2, {"Anna", "Bert"}},
        {"carriage returns stay before line feeds",
         "Anna\r\nBert\r\n",
         2,
         {"Anna\r", "Bert\r", ""}},
        {"a lone carriage return is no separator", "Anna\rBert\r", 2, {"Anna\rBert\r"}},
        {"last line ended gives an empty last name", "Anna\nBert\n", 2, {"Anna", "Bert", ""}},
        {"tab list", "Anna\tBert", 3, {"Anna", "Bert"}},
        {"colons become hyphens", "12:30 Meeting", 0, {"12-30 Meeting"}},
        {"colon in every name", "a:b,c:d", 0, {"a-b", "c-d"}},
        {"empty content holds no names", "", 0, {}},
        {"unknown separator row keeps the content whole", "Anna,Bert", 7, {"Anna,Bert"}},
        {"negative separator row too", "Anna;Bert", -1, {"Anna;Bert"}},
        {"rich text markup becomes part of the names",
         "{\\rtf1 Anna},Bert",
         0,
         {"{\\rtf1 Anna}", "Bert"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitNameList(c.content, c.separatorRow), c.expected) << c.name;
}

TEST(NameList, SeparatorMenuRows) {
    EXPECT_EQ(nameListSeparatorCaptions(),
              QStringList({"Comma separated list", "Semicolon separated list",
                           "Line separated list", "Tab separated list"}));
    EXPECT_EQ(nameListSeparator(2), "\n");
    EXPECT_EQ(nameListSeparator(3), "\t");
    // A row past the menu has an empty separator, which is what keeps the content whole for row 7
    // in the table above.
    EXPECT_EQ(nameListSeparator(4), "");
}

TEST(NameList, ReadsOnlyRegularFilesAlsoThroughALink) {
    QTemporaryDir dir;
    const QString list = dir.filePath("names.txt");
    ASSERT_TRUE(writeBytes(list, "Anna\nBert"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(list, dir.filePath("link.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("folder link")));

    // The results differ in kind: an item without a file gives an empty list, whereas a path that
    // is missing or leads to a folder gives no value. A caller can thus tell "nothing chosen" from
    // "could not be read". A link counts as what it points to.
    EXPECT_EQ(GetNameList(fw::FolderItem(list), 2), QStringList({"Anna", "Bert"}));
    EXPECT_EQ(GetNameList(fw::FolderItem(), 2), QStringList()) << "no file: no names";
    EXPECT_EQ(GetNameList(fw::FolderItem(dir.filePath("missing.txt")), 2), std::nullopt);
    EXPECT_EQ(GetNameList(fw::FolderItem(dir.filePath("folder")), 2), std::nullopt);
    EXPECT_EQ(GetNameList(fw::FolderItem(dir.filePath("link.txt")), 2),
              QStringList({"Anna", "Bert"}));
    EXPECT_EQ(GetNameList(fw::FolderItem(dir.filePath("folder link")), 2), std::nullopt);
}

TEST(NameList, ReadsUtf8Names) {
    QTemporaryDir dir;
    const QString list = dir.filePath("names.csv");
    ASSERT_TRUE(writeBytes(list, QString::fromUtf8("Jürgen,Zoë").toUtf8()));
    EXPECT_EQ(GetNameList(fw::FolderItem(list), 0),
              QStringList({QString::fromUtf8("Jürgen"), QString::fromUtf8("Zoë")}));
}

// The names of a list become file names: bytes that are not UTF-8 (a list
// saved as Latin-1) reach the file system as they stand. The list file's own
// name need not be UTF-8 either.
TEST(NameList, NamesAndTheListsNameKeepTheirBytes) {
    QTemporaryDir dir;
    const QByteArray folder = fw::encodeFileName(dir.path());
    // Declared after dir and so destroyed before it, while the temporary folder still exists.
    const RawFolderCleaner cleaner(folder);
    // The second file bears the name that the first would get if its lone byte were decoded to a
    // replacement character. Opening the wrong one would show as "look-alike". The literal of the
    // third is broken after \xbf because the A of "Anna" would otherwise be read as a further hex
    // digit.
    ASSERT_TRUE(layRawTree(folder, {{"list \xe9.csv", "Caf\xe9,Jos\xe9,Zo\xc3\xab"},
                                    {"list \xef\xbf\xbd.csv", "look-alike"},
                                    {"bom.csv", "\xef\xbb\xbf"
                                                "Anna,Bert"}}));
    const std::optional<QStringList> names =
        GetNameList(fw::FolderItem(fw::decodeFileName(folder + "/list \xe9.csv")), 0);
    ASSERT_TRUE(names);
    // Compared as bytes, the form in which the names reach the file system. "Zo\xc3\xab" is valid
    // UTF-8 and stands beside two names that are not, so one list may mix both.
    QList<QByteArray> bytes;
    for (const QString& name : *names)
        bytes << fw::encodeFileName(name);
    EXPECT_EQ(bytes, QList<QByteArray>({"Caf\xe9", "Jos\xe9", "Zo\xc3\xab"}));
    EXPECT_EQ(GetNameList(fw::FolderItem(fw::decodeFileName(folder + "/bom.csv")), 0),
              QStringList({"Anna", "Bert"}))
        << "a byte order mark is no part of the first name";
}
