// Reading a compiled-HTML-help file: its pages by path and its table of contents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct chmFile;

class CChmArchive {
public:
    CChmArchive() = default;
    ~CChmArchive();
    CChmArchive(const CChmArchive&) = delete;
    CChmArchive& operator=(const CChmArchive&) = delete;

    // path is a file-system (UTF-8) path. False when the file cannot be read as compiled help.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    // The bytes of an object such as "/index.html"; false when it does not exist.
    bool Read(const std::string& objectPath, std::string& bytes) const;
    // Paths of the files it holds.
    std::vector<std::string> Files() const;
    // The path of the table of contents (the first ".hhc"), empty when there is none.
    std::string ContentsPath() const;

    // Largest object that is read out of the compressed part of a file.
    static constexpr std::uint64_t kMaxObjectBytes = 64u << 20;

private:
    chmFile* m_file = nullptr;
    std::uint64_t m_fileSize = 0;
};

struct ChmTopic {
    std::string name;
    std::string local; // the page's path inside the archive, without a leading "/"
    int depth = 0;
};

// The topics of a table of contents (sitemap HTML), in order, with their nesting depth.
std::vector<ChmTopic> ParseChmContents(const std::string& sitemap);
