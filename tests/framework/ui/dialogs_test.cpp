#include "framework/ui/dialogs.h"
#include "framework/ui/filetype.h"
#include "framework/ui/testing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

TEST(Dialogs, ScriptedAnswersReachTheCallersInTurn) {
    fw::testing::ScriptedDialogs dialogs;
    dialogs.Answer(fw::Answer::Yes);
    dialogs.ChoosePath("/tmp");
    EXPECT_EQ(fw::Dialogs::AskYesNo("Go on?"), fw::Answer::Yes);
    EXPECT_EQ(fw::Dialogs::SelectFolder("Where?").path(), "/tmp");
    // Nothing scripted: the question counts as No, the chooser as cancelled.
    EXPECT_EQ(fw::Dialogs::AskYesNo("Again?"), fw::Answer::No);
    const fw::FileType names{"text/NameListType", ".txt", "TEXT", ""};
    EXPECT_TRUE(fw::Dialogs::GetOpenFile(names).isNull());
    fw::Dialogs::MsgBox("Done.");

    EXPECT_EQ(dialogs.Texts(), QStringList({"Go on?", "Where?", "Again?", "", "Done."}));
    EXPECT_EQ(dialogs.Requests()[3].filter, "text/NameListType (*.txt)");
    EXPECT_EQ(dialogs.Unexpected(), 2);
}

TEST(Dialogs, TheWindowModalQuestionAnswersFromTheEventLoop) {
    fw::testing::ScriptedDialogs dialogs;
    dialogs.Answer(fw::Answer::Yes);
    std::optional<fw::Answer> answer;
    fw::Dialogs::AskYesNoAsync("Continue?", nullptr, [&](fw::Answer a) { answer = a; });
    EXPECT_FALSE(answer.has_value()) << "the caller must be back in the event loop first";
    QCoreApplication::processEvents();
    EXPECT_EQ(answer, fw::Answer::Yes);
}

TEST(ShowURL, OpensValidLinksThroughTheSeamOnly) {
    fw::testing::RecordedUrls urls;
    EXPECT_TRUE(fw::ShowURL("https://quindle.example.org/"));
    EXPECT_TRUE(fw::ShowURL("mailto:hello@quindle.example.org"));
    EXPECT_FALSE(fw::ShowURL("no link at all"));
    EXPECT_EQ(urls.Urls(),
              QStringList({"https://quindle.example.org/", "mailto:hello@quindle.example.org"}));
}

} // namespace
