/*
 * Checks the line that shows what names the current settings would make. patternPreview takes the
 * settings and the values derived from them and returns two optional results: the text, and a
 * start number to carry over. No text means that the label keeps what it shows. CreatName returns
 * the text and also writes the carried number into the settings it is given. The tests build fresh
 * settings for each case, so no carry leaks from one into the next.
 */
#include "naming/moderules.h"
#include "naming/patternpreview.h"
#include "naming/renamemode.h"
#include "naming/stampednames.h"

#include <gtest/gtest.h>

#include <string>

using namespace naming;

namespace {

// The name list mode as a preset stores it.
const std::string NameListModeText = std::to_string(NameListModeNumber);

// The mask "00" is the reason why a start number of 7 appears as "07" in the expected texts below.
RenameSettings settingsFor(const char* mode) {
    RenameSettings s;
    s.RenameMenuIndex = mode;
    s.NameNummerFormat = "00";
    return s;
}

struct ModeCase {
    const char* name;
    const char* mode;
    void (*setUp)(RenameSettings&);
    const char* expected;
};

// Stands in for a setUp with nothing to change, so the loop can call the pointer without a null
// check.
void none(RenameSettings&) {}

} // namespace

TEST(PatternPreview, TextOfEveryModeThatDescribesItself) {
    // Mode 5 puts the number first and RandomSuffix behind it, while mode 6 puts RandomPrefix
    // before the number. Index 14 reads "XIV", but 10000 has no numeral and leaves just "Vol ".
    // The mode is read as a number, so "5.0" selects mode 5.
    const ModeCase cases[] = {
        {"random prefix", "5", [](RenameSettings& s) { s.RandomSuffix = "_"; },
         "<Random #>_(SourceFileName)"},
        {"random suffix", "6", [](RenameSettings& s) { s.RandomPrefix = "-"; },
         "(SourceFileName)-<Random #>"},
        {"replace with empty texts", "8", none, "Replace  with "},
        {"replace", "8",
         [](RenameSettings& s) {
             s.NameFind = "a";
             s.NameReplace = "b";
         },
         "Replace a with b"},
        {"empty new extension keeps the dot", "10", none, "(SourceFileName)."},
        {"new extension", "10", [](RenameSettings& s) { s.FileExtensionNEW = "txt"; },
         "(SourceFileName).txt"},
        {"lowercase", "12", none, "(source file name)  <- All letters in lowercase."},
        {"uppercase", "13", none, "(SOURCE FILE NAME)  <- All letters in cap."},
        {"titlecase", "14", none, "(Source File-Name) <- Each word begins with cap."},
        {"truncate left", "16", [](RenameSettings& s) { s.TruncatePiece = 3; },
         "Truncates 3 letters of the File Name from left."},
        {"truncate right", "17", [](RenameSettings& s) { s.TruncatePiece = -2; },
         "Truncates -2 letters of the File Name from right."},
        {"roman index", "19",
         [](RenameSettings& s) {
             s.RomNamePrefix = "Vol ";
             s.RomNameNummer = 14;
         },
         "Vol XIV"},
        {"roman index past the numerals still writes", "19",
         [](RenameSettings& s) {
             s.RomNamePrefix = "Vol ";
             s.RomNameNummer = 10000;
         },
         "Vol "},
        {"roman prefix 0 keeps its separator", "20",
         [](RenameSettings& s) {
             s.RomAddSuffix = 12;
             s.RomAddPrefixSep = "_";
             s.RomAddSuffixSep = "-";
         },
         "_(SourceFileName)-XII"},
        {"insert at position", "22", [](RenameSettings& s) { s.AddAtPos = 3; },
         "Adds the preset String after letter position 3 ."},
        {"name list without names", NameListModeText.c_str(), none,
         "Name List File can NOT be found."},
        {"mode read by value", "5.0", none, "<Random #>(SourceFileName)"},
    };
    for (const auto& c : cases) {
        RenameSettings s = settingsFor(c.mode);
        // The carry is switched on with a number to carry, so its absence in the result comes from
        // the mode and not from the option. setUp runs afterwards and may override these values.
        s.NameNrLastStatus = true;
        s.NameNrLast = 99;
        c.setUp(s);
        const PatternPreview preview = patternPreview(s, {});
        EXPECT_EQ(preview.text, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(preview.newNameNummer, std::nullopt) << c.name << ": no carry in its own modes";
    }
}

TEST(PatternPreview, NameListCountsItsNames) {
    const RenameSettings s = settingsFor(NameListModeText.c_str());
    DerivedSettings d;
    // One empty name still counts as a name, because the text depends on the length of the list.
    // The singular is used for exactly one.
    d.ImportFileListArray = {""};
    EXPECT_EQ(patternPreview(s, d).text, "1 name from list file has been loaded.");
    d.ImportFileListArray = QStringList(12, "x");
    EXPECT_EQ(patternPreview(s, d).text, "12 names from list file has been loaded.");
}

TEST(PatternPreview, ValuesThatNameNoTextKeepTheLabel) {
    // Both numbers come from the mode tables, so they follow when modes are added. The strings are
    // kept in variables because the loop below uses their c_str() pointers.
    const std::string separatorLine = std::to_string(NameListModeRows.front().number);
    const std::string beyond = std::to_string(HighestRenameModeNumber + 1);
    for (const char* mode : {"1", "7", "9", "11", "15", "18", "21", separatorLine.c_str(),
                             beyond.c_str(), "-2", "5.5"}) {
        RenameSettings s = settingsFor(mode);
        s.NameNrLastStatus = true;
        s.NameNrLast = 12;
        const PatternPreview preview = patternPreview(s, {});
        // Unlike the modes that have a text of their own, these values leave the label alone and
        // yet hand on the last index.
        EXPECT_EQ(preview.text, std::nullopt) << mode;
        EXPECT_EQ(preview.newNameNummer, 12) << mode << ": the carry is still done";
    }
}

namespace {

struct StampCase {
    const char* name;
    // Zero means no stamp on that side, and a positive row means one.
    int32_t menuPrefix;
    int32_t menuSuffix;
    // True puts the stamp after the text of its side, false before it. It has no effect while the
    // menu of that side is 0.
    bool prefixAddA;
    bool suffixAddA;
    const char* mode0;
    const char* mode2;
    const char* mode3;
    const char* mode4;
};

} // namespace

// P/S are the prefix and suffix texts, [tp]/[ts] the stamps made at load time.
TEST(PatternPreview, NumberedAndPrefixSuffixTextsInAllNineStampCases) {
    // Case 7 in mode 2 shows the order: prefix text, its stamp, the file name, then the suffix
    // stamp and its text, giving "P[tp](SourceFileName)[ts]S". Case 9 uses rows 15 and 12 to show
    // that any positive row counts; the stamp's text is not made from the row here but taken from
    // the derived settings.
    const StampCase cases[] = {
        {"1: no stamps; flags ignored", 0, 0, true, true, "P07S", "P(SourceFileName)S",
         "P(SourceFileName)", "(SourceFileName)S"},
        {"2: suffix stamp after the text", 0, 1, false, true, "P07S[ts]", "P(SourceFileName)S[ts]",
         "P(SourceFileName)", "(SourceFileName)S[ts]"},
        {"3: suffix stamp before the text", 0, 1, false, false, "P07[ts]S",
         "P(SourceFileName)[ts]S", "P(SourceFileName)", "(SourceFileName)[ts]S"},
        {"4: prefix stamp after the text", 1, 0, true, false, "P[tp]07S", "P[tp](SourceFileName)S",
         "P[tp](SourceFileName)", "(SourceFileName)S"},
        {"5: prefix stamp before the text", 1, 0, false, false, "[tp]P07S",
         "[tp]P(SourceFileName)S", "[tp]P(SourceFileName)", "(SourceFileName)S"},
        {"6: both after", 1, 1, true, true, "P[tp]07S[ts]", "P[tp](SourceFileName)S[ts]",
         "P[tp](SourceFileName)", "(SourceFileName)S[ts]"},
        {"7: prefix after, suffix before", 1, 1, true, false, "P[tp]07[ts]S",
         "P[tp](SourceFileName)[ts]S", "P[tp](SourceFileName)", "(SourceFileName)[ts]S"},
        {"8: prefix before, suffix after", 1, 1, false, true, "[tp]P07S[ts]",
         "[tp]P(SourceFileName)S[ts]", "[tp]P(SourceFileName)", "(SourceFileName)S[ts]"},
        {"9: both before", 15, 12, false, false, "[tp]P07[ts]S", "[tp]P(SourceFileName)[ts]S",
         "[tp]P(SourceFileName)", "(SourceFileName)[ts]S"},
    };
    // The stamps are filled in for all nine cases, so where one is left out, the menu value must
    // have caused it.
    const DerivedSettings derived{"[tp]", "[ts]", {}};
    for (const auto& c : cases) {
        // Mode 0 puts the number in place of the file name, 2 adds both sides, 3 the prefix alone
        // and 4 the suffix alone. The two arrays must stay in the same order.
        const char* const modes[] = {"0", "2", "3", "4"};
        const char* const expected[] = {c.mode0, c.mode2, c.mode3, c.mode4};
        for (int m = 0; m < 4; ++m) {
            RenameSettings s = settingsFor(modes[m]);
            s.NamePrefix = "P";
            s.NameSuffix = "S";
            s.NameNummer = 7;
            s.MenuPrefix = c.menuPrefix;
            s.MenuSuffix = c.menuSuffix;
            s.PrefixAddA = c.prefixAddA;
            s.SuffixAddA = c.suffixAddA;
            EXPECT_EQ(patternPreview(s, derived).text, expected[m])
                << c.name << " mode " << modes[m];
        }
    }
}

TEST(PatternPreview, NegativeDateMenuKeepsTheLabelButStillCarries) {
    // A negative row is neither "no stamp" nor a stamp. One such side is enough to leave the
    // preview without a text, even when the other side holds a valid row, as in 3 and -7.
    for (auto [prefix, suffix] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{3, -7}}) {
        RenameSettings s = settingsFor("0");
        s.MenuPrefix = prefix;
        s.MenuSuffix = suffix;
        s.NameNrLastStatus = true;
        s.NameNrLast = 4;
        const PatternPreview preview = patternPreview(s, {"x", "y", {}});
        EXPECT_EQ(preview.text, std::nullopt);
        EXPECT_EQ(preview.newNameNummer, 4);
    }
}

