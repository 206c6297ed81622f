/*
 * Checks how the preference files are laid down at the first start, how settings become preset
 * text and back, how presets are listed and how they are saved. The tests work in a
 * TempPreferences folder and compare what is on disk with literal text, with pairs built from the
 * settings, or with what a second reader finds. Much of it turns on two key orders: the save order
 * used by SavePreset and the factory preset, and the order of PresetKeyTable, where the position
 * of a pair is also the row of its key. The last tests write awkward texts and read each file with
 * the preset loader and with Python's plistlib, so that an error shared by writer and loader still
 * shows.
 */
#include "presetfiles.h"

#include "presets/preferencefiles.h"
#include "presets/presetdocument.h"
#include "presets/presetformat.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <limits>
#include <sys/xattr.h>
#include <variant>

namespace {

// The body of the factory preset in save order, to be put behind PlistHead; the adjacent literals
// join into one string without line breaks. It is written out by hand so that a changed default or
// order in the tables makes the first start test fail. These are not the conversion defaults of
// old presets: PPSep is "_" here and "-" there, and AddAtPosi is 0 here and 3 there.
const char* const FactoryDict = "<dict>"
                                "<key>PrefTabIDX</key><string>0</string>"
                                "<key>RenameMenuIDX</key><string>0</string>"
                                "<key>NameNummer</key><string>1</string>"
                                "<key>NameNummerFormat</key><string>00</string>"
                                "<key>NameIncrement</key><string>1</string>"
                                "<key>NamePrefix</key><string/>"
                                "<key>NameSuffix</key><string/>"
                                "<key>PDSepIDX</key><string>3</string>"
                                "<key>PDSep</key><string>-</string>"
                                "<key>PPSepIDX</key><string>0</string>"
                                "<key>PPSep</key><string>_</string>"
                                "<key>SDSepIDX</key><string>3</string>"
                                "<key>SDSep</key><string>-</string>"
                                "<key>SSSepIDX</key><string>0</string>"
                                "<key>SSSep</key><string>_</string>"
                                "<key>PreAddA</key><string>False</string>"
                                "<key>SufAddA</key><string>False</string>"
                                "<key>MenuPrefixIDX</key><string>0</string>"
                                "<key>MenuSuffixIDX</key><string>0</string>"
                                "<key>NameLastIndex</key><string>False</string>"
                                "<key>NameLastIndexValue</key><string>1</string>"
                                "<key>NameFind</key><string/>"
                                "<key>NameReplace</key><string/>"
                                "<key>FileEXT</key><string/>"
                                "<key>TruncateP</key><string/>"
                                "<key>RomNameNr</key><string>1</string>"
                                "<key>RomNameInc</key><string>1</string>"
                                "<key>RomNamePre</key><string/>"
                                "<key>RomNameSuf</key><string/>"
                                "<key>RomAddPre</key><string/>"
                                "<key>RomAddPreSep</key><string/>"
                                "<key>RomAddSuf</key><string/>"
                                "<key>RomAddSufSep</key><string/>"
                                "<key>AddAtPosi</key><string>0</string>"
                                "<key>AddAtPosiText</key><string>###</string>"
                                "<key>DefaultTargetFolder</key><string/>"
                                "<key>UseCopyFile</key><string>False</string>"
                                "<key>UseMoveFile</key><string>False</string>"
                                "<key>AddFiles</key><string>False</string>"
                                "<key>SubFolder</key><string>False</string>"
                                "<key>OFDate</key><string>False</string>"
                                "<key>QuitAfterJob</key><string>False</string>"
                                "<key>RandomRangeU_</key><string>1</string>"
                                "<key>RandomRangeO_</key><string>999</string>"
                                "<key>RandomPrefix_</key><string/>"
                                "<key>RandomSuffix_</key><string/>"
                                "<key>ImportFileListSep_</key><string>0</string>"
                                "<key>ImportFileListPath_</key><string>No Name List File</string>"
                                "</dict></plist>";

// Tries out whether the file system under folder accepts extended attributes in the user
// namespace, by setting one on a throwaway file. The answer is false as well when that file cannot
// be written.
bool userXattrsWork(const QString& folder) {
    const QByteArray probe = (folder + "/.xattr-probe").toUtf8();
    if (!writeBytes(probe, ""))
        return false;
    // Stores the single byte "1" without its terminator; flags of 0 allow both creating and
    // replacing, and a return of 0 means success.
    const bool ok = ::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0;
    // Removed whatever the outcome, so that the probe does not stay behind in the folder under
    // test.
    QFile::remove(QString::fromUtf8(probe));
    return ok;
}

} // namespace

