/*
 * Each test puts a preset at a temporary path, loads it with GetPrefFile and checks the returned
 * error, settings, stamps, lamps, preview and conversion result. The fixture pins the clock and
 * passes in recognisable starting values, so a value taken from the file can be told from one left
 * alone. loadPairs goes through the program's own writer and loadRaw stores exact bytes for
 * malformed or old files; both then call load. A load may rewrite an old preset, so several tests
 * read the file back afterwards. The tests for the default set and the notice texts work without
 * the fixture.
 */
#include "presetfiles.h"

#include "naming/renamemode.h"

#include "presets/preferencefiles.h"
#include "presets/presetloader.h"

#include "framework/core/clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

using namespace presets;

namespace {

// Day, month, hour, minute and second all have one digit, so a stamp that lost its zero padding
// would fail: the date has to read 05.03.2009 and the time 09-07-03.
const QDateTime LoadMoment(QDate(2009, 3, 5), QTime(9, 7, 3));

class PresetLoader : public ::testing::Test {
protected:
    // Has to be declared before path and targetFolder: members are initialised in declaration
    // order, and both of those are built from this folder.
    QTemporaryDir dir;
    QString path = dir.filePath("Holiday.plist");
    QString targetFolder = dir.filePath("target");
    RenameSettings before;
    // Texts that no load produces. Finding them in a result proves that the load ended before the
    // stamps or the name list were touched.
    DerivedSettings derivedBefore{"old prefix stamp", "old suffix stamp", {"old"}};

    // The target folder must exist before a preset naming it is loaded, or the folder test would
    // replace the path with a notice. The two settings changed here mark `before` as different
    // from default settings.
    void SetUp() override {
        fw::setNowForTests(LoadMoment);
        ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
        before.NamePrefix = "before";
        before.RenameMenuIndex = "13";
    }
    // Hands over an invalid time in place of LoadMoment, so that the pinned moment does not carry
    // over into tests that run later in the same process.
    void TearDown() override { fw::setNowForTests(QDateTime()); }

    // A failed write is reported with ADD_FAILURE because the fatal ASSERT macros return without a
    // value and so cannot be used in a function that returns a PresetLoad. The load still runs
    // after such a failure.
    PresetLoad loadPairs(const fw::PlistPairs& pairs) {
        if (!fw::writePlist(fw::FolderItem(path), pairs))
            ADD_FAILURE() << "cannot write the preset";
        return load();
    }
    PresetLoad loadRaw(const QByteArray& content) {
        if (!writeBytes(path, content))
            ADD_FAILURE() << "cannot write the preset";
        return load();
    }
    // `before` and derivedBefore are read at the time of the call, so a test that wants other
    // starting values has to change them before loading.
    PresetLoad load() { return GetPrefFile(fw::FolderItem(path), before, derivedBefore); }
};

// Settings that survive a load unchanged, which takes some care: UseMoveFile stays on because the
// target folder exists, and the list path names no file, so no name list is read. The characters
// in NameFind must be escaped in XML, so they also test the round trip through the writer.
RenameSettings sample(const QString& targetFolder) {
    RenameSettings s;
    s.PrefTabIndex = 1;
    s.PrefixDSepIDX = 2;
    s.PrefixDSep = ".";
    s.PrefixPSep = "_";
    s.SuffixSSep = "~";
    s.PrefixAddA = true;
    s.RenameMenuIndex = "0";
    s.NameNummer = 7;
    s.NameNummerFormat = "000";
    s.NameIncrement = 2;
    s.NamePrefix = "Trip ";
    s.NameFind = "a&b<c>";
    s.DefaultTargetFolder = targetFolder;
    s.UseMoveFile = true;
    s.MenuPrefix = 1;
    s.RomNameNummer = 9999;
    s.AddAtPosText = "###";
    s.RandomRangeO = "0999";
    s.ImportFileListPath = "No Name List File";
    return s;
}

} // namespace

