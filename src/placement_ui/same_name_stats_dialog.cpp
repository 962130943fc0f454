/*
 * Builds a table of the main result list's students whose names sound alike, and either shows it
 * or hands it over as texts. Each row that is not excluded gets a comparison key: the file's own
 * text for a name that lost characters, a Cantonese romanisation in the Cantonese mode, and a
 * fuzzy-normalised pinyin otherwise. Only rows whose key occurs at least twice are kept, sorted so
 * that each group stands together. OnInitDialog does all the work and exec calls it first, so the
 * dialog is shown only when it returns true. Double-clicking a row selects its row in the main
 * list.
 */
#include "placement_ui/same_name_stats_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/fuzzy_pinyin.h"
#include "placement/placement_model.h"
#include "placement/text_helpers.h"
#include "platform/mbcs.h"
#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"
#include "romanisation/big5_pinyin.h"
#include "romanisation/cantonese.h"
#include "romanisation/gbk_big5.h"
#include "romanisation/gbk_pinyin.h"
#include "romanisation/zhuyin.h"
#include "shell/cell_list_ctrl.h"
#include "shell/model/result_list.h"

using platform::ToQString;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellow = 0x00FFFF;

// One main-list row: name is its text with the filler removed, key is what the groups are formed
// on, second is the romanisation shown beside the name, and row is the main-list index.
struct SameNameEntry {
    std::string name;
    std::string second;
    std::string key;
    int row = 0;
    // The name lost characters that the code page cannot hold: its key is its text as the file holds it,
    // and the table shows the name as the list does instead of a romanisation of its "?"s.
    bool lost = false;
};

// An empty filler removes nothing, so the text comes back unchanged and ReplaceAllMultibyte is
// never given an empty pattern.
std::string RemoveAll(const std::string& text, const std::string& filler) {
    return filler.empty() ? text : ReplaceAllMultibyte(text, filler, std::string());
}

// Three-way comparison on unsigned byte values, so bytes above 0x7F sort after ASCII rather than
// before it as signed chars would: "a" against "ab" gives -1, and equal texts give 0.
int CompareBytes(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
               a.begin(), a.end(), b.begin(), b.end(),
               [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); })
               ? -1
               : (a == b ? 0 : 1);
}

// The Zhuyin form first, then the pinyin it came from between the two bracket texts.
std::string ZhuyinDisplay(const std::string& text) {
    return PinyinToZhuyin(text) + textstore::kZhuyinOpen + text + textstore::kZhuyinClose;
}

} // namespace

CSameNameStatsDlg::CSameNameStatsDlg(QWidget* parent, PlacementModel* model)
    : QDialog(parent), m_model(model ? *model : thePlacementModel) {
    platform::SetUpDialogWindow(this);
    setWindowTitle(ToQString(TranslateText(textstore::kSameNameTitleKey)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQString(TranslateText(textstore::kSameNameHintKey)), this));
    m_list = new CCellListCtrl(this);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* close = new QPushButton(ToQString(TranslateText(textstore::kGotItKey)), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnDblclkList(row); });
    resize(560, 380);
}

CSameNameStatsDlg::~CSameNameStatsDlg() = default;

