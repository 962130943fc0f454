// The optimiser's decisions on fixed synthetic lists match the committed golden results.
#include "golden_cases.h"

#include "foundation/runtime_store.h"
#include "platform/message_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

std::map<std::string, std::string> GoldenTable() {
    std::ifstream file(std::string(VELDRIS_SOURCE_DIR) + "/bench/placement/golden_checksums.tsv");
    std::map<std::string, std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        lines[line.substr(0, line.find('\t'))] = line;
    }
    return lines;
}

// Every small case, chains included, on 1, 2 and 8 threads: the recorded assignment, objective bits,
// finish code, step count and progress texts.
TEST(GoldenResultsTest, SmallCasesMakeTheRecordedDecisionsOnAnyNumberOfThreads) {
    const auto table = GoldenTable();
    for (const GoldenCase& goldenCase : GoldenCases()) {
        if (!goldenCase.small)
            continue;
        const auto recorded = table.find(goldenCase.name);
        ASSERT_NE(recorded, table.end()) << goldenCase.name;
        for (int threads : {1, 2, 8}) {
            ResetRuntimeValuesForTesting();
            platform::ScopedMessageRecorder messages;
            EXPECT_EQ(GoldenLine(goldenCase, RunGoldenCase(goldenCase, threads)), recorded->second)
                << threads << " threads";
        }
    }
}

} // namespace
