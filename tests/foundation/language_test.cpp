/*
 * Checks how a language ID maps to a mode: 1 for Simplified Chinese systems, 2 for Traditional
 * Chinese, 3 for all others. The pure mapping is tested first. GetLanguageMode is tested through
 * ScopedLanguageId, which sets VELDRIS_LANGID and resets the stored mode, and it keeps the value
 * of its first call.
 */
#include "foundation/language.h"
#include "language_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(LanguageMode, FromLanguageId) {
    struct Case {
        unsigned int langId;
        int mode;
    };
    const Case cases[] = {
        {0x0804, 1},  {0x1004, 1},                           // Simplified Chinese systems
        {0x0404, 2},  {0x0C04, 2}, {0x1404, 2},              // Traditional Chinese systems
        {0x0409, 3},  {0x0411, 3}, {0x0004, 3}, {0x7C04, 3}, // others, neutral Chinese included
        {0x10804, 3},                                        // all bits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageModeFromLangId(c.langId), c.mode) << std::hex << c.langId;
}

TEST(LanguageMode, FollowsTheSystemLanguage) {
    const struct {
        const char* langId;
        int mode;
    } cases[] = {{"0804", 1}, {"1004", 1}, {"0404", 2}, {"0C04", 2}, {"1404", 2}, {"0409", 3}};
    for (const auto& c : cases) {
        ScopedLanguageId language(c.langId);
        EXPECT_EQ(GetLanguageMode(), c.mode) << c.langId;
    }
}

TEST(LanguageMode, IsFixedByTheFirstCall) {
    ScopedLanguageId language("0404");
    ASSERT_EQ(GetLanguageMode(), 2);
    // Without the reset that ScopedLanguageId performs, a new environment value is not seen.
    setenv("VELDRIS_LANGID", "0804", 1);
    EXPECT_EQ(GetLanguageMode(), 2);
    EXPECT_EQ(GetLanguageMode(), 2);
}
