// Shared set-up of the shell's window tests: fresh stores and hooks for every test.
#pragma once

#include <gtest/gtest.h>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "shell/shell_hooks.h"

class ShellStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntimeValuesForTesting();
        GetShellHooks() = ShellHooks{};
    }
    void TearDown() override {
        GetShellHooks() = ShellHooks{};
        ResetRuntimeValuesForTesting();
    }
};
