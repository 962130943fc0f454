#include "exchange/skipped_rows.h"

#include <algorithm>

#include "foundation/number_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"

void CSkippedRows::Add(int sheetRow, unsigned reasons) {
    if (!m_runs.empty()) {
        Run& last = m_runs.back();
        if (last.reasons == reasons && last.firstRow + last.count == sheetRow) {
            ++last.count;
            ++m_size;
            return;
        }
    }
    m_runs.push_back(Run{m_size, sheetRow, 1, reasons});
    ++m_size;
}

const CSkippedRows::Run* CSkippedRows::RunOf(int index) const {
    if (index < 0 || index >= m_size)
        return nullptr;
    // The last run that starts at or before index.
    auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                  [](int i, const Run& run) { return i < run.firstIndex; });
    return &*(after - 1);
}

int CSkippedRows::RowAt(int index) const {
    const Run* run = RunOf(index);
    return run ? run->firstRow + (index - run->firstIndex) : 0;
}

std::string CSkippedRows::TextAt(int index) const {
    using namespace textstore;
    const Run* run = RunOf(index);
    if (!run)
        return std::string();
    std::string text =
        TranslateText(kRowPrefixKey) + IntToText(RowAt(index)) + TranslateText(kRowReportSuffixKey);
    const std::pair<Reason, const char*> reasons[] = {{kUnreadable, kUnreadableReasonKey},
                                                      {kNoName, kNoNameReasonKey},
                                                      {kBadSex, kBadSexReasonKey},
                                                      {kBadAvoidClasses, kBadAvoidReasonKey}};
    bool first = true;
    for (const auto& [reason, key] : reasons) {
        if (!(run->reasons & reason))
            continue;
        if (!first)
            text += kReasonJoiner;
        text += TranslateText(key);
        first = false;
    }
    return text;
}