TEST(FirstStart, WritesTheFactoryPresetAndStatusFileExactly) {
    TempPreferences prefs;
    ASSERT_TRUE(PreferenceFiles::ensureAtStartUp().ok);

    const QString presets = prefs.path() + "/com.Quindle.Presets";
    EXPECT_TRUE(QFileInfo(presets + "/.TempFolder").isDir());
    // Compared as bytes rather than as parsed pairs, so the head, the form of empty elements and
    // the lack of white space between elements are fixed too.
    EXPECT_EQ(readBytes(presets + "/Default Set.plist"), QByteArray(PlistHead) + FactoryDict);
    EXPECT_EQ(readBytes(prefs.path() + "/com.Quindle.plist"),
              QByteArray(PlistHead) +
                  "<dict><key>PresetStatus</key><string>0</string>"
                  "<key>WinPosLeft</key><string/><key>WinPosTop</key><string/></dict></plist>");

    // Type and creator are looked at only where the probe succeeds, so the rest of the test still
    // counts on file systems that refuse user attributes.
    if (userXattrsWork(prefs.path())) {
        const fw::FolderItem preset(presets + "/Default Set.plist");
        EXPECT_EQ(preset.macType(), "TEXT");
        EXPECT_EQ(preset.macCreator(), "dARA");
    }
}

TEST(FirstStart, OnlyWhatIsMissingAtTheTopIsCreated) {
    TempPreferences prefs;
    const QString presets = prefs.path() + "/com.Quindle.Presets";

    // Status file present, presets folder missing: the folder is laid down, the status file kept.
    ASSERT_TRUE(writeBytes(prefs.path() + "/com.Quindle.plist", "mine"));
    ASSERT_TRUE(PreferenceFiles::ensureAtStartUp().ok);
    // "mine" is no property list, so its survival shows that an existing status file is kept
    // whatever it contains.
    EXPECT_EQ(readBytes(prefs.path() + "/com.Quindle.plist"), "mine");
    EXPECT_TRUE(QFile::exists(presets + "/Default Set.plist"));

    // Presets folder present but emptied: nothing inside it is recreated.
    QDir(presets).removeRecursively();
    // removeRecursively deletes the folder itself too, so it has to be made again to get the case
    // of a folder that exists but is empty.
    ASSERT_TRUE(QDir().mkpath(presets));
    // Taking the status file away gives the second start something to create. This shows that the
    // call did its work and passed over the presets folder on purpose.
    QFile::remove(prefs.path() + "/com.Quindle.plist");
    ASSERT_TRUE(PreferenceFiles::ensureAtStartUp().ok);
    EXPECT_TRUE(QFile::exists(prefs.path() + "/com.Quindle.plist"));
    EXPECT_FALSE(QFile::exists(presets + "/Default Set.plist"));
    EXPECT_FALSE(QFile::exists(presets + "/.TempFolder"));
}

TEST(FirstStart, FactoryResetReplacesAChangedDefaultSet) {
    TempPreferences prefs;
    ASSERT_TRUE(PreferenceFiles::ensureAtStartUp().ok);
    const QString file = prefs.path() + "/com.Quindle.Presets/Default Set.plist";
    // The first start writes the factory preset exactly (tested above).
    const QByteArray factory = readBytes(file);
    ASSERT_TRUE(writeBytes(file, "changed"));
    // Unlike ensureAtStartUp, which leaves an existing presets folder alone, FirstSet writes over
    // the file that is there.
    ASSERT_TRUE(PreferenceFiles::FirstSet().ok);
    EXPECT_EQ(readBytes(file), factory);
}

TEST(StatusFile, WritesItsThreeValuesInOrderUnchanged) {
    TempPreferences prefs;
    // The positions are passed as text and must arrive as such: a minus sign and a decimal
    // fraction would show a detour through an integer.
    ASSERT_TRUE(PreferenceFiles::FirstStatus("2", "-100", "420.5").ok);
    const fw::PlistPairs expected = {
        {"PresetStatus", "2"}, {"WinPosLeft", "-100"}, {"WinPosTop", "420.5"}};
    EXPECT_EQ(pairsOnDisk(prefs.path() + "/com.Quindle.plist"), expected);
}

