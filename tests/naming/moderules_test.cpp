#include "naming/moderules.h"
#include "naming/renamemode.h"
#include "naming/romannumerals.h"
#include "naming/titlecase.h"

#include <gtest/gtest.h>

using namespace naming;

// A mode added to the table brings its whole rule: with the factory
// settings, every mode names a file, writes a preview line and shows an
// example, so neither the job nor the settings window is left without one.
TEST(ModeRules, EveryModeOfTheTableNamesAFileAndDescribesItself) {
    RenameSettings settings;
    const NamingBlocks blocks{TitleCaseFunc, GetRomanNumerals, {}};
    const DerivedSettings derived{{}, {}, {"Listed"}};
    const SourceName source = SourceName::of("Holiday.jpg");
    const QString numberText = QStringLiteral("7");
    for (const RenameRule rule : RenameRules) {
        const ModeRule& does = ruleOf(rule);
        const int mode = renameModeNumber(rule);
        EXPECT_TRUE(does.name({settings, blocks, derived, derived.ImportFileListArray, source, 0,
                               numberText})
                        .has_value())
            << "mode " << mode;
        EXPECT_TRUE(does.pattern(settings, derived, 1).has_value()) << "mode " << mode;
        liveexample::ExampleFields fields;
        fields.mode = mode;
        EXPECT_FALSE(does.example(fields).isEmpty()) << "mode " << mode;
    }
}
