#include "shell/command_strings.h"

#include <gtest/gtest.h>

#include "foundation/translation.h"
#include "shell/command_ids.h"

namespace {

TEST(CommandStrings, PromptsAndTips) {
    EXPECT_EQ(CommandPrompt(ID_SETTING), TranslateText("Bian_Ban_SheZhi"));
    EXPECT_EQ(CommandPrompt(ID_IDLE_PROMPT), TranslateText("Ready"));
    EXPECT_EQ(CommandPrompt(12345), "");
    EXPECT_EQ(CommandToolTip(ID_GO), TranslateText("Veldris.Net Now! [Ctrl+3]"));
    EXPECT_EQ(CommandToolTip(0), "");    // separator
    EXPECT_FALSE(CommandToolTip(12345)); // no string: the request is not handled
}

TEST(CommandStrings, ToolTipsFitTheirBufferWithoutSplittingACharacter) {
    for (int id : {ID_FILE_OPEN_LIST, ID_SAVE_AS, ID_SETTING, ID_GO, ID_COPY_RESULT, ID_APP_ABOUT}) {
        const std::string tip = *CommandToolTip(id);
        EXPECT_LE(tip.size(), 79u);
    }
    const std::string ideograph = "\xB0\xA1";
    struct Case {
        std::string tip, expected;
    };
    const Case cases[] = {
        {std::string(78, 'a') + ideograph, std::string(78, 'a')}, // would end inside the character
        {std::string(77, 'a') + ideograph + "b", std::string(77, 'a') + ideograph},
        {std::string(90, 'a'), std::string(79, 'a')},
        {std::string(39, 'a') + std::string(40, '\xA1'), std::string(39, 'a') + std::string(40, '\xA1')},
        {"short", "short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToolTipText(c.tip), c.expected) << c.tip;
}

} // namespace