bool CSameNameStatsDlg::OnInitDialog() {
    // The setting is parsed as a number and written back as text before the comparison, so only
    // its numeric value decides the Cantonese mode.
    const int modeSetting = m_nMode == 1 ? TextToInt(ConfigValue(TranslateText(textstore::kSameNameModeKey),
                                                                 textstore::kSameNameModeDefault, false))
                                         : TextToInt(RuntimeValue(textstore::kSameNameKeyName, "", false));
    const bool cantonese = IntToText(modeSetting) == textstore::kCantoneseChoiceValue;
    // Four column layouts: with the class column (mode 1) or without it, each with a Cantonese
    // variant.
    const char* layoutKey =
        m_nMode == 1
            ? (cantonese ? textstore::kSameNameLayoutClassCantonese : textstore::kSameNameLayoutClass)
            : (cantonese ? textstore::kSameNameLayoutCantonese : textstore::kSameNameLayout);
    m_list->SetColumnSpec(TranslateText(layoutKey));

    std::vector<SameNameEntry> entries;
    // With no name column no row is built, yet the columns are still fitted and, outside export
    // mode, the empty dialog is shown.
    if (m_model.m_nNameColumn >= 0) {
        const CResultTable& list = GetResultList();
        const bool traditional = GetLanguageMode() == kLanguageTraditional;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemText(i, 1) == textstore::kExclusionMarker)
                continue;
            SameNameEntry entry;
            // The model's name column is counted from the list's third column, hence the offset of
            // 2.
            entry.name = RemoveAll(list.GetItemText(i, m_model.m_nNameColumn + 2), textstore::kNameFiller);
            // As the placement does, a name that lost characters is compared by the characters of the file
            // in every mode, never by its "?"s.
            if (const std::optional<std::string_view> lost = m_model.m_lostNames.Find(i)) {
                entry.lost = true;
                entry.key = RemoveAll(std::string(*lost), textstore::kNameFiller);
                entry.second = entry.name;
            } else if (cantonese) {
                // The Cantonese romanisation reads Big5, so a simplified name is converted first;
                // the key is asked for with true, the shown text with false.
                const std::string big5 = traditional ? entry.name : GbkToBig5(entry.name);
                entry.second = Big5ToCantonese(big5, false);
                entry.key = Big5ToCantonese(big5, true);
            } else {
                // The key is the fuzzy-normalised pinyin without the key filler, so names whose
                // pinyin differs only in fuzzy-equal sounds share a key; the shown text is the
                // plain pinyin without the pinyin filler.
                const std::string pinyin = traditional ? Big5ToPinyin(entry.name) : GbkToPinyin(entry.name);
                entry.key = NormalizeFuzzyPinyin(pinyin);
                entry.second = RemoveAll(pinyin, textstore::kPinyinFiller);
                entry.key = RemoveAll(entry.key, textstore::kKeyFiller);
            }
            entry.row = i;
            entries.push_back(std::move(entry));
        }
        // Keep the students whose key occurs at least twice.
        std::vector<SameNameEntry> kept;
        // Each entry's key is counted over all entries, so a key held by three students yields
        // three rows.
        for (const SameNameEntry& entry : entries)
            if (std::count_if(entries.begin(), entries.end(),
                              [&](const SameNameEntry& other) { return other.key == entry.key; }) >= 2)
                kept.push_back(entry);
        entries.swap(kept);
        // No group: the user is told only outside export mode, and zero export columns make
        // ReadSameNameTexts return no rows; false keeps exec from showing the dialog.
        if (entries.empty()) {
            if (!m_bExportOnly)
                platform::PlatformMessageBox(TranslateText(textstore::kNoSameNameKey), std::string(),
                                             platform::MB_OK, this);
            m_nExportColumns = 0;
            return false;
        }
        // Groups by key, then by romanisation and name, and lastly by main-list row, so entries
        // that are otherwise equal keep the order of the list.
        std::stable_sort(entries.begin(), entries.end(), [](const SameNameEntry& a, const SameNameEntry& b) {
            if (int c = CompareBytes(a.key, b.key))
                return c < 0;
            if (int c = CompareBytes(a.second, b.second))
                return c < 0;
            if (int c = CompareBytes(a.name, b.name))
                return c < 0;
            return a.row < b.row;
        });
        // The background switches whenever the key differs from the row above, so that keys A, A,
        // B, C, C get white, white, yellow, white, white.
        COLORREF colour = kWhite;
        for (std::size_t r = 0; r < entries.size(); ++r) {
            const SameNameEntry& entry = entries[r];
            const int row = static_cast<int>(r);
            // The first column holds the 1-based main-list row, which OnDblclkList reads back.
            m_list->InsertRow(row, IntToText(entry.row + 1));
            m_list->SetCellText(row, 1, entry.name);
            // Zhuyin is shown only in the traditional language, outside the Cantonese mode, and
            // only for names that kept their characters; for a lost name the key column shows the
            // name as the list does.
            const bool zhuyin = traditional && !cantonese && !entry.lost;
            m_list->SetCellText(row, 2, zhuyin ? ZhuyinDisplay(entry.second) : entry.second);
            m_list->SetCellText(row, 3,
                                entry.lost ? entry.name
                                : zhuyin   ? ZhuyinDisplay(entry.key)
                                           : entry.key);
            if (r > 0 && entry.key != entries[r - 1].key)
                colour = colour == kWhite ? kYellow : kWhite;
            m_list->SetCellBkColor(row, -1, colour, false);
            // Finds the student whose row is this entry's by a linear search and shows the number
            // of that student's class; the cell stays empty when no student with a class entry
            // matches.
            if (m_nMode == 1) {
                for (int s = 0; s < m_model.m_nStudentCount; ++s) {
                    if (m_model.m_studentRows.GetAt(s) == entry.row &&
                        s < static_cast<int>(m_model.m_classOf.size())) {
                        m_list->SetCellText(row, 4,
                                            IntToText(m_model.m_classNumbers.GetAt(m_model.m_classOf[s])));
                        break;
                    }
                }
            }
        }
    }
    // The columns as wide as their texts (a pinyin in Zhuyin form is long), all of them in view.
    m_list->FitColumnsToTexts();
    m_list->setMinimumWidth(m_list->WidthForColumns());
    if (m_bExportOnly) {
        const int columns = m_list->GetColumnCount();
        const int rows = m_list->GetItemCount();
        // A table without rows exports zero columns; otherwise the headings come first and then
        // each row, which is the layout ReadSameNameTexts splits.
        m_nExportColumns = rows == 0 ? 0 : columns;
        if (rows > 0) {
            for (int c = 0; c < columns; ++c)
                m_exportCells.Add(m_list->GetColumnHeading(c));
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    m_exportCells.Add(m_list->GetItemText(r, c));
        }
        // Export mode never shows the dialog.
        return false;
    }
    return true;
}

int CSameNameStatsDlg::exec() {
    // Nothing to show: returns Rejected without opening the window.
    if (!OnInitDialog())
        return Rejected;
    return QDialog::exec();
}

void CSameNameStatsDlg::OnDblclkList(int row) {
    if (row < 0)
        return;
    // Column 0 holds the 1-based main-list row, so subtracting one gives the index; anything below
    // zero is ignored.
    const int mainRow = TextToInt(m_list->GetItemText(row, 0)) - 1;
    if (mainRow < 0)
        return;
    CResultTable& list = GetResultList();
    // Selects and focuses the row, scrolls it into view and gives the list the keyboard focus.
    list.SetItemState(mainRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(mainRow);
    list.SetFocus();
}

// Mode 0, the shared model and no parent.
void ShowSameNameStatsDialog() {
    CSameNameStatsDlg dialog;
    dialog.exec();
}
