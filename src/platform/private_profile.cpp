#include "platform/private_profile.h"

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/mbcs.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

std::vector<IniLine> SplitIniLines(std::string_view content) {
    std::vector<IniLine> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        std::size_t end = lf;
        if (end > start && content[end - 1] == '\r')
            --end;
        lines.push_back({content.substr(start, end - start), content.substr(end, lf + 1 - end)});
        start = lf + 1;
    }
    return lines;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The section name when the line is a section header.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // A closing bracket at the end of the line closes the name even after a lone lead byte, so that a
    // section name ending in one reads back as it was written.
    std::size_t close = !line.empty() && line.back() == ']' ? line.size() - 1 : MbcsReverseFind(line, ']');
    if (close != kNotFound)
        line = line.substr(0, close);
    return TrimBlanks(line);
}

// The first "=". No double-byte character has "=" as its second byte, so a plain byte search is exact,
// and a key that ends in a lone lead byte still ends at its "=".
std::size_t FindEquals(std::string_view text) {
    return text.find('=');
}

// Key and value when the line is an entry line.
struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view line) {
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    std::size_t eq = FindEquals(trimmed);
    if (eq == kNotFound)
        return Entry{trimmed, {}};
    return Entry{TrimBlanks(trimmed.substr(0, eq)), TrimBlanks(trimmed.substr(eq + 1))};
}

struct Location {
    bool sectionFound = false;
    std::size_t keyLine = 0; // valid when keyFound
    bool keyFound = false;
    std::size_t insertAfter = 0; // index of the last non-empty line of the section (header included)
};

// The index of the header line of the first section of that name; lines.size() when there is none. The
// section runs up to the next header line (SectionName).
std::size_t FindSection(const std::vector<IniLine>& lines, std::string_view section) {
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        auto name = SectionName(lines[i].text);
        if (name && MbcsEqualsAsciiNoCase(*name, TrimBlanks(section)))
            break;
    }
    return i;
}

Location Locate(const std::vector<IniLine>& lines, const std::string& section, const std::string& key) {
    Location where;
    std::size_t i = FindSection(lines, section);
    if (i == lines.size())
        return where;
    where.sectionFound = true;
    where.insertAfter = i;
    for (++i; i < lines.size(); ++i) {
        if (SectionName(lines[i].text))
            break;
        if (!TrimBlanks(lines[i].text).empty())
            where.insertAfter = i;
        auto entry = EntryOf(lines[i].text);
        if (!where.keyFound && entry && MbcsEqualsAsciiNoCase(entry->key, TrimBlanks(key))) {
            where.keyFound = true;
            where.keyLine = i;
        }
    }
    return where;
}

bool ReadWholeFile(const std::string& file, std::string& content) {
    FileHandle handle = OpenFile(file, "rb");
    if (!handle)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, handle.get())) > 0)
        content.append(buffer, n);
    return true;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int bufferSize,
                                    const std::string& file) {
    if (bufferSize < 1)
        return std::string();
    // Trailing blanks only are removed from the default.
    std::string_view result = defaultValue;
    while (!result.empty() && IsBlank(result.back()))
        result.remove_suffix(1);
    std::string content;
    std::string value;
    if (ReadWholeFile(file, content)) {
        std::vector<IniLine> lines = SplitIniLines(content);
        Location where = Locate(lines, section, key);
        if (where.keyFound) {
            std::string_view found = EntryOf(lines[where.keyLine].text)->value;
            if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') &&
                found.back() == found.front())
                found = found.substr(1, found.size() - 2);
            value.assign(found);
            result = value;
        }
    }
    return std::string(MbcsTruncate(result, static_cast<std::size_t>(bufferSize) - 1));
}

std::vector<std::string> GetPrivateProfileSectionKeys(const std::string& section, const std::string& file) {
    std::vector<std::string> keys;
    std::string content;
    if (!ReadWholeFile(file, content))
        return keys;
    const std::vector<IniLine> lines = SplitIniLines(content);
    for (std::size_t i = FindSection(lines, section) + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i].text;
        if (SectionName(line))
            break;
        const std::optional<Entry> entry = EntryOf(line);
        if (entry && !entry->key.empty() && FindEquals(line) != kNotFound)
            keys.emplace_back(entry->key);
    }
    return keys;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
    std::string_view trimmedKey = TrimBlanks(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || trimmedKey.empty() ||
        FindEquals(trimmedKey) != kNotFound || trimmedKey.front() == '[' || trimmedKey.front() == ';' ||
        MbcsFind(section, ']') != kNotFound)
        return false;
    std::string content;
    ReadWholeFile(file, content);
    std::vector<IniLine> lines = SplitIniLines(content);
    Location where = Locate(lines, section, key);
    std::string entryLine = std::string(trimmedKey) + "=" + value;

    std::string out;
    out.reserve(content.size() + entryLine.size() + section.size() + 8);
    auto appendLine = [&](const IniLine& line, bool needsEnding) {
        out.append(line.text);
        if (!line.ending.empty())
            out.append(line.ending);
        else if (needsEnding)
            out.append("\r\n");
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (where.keyFound && i == where.keyLine) {
            out.append(entryLine);
            out.append(lines[i].ending.empty() ? std::string_view("\r\n") : lines[i].ending);
            continue;
        }
        bool insertHere = where.sectionFound && !where.keyFound && i == where.insertAfter;
        appendLine(lines[i], insertHere || i + 1 == lines.size());
        if (insertHere)
            out.append(entryLine).append("\r\n");
    }
    if (!where.sectionFound)
        out.append("[").append(TrimBlanks(section)).append("]\r\n").append(entryLine).append("\r\n");
    return static_cast<bool>(RewriteFileContent(file, out));
}

} // namespace platform
