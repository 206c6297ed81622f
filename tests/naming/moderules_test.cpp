#include "naming/moderules.h"
#include "naming/renamemode.h"
#include "naming/romannumerals.h"
#include "naming/titlecase.h"

#include "framework/core/filenames.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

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

namespace {

struct ByteCase {
    const char* fault;
    RenameRule rule;
    QByteArray name;
    QByteArray expected;
    void (*set)(RenameSettings&) = nullptr;
};

QByteArray renamedBytes(const ByteCase& c) {
    RenameSettings settings;
    if (c.set)
        c.set(settings);
    const NamingBlocks blocks{TitleCaseFunc, GetRomanNumerals, {}};
    const DerivedSettings derived;
    const SourceName source = SourceName::of(fw::decodeFileName(c.name));
    const std::optional<QString> name =
        ruleOf(c.rule).name({settings, blocks, derived, {}, source, 0, QString()});
    return name ? fw::encodeFileName(*name) : QByteArray("(no name)");
}

} // namespace

// File names are bytes. A mode that changes or moves letters keeps each byte
// of a name that is not UTF-8 as exactly that byte, wherever it stands:
// a replacement mark in its place would be another file's name, or give two
// files one name. The case mappings are the same in every locale: in Turkish
// too, "i" goes up to "I", not to the dotted capital.
TEST(ModeRules, ModesThatChangeOrMoveLettersKeepBytesThatAreNotUtf8) {
    using R = RenameRule;
    const ByteCase cases[] = {
        {"a Latin-1 letter after a letter that goes up", R::Uppercase, "na\xefve.txt",
         "NA\xefVE.txt"},
        {"two Latin-1 names stay apart", R::Uppercase, "caf\xe8.txt", "CAF\xe8.txt"},
        {"two Latin-1 names stay apart (the other)", R::Uppercase, "caf\xe9.txt", "CAF\xe9.txt"},
        {"letters that go down around bytes", R::Lowercase, "OL\xc9 OL\xc9.txt",
         "ol\xc9 ol\xc9.txt"},
        {"a longer upper-case form before a byte", R::Uppercase, "stra\xc3\x9f\xe9", "STRASS\xe9"},
        {"a letter beyond the basic plane before a byte", R::Uppercase, "\xf0\x90\x90\xa8x\xff",
         "\xf0\x90\x90\x80X\xff"},
        {"a cut-off UTF-8 sequence at the end", R::Uppercase, "ab\xc3", "AB\xc3"},
        {"bytes in the extension", R::Lowercase, "AB.T\xe9XT", "ab.T\xe9XT"},
        {"title case around bytes", R::Titlecase, "\xe9T\xe9 CAF\xe9", "\xe9t\xe9 Caf\xe9"},
        {"dotless and dotted i in upper case", R::Uppercase, "istanbul \xc4\xb1", "ISTANBUL I"},
        {"dotless and dotted i in lower case", R::Lowercase, "IZMIR \xc4\xb0", "izmir i\xcc\x87"},
        {"dotless and dotted i in title case", R::Titlecase, "izmir \xc4\xb1i", "Izmir Ii"},
        {"truncated from the left past bytes", R::TruncateLeft, "\xff\xfeyz\xe9.txt", "yz\xe9.txt",
         [](RenameSettings& s) { s.TruncatePiece = 2; }},
        {"truncated from the right past bytes", R::TruncateRight, "a\xff\xfe.txt", "a\xff.txt",
         [](RenameSettings& s) { s.TruncatePiece = 1; }},
        {"a text inserted between bytes", R::InsertAtPosition, "\xff\xfe.txt", "\xff-\xfe.txt",
         [](RenameSettings& s) {
             s.AddAtPos = 1;
             s.AddAtPosText = "-";
         }},
        {"a letter replaced between bytes", R::FindAndReplace, "\xe9x\xe9.txt", "\xe9X\xe9.txt",
         [](RenameSettings& s) {
             s.NameFind = "x";
             s.NameReplace = "X";
         }},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        QLocale::setDefault(locale);
        for (const ByteCase& c : cases)
            EXPECT_EQ(renamedBytes(c), c.expected)
                << c.fault << " in " << locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}
