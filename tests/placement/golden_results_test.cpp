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

TEST(GoldenResultsTest, SmallCasesMakeTheRecordedDecisions) {
    const auto table = GoldenTable();
    int compared = 0;
    for (const GoldenCase& goldenCase : GoldenCases()) {
        if (!goldenCase.small)
            continue;
        ResetRuntimeValuesForTesting();
        platform::ScopedMessageRecorder messages;
        const auto recorded = table.find(goldenCase.name);
        ASSERT_NE(recorded, table.end()) << goldenCase.name;
        EXPECT_EQ(GoldenLine(goldenCase, RunGoldenCase(goldenCase)), recorded->second);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
