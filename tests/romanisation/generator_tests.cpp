// The committed tables under data/romanisation must be what the generator makes of its sources.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A missing source file or tool makes the check impossible, so the caller can skip the test
// instead of failing it.
bool SourcesInstalled() {
    const char* needed[] = {"/usr/share/unicode/Unihan_Readings.txt.bz2",
                            "/usr/share/opencc/STCharacters.ocd2",
                            "/usr/share/opencc/TWVariants.ocd2",
                            "/usr/bin/opencc_dict",
                            "/usr/share/rime-data/jyut6ping3.chars.dict.yaml",
                            "/usr/bin/python3"};
    for (const char* path : needed)
        if (!std::filesystem::exists(path))
            return false;
    return true;
}

// Arguments are taken by value so that data() gives the writable char pointers execv needs;
// argv[0] must be a full path because execv does not search PATH.
int RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        // If execv fails, the child exits at once with 127 instead of running on as a copy of the
        // test process.
        _exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give -1; otherwise the child's
    // exit code is returned.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(TableGenerator, ReproducesTheCommittedTablesByteForByte) {
    // tools/setup installs the sources (tools/packages/romanisation.txt); CI must run this check.
    if (!SourcesInstalled()) {
        const char* ci = std::getenv("CI");
        // A non-empty CI variable turns missing sources into a failure, so the check cannot pass
        // silently there.
        if (ci != nullptr && *ci != '\0')
            FAIL() << "the source data packages of the generator are not installed; run tools/setup";
        GTEST_SKIP() << "the source data packages of the generator are not installed; run tools/setup";
    }
    const std::string root = VELDRIS_SOURCE_DIR;
    // The generator in --check mode compares its output with the committed tables and must exit
    // with 0.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-B", root + "/tools/romanisation/generate_tables.py",
                          "--check", "--root", root}),
              0);
}

} // namespace
