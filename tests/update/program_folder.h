/*
 * Gives each test its own program folder. SetUp clears the proxy variables, makes a unique
 * directory and calls UseProgram. TearDown clears the module path and both stores before it
 * deletes the directory. A test may call UseProgram again to move the module path, and that resets
 * the configuration and run-time stores after each change. Write, Read and Exists take full paths,
 * and IniPath points into m_dir.
 */
#pragma once
// A temporary program folder: the program runs as <folder>/veldris there, with fresh configuration and
// run-time stores, and without proxies from the environment (the tests talk to 127.0.0.1 only).

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(name);
        std::string pattern = (std::filesystem::temp_directory_path() / "veldris-update-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's writable buffer. A null
        // result fails the assertion, which ends SetUp.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets paths be built by plain concatenation, as UseProgram and IniPath
        // do.
        m_dir = pattern + "/";
        UseProgram(m_dir + "veldris");
    }
    void TearDown() override {
        platform::SetModulePathForTesting("");
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
        std::error_code ec;
        // Owner permissions are restored first, so remove_all can still enter folders that a test
        // made unwritable. The error_code overloads keep TearDown from throwing.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    void UseProgram(const std::string& path) {
        platform::SetModulePathForTesting(path);
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
    }
    void Write(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened reads back as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
    std::string IniPath() const { return m_dir + "veldris.ini"; }

    std::string m_dir;
};