TEST(StatusFile, AFailedWriteIsReportedAndLeavesNoFile) {
    TempPreferences prefs;
    // A Preferences "folder" that is really a file: nothing can be written in it.
    ASSERT_TRUE(writeBytes(prefs.path() + "/plain", "x"));
    // No path below a plain file can be created, whatever rights the user has, so this failure
    // also works for root, unlike one made with permissions.
    fw::setPreferencesFolderOverride(prefs.path() + "/plain");
    EXPECT_FALSE(PreferenceFiles::FirstStatus("2", "", "").ok);
    EXPECT_FALSE(PreferenceFiles::FirstSet().ok);
    EXPECT_FALSE(PreferenceFiles::ensureAtStartUp().ok);
    EXPECT_EQ(readBytes(prefs.path() + "/plain"), "x");
}

TEST(PresetFormat, TheTwoKeyOrdersHoldTheSameSettings) {
    RenameSettings s;
    // Starting from the factory values gives each setting a known content before three of them are
    // replaced by harder ones: markup characters, a single space and a path.
    for (const PresetKey& key : PresetKeyTable)
        setPresetValueFromText(s, key, QString::fromLatin1(key.factoryValue));
    s.NamePrefix = "Holiday & <Friends>";
    s.NameFind = " ";
    s.DefaultTargetFolder = "/home/u/Pictures/Out";

    const fw::PlistPairs saveOrder = presetPairs(s, PresetKeyOrder::SaveOrder);
    const fw::PlistPairs tableOrder = presetPairs(s, PresetKeyOrder::KeyTable);
    ASSERT_EQ(saveOrder.size(), size_t(PresetKeyCount));
    EXPECT_EQ(saveOrder.front().first, "PrefTabIDX");
    EXPECT_EQ(saveOrder[1].first, "RenameMenuIDX");
    // Both orders begin with PrefTabIDX, so the second key is the first one that tells them apart.
    EXPECT_EQ(tableOrder[1].first, "PDSepIDX");

    RenameSettings fromSave, fromTable;
    // In save order the position says nothing about the table row, so each pair is matched by its
    // key; the table order below can use i directly. A key that matches no row would leave its
    // setting untouched and fail the comparison with s.
    for (const auto& [k, v] : saveOrder)
        for (const PresetKey& key : PresetKeyTable)
            if (k == key.key)
                setPresetValueFromText(fromSave, key, v);
    for (size_t i = 0; i < tableOrder.size(); ++i)
        setPresetValueFromText(fromTable, PresetKeyTable[i], tableOrder[i].second);
    EXPECT_EQ(fromSave, s);
    EXPECT_EQ(fromTable, s);
}

TEST(PresetFormat, FactoryPresetUsesEveryKeyOnceAndBlanksThreeIntegers) {
    const fw::PlistPairs pairs = factoryPresetPairs();
    // The set drops repeated keys, so it reaches 48 only if 48 different names occur.
    QSet<QString> keys;
    for (const auto& [k, v] : pairs)
        keys.insert(k);
    EXPECT_EQ(keys.size(), PresetKeyCount);
    EXPECT_EQ(PresetKeyCount, 48);
    int integers = 0, booleans = 0;
    RenameSettings s;
    for (const PresetKey& key : PresetKeyTable) {
        // The comparison yields 0 or 1, so this counts the rows whose member is an int32_t; the
        // next line does the same for bool. The totals are held against presetKeyCount, which
        // counts by ValueForm, so a row whose form and member type disagree shows up.
        integers += std::holds_alternative<int32_t RenameSettings::*>(key.member);
        booleans += std::holds_alternative<bool RenameSettings::*>(key.member);
    }
    EXPECT_EQ(integers, presetKeyCount(ValueForm::Integer));
    EXPECT_EQ(booleans, presetKeyCount(ValueForm::Boolean));
    QStringList paths;
    for (const PresetKey& key : PresetKeyTable)
        if (key.form == ValueForm::Path)
            paths.append(key.key);
    // The list follows the table, so this fixes the order of the two path keys as well as their
    // number.
    EXPECT_EQ(paths, QStringList({"DefaultTargetFolder", "ImportFileListPath_"}));
    // The factory leaves TruncateP, RomAddPre and RomAddSuf empty; written from
    // settings they are "0".
    const int truncate = keyTableIndex(&RenameSettings::TruncatePiece);
    // An empty text sets the integer to 0, and 0 is written as "0". An empty factory value thus
    // does not survive a pass through RenameSettings, which is why the factory preset is not the
    // same as saved factory settings.
    setPresetValueFromText(s, PresetKeyTable[size_t(truncate)], "");
    EXPECT_EQ(presetValueText(s, PresetKeyTable[size_t(truncate)]), "0");
}