// Shows that values are found by key and not by position. The prefix stamp is the date joined with
// "." plus the separator "_", and 7 in the mask "000" gives "007", hence "Trip 05.03.2009_007".
// With no suffix stamp chosen, TempSuffixZu is the bare "~", which the preview leaves out.
TEST_F(PresetLoader, BothKeyOrdersReadAlike) {
    const RenameSettings expected = sample(targetFolder);
    for (PresetKeyOrder order : {PresetKeyOrder::SaveOrder, PresetKeyOrder::KeyTable}) {
        const PresetLoad result = loadPairs(presetPairs(expected, order));
        ASSERT_EQ(result.error, PresetError::None);
        EXPECT_EQ(result.settings, expected);
        EXPECT_EQ(result.conversion, std::nullopt);
        EXPECT_EQ(result.derived.TempPrefixZu, "05.03.2009_");
        EXPECT_EQ(result.derived.TempSuffixZu, "~");
        EXPECT_EQ(result.derived.ImportFileListArray, QStringList());
        EXPECT_EQ(result.previewText, "Trip 05.03.2009_007");
        EXPECT_EQ(result.lamps[5].text, "Move file");
        EXPECT_EQ(result.oldPresetNotice, std::nullopt);
    }
}

// The factory preset names no usable target folder, so the notice takes the place of the path
// while the load still succeeds. Both stamps consist of a separator alone and do not show in the
// preview, which is just the number "01".
TEST_F(PresetLoader, FactoryPresetLoads) {
    const PresetLoad result = loadPairs(factoryPresetPairs());
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.settings.DefaultTargetFolder, folderNotice()) << "no target folder set";
    EXPECT_EQ(result.derived.TempPrefixZu, "_");
    EXPECT_EQ(result.derived.TempSuffixZu, "_");
    EXPECT_EQ(result.previewText, "01");
    EXPECT_EQ(result.lamps, statusLamps(RenameSettings{}));
}

TEST_F(PresetLoader, ValueFormsAndTheWhiteSpaceToken) {
    // The check is a function because key and field names differ, for example PDSep fills
    // PrefixDSep and SubFolder fills SubFolderStatus.
    struct Case {
        const char* name;
        QString key;
        QString text;
        std::function<bool(const RenameSettings&)> check;
    };
    // The token becomes a space where it is the whole value of a separator or search key;
    // elsewhere it stays as text. Numbers beyond the int range are clamped: 99999999999 becomes
    // 2147483647. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit in an int.
    const Case cases[] = {
        {"token in a separator key is one space", "NameFind", "#W-S#",
         [](const RenameSettings& s) { return s.NameFind == " "; }},
        {"token in a plain text key stays", "NamePrefix", "#W-S#",
         [](const RenameSettings& s) { return s.NamePrefix == "#W-S#"; }},
        {"text merely holding the token stays", "PDSep", "a#W-S#",
         [](const RenameSettings& s) { return s.PrefixDSep == "a#W-S#"; }},
        {"a value of one space reads back as one space", "NamePrefix", " ",
         [](const RenameSettings& s) { return s.NamePrefix == " "; }},
        {"empty number is 0", "TruncateP", "",
         [](const RenameSettings& s) { return s.TruncatePiece == 0; }},
        {"empty last index is 0", "NameLastIndexValue", "",
         [](const RenameSettings& s) { return s.NameNrLast == 0; }},
        {"empty boolean is false", "SubFolder", "",
         [](const RenameSettings& s) { return !s.SubFolderStatus; }},
        {"only True is true", "SubFolder", "true",
         [](const RenameSettings& s) { return !s.SubFolderStatus; }},
        {"huge number saturates", "NameNummer", "99999999999",
         [](const RenameSettings& s) { return s.NameNummer == 2147483647; }},
        {"hugely negative saturates", "NameIncrement", "-99999999999",
         [](const RenameSettings& s) { return s.NameIncrement == -2147483647 - 1; }},
        {"mode text stays as it is", "RenameMenuIDX", "05",
         [](const RenameSettings& s) { return s.RenameMenuIndex == "05"; }},
    };
    for (const auto& c : cases) {
        const PresetLoad result = loadPairs(
            keyTableFactoryPairs({{c.key, c.text}, {"DefaultTargetFolder", targetFolder}}));
        ASSERT_EQ(result.error, PresetError::None) << c.name;
        EXPECT_TRUE(c.check(result.settings)) << c.name;
    }
}

