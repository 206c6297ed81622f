/*
 * Checks how stored mode text, menu rows and rename rules map onto each other, without opening a
 * window. Text goes through renameRule to an optional rule, and renameModeNumber leads from a rule
 * back to its number. The last-index decisions are tested apart from that mapping, because one of
 * them looks at the raw text and the other at the rule.
 */
#include "naming/renamemode.h"

#include <gtest/gtest.h>

#include <string>

using namespace naming;

// An empty rule means that the text selects nothing. The text is a bare pointer, so a string built
// at run time has to outlive the table.
struct ModeTextCase {
    const char* name;
    const char* text;
    std::optional<RenameRule> rule;
};

TEST(RenameMode, StoredTextSelectsARuleByExactNumericValue) {
    // The numbers around the name list mode come from the table, whose own
    // figures the menu's test holds.
    const std::string nameListSeparator = std::to_string(NameListModeRows.front().number);
    const std::string nameList = std::to_string(NameListModeNumber);
    const std::string beyond = std::to_string(HighestRenameModeNumber + 1);
    // The three strings above are named locals because the table holds their c_str() pointers
    // until the loop has run.
    const ModeTextCase cases[] = {
        {"index mode", "0", RenameRule::IndexPrefixSuffix},
        {"leading zeros still name the index mode", "00", RenameRule::IndexPrefixSuffix},
        {"empty text reads as 0", "", RenameRule::IndexPrefixSuffix},
        {"text that is no number reads as 0", "abc", RenameRule::IndexPrefixSuffix},
        {"a leading zero before a mode number", "05", RenameRule::RandomPrefix},
        {"prefix and suffix", "2", RenameRule::AddPrefixAndSuffix},
        {"a whole fraction equals its number", "5.0", RenameRule::RandomPrefix},
        {"a real fraction names nothing", "5.5", std::nullopt},
        {"separator row 1", "1", std::nullopt},
        {"separator row 7", "7", std::nullopt},
        {"separator row 9", "9", std::nullopt},
        {"separator row 11", "11", std::nullopt},
        {"separator row 15", "15", std::nullopt},
        {"separator row 18", "18", std::nullopt},
        {"separator row 21", "21", std::nullopt},
        {"the separator line above the name list names nothing", nameListSeparator.c_str(),
         std::nullopt},
        {"the name list without a menu row", nameList.c_str(), RenameRule::NameList},
        {"past the last mode", beyond.c_str(), std::nullopt},
        {"negative", "-4", std::nullopt},
        {"insert at position", "22", RenameRule::InsertAtPosition},
        {"roman numerals as prefix and suffix", "20", RenameRule::RomanPrefixSuffix},
    };
    // The value counts, not the spelling: "05" and "5.0" both equal 5 and give RandomPrefix, while
    // 5.5 equals no mode number.
    for (const auto& c : cases)
        EXPECT_EQ(renameRule(c.text), c.rule) << c.name;
}

TEST(RenameMode, MenuHasTwentyThreeRowsWithTheirCaptions) {
    const QStringList captions = renameMenuCaptions();
    ASSERT_EQ(captions.size(), 23);
    EXPECT_EQ(captions[0], "New name with Index, Prefix and Suffix");
    EXPECT_EQ(captions[10], "Change only the File-Extension");
    EXPECT_EQ(captions[22], "Add a String after letter position...");
    for (int separatorRow : {1, 7, 9, 11, 15, 18, 21})
        EXPECT_EQ(captions[separatorRow], "-") << separatorRow;
    for (const RenameModeRow& row : RenameMenuRows) {
        // A row has a rule exactly when its caption is not "-", so a separator can never select a
        // mode.
        EXPECT_EQ(row.rule.has_value(), QString(row.caption) != "-") << row.number;
        if (row.rule) {
            EXPECT_EQ(renameModeNumber(*row.rule), row.number);
        }
    }
    // The name list has number 24 although the menu ends at row 22, so this number is no index
    // into the captions.
    EXPECT_EQ(renameModeNumber(RenameRule::NameList), 24);
}

TEST(RenameMode, LastIndexDecisionsCompareTheTextWithZero) {
    EXPECT_TRUE(isIndexModeText("0"));
    // renameRule reads "00" as the index mode, but this decision compares the characters, so "00"
    // fails here.
    EXPECT_FALSE(isIndexModeText("00"));
    EXPECT_FALSE(isIndexModeText(""));
    EXPECT_FALSE(isIndexModeText("0.0"));
}

TEST(RenameMode, PreviewCarriesTheLastIndexOnlyWhereItDoesNotDescribeItself) {
    EXPECT_TRUE(previewCarriesLastIndex(std::nullopt));
    for (RenameRule rule : {RenameRule::IndexPrefixSuffix, RenameRule::AddPrefixAndSuffix,
                            RenameRule::AddPrefix, RenameRule::AddSuffix})
        EXPECT_TRUE(previewCarriesLastIndex(rule));
    for (RenameRule rule : {RenameRule::RandomPrefix, RenameRule::FindAndReplace,
                            RenameRule::RomanIndex, RenameRule::NameList})
        EXPECT_FALSE(previewCarriesLastIndex(rule));
}
