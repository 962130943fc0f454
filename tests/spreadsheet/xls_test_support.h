// Helpers of the .xls engine tests: fixture paths, scratch files, and running the independent reader.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace xls_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

// A fresh folder for one test's output files.
inline std::filesystem::path ScratchDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("veldris_xls_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline bool HaveXlrd() {
    return std::system("/usr/bin/python3 -c 'import xlrd' >/dev/null 2>&1") == 0;
}

// Runs a Python script with the arguments; returns its exit code and fills output with what it printed.
inline int RunPython(const std::string& script, const std::vector<std::string>& args, std::string& output) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto file = dir / ("veldris_xls_check_" + std::to_string(::getpid()) + ".py");
    { std::ofstream(file) << script; }
    std::string command = "/usr/bin/python3 " + file.string();
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    output.clear();
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    std::filesystem::remove(file);
    return WEXITSTATUS(status);
}

} // namespace xls_test