// A target folder passes if its path is absolute and leads to an existing folder, directly or
// through links. The path is then kept as written, not replaced by the place a link leads to.
// Otherwise the notice replaces it and both file handling options are switched off, yet the load
// reports no error.
TEST_F(PresetLoader, TargetFolderTest) {
    ASSERT_TRUE(writeBytes(dir.filePath("file"), "x"));
    ASSERT_TRUE(QFile::link(targetFolder, dir.filePath("link")));
    // The link text is relative, so the system resolves it from the folder that holds the link:
    // "link to link" leads to "link", which leads to the target folder.
    ASSERT_TRUE(QFile::link("link", dir.filePath("link to link")));
    ASSERT_TRUE(QFile::link(dir.filePath("file"), dir.filePath("file link")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    struct Case {
        const char* name;
        QString folder;
        bool passes;
    };
    const Case cases[] = {
        {"existing folder", targetFolder, true},
        {"empty text", "", false},
        {"relative text", "target", false},
        {"missing folder", dir.filePath("gone"), false},
        {"a file is no folder", dir.filePath("file"), false},
        {"a link to a folder is that folder", dir.filePath("link"), true},
        {"a chain of links to a folder", dir.filePath("link to link"), true},
        {"a link to a file is no folder", dir.filePath("file link"), false},
        {"a link that leads nowhere", dir.filePath("dangling"), false},
    };
    for (const auto& c : cases) {
        // Both options are switched on so that one load shows that each of them is cleared. When
        // the folder passes, the lamp reads "Copy file" because copy goes before move.
        const PresetLoad result = loadPairs(keyTableFactoryPairs(
            {{"DefaultTargetFolder", c.folder}, {"UseCopyFile", "True"}, {"UseMoveFile", "True"}}));
        ASSERT_EQ(result.error, PresetError::None) << c.name;
        EXPECT_EQ(result.settings.DefaultTargetFolder, c.passes ? c.folder : folderNotice())
            << c.name;
        EXPECT_EQ(result.settings.UseCopyFile, c.passes) << c.name;
        EXPECT_EQ(result.settings.UseMoveFile, c.passes) << c.name;
        EXPECT_EQ(result.lamps[5].text, c.passes ? "Copy file" : "....... file") << c.name;
    }
}

// A list that is absent is no load error: the names stay empty and the preview says so. The
// relative path fails although names.txt lies beside the preset, so the preset's folder is not
// searched. Separator choice "1" splits the text at semicolons, giving three names.
TEST_F(PresetLoader, NameListIsReadWhenItsFileExists) {
    ASSERT_TRUE(writeBytes(dir.filePath("names.txt"), "Anna;Bert;Carl"));
    struct Case {
        const char* name;
        QString listPath;
        QStringList names;
        const char* preview;
    };
    const Case cases[] = {
        {"existing list",
         dir.filePath("names.txt"),
         {"Anna", "Bert", "Carl"},
         "3 names from list file has been loaded."},
        {"factory text names no file", "No Name List File", {}, "Name List File can NOT be found."},
        {"deleted file", dir.filePath("deleted.txt"), {}, "Name List File can NOT be found."},
        {"relative path", "names.txt", {}, "Name List File can NOT be found."},
        {"empty path", "", {}, "Name List File can NOT be found."},
    };
    for (const auto& c : cases) {
        const PresetLoad result = loadPairs(
            keyTableFactoryPairs({{"RenameMenuIDX", QString::number(naming::NameListModeNumber)},
                                  {"ImportFileListSep_", "1"},
                                  {"ImportFileListPath_", c.listPath}}));
        ASSERT_EQ(result.error, PresetError::None) << c.name;
        EXPECT_EQ(result.derived.ImportFileListArray, c.names) << c.name;
        EXPECT_EQ(result.previewText, c.preview) << c.name;
    }
}

// A folder in the list's place exists but cannot be opened as a file, which stops the load
// halfway. The results show the order of steps: settings are applied, the folder test clears
// UseCopyFile, the old name list is emptied, and then the opening fails before any stamp is made.
TEST_F(PresetLoader, NameListThatCannotBeOpenedEndsTheLoadAfterTheFolderTest) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("names"));
    const PresetLoad result =
        loadPairs(keyTableFactoryPairs({{"NamePrefix", "applied"},
                                        {"UseCopyFile", "True"},
                                        {"ImportFileListPath_", dir.filePath("names")}}));
    EXPECT_EQ(result.error, PresetError::NilObject);
    EXPECT_EQ(result.settings.NamePrefix, "applied");
    EXPECT_EQ(result.settings.DefaultTargetFolder, folderNotice());
    EXPECT_FALSE(result.settings.UseCopyFile);
    EXPECT_EQ(result.derived.ImportFileListArray, QStringList());
    EXPECT_EQ(result.derived.TempPrefixZu, "old prefix stamp") << "no stamps made";
}

