/*
 * Feeds hand-written old presets to ConvertOldPreset and checks the file it leaves in their place.
 * A conversion that succeeds writes the keys of the key table in table order, keeps the texts it
 * found and fills missing or empty values with conversion defaults; one that fails must leave the
 * old bytes alone. DefaultFile spells out the result for an empty preset and serves two tests: one
 * compares it with the converted file, the other with the conversionDefault column of
 * PresetKeyTable. A changed default therefore has to be changed in both places.
 */
#include "presetfiles.h"

#include "presets/oldpresetconversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string_view>

using namespace presets;

namespace {

class OldPresetConversion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("Holiday.plist");

    // Overwrites the preset at path with the given dictionary body and converts it, so repeated
    // calls in one test do not build on each other. A failed write is reported with ADD_FAILURE
    // because the fatal ASSERT macros need a function returning void; the conversion still runs
    // afterwards.
    PresetError convert(const QString& dictBody) {
        if (!writeBytes(path, rawPreset(dictBody)))
            ADD_FAILURE() << "cannot write the old preset";
        return ConvertOldPreset(fw::FolderItem(path));
    }
};

// What converting an empty old preset writes, key by key in the order of
// the file; nullptr: the key stays empty.
const std::pair<const char*, const char*> DefaultFile[] = {
    {"PrefTabIDX", "0"},
    {"PDSepIDX", "3"},
    {"PDSep", "-"},
    {"PPSepIDX", "3"},
    {"PPSep", "-"},
    {"SDSepIDX", "3"},
    {"SDSep", "-"},
    {"SSSepIDX", "3"},
    {"SSSep", "-"},
    {"PreAddA", "False"},
    {"SufAddA", "False"},
    {"RenameMenuIDX", "0"},
    {"NameNummer", "1"},
    {"NameNummerFormat", "00"},
    {"NameIncrement", "1"},
    {"NamePrefix", nullptr},
    {"NameSuffix", nullptr},
    {"NameFind", nullptr},
    {"NameReplace", nullptr},
    {"DefaultTargetFolder", nullptr},
    {"UseCopyFile", "False"},
    {"UseMoveFile", "False"},
    {"AddFiles", "False"},
    {"OFDate", "False"},
    {"QuitAfterJob", "False"},
    {"MenuPrefixIDX", "0"},
    {"MenuSuffixIDX", "0"},
    {"FileEXT", nullptr},
    {"NameLastIndex", "False"},
    {"NameLastIndexValue", "1"}, // the start number's
    {"TruncateP", nullptr},
    {"RomNameNr", "1"},
    {"RomNameInc", "1"},
    {"RomNamePre", nullptr},
    {"RomNameSuf", nullptr},
    {"RomAddPre", nullptr},
    {"RomAddPreSep", nullptr},
    {"RomAddSuf", nullptr},
    {"RomAddSufSep", nullptr},
    {"SubFolder", "False"},
    {"AddAtPosi", "3"},
    {"AddAtPosiText", "####  "},
    {"RandomRangeU_", "1"},
    {"RandomRangeO_", "999"},
    {"RandomPrefix_", nullptr},
    {"RandomSuffix_", nullptr},
    {"ImportFileListSep_", "0"},
    {"ImportFileListPath_", "No Name List File"},
};

// One row of input and outcome: dictBody is the inside of the old dictionary, and expected is the
// text found under key after the conversion. An empty expected text means that the key is written
// with an empty value, not that it is absent.
struct DefaultCase {
    const char* name;
    QString dictBody;
    const char* key;
    const char* expected;
};

} // namespace

TEST_F(OldPresetConversion, MissingAndEmptyValuesTakeTheConversionDefaults) {
    // The last index depends on another key. With NameNummer 7 and no NameLastIndexValue it
    // becomes 7; with NameLastIndexValue 3 present it stays 3; with neither, both become 1. Values
    // are carried over as text, so "abc" under NameNummer is not turned into a number, and a value
    // of spaces does not count as empty.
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
        // Checked for each row, because a wrong value for one key could otherwise hide a lost or
        // misplaced other key.
        EXPECT_EQ(keysOnDisk(path), keyTableKeys()) << c.name;
    }
}

TEST_F(OldPresetConversion, EmptyDictionaryGivesTheWholeDefaultFile) {
    ASSERT_EQ(convert(""), PresetError::None);
    fw::PlistPairs expected;
    // nullptr stands for an empty value and has to become "" here, since a QString is built from
    // it for plistText.
    for (const auto& [key, value] : DefaultFile)
        expected.emplace_back(key, value ? value : "");
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), fw::plistText(expected));
}

// Whether the file holds every setting is the whole file's test above; here
// each row of the file agrees with its setting's row of the table.
TEST_F(OldPresetConversion, ConversionDefaultsFollowTheKeyTable) {
    // This row is left out of the comparison below: the table holds nullptr for it, while
    // DefaultFile shows "1", the start number's default that ends up in the file.
    const int lastIndex = keyTableIndex(&RenameSettings::NameNrLast);
    EXPECT_EQ(PresetKeyTable[size_t(lastIndex)].conversionDefault, nullptr)
        << "the last index takes the start number's text";
    // row only moves forward, so the search also proves the order: a key that stands earlier in
    // the table than its predecessor in DefaultFile is not found again, and row runs to the end.
    size_t row = 0;
    for (const auto& [key, value] : DefaultFile) {
        while (row < PresetKeyTable.size() && std::string_view(PresetKeyTable[row].key) != key)
            ++row;
        // Has to be fatal, as the lines below index the table with row.
        ASSERT_LT(row, PresetKeyTable.size()) << key << " missing or out of the table's order";
        if (int(row) != lastIndex) {
            // EXPECT_STREQ takes two null pointers as equal but a null pointer and "" as
            // different, so a table row must say nullptr, not "", where DefaultFile does.
            EXPECT_STREQ(PresetKeyTable[row].conversionDefault, value) << key;
        }
    }
}

TEST_F(OldPresetConversion, ForeignKeysGoAndOrderBecomesTheKeyTables) {
    // SubFolder stands before PrefTabIDX here although PrefTabIDX comes first in the table, so
    // keeping the input order would fail the key check.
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
    // The parse failures, including an empty file, give Other. Content that parses but lacks a
    // dictionary, or lacks the value of a known key, gives NilObject.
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
    // The counterpart of the NameSuffix case above: a missing value matters for a key of the
    // table, not for a foreign one.
    EXPECT_EQ(convert(pair("NamePrefix", "a") + "<key>Colour</key>"), PresetError::None);
    EXPECT_EQ(valueOnDisk(path, "NamePrefix"), "a");
}

TEST_F(OldPresetConversion, FilesThatCannotBeReadOrAreMissing) {
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem()), PresetError::NilObject);
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem(dir.filePath("missing.plist"))), PresetError::Other);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.plist")));
    // A folder under the preset's name exists but cannot be read as a file, and it gives NilObject
    // where a missing file gives Other.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.plist"));
    EXPECT_EQ(ConvertOldPreset(fw::FolderItem(dir.filePath("folder.plist"))),
              PresetError::NilObject);
}

TEST_F(OldPresetConversion, FileThatCannotBeWrittenIsKept) {
    const QByteArray old = rawPreset(pair("NamePrefix", "a"));
    ASSERT_TRUE(writeBytes(path, old));
    // Kept outside the block so that the result outlives readOnly, whose lifetime ends before the
    // file is compared.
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