TEST(PresetFormat, RoundTripsOddValuesThroughTheFile) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(prefs.path() + "/com.Quindle.Presets"));
    RenameSettings s;
    s.NamePrefix = "A&B<C>";
    s.NameFind = " ";
    s.NameReplace = "  ";
    s.RandomPrefix = "PHstring";
    s.RandomSuffix = "PLACEHOLDER__End_PList";
    // XML readers turn a bare carriage return in text into a line feed, so this value comes back
    // unchanged only if the writer escapes the carriage return.
    s.AddAtPosText = "tab\there\rcr";
    s.NameNummer = -3;
    s.UseCopyFile = true;
    const fw::FolderItem file = PreferenceFiles::presetFile("Odd");
    ASSERT_TRUE(fw::writePlist(file, presetPairs(s, PresetKeyOrder::KeyTable)).ok);

    const fw::PlistPairs read = pairsOnDisk(file.path());
    ASSERT_EQ(read.size(), size_t(PresetKeyCount));
    // The file holds the token while the setting holds one space; setPresetValueFromText turns it
    // back in the loop below, or the final comparison would fail.
    EXPECT_EQ(read[size_t(keyTableIndex(&RenameSettings::NameFind))].second, "#W-S#");
    RenameSettings back;
    // The pairs were written in key table order, so i is both the position in the file and the
    // table row; the key check confirms that before the value is used.
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].first, PresetKeyTable[i].key);
        setPresetValueFromText(back, PresetKeyTable[i], read[i].second);
    }
    EXPECT_EQ(back, s);
}

TEST(PresetFormat, OneSpaceIsWrittenAsTheWhiteSpaceTokenInItsEightKeysOnly) {
    QStringList tokenKeys;
    for (const PresetKey& key : PresetKeyTable) {
        if (key.mayHoldWhiteSpaceToken)
            tokenKeys.append(QString::fromLatin1(key.key));
    }
    // Again in table order. NamePrefix is not among the eight, which is why its single space is
    // written as a space in the cases below.
    EXPECT_EQ(tokenKeys, QStringList({"PDSep", "PPSep", "SDSep", "SSSep", "NameFind", "NameReplace",
                                      "RomAddPreSep", "RomAddSufSep"}));

    struct Case {
        const char* fault;
        QString RenameSettings::*member;
        const char* held;
        const char* written;
        const char* readBack;
    };
    // held is the setting's text, written the text for the file and readBack the setting after
    // reading. The last row is the one that does not come back as it was: "#W-S#" typed by hand is
    // written unchanged and then read as one space, since the file cannot tell the two apart.
    const Case cases[] = {
        {"a separator of one space is the token", &RenameSettings::PrefixDSep, " ", "#W-S#", " "},
        {"a find text of one space is the token", &RenameSettings::NameFind, " ", "#W-S#", " "},
        {"a roman separator of one space is the token", &RenameSettings::RomAddSuffixSep, " ",
         "#W-S#", " "},
        {"two spaces are no token", &RenameSettings::NameReplace, "  ", "  ", "  "},
        {"a space among other text is no token", &RenameSettings::SuffixSSep, "a b", "a b", "a b"},
        {"an empty text stays empty", &RenameSettings::RomAddPrefixSep, "", "", ""},
        {"one space in a key without the token stays", &RenameSettings::NamePrefix, " ", " ", " "},
        {"the token typed as text is written as typed", &RenameSettings::NameFind, "#W-S#", "#W-S#",
         " "},
    };
    for (const Case& c : cases) {
        RenameSettings s;
        s.*c.member = QString::fromUtf8(c.held);
        // Finds the row by its member pointer, wrapped as SettingMember because the table keeps it
        // as a variant. The result is dereferenced without a check, so each member named in a case
        // must have a row in the table.
        const PresetKey& key =
            *std::find_if(PresetKeyTable.begin(), PresetKeyTable.end(),
                          [&](const PresetKey& k) { return k.member == SettingMember(c.member); });
        const QString written = presetValueText(s, key);
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.fault;
        RenameSettings back;
        setPresetValueFromText(back, key, written);
        EXPECT_EQ(back.*c.member, QString::fromUtf8(c.readBack)) << c.fault;
    }
}

