// Prints the golden results of every case (or of the cases named on the command line).
#include "golden_cases.h"

#include "platform/module_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv) {
    // Settings go to a throw-away program folder, not beside the program.
    std::string folder = (std::filesystem::temp_directory_path() / "placement_golden_XXXXXX").string();
    if (mkdtemp(folder.data()) != nullptr)
        platform::SetModulePathForTesting(folder + "/veldris");
    for (const GoldenCase& goldenCase : GoldenCases()) {
        bool wanted = argc < 2;
        for (int a = 1; a < argc; ++a)
            wanted = wanted || goldenCase.name == argv[a] ||
                     (std::strcmp(argv[a], "--small") == 0 && goldenCase.small);
        if (!wanted)
            continue;
        std::printf("%s\n", GoldenLine(goldenCase, RunGoldenCase(goldenCase)).c_str());
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
