#include <gtest/gtest.h>
TEST(BuildSmoke, TestHarnessRuns) { SUCCEED(); }