TEST(PresetScan, ListsPresetsInFolderOrderByTheNameRules) {
    TempPreferences prefs;
    const QString presets = prefs.path() + "/com.Quindle.Presets";
    ASSERT_TRUE(QDir().mkpath(presets + "/.TempFolder"));
    // A folder, not a file, yet "b" is expected in both lists: the scan goes by the name and not
    // by the kind of entry.
    ASSERT_TRUE(QDir().mkpath(presets + "/b.plist"));
    // Names that begin with a dot are left out, which also covers a bare ".plist". The ending is
    // compared with its case, so "Upper.PLIST" is no preset, and one ending is cut off, so
    // "x.plist.plist" is listed as "x.plist".
    for (const char* name : {".hidden.plist", "notes.txt", "Default Set.plist", "x.plist.plist",
                             ".plist", "Upper.PLIST", "a.plist"})
        ASSERT_TRUE(writeBytes(presets + "/" + name, ""));

    EXPECT_EQ(PreferenceFiles::PresetScan(PreferenceFiles::ScanFor::PresetsMenu),
              QStringList({"Default Set", "a", "b", "x.plist"}));
    // The same entries without "Default Set", which is listed for the menu but not for the
    // manager.
    EXPECT_EQ(PreferenceFiles::PresetScan(PreferenceFiles::ScanFor::PresetManager),
              QStringList({"a", "b", "x.plist"}));
}

namespace {

// The key and value texts of each property list as Python's plistlib reads
// them, or the reader's complaint. One run for all files: starting Python
// costs more than reading.
std::variant<std::vector<fw::PlistPairs>, QString> pairsByPlistlib(const QStringList& paths) {
    QProcess python;
    // With -c the script's own name takes argv[0], so the paths start at argv[1]. Python's
    // dictionaries keep the order of insertion, so the items arrive in file order, and json.dumps
    // escapes characters outside ASCII, so the encoding of the standard output does not matter.
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import json, plistlib, sys\n"
                                            "out = []\n"
                                            "for path in sys.argv[1:]:\n"
                                            "    with open(path, 'rb') as f:\n"
                                            "        out.append(list(plistlib.load(f).items()))\n"
                                            "sys.stdout.write(json.dumps(out))\n")} +
                     paths);
    // False both when python3 cannot be started and when it needs more than 120 seconds; the error
    // string tells which.
    if (!python.waitForFinished(120000))
        return QStringLiteral("python3 did not run: ") + python.errorString();
    // An uncaught exception, such as one for a file that plistlib refuses, ends the script with a
    // non-zero code and the traceback on the error stream. One bad file therefore loses the result
    // for all of them.
    if (python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    std::vector<fw::PlistPairs> files;
    for (const QJsonValue& file : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        fw::PlistPairs pairs;
        for (const QJsonValue& pair : file.toArray())
            pairs.emplace_back(pair[0].toString(), pair[1].toString());
        files.push_back(std::move(pairs));
    }
    return files;
}

// The key and value texts as the preset loader reads them, in save order.
fw::PlistPairs pairsByPresetReader(const fw::FolderItem& file) {
    const fw::XmlDocument document =
        presets::parsePresetText(presets::readPresetText(file, presets::ExistenceTest::None));
    presets::PresetValues values;
    // 48 pairs are 96 alternating key and value elements, and 2 * 48 - 1 = 95 is the position of
    // the last one, counted from 0.
    presets::readPresetPairs(presets::presetDictionary(document), 2 * PresetKeyCount - 1, values);
    fw::PlistPairs pairs;
    // values is indexed by table row, and PresetSaveOrder names those rows in the order of the
    // file, so the pairs can be compared with presetPairs in save order.
    for (int index : PresetSaveOrder())
        pairs.emplace_back(QString::fromLatin1(PresetKeyTable[size_t(index)].key),
                           values[size_t(index)]);
    return pairs;
}

// Every text setting holds the text; the numbers and switches take turns
// at their edges.
RenameSettings settingsHolding(const QString& text, int turn) {
    RenameSettings s;
    const int32_t numbers[] = {0, -1, std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min()};
    for (const PresetKey& key : PresetKeyTable) {
        // The table keeps members of different types in one variant; visit calls the lambda with
        // the member pointer of this row's type.
        std::visit(
            [&](auto member) {
                // Has to be a reference, or the assignments below would change a copy and leave s
                // as it was.
                auto& value = s.*member;
                using T = std::decay_t<decltype(value)>;
                // The choice has to be made at compile time, since assigning a QString to a bool
                // or an int32_t would not compile. Turn 0 gives false and 0, turn 1 true and -1,
                // turn 2 false and the largest number, turn 3 true and the smallest; then it
                // starts again.
                if constexpr (std::is_same_v<T, bool>)
                    value = turn % 2 == 1;
                else if constexpr (std::is_same_v<T, int32_t>)
                    value = numbers[turn % 4];
                else
                    value = text;
            },
            key.member);
    }
    return s;
}

} // namespace

