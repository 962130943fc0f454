#include "platform/langid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Sets the locale variables for one case and restores them afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            Set(name, value);
    }

private:
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(LangIdTest, EnvironmentDecidesTheLanguage) {
    using Env = std::optional<std::string>;
    struct Case {
        Env forced, lcAll, lcMessages, lang;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"0404", "zh_CN.UTF-8", {}, {}, 0x0404},
        {"0x0c04", {}, {}, {}, 0x0C04},
        {"junk", {}, {}, "zh_TW.UTF-8", 0x0404},
        {{}, "zh_SG.UTF-8", "zh_TW", "zh_HK", 0x1004},
        {{}, "", "zh_HK.Big5", "zh_CN", 0x0C04},
        {{}, {}, {}, "zh_MO", 0x1404},
        {{}, {}, {}, "zh_CN.GB18030", 0x0804},
        {{}, {}, {}, "de_DE.UTF-8", 0x0409},
        {{}, {}, {}, "zh", 0x0409},
        {{}, {}, {}, {}, 0x0409},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env({{"VELDRIS_LANGID", c.forced},
                               {"LC_ALL", c.lcAll},
                               {"LC_MESSAGES", c.lcMessages},
                               {"LANG", c.lang}});
        EXPECT_EQ(GetSystemDefaultLangID(), c.expected)
            << c.forced.value_or("-") << " " << c.lcAll.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(LangIdTest, LocaleNamesIgnoreCodesetAndModifier) {
    EXPECT_EQ(LangIdFromLocaleName("zh_TW@radical"), 0x0404);
    EXPECT_EQ(LangIdFromLocaleName("C"), 0x0409);
    EXPECT_EQ(LangIdFromLocaleName(""), 0x0409);
}

} // namespace
