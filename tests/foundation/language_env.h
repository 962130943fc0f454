// Test helper: runs a test under a given system language, then puts back the default of the test runs.
#pragma once

#include "foundation/language.h"
#include "foundation/translation.h"

#include <cstdlib>

class ScopedLanguageId {
public:
    explicit ScopedLanguageId(const char* hexLangId) { Apply(hexLangId); }
    ~ScopedLanguageId() { Apply("0804"); }
    ScopedLanguageId(const ScopedLanguageId&) = delete;
    ScopedLanguageId& operator=(const ScopedLanguageId&) = delete;

private:
    static void Apply(const char* hexLangId) {
        setenv("VELDRIS_LANGID", hexLangId, 1);
        ResetLanguageModeForTesting();
        RebuildTranslationTableForTesting();
    }
};
