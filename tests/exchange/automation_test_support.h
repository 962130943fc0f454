// Helpers of the automation wrapper tests: fixtures, temporary folders, code-page texts, and the
// independent reader (Debian's python3 with openpyxl).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"

namespace automation_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

// A UTF-8 literal as the program's code-page text.
inline std::string Cp(const char* utf8) {
    return platform::Utf8ToCodePage(utf8);
}

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/veldris_exchange_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string RunPython(const std::string& script, const std::string& path, const TempFolder& folder) {
    const std::string scriptPath = folder / "check.py";
    std::ofstream(scriptPath) << script;
    const std::string command = "/usr/bin/python3 '" + scriptPath + "' '" + path + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

} // namespace automation_test
