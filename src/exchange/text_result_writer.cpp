// The text writer: the temporary copy of a tab- or comma-separated list with the class column put in.
#include "exchange/result_export.h"

#include "exchange/export_failure.h"
#include "exchange/list_encoding.h"
#include "exchange/list_file.h"
#include "exchange/text_table.h"
#include "foundation/file_write_error_text.h"
#include "foundation/number_text.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/model/result_list.h"

namespace {

int WriteTextList(void* owner, const std::string& target, const CTextList& values,
                  const ResultWritten& written) {
    using namespace textstore;
    const unsigned kDone = platform::MB_OK | platform::MB_TASKMODAL | platform::MB_TOPMOST;
    const std::string fileName = RuntimeValue(kRuntimeExcelName, "", false);
    const std::string copy = RuntimeValue(kRuntimeExcelCopy, "", false);

    std::string bytes;
    int readError = 0;
    if (copy.empty() || ReadListFile(copy, bytes, readError) != 0 || bytes.empty()) {
        // Without the list's copy only the class column could be written: refuse instead.
        platform::PlatformMessageBox(TranslateText(kCopyUnreadableKey), "", platform::MB_OK, owner);
        return -1;
    }
    const char delimiter = TextListDelimiter(fileName);
    if (delimiter == 0) {
        platform::PlatformMessageBox(TranslateText(kUnknownListTypeKey) + " " + fileName, "", platform::MB_OK,
                                     owner);
        return -1;
    }

    // A list saved in UTF-8 or UTF-16 is rewritten in its own encoding: its text is parsed as UTF-8
    // (delimiters, quotes and line ends are ASCII, so they never occur inside a character) and only the
    // heading is converted.
    const ListTextForm form = DetectListTextForm(bytes);
    std::string heading = TranslateText(kResultColumnKey);
    if (form != ListTextForm::CodePage) {
        bytes = ListTextToUtf8(form, std::move(bytes));
        heading = platform::CodePageToUtf8(heading);
    }

    std::string out;
    {
        CTextTable table;
        table.ParseDelimitedText(std::move(bytes), delimiter, false);
        int column = TextToInt(RuntimeValue(kRuntimeExcelCol, "", false));
        if (column < 0)
            column = table.GetColumnCount();
        table.SetAt(column, 0, heading);
        const int rows = GetResultList().GetItemCount();
        for (int r = 1; r <= rows; ++r)
            table.SetAt(column, r, std::string());
        for (int i = 0; i < values.GetSize(); ++i)
            table.SetAt(column, i + 1, values.GetAt(i));

        // The copy keeps the list's line ends, the one after the last line included.
        std::string lineEnd = table.GetSourceLineEnd();
        if (lineEnd.empty())
            lineEnd = table.GetSourceFinalLineEnd();
        if (lineEnd.empty())
            lineEnd = "\r\n";
        // Every row is written with every column, so short rows under a wide header grow: a copy whose
        // text would be larger than a text list may be is refused as soon as that is known.
        const std::string& finalLineEnd = table.GetSourceFinalLineEnd();
        if (!table.ToDelimitedText(out, delimiter, lineEnd, kMaxTextListBytes - finalLineEnd.size())) {
            platform::PlatformMessageBox(TranslateText(kResultTooLargeKey) + target, "", platform::MB_OK,
                                         owner);
            return -1;
        }
        out += finalLineEnd;
    }
    if (form != ListTextForm::CodePage)
        out = Utf8ToListText(form, out);
    // Written beside the target and renamed over it when complete: a full disk leaves no cut-off file.
    // A failure names its cause, as the workbook writers do.
    if (const platform::FileWriteResult replaced = platform::ReplaceFileContent(target, out); !replaced) {
        platform::PlatformMessageBox(TranslateText(kTargetUnwritableKey) + target + "\r\n" +
                                         FileWriteErrorText(*replaced.error),
                                     "", platform::MB_OK, owner);
        return -1;
    }
    if (written)
        written();
    platform::PlatformMessageBox(target, TranslateText(kSavedCaptionKey), kDone, owner);
    return 0;
}

} // namespace

int WriteResultToText(void* owner, const std::string& target, const CTextList& values,
                      const ResultWritten& written) {
    return RunExportTellingFailure(owner, [&] { return WriteTextList(owner, target, values, written); });
}
