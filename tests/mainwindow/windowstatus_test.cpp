/*
 * Checks how the stored preset row and window position are read, repaired and turned into a place
 * on screen. readStatusText sorts a text into a shape and, when it is complete, three text values.
 * readStatusFile builds on that: it rewrites a short file with defaults, and gives nothing for an
 * unreadable or missing one. presetRow and windowPosition then turn the values into numbers, with
 * windowPosition falling back to the centre when the stored place is unusable. The file tests use
 * a temporary Preferences folder, which must exist before the status file is touched.
 */
#include "mainwindow/windowstatus.h"

#include "presets/preferencefiles.h"
#include "support/testenv.h"

#include "files/plistfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WindowStatus::Shape;

QString statusText(const QString& dictBody) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                          "<dict>%1</dict></plist>")
        .arg(dictBody);
}

// Key and value go in unescaped, so they must already be valid XML text.
QString pair(const QString& key, const QString& value) {
    return QStringLiteral("<key>%1</key><string>%2</string>").arg(key, value);
}

// The first six children of the dict count as three pairs, with keys at 0, 2 and 4 and values
// right after them. A key is matched by its text, not by its place, and a slot that no key names
// stays empty.
TEST(StatusText, ThePairRule) {
    struct Case {
        std::string fault;
        QString text;
        Shape shape;
        WindowStatus::Values values;
    };
    const QString complete =
        pair("PresetStatus", "2") + pair("WinPosLeft", "100") + pair("WinPosTop", "200");
    // With five children the third key has no value after it. That matters only if the key is
    // known: WinPosTop makes the text unreadable, while Other needs no value and the reading is
    // complete. In the case of the key without text, the 3 goes to PresetStatus, the last key
    // seen, and overwrites the 1. The deep nesting sits after the sixth child, yet still spoils
    // the reading, because the text has to parse as a whole before the pairs are looked at.
    const std::vector<Case> cases = {
        {"the file as written", statusText(complete), Shape::Complete, {"2", "100", "200"}},
        {"keys in another order are matched by text",
         statusText(pair("WinPosTop", "7") + pair("PresetStatus", "1") + pair("WinPosLeft", "5")),
         Shape::Complete,
         {"1", "5", "7"}},
        {"an unknown key leaves its slot empty",
         statusText(pair("PresetStatus", "1") + pair("Other", "5") + pair("WinPosTop", "7")),
         Shape::Complete,
         {"1", "", "7"}},
        {"an empty value reads as empty",
         statusText("<key>PresetStatus</key><string/>" + pair("WinPosLeft", "") +
                    pair("WinPosTop", "")),
         Shape::Complete,
         {"", "", ""}},
        {"a key without text repeats the previous key",
         statusText(pair("PresetStatus", "1") + "<key/><string>3</string>" +
                    pair("WinPosTop", "9")),
         Shape::Complete,
         {"3", "", "9"}},
        {"children after the sixth are never read",
         statusText(complete + pair("PresetStatus", "8")),
         Shape::Complete,
         {"2", "100", "200"}},
        {"fewer than five children want repair",
         statusText(pair("PresetStatus", "2") + pair("WinPosLeft", "1")),
         Shape::Short,
         {}},
        {"five children whose third key is known lack its value",
         statusText(pair("PresetStatus", "2") + pair("WinPosLeft", "1") + "<key>WinPosTop</key>"),
         Shape::Unreadable,
         {}},
        {"five children whose third key is unknown read fine",
         statusText(pair("PresetStatus", "2") + pair("WinPosLeft", "1") + "<key>Other</key>"),
         Shape::Complete,
         {"2", "1", ""}},
        {"text that is no XML", "not a plist", Shape::Unreadable, {}},
        {"a document without a dict", "<plist/>", Shape::Unreadable, {}},
        {"text before the dict does not hide it",
         "<plist>stray text<dict>" + complete + "</dict></plist>",
         Shape::Complete,
         {"2", "100", "200"}},
        {"a root holding only text wants repair", "<plist>stray text</plist>", Shape::Short, {}},
        {"nesting far deeper than a property list is damage",
         statusText(complete + QString("<a>").repeated(500000) + QString("</a>").repeated(500000)),
         Shape::Unreadable,
         {}},
    };
    for (const Case& c : cases) {
        const WindowStatus::Reading reading = WindowStatus::readStatusText(c.text);
        EXPECT_EQ(reading.shape, c.shape) << c.fault;
        // Values mean something only in a complete reading, so the other shapes are judged by
        // shape alone.
        if (c.shape != Shape::Complete)
            continue;
        EXPECT_EQ(reading.values.PresetStatus, c.values.PresetStatus) << c.fault;
        EXPECT_EQ(reading.values.WinPosLeft, c.values.WinPosLeft) << c.fault;
        EXPECT_EQ(reading.values.WinPosTop, c.values.WinPosTop) << c.fault;
    }
}

