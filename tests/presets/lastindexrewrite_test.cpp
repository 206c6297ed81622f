/*
 * Puts presets into a temporary folder, runs SavePreSetForLastIDX on them and reads the file back
 * to check both the returned PresetError and the bytes left on disk. A successful rewrite replaces
 * the last index, brings the keys into key table order and drops foreign keys, while a failed one
 * must leave the old content byte for byte. Each test therefore sets up the content first and then
 * compares the file with that content or with the expected text.
 */
#include "presetfiles.h"

#include "presets/lastindexrewrite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace presets;

namespace {

class LastIndexRewrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of their declaration, and filePath
    // needs the folder.
    QString path = dir.filePath("Photos.plist");
};

} // namespace

TEST_F(LastIndexRewrite, ChangesOnlyTheLastIndexAndWritesTheKeyTableOrder) {
    ASSERT_TRUE(fw::writePlist(fw::FolderItem(path), factoryPresetPairs()));
    ASSERT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), 42), PresetError::None);
    EXPECT_EQ(QString::fromUtf8(readBytes(path)),
              fw::plistText(keyTableFactoryPairs({{"NameLastIndexValue", "42"}})));

    // The second run starts from a file that is already in key table order and holds 42, so a byte
    // that changes now comes from the rewriting itself.
    const QByteArray first = readBytes(path);
    ASSERT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), 42), PresetError::None);
    EXPECT_EQ(readBytes(path), first) << "the same index twice leaves the same file";
}

TEST_F(LastIndexRewrite, ValuesAreWrittenBackAsRead) {
    struct Case {
        const char* name;
        QString dictBody;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"missing keys are written empty", pair("NamePrefix", "a"), "NameSuffix", ""},
        {"an empty date option becomes False", pair("OFDate", ""), "OFDate", "False"},
        {"a missing date option becomes False", "", "OFDate", "False"},
        {"a set date option stays", pair("OFDate", "True"), "OFDate", "True"},
        {"negative last index", "", "NameLastIndexValue", "-3"},
        {"white-space token stays", pair("NameFind", "#W-S#"), "NameFind", "#W-S#"},
        {"a value of spaces is kept", pair("NamePrefix", " "), "NamePrefix", " "},
        {"the later of a repeated key wins", pair("NamePrefix", "a") + pair("NamePrefix", "b"),
         "NamePrefix", "b"},
        {"a key without text takes the key before",
         pair("NamePrefix", "a") + "<key></key><string>c</string>", "NamePrefix", "c"},
        {"unknown key last is skipped", pair("NamePrefix", "a") + "<key>Colour</key>", "NamePrefix",
         "a"},
        {"no conversion defaults", "", "PDSep", ""},
    };
    for (const auto& c : cases) {
        // Colour is added to each body so that each row also has a foreign key to drop. All rows
        // save the index -3, though just one looks at NameLastIndexValue.
        ASSERT_TRUE(writeBytes(path, rawPreset(c.dictBody + pair("Colour", "red"))));
        ASSERT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), -3), PresetError::None) << c.name;
        EXPECT_EQ(valueOnDisk(path, c.key), c.expected) << c.name;
        EXPECT_EQ(keysOnDisk(path), keyTableKeys()) << c.name << ": foreign keys are left out";
    }
}

TEST_F(LastIndexRewrite, FailuresWriteNothing) {
    struct Case {
        const char* name;
        QByteArray content;
        PresetError expected;
    };
    // A known key with no value element after it and a root without a dictionary give NilObject;
    // content that does not parse as XML gives Other.
    const Case cases[] = {
        {"known key as the last child",
         rawPreset(pair("NamePrefix", "a") + "<key>NameSuffix</key>"), PresetError::NilObject},
        {"not XML", "{ \"NameNummer\": 1 }", PresetError::Other},
        {"root without a dictionary", "<plist/>", PresetError::NilObject},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeBytes(path, c.content));
        EXPECT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), 5), c.expected) << c.name;
        EXPECT_EQ(readBytes(path), c.content) << c.name;
    }
}

TEST_F(LastIndexRewrite, APresetThatIsALinkIsRewrittenWhereTheLinkLeads) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString real = dir.filePath("dotfiles/Photos.plist");
    ASSERT_TRUE(fw::writePlist(fw::FolderItem(real), factoryPresetPairs()));
    ASSERT_TRUE(QFile::link(real, path));
    ASSERT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), 42), PresetError::None);
    EXPECT_TRUE(fw::FolderItem(path).isSymLink());
    EXPECT_EQ(valueOnDisk(real, "NameLastIndexValue"), "42");
    // The target's folder must list the preset alone, so a helper file left beside it would fail
    // here.
    EXPECT_EQ(fw::FolderItem(dir.filePath("dotfiles")).entryNames(), QStringList{"Photos.plist"});
}

TEST_F(LastIndexRewrite, MissingFileIsNotCreated) {
    EXPECT_EQ(SavePreSetForLastIDX(fw::FolderItem(path), 5), PresetError::Other);
    EXPECT_FALSE(QFile::exists(path));
    // An item without a path gives NilObject, unlike the path above that names no existing file.
    EXPECT_EQ(SavePreSetForLastIDX(fw::FolderItem(), 5), PresetError::NilObject);
}

TEST_F(LastIndexRewrite, FileThatCannotBeWrittenIsKept) {
    const QByteArray content = fw::plistText(factoryPresetPairs()).toUtf8();
    ASSERT_TRUE(writeBytes(path, content));
    // Declared outside the block because it is checked after readOnly is destroyed. GTEST_SKIP
    // returns from the test, so the checks are reached only with error assigned.
    PresetError error;
    {
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.usable(path))
            GTEST_SKIP() << "no unprivileged user can reach the test folder";
        error = SavePreSetForLastIDX(fw::FolderItem(path), 9);
    }
    EXPECT_EQ(error, PresetError::NilObject);
    EXPECT_EQ(readBytes(path), content);
}