TEST(SavedPreset, EveryValueReadsBackUnchangedInTheSaveOrder) {
    TempPreferences prefs;
    ASSERT_TRUE(QDir().mkpath(prefs.path() + "/com.Quindle.Presets"));
    // Texts that could break a writer working on plain text: markup, entities, a comment, closing
    // tags, the white-space token, words such as PHstring that must come back as ordinary text,
    // outer blanks and the different line ends. Each one goes into all text settings of one file,
    // so a fault in a single key shows as well.
    const QString awkward[] = {
        "",
        " ",
        "#W-S#",
        "PHstring",
        "a PHstring b PHstring",
        "PLACEHOLDER__DocType",
        "PLACEHOLDER__PListVersion",
        "PLACEHOLDER__End_PList",
        "</string></dict></plist>",
        "A&B<C>\"'; &amp; ]]>",
        "<!-- not a comment -->",
        "  blanks around  ",
        "tab\there",
        "cr\ralone",
        "crlf\r\nand lf\n",
        QString::fromUtf8("Jürgen – 日本 🙂"),
        "FOLDER does NOT exist more!\nPlease set a NEW Default Folder!",
        "/home/u/Out Folder/",
    };
    QStringList savedKeys;
    for (int index : PresetSaveOrder())
        savedKeys.append(QString::fromLatin1(PresetKeyTable[size_t(index)].key));
    ASSERT_EQ(savedKeys.size(), PresetKeyCount);
    EXPECT_EQ(savedKeys.front(), "PrefTabIDX");
    // saveOrderPosition and PresetSaveOrder describe the same order from two sides: the first
    // leads from a row to its position, the second from a position to its row. They have to stay
    // inverse to each other.
    for (const PresetKey& key : PresetKeyTable)
        EXPECT_EQ(savedKeys[key.saveOrderPosition], key.key);

    QStringList paths;
    std::vector<fw::PlistPairs> written;
    for (const QString& text : awkward) {
        // Taken before this round's push_back, so it is the index of text in awkward. The same
        // index later joins awkward, written and the files read by Python.
        const int turn = int(written.size());
        const RenameSettings s = settingsHolding(text, turn);
        // Each text gets a file of its own, since all of them must still exist when plistlib reads
        // them after the loop.
        const fw::FolderItem file = PreferenceFiles::presetFile("Odd " + QString::number(turn));
        ASSERT_TRUE(PreferenceFiles::SavePreset(file, s).ok) << text.toStdString();
        // These are the texts as the file holds them, not the settings: for the text of one space,
        // NameFind is "#W-S#" here. Both readers return that form, so they can be compared without
        // turning tokens back.
        written.push_back(presetPairs(s, PresetKeyOrder::SaveOrder));
        paths.append(file.path());

        QStringList keys;
        for (const auto& [key, value] : written.back())
            keys.append(key);
        EXPECT_EQ(keys, savedKeys);
        EXPECT_EQ(pairsByPresetReader(file), written.back()) << text.toStdString();
    }

    const auto byPlistlib = pairsByPlistlib(paths);
    // The variant holds either the pairs or the complaint. FAIL returns from the test, so the
    // std::get below runs only when the pairs are there.
    if (const QString* refused = std::get_if<QString>(&byPlistlib))
        FAIL() << refused->toStdString();
    const auto& read = std::get<std::vector<fw::PlistPairs>>(byPlistlib);
    // Must be fatal, because the loop uses one index for read, written and awkward.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], written[i]) << awkward[i].toStdString();
}

TEST(SavedPreset, WithoutAFileNothingIsWritten) {
    TempPreferences prefs;
    // A save without a target counts as a success, so a caller cannot tell from ok that a file was
    // written.
    EXPECT_TRUE(PreferenceFiles::SavePreset(fw::FolderItem(), RenameSettings()).ok);
    EXPECT_TRUE(QDir(prefs.path()).isEmpty());
}
