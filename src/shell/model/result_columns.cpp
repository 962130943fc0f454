#include "shell/model/result_columns.h"

#include "foundation/config_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/hide_class_columns.h"
#include "foundation/text_store/shell.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/mbcs.h"
#include "shell/model/result_list.h"

void SetupResultColumns(CResultTable& list, const CPackedTexts& headerNames) {
    using namespace textstore;
    list.BeginUpdate();
    ClearResultList(list);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                          LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, TranslateText(kNumberColumnTitleKey), LVCFMT_LEFT, 0);
    list.InsertColumn(1, TranslateText(kNoPartKey), LVCFMT_LEFT, 0);

    const std::string hideKey = TranslateText(kHideClassColumnsKey);
    const std::string answer =
        platform::MbcsToUpper(TrimWhiteSpace(ConfigValue(hideKey, kHideClassColumnsDefault, false)));
    if (answer == kYes || answer == kHideClassColumnsYesLong)
        ConfigValue(hideKey, kYes, true);
    const bool hide = ConfigValue(hideKey, kHideClassColumnsDefault, false) == kYes;
    const std::string lockedTitle = TranslateText(kLockedClassKey);
    const std::string avoidTitle = TranslateText(kAvoidClassesKey);

    std::size_t titleBytes = 0;
    for (int i = 0; i < headerNames.GetSize(); ++i)
        titleBytes += headerNames.View(i).substr(0, kMaxColumnTitleBytes).size();
    list.ReserveColumns(headerNames.GetSize(), titleBytes);
    for (int i = 0; i < headerNames.GetSize(); ++i) {
        const std::string_view title = headerNames.View(i).substr(0, kMaxColumnTitleBytes);
        const bool hidden = hide && (title == lockedTitle || title == avoidTitle);
        list.InsertColumn(i + 2, std::string(title), LVCFMT_LEFT, hidden ? 0 : kDataColumnWidth);
    }
    list.EndUpdate();
}

void SetupResultColumns(CResultTable& list, const CTextList& headerNames) {
    CPackedTexts names;
    for (const std::string& name : headerNames)
        names.Add(name);
    SetupResultColumns(list, names);
}