// Prefix choice 1 is the date and suffix choice 15 the time. The token in PDSep becomes a space,
// giving "05 03 2009" followed by "_"; the suffix starts with SSSep and joins its parts with
// SDSep, giving "_09-07-03". Mode 2 keeps the source name, so the preview shows a placeholder
// between the stamps.
TEST_F(PresetLoader, StampsAreMadeAtLoadTime) {
    const PresetLoad result = loadPairs(keyTableFactoryPairs({{"MenuPrefixIDX", "1"},
                                                              {"PDSep", "#W-S#"},
                                                              {"PPSep", "_"},
                                                              {"MenuSuffixIDX", "15"},
                                                              {"SSSep", "_"},
                                                              {"SDSep", "-"},
                                                              {"RenameMenuIDX", "2"}}));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.derived.TempPrefixZu, "05 03 2009_");
    EXPECT_EQ(result.derived.TempSuffixZu, "_09-07-03");
    EXPECT_EQ(result.previewText, "05 03 2009_(SourceFileName)_09-07-03");
}

// With the option on, the stored last index 12 replaces the start number 3 in the settings
// themselves, so the preview counts from 12 too. The lamp lights because the factory mode is "0".
TEST_F(PresetLoader, LastIndexCarryReachesTheSettings) {
    const PresetLoad result = loadPairs(keyTableFactoryPairs(
        {{"NameLastIndex", "True"}, {"NameLastIndexValue", "12"}, {"NameNummer", "3"}}));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.settings.NameNummer, 12);
    EXPECT_EQ(result.previewText, "12");
    EXPECT_EQ(result.lamps[1].state, LampState::Lit);
}

// An empty optional is not the same as an empty text: it tells the caller to leave the label as it
// is.
TEST_F(PresetLoader, PreviewOfAModeWithoutTextKeepsTheLabel) {
    const PresetLoad result = loadPairs(keyTableFactoryPairs({{"RenameMenuIDX", "23"}}));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.previewText, std::nullopt);
}

TEST_F(PresetLoader, OddFiles) {
    QString current;
    for (const auto& [key, value] : keyTableFactoryPairs({{"NamePrefix", "odd"}}))
        current += pair(key, value);
    // Cutting at the last "<string>" leaves the final key without its value: 48 pairs make 96
    // children, so 95 remain.
    const QString current95 = current.left(current.lastIndexOf("<string>"));
    struct Case {
        const char* name;
        QByteArray content;
        PresetError error;
        bool applied; // the file's values reached the settings
    };
    // Text that does not parse as one XML document gives Other; well-formed XML without the needed
    // dictionary or value gives NilObject. Comments do not count as children, or keys and values
    // would slip out of step. With 97 children the 48 pairs are already complete, so the trailing
    // key is not read.
    const Case cases[] = {
        {"comment before the dictionary",
         (QString::fromLatin1(PlistHead) + "<!-- mine --><dict>" + current + "</dict></plist>")
             .toUtf8(),
         PresetError::None, true},
        {"processing instruction before the dictionary",
         (QString::fromLatin1(PlistHead) + "<?note x?>\n<dict>" + current + "</dict></plist>")
             .toUtf8(),
         PresetError::None, true},
        {"comment inside the dictionary", rawPreset("<!-- mine -->" + current), PresetError::None,
         true},
        {"97 children: the extra one is ignored", rawPreset(current + "<key>NamePrefix</key>"),
         PresetError::None, true},
        {"95 children ending in a known key", rawPreset(current95), PresetError::NilObject, false},
        {"not XML", "NamePrefix = odd", PresetError::Other, false},
        {"empty file", "", PresetError::Other, false},
        {"root without a dictionary", "<plist></plist>", PresetError::NilObject, false},
        {"two roots", "<plist><dict/></plist><plist/>", PresetError::Other, false},
        {"nested far deeper than a property list",
         rawPreset(current + QString("<a>").repeated(500000) + QString("</a>").repeated(500000)),
         PresetError::Other, false},
    };
    for (const auto& c : cases) {
        const PresetLoad result = loadRaw(c.content);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.conversion, std::nullopt) << c.name << ": never taken for an old preset";
        EXPECT_EQ(readBytes(path), c.content) << c.name << ": file untouched";
        EXPECT_EQ(result.settings.NamePrefix, c.applied ? "odd" : "before") << c.name;
        // A load that fails here must hand back the caller's derived texts as well as its
        // settings, with nothing half applied.
        if (!c.applied) {
            EXPECT_EQ(result.derived, derivedBefore) << c.name;
        }
    }
}

