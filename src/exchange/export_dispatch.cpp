#include "exchange/result_export.h"

#include "exchange/exchange_ui.h"
#include "exchange/export_failure.h"
#include "exchange/list_file.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {

int Dispatch(void* owner, const std::string& path, const ResultWritten& written) {
    using namespace textstore;
    const CTextList values = BuildResultValues(thePlacementModel);

    if (path.empty()) {
        std::string text = TranslateText(kResultColumnKey) + "\r\n";
        for (const std::string& value : values)
            text += value + "\r\n";
        const auto& clipboard = GetExchangeUi().setClipboardText;
        if (!clipboard || !clipboard(text)) {
            platform::PlatformMessageBox(TranslateText(kClipboardFailedKey), "", platform::MB_OK, owner);
            return -1;
        }
        platform::PlatformMessageBox(TranslateText(kClipboardDoneKey), TranslateText(kSavedCaptionKey),
                                     platform::MB_OK | platform::MB_TASKMODAL | platform::MB_TOPMOST, owner);
        return 0;
    }

    // A folder is never a target: a writer would fail on it or leave files inside it.
    if (platform::IsFolder(path)) {
        platform::PlatformMessageBox(TranslateText(kTargetIsFolderKey) + "\r\n" + path, "", platform::MB_OK,
                                     owner);
        return -1;
    }
    const std::string name = LowerText(RuntimeValue(kRuntimeExcelName, "", false));
    if (TextListDelimiter(name) != 0)
        return WriteResultToText(owner, path, values, written);
    if (name.ends_with(kWpsListEnding))
        return WriteResultToWps(owner, path, values, written);
    if (RuntimeValue(kRuntimeExcelInstalled, "", false) == kYes)
        return WriteResultToExcel(owner, path, values, written);
    return WriteResultToWps(owner, path, values, written);
}

} // namespace

int DispatchResultExport(void* owner, const std::string& path, const ResultWritten& written) {
    if (owner == nullptr)
        owner = ExchangeMainWindow();
    return RunExportTellingFailure(owner, [&] { return Dispatch(owner, path, written); });
}
