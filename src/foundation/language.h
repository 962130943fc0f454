// The language mode: which set of display texts the program shows, fixed once per run.
#pragma once

// 1 Simplified Chinese, 2 Traditional Chinese, 3 any other system language.
inline constexpr int kLanguageSimplified = 1;
inline constexpr int kLanguageTraditional = 2;
inline constexpr int kLanguageOther = 3;

// The mode of a system default language identifier (all 16 bits count).
int LanguageModeFromLangId(unsigned int langId);

// The mode of this run: worked out from the system default language on the first call, then kept.
int GetLanguageMode();

// Forgets the kept mode so that the next GetLanguageMode asks the system again. Tests only.
void ResetLanguageModeForTesting();