TEST(StatusFile, FirstStartReadsRowZeroAndCentresTheWindow) {
    TempPreferences preferences;
    // Lays down the status file first; without it readStatusFile would return nothing, as for any
    // missing file.
    ASSERT_TRUE(PreferenceFiles::ensureAtStartUp());
    const auto values = WindowStatus::readStatusFile(1440);
    ASSERT_TRUE(values);
    EXPECT_EQ(WindowStatus::presetRow(*values), 0);
    EXPECT_EQ(WindowStatus::windowPosition(*values, {QRect(0, 0, 1440, 900)}), QPoint(420, 170));
}

TEST(StatusFile, AShortFileIsRepairedAndReadAgain) {
    struct Case {
        int screenWidth;
        QString left;
    };
    // An odd width leaves half a pixel over: (1441 - 600) / 2 = 420.5, which must survive as text.
    for (const Case& c : {Case{1440, "420"}, Case{1441, "420.5"}}) {
        TempPreferences preferences;
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::statusFile(),
                                   {{"PresetStatus", "3"}, {"WinPosLeft", "10"}}));
        const auto values = WindowStatus::readStatusFile(c.screenWidth);
        ASSERT_TRUE(values) << c.screenWidth;
        // The repair replaces the whole file instead of adding the missing pair, so the stored 3
        // and 10 are lost to the defaults.
        EXPECT_EQ(values->PresetStatus, "0");
        EXPECT_EQ(values->WinPosLeft, c.left);
        EXPECT_EQ(values->WinPosTop, "170");
        // readStatusText does no repairing, so a complete shape here can only come from the
        // rewritten file.
        const auto again =
            WindowStatus::readStatusText(*PreferenceFiles::statusFile().readAllText());
        EXPECT_EQ(again.shape, Shape::Complete) << "the repair is on disk";
        // The repaired left is no reason to centre again.
        EXPECT_EQ(WindowStatus::windowPosition(*values, {QRect(0, 0, c.screenWidth, 900)}),
                  QPoint(420, 170));
    }
}

TEST(StatusFile, AnUnreadableFileStopsTheOpeningAndStaysAsItIs) {
    TempPreferences preferences;
    ASSERT_TRUE(writeBytes(PreferenceFiles::statusFile().path(), "garbage"));
    EXPECT_FALSE(WindowStatus::readStatusFile(1440));
    // Only a short file is repaired. Damaged content is left byte for byte, so nothing the user
    // might still recover is overwritten.
    EXPECT_EQ(readBytes(PreferenceFiles::statusFile().path()), "garbage");
    EXPECT_TRUE(PreferenceFiles::statusFile().remove());
    EXPECT_FALSE(WindowStatus::readStatusFile(1440)) << "a missing file";
}

