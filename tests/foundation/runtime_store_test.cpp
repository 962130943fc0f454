#include "foundation/runtime_store.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

class RuntimeStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRuntimeValuesForTesting(); }
    void TearDown() override { ResetRuntimeValuesForTesting(); }
};

TEST_F(RuntimeStoreTest, FirstValueStaysUntilSet) {
    EXPECT_EQ(RuntimeValue("Name", "a", false), "a");
    EXPECT_EQ(RuntimeValue("Name", "b", false), "a");
    EXPECT_EQ(RuntimeValue("Name", "c", true), "c");
    EXPECT_EQ(RuntimeValue("Name", "", false), "c");
    EXPECT_EQ(RuntimeValue("New", "x", true), "x");
}

TEST_F(RuntimeStoreTest, NamesIgnoreCaseValuesKeepIt) {
    RuntimeValue("ExcelCopy", "/tmp/A.xls", true);
    EXPECT_EQ(RuntimeValue("excelcopy", "", false), "/tmp/A.xls");
    EXPECT_EQ(RuntimeValue("EXCELCOPY", "", false), "/tmp/A.xls");
    // Trail bytes of double-byte names are not letters: these two names differ.
    RuntimeValue("\x81\x41", "upper", true);
    EXPECT_EQ(RuntimeValue("\x81\x61", "lower", false), "lower");
    EXPECT_EQ(RuntimeValue("\x81\x41", "", false), "upper");
}

TEST_F(RuntimeStoreTest, ConcurrentCallersKeepEveryEntry) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                const std::string name = "T" + std::to_string(t) + "_" + std::to_string(i);
                RuntimeValue(name, name, true);
                RuntimeValue("Shared", std::to_string(i), true);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 200; ++i) {
            const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
            ASSERT_EQ(RuntimeValue(name, "missing", false),
                      "T" + std::to_string(t) + "_" + std::to_string(i));
        }
}
