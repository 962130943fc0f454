#include "foundation/ui_text_table.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DataFile {
    std::string name;
    std::vector<UiTextPair> pairs;
    std::vector<std::string> problems;
};

// Every data/ui_texts/*.tsv of the source tree, in name order (the order in which they are compiled in).
std::vector<DataFile> ReadDataFiles() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(VELDRIS_SOURCE_DIR "/data/ui_texts"))
        if (entry.path().extension() == ".tsv")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<DataFile> files;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        DataFile file{path.filename().string(), {}, {}};
        file.pairs = ParseUiTexts(content.str(), &file.problems);
        files.push_back(std::move(file));
    }
    return files;
}

// The format placeholders of a text, in order: "%%", printf conversions and "%1"-style numbers.
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex pattern(
        R"(%%|%[-+ #0]*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|I64|L)?[diouxXeEfgGcsSp]|%\d+)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    return found;
}

std::vector<std::string> DigitRuns(const std::string& text) {
    static const std::regex pattern(R"(\d+)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    return found;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += "[" + item + "]";
    return out;
}

} // namespace

TEST(UiTextParsing, LinesFieldsAndEscapes) {
    struct Case {
        const char* data;
        std::vector<std::vector<std::string>> pairs;
        std::size_t problems;
    };
    const Case cases[] = {
        {"a\tb\tc\n", {{"a", "b", "c"}}, 0},
        {"a\tb\tc", {{"a", "b", "c"}}, 0},                                 // last line without line end
        {"a\tb\tc\r\nd\te\tf\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}, 0}, // CR LF line ends
        {"# note\ta\tb\n\n\r\nk\t\t\n", {{"k", "", ""}}, 0}, // comments, empty lines, empty texts
        {"k\\tx\tl\\nm\\rn\to\\\\p\n", {{"k\tx", "l\nm\rn", "o\\p"}}, 0},
        {"k\t\\\\t\t\\q\\\n", {{"k", "\\t", "\\q\\"}}, 0}, // escaped backslash, unknown and trailing ones
        {"two\tfields\nfour\tf\tf\tf\nok\t1\t2\n", {{"ok", "1", "2"}}, 2},
        {" #not a comment\tx\ty\n", {{" #not a comment", "x", "y"}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const std::vector<UiTextPair> pairs = ParseUiTexts(c.data, &problems);
        std::vector<std::vector<std::string>> got;
        for (const UiTextPair& p : pairs)
            got.push_back({p.key, p.simplified, p.traditional});
        EXPECT_EQ(got, c.pairs) << c.data;
        EXPECT_EQ(problems.size(), c.problems) << c.data;
    }
}

TEST(UiTextData, EveryFileParsesAndIsCompiledIn) {
    std::vector<std::string> keys;
    for (const DataFile& file : ReadDataFiles()) {
        EXPECT_TRUE(file.problems.empty()) << file.name << ": " << Joined(file.problems);
        for (const UiTextPair& pair : file.pairs)
            keys.push_back(pair.key);
    }
    std::vector<std::string> compiled;
    for (const UiTextPair& pair : UiTextTable())
        compiled.push_back(pair.key);
    EXPECT_EQ(compiled, keys);
}

TEST(UiTextData, KeysAreAsciiAndUniqueAcrossFiles) {
    std::map<std::string, std::string> owner;
    for (const DataFile& file : ReadDataFiles()) {
        for (const UiTextPair& pair : file.pairs) {
            EXPECT_FALSE(pair.key.empty()) << file.name;
            EXPECT_TRUE(std::all_of(pair.key.begin(), pair.key.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << file.name << ": " << pair.key;
            const auto [it, added] = owner.emplace(pair.key, file.name);
            EXPECT_TRUE(added) << pair.key << " in " << file.name << " and " << it->second;
        }
    }
}

TEST(UiTextData, PlaceholdersAgree) {
    for (const UiTextPair& pair : UiTextTable()) {
        const auto simplified = Placeholders(pair.simplified);
        const auto traditional = Placeholders(pair.traditional);
        EXPECT_EQ(Joined(simplified), Joined(traditional)) << pair.key;
        const auto key = Placeholders(pair.key);
        if (!key.empty()) {
            EXPECT_EQ(Joined(key), Joined(simplified)) << pair.key;
        }
    }
}

TEST(UiTextData, NumbersAgreeBetweenTheTwoTexts) {
    // Column layouts give the same widths in both languages; counts and limits in messages match.
    for (const UiTextPair& pair : UiTextTable())
        EXPECT_EQ(Joined(DigitRuns(pair.simplified)), Joined(DigitRuns(pair.traditional))) << pair.key;
}

TEST(UiTextData, TextsFitTheirCodePage) {
    for (const UiTextPair& pair : UiTextTable()) {
        const struct {
            const std::string& text;
            int codePage;
        } texts[] = {{pair.simplified, 936}, {pair.traditional, 950}};
        for (const auto& t : texts) {
            const std::string converted = platform::Utf8ToCodePage(t.text, t.codePage);
            EXPECT_EQ(std::count(converted.begin(), converted.end(), '?'),
                      std::count(t.text.begin(), t.text.end(), '?'))
                << t.codePage << " " << pair.key << ": " << t.text;
        }
    }
}
