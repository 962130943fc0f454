// The text writer: the temporary copy of a tab- or comma-separated list with the class column put in.
#include "exchange/result_export.h"

#include "exchange/list_encoding.h"
#include "exchange/text_table.h"
#include "foundation/file_utils.h"
#include "foundation/number_text.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/model/result_list.h"

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// TAB for the tab-separated ending, "," for the comma-separated one, 0 for any other list.
char ListDelimiter(const std::string& fileName) {
    const std::string lower = LowerText(fileName);
    if (EndsWith(lower, textstore::kTabListEnding))
        return '\t';
    if (EndsWith(lower, textstore::kCommaListEnding))
        return ',';
    return 0;
}

} // namespace

int WriteResultToText(void* owner, const std::string& target, const CTextList& values) {
    using namespace textstore;
    const unsigned kDone = platform::MB_OK | platform::MB_TASKMODAL | platform::MB_TOPMOST;
    const std::string fileName = RuntimeValue(kRtExcelName, "", false);
    const std::string copy = RuntimeValue(kRtExcelCopy, "", false);

    std::string bytes;
    if (copy.empty() || ReadTextFile(copy, bytes) <= 0) {
        // Without the list's copy only the class column could be written: refuse instead.
        platform::PlatformMessageBox(TranslateText(kCopyUnreadableKey), "", platform::MB_OK, owner);
        return -1;
    }
    const char delimiter = ListDelimiter(fileName);
    if (delimiter == 0) {
        platform::PlatformMessageBox(TranslateText(kUnknownListTypeKey) + " " + fileName, "", platform::MB_OK,
                                     owner);
        return -1;
    }

    // A UTF-8 list is rewritten in UTF-8: its own bytes are parsed (delimiters and quotes are ASCII, so
    // they never occur inside a character) and only the heading is converted.
    const ListEncoding encoding = DetectListEncoding(bytes);
    if (encoding.utf8)
        bytes = WithoutByteOrderMark(bytes);
    const bool finalLineBreak = EndsWith(bytes, "\r\n");

    CTextTable table;
    table.ParseDelimitedText(bytes, delimiter, false);
    int column = TextToInt(RuntimeValue(kRtExcelCol, "", false));
    if (column < 0)
        column = table.GetColumnCount();
    std::string heading = TranslateText(kResultHeadingKey);
    if (encoding.utf8)
        heading = platform::CodePageToUtf8(heading);
    table.SetAt(column, 0, heading);
    const int rows = GetResultList().GetItemCount();
    for (int r = 1; r <= rows; ++r)
        table.SetAt(column, r, std::string());
    for (int i = 0; i < values.GetSize(); ++i)
        table.SetAt(column, i + 1, values.GetAt(i));

    std::string out = table.ToDelimitedText(delimiter);
    if (finalLineBreak)
        out += "\r\n";
    if (encoding.byteOrderMark)
        out.insert(0, "\xEF\xBB\xBF");
    if (WriteTextFile(target, out, true) < 0) {
        platform::PlatformMessageBox(TranslateText(kTargetUnwritableKey) + target, "", platform::MB_OK,
                                     owner);
        return -1;
    }
    platform::PlatformMessageBox(target, TranslateText(kSavedCaptionKey), kDone, owner);
    return 0;
}
