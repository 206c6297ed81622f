#include "presetfiles.h"

#include "presets/oldpresetconversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace presets;

namespace {

class OldPresetConversion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("Holiday.plist");

    PresetError convert(const QString& dictBody) {
        if (!writeBytes(path, rawPreset(dictBody)))
            ADD_FAILURE() << "cannot write the old preset";
        return ConvertOldPreset(fw::FolderItem(path));
    }
};

struct DefaultCase {
    const char* name;
    QString dictBody;
    const char* key;
    const char* expected;
};

} // namespace

TEST_F(OldPresetConversion, MissingAndEmptyValuesTakeTheConversionDefaults) {
    const DefaultCase cases[] = {
        {"missing separator", pair("NamePrefix", "x"), "PDSep", "-"},
        {"empty separator value", pair("PDSep", ""), "PDSep", "-"},
        {"separator rows differ from the factory", "", "PPSepIDX", "3"},
        {"missing prefix stays empty", "", "NamePrefix", ""},
        {"present prefix unchanged", pair("NamePrefix", "Trip "), "NamePrefix", "Trip "},
        {"last index follows the start number", pair("NameNummer", "7"), "NameLastIndexValue", "7"},
        {"both missing: start number 1", "", "NameNummer", "1"},
        {"both missing: last index 1", "", "NameLastIndexValue", "1"},
        {"present last index kept", pair("NameNummer", "7") + pair("NameLastIndexValue", "3"),
         "NameLastIndexValue", "3"},
        {"insert text has two trailing spaces", "", "AddAtPosiText", "####  "},
        {"insert position", "", "AddAtPosi", "3"},
        {"name list", "", "ImportFileListPath_", "No Name List File"},
        {"white-space token written back as read", pair("NameFind", "#W-S#"), "NameFind", "#W-S#"},
        {"letters under a number kept", pair("NameNummer", "abc"), "NameNummer", "abc"},
        {"a value of spaces is kept", pair("NameSuffix", "  "), "NameSuffix", "  "},
        {"the later of a repeated key wins", pair("NamePrefix", "a") + pair("NamePrefix", "b"),
         "NamePrefix", "b"},
        {"a key without text takes the key before",
         pair("NamePrefix", "a") + "<key/><string>b</string>", "NamePrefix", "b"},
        {"a key without text as the first pair is skipped",
         "<key/><string>b</string>" + pair("NameSuffix", "s"), "NameSuffix", "s"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(convert(c.dictBody), PresetError::None) << c.name;
        EXPECT_EQ(valueOnDisk(path, c.key), c.expected) << c.name;
        EXPECT_EQ(keysOnDisk(path), keyTableKeys()) << c.name;
    }
}

TEST_F(OldPresetConversion, EmptyDictionaryGivesTheWholeDefaultFile) {
    ASSERT_EQ(convert(""), PresetError::None);
    fw::PlistPairs expected;
    for (const ConversionDefault& d : ConversionDefaults)
        expected.emplace_back(d.key, d.value ? d.value : "");
    expected[29].second = "1";
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), fw::plistText(expected));
}

TEST_F(OldPresetConversion, ConversionDefaultsFollowTheKeyTable) {
    for (size_t k = 0; k < ConversionDefaults.size(); ++k)
        EXPECT_STREQ(ConversionDefaults[k].key, PresetKeyTable[k].key);
}

TEST_F(OldPresetConversion, ForeignKeysGoAndOrderBecomesTheKeyTables) {
    ASSERT_EQ(convert(pair("Colour", "red") + pair("SubFolder", "True") + pair("PrefTabIDX", "1")),
              PresetError::None);
    EXPECT_EQ(keysOnDisk(path), keyTableKeys());
    EXPECT_EQ(valueOnDisk(path, "SubFolder"), "True");
    EXPECT_EQ(valueOnDisk(path, "PrefTabIDX"), "1");
}

TEST_F(OldPresetConversion, FailuresLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        QByteArray content;
        PresetError expected;
    };
    const Case cases[] = {
        {"known key as the last child",
         rawPreset(pair("NamePrefix", "a") + "<key>NameSuffix</key>"), PresetError::NilObject},
        {"not XML", "this is no preset", PresetError::Other},
        {"empty file", "", PresetError::Other},
        {"root without a dictionary", "<plist>text</plist>", PresetError::NilObject},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeBytes(path, c.content));
        EXPECT_EQ(ConvertOldPreset(fw::FolderItem(path)), c.expected) << c.name;
        EXPECT_EQ(readBytes(path), c.content) << c.name;
    }
}

TEST_F(OldPresetConversion, UnknownKeyAsTheLastChildStillConverts) {
    EXPECT_EQ(convert(pair("NamePrefix", "a") + "<key>Colour</key>"), PresetError::None);
    EXPECT_EQ(valueOnDisk(path, "NamePrefix"), "a");
}

TEST_F(OldPresetConversion, FilesThatCannotBeReadOrAreMissing) {
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem()), PresetError::NilObject);
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem(dir.filePath("missing.plist"))), PresetError::Other);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.plist")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.plist"));
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem(dir.filePath("folder.plist"))),
              PresetError::NilObject);
}

TEST_F(OldPresetConversion, FileThatCannotBeWrittenIsKept) {
    const QByteArray old = rawPreset(pair("NamePrefix", "a"));
    ASSERT_TRUE(writeBytes(path, old));
    PresetError error;
    {
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.usable(path))
            GTEST_SKIP() << "no unprivileged user can reach the test folder";
        error = ConvertOldPreset(fw::FolderItem(path));
    }
    EXPECT_EQ(error, PresetError::NilObject);
    EXPECT_EQ(readBytes(path), old);
}