// The foreign pair takes the place of NameSuffix so that the dictionary still has 96 children;
// with fewer than 95 it would be converted as an old preset and the missing key filled in.
TEST_F(PresetLoader, MissingKeysAndEmptyValuesReadEmpty) {
    QString body;
    for (const auto& [key, value] : keyTableFactoryPairs({{"NameNummerFormat", ""}})) {
        if (key == "NameSuffix")
            body += pair("Colour", "red"); // a foreign key uses up the pass
        else
            body += pair(key, value);
    }
    body.replace("<string></string>", "<string/>");
    const PresetLoad result = loadRaw(rawPreset(body));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.settings.NameNummerFormat, "");
    EXPECT_EQ(result.previewText, "1") << "an empty mask writes plain decimal";
}

// The second NamePrefix replaces the NameSuffix pair, keeping the count at 48. The test relies on
// NamePrefix standing before NameSuffix in PresetKeyTable, since the later pair wins.
TEST_F(PresetLoader, RepeatedKeyKeepsTheLastAndLosesAnother) {
    QString body;
    for (const auto& [key, value] : keyTableFactoryPairs({{"NamePrefix", "first"}})) {
        if (key == "NameSuffix")
            body += pair("NamePrefix", "second");
        else
            body += pair(key, value);
    }
    before.NameSuffix = "kept?";
    const PresetLoad result = loadRaw(rawPreset(body));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.settings.NamePrefix, "second");
    EXPECT_EQ(result.settings.NameSuffix, "") << "every setting is overwritten";
}

// The first load needs the path to be free and must not create a file there; the folder is then
// made under the same name. An empty FolderItem gives the same error as the folder.
TEST_F(PresetLoader, MissingFileOrFolderInItsPlace) {
    EXPECT_EQ(load().error, PresetError::Other) << "missing file";
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Holiday.plist"));
    const PresetLoad result = load();
    EXPECT_EQ(result.error, PresetError::NilObject) << "a folder cannot be opened as a preset";
    EXPECT_EQ(result.settings, before);
    EXPECT_EQ(GetPrefFile(fw::FolderItem(), before, derivedBefore).error, PresetError::NilObject);
}

// Three pairs are 6 children, few enough to count as old. Conversion rewrites the file with the
// full key table, drops the foreign key, fills the absent keys and takes NameLastIndexValue from
// NameNummer, here 7. Its success is reported in `conversion`, apart from the error of the load.
TEST_F(PresetLoader, OldPresetIsConvertedOnDiskAndAnnounced) {
    const PresetLoad result = loadRaw(
        rawPreset(pair("NamePrefix", "Trip") + pair("NameNummer", "7") + pair("Colour", "red")));
    ASSERT_EQ(result.error, PresetError::None);
    EXPECT_EQ(result.conversion, PresetError::None);
    EXPECT_EQ(keysOnDisk(path), keyTableKeys());
    EXPECT_EQ(valueOnDisk(path, "NameLastIndexValue"), "7");
    EXPECT_EQ(result.settings.NamePrefix, "Trip");
    EXPECT_EQ(result.settings.PrefixPSep, "-");
    EXPECT_EQ(result.settings.AddAtPosText, "####  ");
    EXPECT_EQ(result.oldPresetNotice,
              "''Holiday'' is an old Preset.\n\nIt is converted to the new format now.\n"
              "Please check this Preset if it is still up-to-date and save it again.");
    EXPECT_EQ(result.previewText, "Trip07");
}

