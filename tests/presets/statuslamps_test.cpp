/*
 * Runs statusLamps over a table of settings, each starting from defaults with a few options
 * switched on, and compares the state of all six lamps. The first five lamps must leave their text
 * unset, while the last one also carries a text naming the file handling. A separate test pins the
 * colours that belong to each lamp state.
 */
#include "presets/statuslamps.h"

#include <gtest/gtest.h>

using namespace presets;

namespace {

using L = LampState;

// setUp is a plain function pointer, so the lambdas in the table must not capture anything. The
// order of `states` must match the order of the lamps, as the two are compared by index.
struct LampCase {
    const char* name;
    void (*setUp)(RenameSettings&);
    // subfolder, last index, add to batch, auto quit, new date, file handling
    std::array<LampState, 6> states;
    const char* fileHandlingText;
};

} // namespace

TEST(StatusLamps, EachLampShowsItsOption) {
    const LampCase cases[] = {
        {"everything off",
         [](RenameSettings&) {},
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"sub folders",
         [](RenameSettings& s) { s.SubFolderStatus = true; },
         {L::Lit, L::Dark, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"last index in mode 0",
         [](RenameSettings& s) {
             // This lamp needs both the option and the mode text "0"; the cases that follow take
             // away one of the two.
             s.NameNrLastStatus = true;
             s.RenameMenuIndex = "0";
         },
         {L::Dark, L::Lit, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"last index in another mode stays dark",
         [](RenameSettings& s) {
             s.NameNrLastStatus = true;
             s.RenameMenuIndex = "2";
         },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"last index with 00 stays dark",
         [](RenameSettings& s) {
             s.NameNrLastStatus = true;
             // The mode is compared as text and not as a number, so "00" does not count as mode 0.
             s.RenameMenuIndex = "00";
         },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"mode 0 without the option",
         [](RenameSettings& s) { s.RenameMenuIndex = "0"; },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Dark},
         "....... file"},
        {"add, quit and date",
         [](RenameSettings& s) {
             s.AddFilesStatus = true;
             s.QuitAfterJob = true;
             s.OFDateStatus = true;
         },
         {L::Dark, L::Dark, L::Lit, L::Lit, L::Lit, L::Dark},
         "....... file"},
        {"copy",
         [](RenameSettings& s) { s.UseCopyFile = true; },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Lit},
         "Copy file"},
        {"move has its own text colour",
         [](RenameSettings& s) { s.UseMoveFile = true; },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::LitMove},
         "Move file"},
        {"copy wins over move",
         [](RenameSettings& s) {
             // With both options set, copy decides the text and the colour, so the state is Lit
             // and not LitMove.
             s.UseCopyFile = true;
             s.UseMoveFile = true;
         },
         {L::Dark, L::Dark, L::Dark, L::Dark, L::Dark, L::Lit},
         "Copy file"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case keeps the options of one case from lighting lamps in the
        // next.
        RenameSettings s;
        c.setUp(s);
        const StatusLamps lamps = statusLamps(s);
        for (size_t i = 0; i < lamps.size(); ++i)
            EXPECT_EQ(lamps[i].state, c.states[i])
                << c.name << " lamp " << StatusLampRows[i].designText;
        // Stops before the last lamp, whose text is checked separately below.
        for (size_t i = 0; i + 1 < lamps.size(); ++i)
            EXPECT_EQ(lamps[i].text, std::nullopt) << c.name << ": design texts stay";
        EXPECT_EQ(lamps[5].text, c.fileHandlingText) << c.name;
    }
}

// Lit and LitMove share the first colour and differ in the second, the text colour; Dark differs
// from them in both.
TEST(StatusLamps, Colours) {
    EXPECT_EQ(lampColours(L::Lit), (LampColours{{148, 151, 134}, {220, 220, 220}}));
    EXPECT_EQ(lampColours(L::LitMove), (LampColours{{148, 151, 134}, {255, 200, 20}}));
    EXPECT_EQ(lampColours(L::Dark), (LampColours{{214, 219, 191}, {191, 191, 191}}));
}
