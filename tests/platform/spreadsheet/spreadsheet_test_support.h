// Helpers shared by the spreadsheet engine tests: temporary folders, fixtures, and running the
// independent reader (Debian's python3 with openpyxl) on a saved workbook.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace sheet_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/veldris_sheet_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a python script (reading sys.argv[1]) on path and returns its standard output.
inline std::string RunPython(const std::string& script, const std::string& path, const TempFolder& folder) {
    const std::string scriptPath = folder / "check.py";
    WriteBytes(scriptPath, script);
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

} // namespace sheet_test
