// Helpers of the romanisation tests: code-page texts from UTF-8 literals, byte strings, temp folders.
#pragma once

#include "platform/codepage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

inline std::string Gbk(const char* utf8) {
    return platform::Utf8ToCodePage(utf8, platform::kCodePageGbk);
}
inline std::string Big5(const char* utf8) {
    return platform::Utf8ToCodePage(utf8, platform::kCodePageBig5);
}

inline std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A fresh empty folder under the system temp folder, removed with the object. Dir() ends with "/".
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("veldris_romanisation_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Dir() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

// Whole file as bytes (empty when it cannot be read); codePage names the encoding of the path.
inline std::string ReadBytes(const std::string& path, int codePage) {
    std::ifstream in(platform::CodePageToUtf8(path, codePage), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, int codePage, const std::string& bytes) {
    std::ofstream out(platform::CodePageToUtf8(path, codePage), std::ios::binary);
    out << bytes;
}

inline bool Exists(const std::string& path, int codePage) {
    return std::filesystem::exists(platform::CodePageToUtf8(path, codePage));
}
