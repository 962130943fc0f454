/*
 * Maps command ids to string-table entries and derives from them the status-bar prompt and the
 * tool tip, each passed through TranslateText.
 */
#include "shell/command_strings.h"

#include "foundation/translation.h"
#include "platform/mbcs.h"
#include "shell/command_ids.h"

namespace {
constexpr std::size_t kToolTipBytes = 79;
}

std::string CommandString(int id) {
    switch (id) {
    case ID_FILE_OPEN_LIST:
        return "DaKai_YiGe_Excel_WenJian_,_KaiShi_Bian_Ban\nOpen An Excel File [Ctrl+1] Or [Ctrl+O]";
    case ID_SAVE_AS:
        return "Dao_Chu_Bian_Ban_JieGuo_Dao_Xin_De_EXCEL\nSave As An Excel File";
    case ID_SETTING:
        return "Bian_Ban_SheZhi\nSetting [Ctrl+2]";
    case ID_GO:
        return "ZhiNeng_Bian_Ban\nVeldris.Net Now! [Ctrl+3]";
    case ID_COPY_RESULT:
        return "FuZhi_Bian_Ban_JieGuo\nCopy The Result";
    case ID_PASTE:
        return "Cong_Jian_Qie_Ban_Shang_ZhanTie_ShuJu\nPaste";
    case ID_APP_ABOUT:
        return "XianShi_ChengXu_XinXi_,_BanBen_Hao_He_BanQuan\nAbout";
    case ID_APP_EXIT:
        return "TuiChu_YingYong_ChengXu\nExit";
    case ID_IDLE_PROMPT:
        return "Ready";
    default:
        return std::string();
    }
}

std::string CommandPrompt(int id) {
    const std::string text = CommandString(id);
    if (text.empty())
        return std::string();
    // With no "\n", find gives npos and substr takes the whole string, as for "Ready".
    return TranslateText(text.substr(0, text.find('\n')));
}

std::optional<std::string> CommandToolTip(int id) {
    // Tested before the lookup, so a toolbar separator gets an empty tip while an unknown id gets
    // nullopt.
    if (id == 0)
        return std::string();
    const std::string text = CommandString(id);
    if (text.empty())
        return std::nullopt;
    const std::size_t first = text.find('\n');
    std::string tip;
    if (first != std::string::npos) {
        // A third part after a second "\n" is left out; with no "\n" at all, the tip stays empty
        // before translation.
        const std::size_t second = text.find('\n', first + 1);
        tip = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    return CutToolTipText(TranslateText(tip));
}

std::string CutToolTipText(const std::string& tip) {
    // MbcsTruncate does the byte-limited cut, keeping double-byte characters whole.
    return std::string(platform::MbcsTruncate(tip, kToolTipBytes));
}
