#include "foundation/language.h"

#include "platform/langid.h"

#include <atomic>

namespace {

// 0 until the first GetLanguageMode. Atomic so that a late first call from a worker thread is safe too.
std::atomic<int>& KeptMode() {
    static std::atomic<int> mode{0};
    return mode;
}

} // namespace

int LanguageModeFromLangId(unsigned int langId) {
    switch (langId) {
    case 0x0804: // People's Republic of China
    case 0x1004: // Singapore
        return kLanguageSimplified;
    case 0x0404: // Taiwan
    case 0x0C04: // Hong Kong SAR
    case 0x1404: // Macao SAR
        return kLanguageTraditional;
    default:
        return kLanguageOther;
    }
}

int GetLanguageMode() {
    std::atomic<int>& kept = KeptMode();
    int mode = kept.load(std::memory_order_acquire);
    if (mode != 0)
        return mode;
    mode = LanguageModeFromLangId(platform::GetSystemDefaultLangID());
    int expected = 0;
    // Two racing first calls agree anyway; the first stored value wins.
    if (!kept.compare_exchange_strong(expected, mode, std::memory_order_acq_rel))
        mode = expected;
    return mode;
}

void ResetLanguageModeForTesting() {
    KeptMode().store(0, std::memory_order_release);
}