TEST(PatternPreview, LastIndexCarryWritesTheStartNumber) {
    RenameSettings s = settingsFor("0");
    s.NamePrefix = "Img_";
    s.NameNummer = 3;
    // The carry comes before the text is made: the start number 3 is replaced by 12, so the first
    // call already gives "Img_12".
    s.NameNrLast = 12;
    s.NameNrLastStatus = true;
    EXPECT_EQ(CreatName(s, {}), "Img_12");
    EXPECT_EQ(s.NameNummer, 12);
    EXPECT_EQ(CreatName(s, {}), "Img_12") << "running it again gives the same text";

    // The settings are the ones changed above, so the start number is set anew. NameNrLast still
    // holds 12 and must now be ignored.
    s.NameNrLastStatus = false;
    s.NameNummer = 7;
    EXPECT_EQ(CreatName(s, {}), "Img_07");
    EXPECT_EQ(s.NameNummer, 7) << "option off leaves the start number alone";
}

TEST(PatternPreview, MasksThatAreNotZerosWritePlainDecimal) {
    // Only a mask made up entirely of zeros pads, and its length is the least number of digits.
    // The sign stands outside that count: -5 with "000" becomes "-005". Other masks, such as
    // "0#0", write the number plainly.
    const struct {
        const char* name;
        const char* mask;
        int32_t number;
        const char* expected;
    } cases[] = {
        {"three zeros", "000", 7, "007"},
        {"longer number keeps its digits", "00", 123, "123"},
        {"empty mask", "", 7, "7"},
        {"an unedited mask text is no constant name", "Index", 7, "7"},
        {"mixed mask", "0#0", 42, "42"},
        {"negative", "000", -5, "-005"},
    };
    for (const auto& c : cases) {
        // Checked once directly and once through the preview, where prefix and suffix are empty
        // and the index is all that remains.
        EXPECT_EQ(indexText(c.number, c.mask), c.expected) << c.name;
        RenameSettings s = settingsFor("0");
        s.NameNummerFormat = c.mask;
        s.NameNummer = c.number;
        EXPECT_EQ(patternPreview(s, {}).text, c.expected) << c.name;
    }
}

TEST(StampedNames, RenameJobUsesTheSameParts) {
    RenameSettings s;
    s.NamePrefix = "Img_";
    s.MenuPrefix = 3; // a separator row still counts as a stamp
    // The stamp "_" goes before the prefix text, so "photo" becomes "_", "Img_" and "photo" in a
    // row.
    s.PrefixAddA = false;
    const DerivedSettings d{"_", "", {}};
    const std::optional<StampedParts> parts = stampedParts(s, d);
    ASSERT_TRUE(parts);
    EXPECT_EQ(ruleOf(RenameRule::AddPrefix).stamped(*parts, "", "photo"), "_Img_photo");
    // A rule that takes no stamps holds a null pointer here, so a caller must test it before
    // calling.
    EXPECT_EQ(ruleOf(RenameRule::FindAndReplace).stamped, nullptr);
}
