/*
 * Wraps a chm_lib handle to read objects out of a compiled help file, and parses the sitemap HTML
 * of its table of contents. Open checks that the path is a regular file, records its size and
 * opens the handle, closing any earlier one first. Read and Files work only while that handle is
 * open, and the recorded size bounds what Read will allocate. ContentsPath picks the first listed
 * ".hhc" file; a caller can Read its bytes and hand them to ParseChmContents, a tag scanner that
 * turns each object block's params into a topic nested by its "ul" depth.
 */
#include "shell/chm_archive.h"

#include <chm_lib.h>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Enumeration callback: context must be the std::vector<std::string> handed to chm_enumerate by
// Files. Each unit's path is appended, and the walk always continues.
int CollectFile(chmFile*, chmUnitInfo* ui, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(ui->path);
    return CHM_ENUMERATOR_CONTINUE;
}

// Lowercases ASCII only, so every other byte, including each byte of a UTF-8 sequence, passes
// through unchanged. Offsets in the result therefore match the input, which ParamAttribute and
// ParseChmContents rely on when they find a match in the lowered copy and then read the original
// text.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of an attribute inside one tag such as <param name="Local" value="a.html">: quoted with " or
// ', or unquoted up to the next blank or ">". The attribute's name matches without regard to case.
std::string ParamAttribute(const std::string& tag, const char* attribute) {
    const std::string lowerTag = Lower(tag);
    const std::string name = Lower(attribute);
    for (std::size_t at = lowerTag.find(name); at != std::string::npos; at = lowerTag.find(name, at + 1)) {
        // A match counts only after a blank, so a search for "name" skips the tail of a longer
        // attribute such as "xname". For <param name="Local" value="a.html">, "name" is found
        // after the first blank, then "=", then a quote, giving "Local" in its original case.
        if (at == 0 || !IsSpace(tag[at - 1]))
            continue;
        std::size_t pos = at + name.size();
        while (pos < tag.size() && IsSpace(tag[pos]))
            ++pos;
        if (pos >= tag.size() || tag[pos] != '=')
            continue;
        ++pos;
        while (pos < tag.size() && IsSpace(tag[pos]))
            ++pos;
        if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) {
            const std::size_t end = tag.find(tag[pos], pos + 1);
            // A value with an unclosed quote gives an empty result at once; later matches are not
            // tried.
            if (end == std::string::npos)
                return std::string();
            return tag.substr(pos + 1, end - pos - 1);
        }
        // An unquoted value runs up to a blank or ">", so value=a.html> gives "a.html".
        std::size_t end = pos;
        while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '>')
            ++end;
        return tag.substr(pos, end - pos);
    }
    return std::string();
}

} // namespace

CChmArchive::~CChmArchive() {
    if (m_file)
        chm_close(m_file);
}

bool CChmArchive::Open(const std::string& path) {
    // A reopen closes the earlier handle first and clears it, so a failed Open leaves IsOpen
    // false.
    if (m_file)
        chm_close(m_file);
    m_file = nullptr;
    struct stat st;
    // Only regular files are accepted. Their size is kept as the bound for uncompressed objects in
    // Read.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_fileSize = static_cast<std::uint64_t>(st.st_size);
    m_file = chm_open(path.c_str());
    return m_file != nullptr;
}

bool CChmArchive::Read(const std::string& objectPath, std::string& bytes) const {
    if (!m_file)
        return false;
    chmUnitInfo ui{};
    // Object paths are made absolute: "index.html" becomes "/index.html", and an empty path
    // becomes "/".
    const std::string path = objectPath.empty() || objectPath[0] != '/' ? "/" + objectPath : objectPath;
    if (chm_resolve_object(m_file, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS)
        return false;
    // Lengths come from the file: an uncompressed object lies inside it, a compressed one unpacks to no more
    // than the limit, so a damaged directory entry cannot ask for more memory than that.
    const std::uint64_t limit = ui.space == CHM_UNCOMPRESSED ? m_fileSize : kMaxObjectBytes;
    // The second test is written as a subtraction so that start plus length cannot overflow; it is
    // sound because length is already at most the file size. Example: a 1000-byte file, an object
    // of length 300 and start 800 gives 800 > 700, so the object is rejected.
    if (ui.length > limit || (ui.space == CHM_UNCOMPRESSED && ui.start > m_fileSize - ui.length))
        return false;
    // The buffer is zero-filled to the full length. A zero-length object succeeds with empty
    // bytes, without a retrieve call.
    bytes.assign(static_cast<std::size_t>(ui.length), '\0');
    if (ui.length == 0)
        return true;
    const LONGINT64 read = chm_retrieve_object(m_file, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                               static_cast<LONGINT64>(ui.length));
    // A non-positive read fails and leaves the zero-filled buffer in bytes; a short read trims
    // bytes to what was retrieved.
    if (read <= 0)
        return false;
    bytes.resize(static_cast<std::size_t>(read));
    return true;
}

std::vector<std::string> CChmArchive::Files() const {
    std::vector<std::string> files;
    if (m_file)
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &files);
    return files;
}

std::string CChmArchive::ContentsPath() const {
    // Files are checked in enumeration order, and the suffix match ignores case. At least one
    // character must come before ".hhc".
    for (const std::string& file : Files()) {
        const std::string lower = Lower(file);
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".hhc") == 0)
            return file;
    }
    return std::string();
}

std::vector<ChmTopic> ParseChmContents(const std::string& sitemap) {
    std::vector<ChmTopic> topics;
    const std::string lower = Lower(sitemap);
    int depth = 0;
    ChmTopic current;
    bool inObject = false;
    // Tags are matched on the lowered copy. Each "<ul" opens a level, and a topic's depth is one
    // less than the open levels. So <ul><li><object>…</object><ul><li><object>… gives depths 0 and
    // 1. A "<" with no later ">" ends the scan.
    for (std::size_t pos = lower.find('<'); pos != std::string::npos; pos = lower.find('<', pos + 1)) {
        const std::size_t end = lower.find('>', pos);
        if (end == std::string::npos)
            break;
        const std::string tag = lower.substr(pos, end - pos + 1);
        if (tag.rfind("<ul", 0) == 0) {
            ++depth;
        } else if (tag.rfind("</ul", 0) == 0) {
            --depth;
        } else if (tag.rfind("<object", 0) == 0) {
            inObject = true;
            current = ChmTopic{};
            // The depth is clamped at 0 for an object outside any list or after surplus "</ul"
            // tags.
            current.depth = depth > 0 ? depth - 1 : 0;
        } else if (tag.rfind("</object", 0) == 0) {
            // An object without a Name param is dropped; one without a Local param is kept with an
            // empty local.
            if (inObject && !current.name.empty())
                topics.push_back(current);
            inObject = false;
        } else if (inObject && tag.rfind("<param", 0) == 0) {
            // Attribute values keep their case: read them from the original text.
            const std::string original = sitemap.substr(pos, end - pos + 1);
            // The param's name is compared in lower case; its value is read with its case kept.
            const std::string name = Lower(ParamAttribute(original, "name"));
            if (name == "name")
                current.name = ParamAttribute(original, "value");
            else if (name == "local")
                current.local = ParamAttribute(original, "value");
        }
        // The next search starts after this tag's ">".
        pos = end;
    }
    return topics;
}