TEST(StatusFile, AStatusFileThatIsALinkIsReadAndRewrittenWhereTheLinkLeads) {
    TempPreferences preferences;
    const QString real = preferences.path() + "/dotfiles-status.plist";
    ASSERT_TRUE(fw::writePlist(fw::FolderItem(real),
                               {{"PresetStatus", "2"}, {"WinPosLeft", "10"}, {"WinPosTop", "80"}}));
    ASSERT_TRUE(QFile::link(real, PreferenceFiles::statusFile().path()));
    const auto values = WindowStatus::readStatusFile(1440);
    ASSERT_TRUE(values);
    EXPECT_EQ(WindowStatus::presetRow(*values), 2);

    // Writing has to go through the link. Replacing the file at the link's own path would turn the
    // link into a plain file and leave the real one with the old 2, so both the link and the
    // target's content are checked.
    ASSERT_TRUE(PreferenceFiles::FirstStatus("5", "11", "81"));
    EXPECT_TRUE(PreferenceFiles::statusFile().isSymLink());
    EXPECT_EQ(WindowStatus::readStatusText(QString::fromUtf8(readBytes(real))).values.PresetStatus,
              "5");
}

// The spare width is what a window 600 wide leaves: (1440 - 600) / 2 = 420. A whole result is
// written without a fraction, and a screen of exactly 600 gives 0.
TEST(StatusFile, RepairTextIsHalfTheSpareWidth) {
    EXPECT_EQ(WindowStatus::repairLeftText(1440), "420");
    EXPECT_EQ(WindowStatus::repairLeftText(1441), "420.5");
    EXPECT_EQ(WindowStatus::repairLeftText(600), "0");
}

TEST(WindowPlacement, StoredPositionsAndWhenTheWindowIsCentred) {
    const QRect main(0, 0, 1440, 900);
    // Joins the main screen on its right side and covers x from 1440 to 2719, so 2000 lies on it
    // and 3000 lies beyond both.
    const QRect right(1440, 0, 1280, 1024);
    const QPoint centred(420, 170);
    struct Case {
        std::string fault;
        QString left, top;
        QList<QRect> screens;
        QPoint expected;
    };
    // The lowest values that stay are left 0 and top 44; one less on either side centres the
    // window. Centring is relative to the first screen in the list: for the one at (200, 30) with
    // width 1000, left is 200 + (1000 - 600) / 2 = 400 and top is 30 + 170 = 200.
    const std::vector<Case> cases = {
        {"an ordinary position stays", "100", "200", {main}, {100, 200}},
        {"left 0 and top 44 stay", "0", "44", {main}, {0, 44}},
        {"a negative left centres", "-1", "200", {main}, centred},
        {"a top under 44 centres", "100", "43", {main}, centred},
        {"empty values read as 0 and centre", "", "", {main}, centred},
        {"a position right of every screen centres", "3000", "200", {main, right}, centred},
        {"a position below every screen centres", "100", "5000", {main}, centred},
        {"a position on the second screen stays", "2000", "300", {main, right}, {2000, 300}},
        {"a fraction reads as its whole part", "100.7", "200.2", {main}, {100, 200}},
        {"centring uses the main screen's place",
         "-5",
         "100",
         {QRect(200, 30, 1000, 800)},
         {400, 200}},
    };
    for (const Case& c : cases) {
        const WindowStatus::Values values{"0", c.left, c.top};
        EXPECT_EQ(WindowStatus::windowPosition(values, c.screens), c.expected) << c.fault;
    }
}

// Empty text reads as row 0, and a number too large for an int stops at the largest int instead of
// wrapping round to some other row.
TEST(WindowPlacement, PresetRowIsTheStoredNumber) {
    EXPECT_EQ(WindowStatus::presetRow({"2", "", ""}), 2);
    EXPECT_EQ(WindowStatus::presetRow({"", "", ""}), 0);
    EXPECT_EQ(WindowStatus::presetRow({"99999999999", "", ""}), 2147483647);
}

} // namespace
