#include "platform/message_box.h"
#include "platform/message_recorder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

namespace {

TEST(MessageBoxTest, DefaultButtonFollowsStyle) {
    struct Case {
        unsigned style;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first one
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxButton(c.style), c.expected) << c.style;
}

TEST(MessageBoxTest, WithoutHandlerAnswersTheDefaultButton) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformMessageBox("\xD6\xD0", "", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Veldris.Net] \xE4\xB8\xAD\n");
}

TEST(MessageBoxTest, RecorderRecordsAndAnswersFromItsScript) {
    int owner = 0;
    {
        ScopedMessageRecorder recorder;
        recorder.AddAnswer(IDNO);
        EXPECT_EQ(PlatformMessageBox("first", "Title", MB_YESNO, &owner), IDNO);
        EXPECT_EQ(PlatformMessageBox("second", "", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
        std::thread([] { PlatformMessageBox("from worker", "", MB_OK); }).join();
        auto messages = recorder.Messages();
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0].text, "first");
        EXPECT_EQ(messages[0].caption, "Title");
        EXPECT_EQ(messages[0].style, MB_YESNO);
        EXPECT_EQ(messages[0].owner, &owner);
        EXPECT_EQ(recorder.LastText(), "from worker");
        {
            ScopedMessageRecorder inner;
            PlatformMessageBox("inner", "", MB_OK);
            EXPECT_EQ(inner.Count(), 1u);
        }
        PlatformMessageBox("outer again", "", MB_OK);
        EXPECT_EQ(recorder.Count(), 4u);
    }
    testing::internal::CaptureStderr();
    PlatformMessageBox("after", "", MB_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("after"), std::string::npos);
}

} // namespace