TEST_F(PresetLoader, APresetReachedThroughALinkLoadsAndIsConvertedWhereTheLinkLeads) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString real = dir.filePath("dotfiles/Holiday.plist");
    ASSERT_TRUE(QFile::link("dotfiles/Holiday.plist", path));
    const QByteArray old = rawPreset(pair("NamePrefix", "Trip") + pair("NameNummer", "7"));
    ASSERT_TRUE(writeBytes(real, old));

    const PresetLoad converted = load();
    ASSERT_EQ(converted.error, PresetError::None);
    EXPECT_EQ(converted.conversion, PresetError::None);
    EXPECT_EQ(converted.settings.NamePrefix, "Trip");
    // Replacing the path itself with a new file would destroy the link and leave the real preset
    // in the old format.
    EXPECT_TRUE(fw::FolderItem(path).isSymLink()) << "the link stays a link";
    EXPECT_EQ(keysOnDisk(real), keyTableKeys()) << "the file it leads to is converted";

    ASSERT_TRUE(
        writeBytes(real, fw::plistText(keyTableFactoryPairs({{"NamePrefix", "Linked"}})).toUtf8()));
    const PresetLoad current = load();
    ASSERT_EQ(current.error, PresetError::None);
    EXPECT_EQ(current.conversion, std::nullopt);
    EXPECT_EQ(current.settings.NamePrefix, "Linked");
}

// The limit lies between 94 and 95 children. A valueless last key does no harm if it is foreign,
// whereas a known key in that place ends the load with NilObject.
TEST_F(PresetLoader, NinetyFourChildrenAreOldNinetyFiveAreNot) {
    QString current;
    for (const auto& [key, value] : keyTableFactoryPairs())
        current += pair(key, value);
    // Drop the last pair (94 children), or only its value (95 children, the
    // last one a foreign key).
    const QString current94 = current.left(current.lastIndexOf("<key>"));
    EXPECT_EQ(loadRaw(rawPreset(current94)).conversion, PresetError::None);
    const PresetLoad result = loadRaw(rawPreset(current94 + "<key>Colour</key>"));
    EXPECT_EQ(result.conversion, std::nullopt);
    EXPECT_EQ(result.error, PresetError::None);
}

// The second key has no value, so the conversion fails, and its error becomes the error of the
// load. The file and the settings stay as they were.
TEST_F(PresetLoader, FailedConversionEndsTheLoadWithoutApplyingAnything) {
    const QByteArray content = rawPreset(pair("NamePrefix", "a") + "<key>NameSuffix</key>");
    const PresetLoad result = loadRaw(content);
    EXPECT_EQ(result.conversion, PresetError::NilObject);
    EXPECT_EQ(result.error, PresetError::NilObject);
    EXPECT_EQ(readBytes(path), content);
    EXPECT_EQ(result.settings, before);
}

TEST_F(PresetLoader, UnwritableOldPresetEndsTheLoadOutOfBounds) {
    const QByteArray content = rawPreset(pair("NamePrefix", "a"));
    ASSERT_TRUE(writeBytes(path, content));
    // Declared outside the block so that the folder is writable again before the checks run and
    // before the temporary folder is removed.
    PresetLoad result;
    {
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.usable(path))
            GTEST_SKIP() << "no unprivileged user can reach the test folder";
        result = load();
    }
    EXPECT_EQ(result.conversion, PresetError::NilObject);
    EXPECT_EQ(result.error, PresetError::OutOfBounds) << "the reader runs past the old dictionary";
    EXPECT_EQ(readBytes(path), content);
    EXPECT_EQ(result.settings, before);
}

// The return value is true both when the file is written and when one is already there. The user's
// file holds a single pair, so even a preset in the old format is left as it is.
TEST(PresetRecovery, DefaultSetIsWrittenOnlyWhenMissing) {
    TempPreferences preferences;
    ASSERT_TRUE(PreferenceFiles::presetsFolder().createAsFolder());
    const QString defaultSet =
        PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();

    ASSERT_TRUE(restoreMissingDefaultSet());
    EXPECT_EQ(QString::fromUtf8(readBytes(defaultSet)), fw::plistText(factoryPresetPairs()));

    const QByteArray users = rawPreset(pair("NamePrefix", "mine"));
    ASSERT_TRUE(writeBytes(defaultSet, users));
    ASSERT_TRUE(restoreMissingDefaultSet());
    EXPECT_EQ(readBytes(defaultSet), users) << "the user's own default set is kept";
}

// The file name ending is cut off by length, so a name shorter than ".plist" leaves nothing
// between the quotes.
TEST(PresetNotices, Texts) {
    EXPECT_EQ(folderNotice(), "FOLDER does NOT exist more!\nPlease set a NEW Default Folder!");
    EXPECT_TRUE(oldPresetNotice("A.plist").startsWith("''A'' is an old Preset.\n\n"));
    EXPECT_TRUE(oldPresetNotice("x").startsWith("'''' is an old Preset."));
}
