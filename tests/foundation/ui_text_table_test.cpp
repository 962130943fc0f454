#include "foundation/ui_text_table.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Every data/ui_texts/*.tsv of the source tree, in name order (the order in which they are compiled in).
std::vector<DataFile> ReadDataFiles() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(VELDRIS_SOURCE_DIR "/data/ui_texts"))
        if (entry.path().extension() == ".tsv")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<DataFile> files;
    for (const auto& path : paths) {
        DataFile file{path.filename().string(), {}, {}};
        file.pairs = ParseUiTexts(ReadFile(path), &file.problems);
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

namespace {

// The string literal starting at text[at] ('"'), unescaped; `at` moves past it.
std::string ReadLiteral(const std::string& text, std::size_t& at) {
    std::string value;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            const char next = text[++at];
            value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            value += text[at];
        }
    }
    ++at;
    return value;
}

// Every `inline constexpr char kName[] = "..." "...";` of the text store headers: name -> value.
std::map<std::string, std::string> TextStoreConstants() {
    std::map<std::string, std::string> constants;
    const std::string lead = "inline constexpr char ";
    for (const auto& entry :
         std::filesystem::directory_iterator(VELDRIS_SOURCE_DIR "/src/foundation/text_store")) {
        const std::string text = ReadFile(entry.path());
        for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at)) {
            at += lead.size();
            const std::size_t bracket = text.find("[]", at);
            const std::string name = text.substr(at, bracket - at);
            std::string value;
            at = text.find_first_of("\";", bracket);
            while (at != std::string::npos && text[at] == '"') {
                value += ReadLiteral(text, at);
                at = text.find_first_of("\";", at);
            }
            constants[name] = value;
        }
    }
    return constants;
}

// The keys the code hands to TranslateText by name: TranslateText(textstore::kName...) and
// TranslateText("literal"), with the file that does it.
std::map<std::string, std::string> KeysTranslatedByName(const std::map<std::string, std::string>& constants) {
    std::map<std::string, std::string> keys;
    const std::string call = "TranslateText(";
    const std::string prefix = "textstore::";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELDRIS_SOURCE_DIR "/src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at)) {
            at += call.size();
            if (text.compare(at, prefix.size(), prefix) == 0) {
                std::size_t end = at + prefix.size();
                while (end < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                    ++end;
                const std::string name = text.substr(at + prefix.size(), end - at - prefix.size());
                const auto found = constants.find(name);
                EXPECT_NE(found, constants.end()) << name << " in " << entry.path();
                if (found != constants.end())
                    keys.emplace(found->second, entry.path().filename().string());
            } else if (text[at] == '"') {
                std::size_t literal = at;
                keys.emplace(ReadLiteral(text, literal), entry.path().filename().string());
            }
        }
    }
    return keys;
}

// A text store value written like the table's keys: words joined by "_", the first capitalised.
bool LooksLikeAKey(const std::string& value) {
    static const std::regex pattern(R"([A-Z][A-Za-z0-9]*(_[A-Za-z0-9.,:()%&!?-]*)+)");
    return std::regex_match(value, pattern);
}

} // namespace

// A key whose pair is missing shows as the key itself. Every key the code names, directly or as a text
// store constant written like a key, has its pair in the table with a text for each code page.
TEST(UiTextData, EveryKeyTheCodeNamesHasBothTexts) {
    std::map<std::string, const UiTextPair*> table;
    for (const UiTextPair& pair : UiTextTable())
        table.emplace(pair.key, &pair);
    const std::map<std::string, std::string> constants = TextStoreConstants();
    ASSERT_FALSE(constants.empty()) << "the text store headers were not read";
    std::map<std::string, std::string> keys = KeysTranslatedByName(constants);
    ASSERT_FALSE(keys.empty()) << "the sources were not read";
    for (const auto& [name, value] : constants)
        if (LooksLikeAKey(value))
            keys.emplace(value, name);
    keys.erase(""); // an empty text translates to itself
    for (const auto& [key, where] : keys) {
        const auto found = table.find(key);
        if (found == table.end()) {
            ADD_FAILURE() << "no UI text pair for \"" << key << "\" (" << where << ")";
            continue;
        }
        EXPECT_FALSE(found->second->simplified.empty()) << key;
        EXPECT_FALSE(found->second->traditional.empty()) << key;
    }
}
