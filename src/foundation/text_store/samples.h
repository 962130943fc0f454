// Named texts and values of the sample and template file writers.
#pragma once

namespace textstore {

// Key of the sample files' base name ("测试样例" / "測試樣例"), and the ending of the workbook; the other two
// files take the .txt and .csv endings of foundation.h.
inline constexpr char kSampleBaseNameKey[] = "CeShi_Yang_Li";
inline constexpr char kSampleWorkbookEnding[] = "_1.042.xls";

// A writer's path buffer holds this many characters with the terminating zero; a longer path is refused.
inline constexpr int kSamplePathBufferSize = 260;

// Write mode of the writers: create the file or cut an existing one to nothing.
inline constexpr int kSampleWriteMode = 2;

} // namespace textstore
