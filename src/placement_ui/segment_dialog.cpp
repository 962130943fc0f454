/*
 * Lets the user set the score thresholds that divide the students into segments, and stores them
 * with the number of students in each segment. OnInitDialog sorts the students by falling total
 * into m_studentOrder, lists each distinct total with its counts, and places percentage marks in
 * that list. The mark placement and RecountSegments both rely on m_studentOrder, so exec runs
 * OnInitDialog first. Thresholds can be typed, taken from the score list by a double-click, or
 * filled in from a preset, and every change ends in RecountSegments, which rebuilds the segment
 * list with its counts. The segment list's signals are blocked around changes made in code, so
 * only the user's edits reach OnEndLabelEditSegmentList.
 */
#include "placement_ui/segment_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "foundation/config_store.h"
#include "foundation/number_text.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement_ui/combo_select.h"
#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"
#include "shell/cell_list_ctrl.h"

using platform::FromQString;
using platform::ToQString;

namespace {

constexpr COLORREF kMarkColour = 0x66FFFF;
constexpr double kTolerance = 1e-10;

const char* const kMarkLabels[8] = {textstore::kMark0Key, textstore::kMark1Key, textstore::kMark2Key,
                                    textstore::kMark3Key, textstore::kMark4Key, textstore::kMark5Key,
                                    textstore::kMark6Key, textstore::kMark7Key};
// Percentages of the student count at which marks 0 to 7 are placed: the first four are counted
// from the top, the last four from the bottom.
const int kMarkPercent[8] = {5, 10, 20, 30, 70, 80, 90, 95};
const char* const kPresetNames[11] = {textstore::kPreset0Key, textstore::kPreset1Key, textstore::kPreset2Key,
                                      textstore::kPreset3Key, textstore::kPreset4Key, textstore::kPreset5Key,
                                      textstore::kPreset6Key, textstore::kPreset7Key, textstore::kPreset8Key,
                                      textstore::kPreset9Key, textstore::kPreset10Key};
// The marks each of the first four presets takes.
const std::vector<int> kPresetMarks[4] = {{2, 5}, {1, 3, 4, 6}, {0, 7}, {0, 2, 5, 7}};
// Rounding steps of presets 4 to 9; preset 10 sets a single threshold.
const int kPresetSteps[6] = {1, 5, 10, 20, 50, 100};

} // namespace

// Only digits with at most one dot pass, so "12.5" is accepted, while "-3", "1e2", " 5" and
// "1.2.3" are refused.
bool IsNumericText(const std::string& text) {
    if (text.empty())
        return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots <= 1;
}

CScoreSegmentDlg::CScoreSegmentDlg(PlacementModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    platform::SetUpDialogWindow(this);
    setWindowTitle(ToQString(TranslateText(textstore::kSegmentCaptionKey)));
    m_segments = new CCellListCtrl(this);
    m_allScores = new CCellListCtrl(this);
    m_presets = new QComboBox(this);
    auto* set = new QPushButton(ToQString(TranslateText(textstore::kSegmentSetKey)), this);
    auto* cancel = new QPushButton(ToQString(TranslateText(textstore::kCancelKey)), this);
    auto* ok = new QPushButton(ToQString(TranslateText(textstore::kOkKey)), this);
    // Only OK takes Enter, so Enter runs accept, which finishes any open edit first.
    set->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    connect(set, &QPushButton::clicked, this, &CScoreSegmentDlg::OnApplyPreset);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_segments, 0, 0, 1, 2);
    grid->addWidget(m_allScores, 0, 2, 1, 3);
    grid->addWidget(new QLabel(ToQString(TranslateText(textstore::kSegmentHint1Key)), this), 1, 0, 1, 5);
    grid->addWidget(new QLabel(ToQString(TranslateText(textstore::kSegmentHint2Key)), this), 2, 0, 1, 5);
    grid->addWidget(new QLabel(ToQString(TranslateText(textstore::kSegmentHint3Key)), this), 3, 0, 1, 5);
    grid->addWidget(m_presets, 4, 0);
    grid->addWidget(set, 4, 1);
    grid->addWidget(cancel, 4, 3);
    grid->addWidget(ok, 4, 4);
    grid->setColumnStretch(2, 1);
    resize(680, 600);

    // A click on a row edits its threshold; the count column is never edited.
    connect(m_segments, &QTableWidget::cellClicked, this, [this](int row, int) { OnClickSegmentList(row); });
    // This signal arrives only for edits made while the list's signals are not blocked.
    connect(m_segments, &CCellListCtrl::cellEdited, this, &CScoreSegmentDlg::OnEndLabelEditSegmentList);
    connect(m_allScores, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OnDblclkAllScores(row); });
}

int CScoreSegmentDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CScoreSegmentDlg::OnInitDialog() {
    const int n = m_model.m_nStudentCount;
    const std::vector<double>& totals = m_model.m_totalScores;
    // std::max keeps a negative count from resizing to a huge size; the stable sort keeps students
    // with equal totals in index order.
    m_studentOrder.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (int s = 0; s < n; ++s)
        m_studentOrder[static_cast<std::size_t>(s)] = s;
    std::stable_sort(m_studentOrder.begin(), m_studentOrder.end(), [&](int a, int b) {
        return totals[static_cast<std::size_t>(a)] > totals[static_cast<std::size_t>(b)];
    });

    m_allScores->SetGridLines(true);
    m_allScores->InsertColumn(0, TranslateText(textstore::kScoreColumnKey), LVCFMT_RIGHT, 52);
    m_allScores->InsertColumn(1, TranslateText(textstore::kCountColumnKey), LVCFMT_RIGHT, 48);
    m_allScores->InsertColumn(2, TranslateText(textstore::kAtOrAboveKey), LVCFMT_RIGHT, 92);
    m_allScores->InsertColumn(3, TranslateText(textstore::kAtOrBelowKey), LVCFMT_RIGHT, 92);
    m_allScores->InsertColumn(4, TranslateText(textstore::kMarkColumnKey), LVCFMT_CENTER, 76);

    // Distinct scores as they print, highest first.
    struct Entry {
        std::string text;
        int count;
        int atOrAbove;
    };
    std::vector<Entry> entries;
    // Students are walked from the highest total, and neighbours whose totals print alike merge
    // into one entry whose atOrAbove is the 1-based position of the last of them: totals 90, 90
    // and 85 give "90" with count 2 and atOrAbove 2, and "85" with count 1 and atOrAbove 3.
    for (int p = 0; p < n; ++p) {
        const std::string text =
            DoubleToText(totals[static_cast<std::size_t>(m_studentOrder[static_cast<std::size_t>(p)])], true);
        if (!entries.empty() && entries.back().text == text) {
            entries.back().count += 1;
            entries.back().atOrAbove = p + 1;
        } else {
            entries.push_back({text, 1, p + 1});
        }
    }
    const int rows = static_cast<int>(entries.size());
    for (int r = 0; r < rows; ++r) {
        const Entry& entry = entries[static_cast<std::size_t>(r)];
        m_allScores->InsertRow(r, entry.text);
        m_allScores->SetCellText(r, 1, IntToText(entry.count));
        m_allScores->SetCellText(r, 2, IntToText(entry.atOrAbove));
    }
    // A running sum from the bottom gives the counts at or below: in the example "85" gets 1 and
    // "90" gets 3.
    int below = 0;
    for (int r = rows - 1; r >= 0; --r) {
        below += entries[static_cast<std::size_t>(r)].count;
        m_allScores->SetCellText(r, 3, IntToText(below));
    }
    auto above = [&](int r) { return entries[static_cast<std::size_t>(r)].atOrAbove; };

    // Marks 0..3 from the top, one cursor carried over.
    int r = 0;
    // The target t uses integer division; the cursor stops at the first row that reaches t, and
    // the mark goes to that row or the one above, whichever atOrAbove lies nearer t, with ties
    // going to the current row. For n = 40 and rows with atOrAbove 1 and 3, mark 0 has t = 2, and
    // both distances are 1, so row 1 takes it.
    for (int mark = 0; mark < 4 && rows > 0; ++mark) {
        const int t = n * kMarkPercent[mark] / 100;
        while (r < rows && above(r) < t)
            ++r;
        if (r >= rows)
            break;
        // When t is reached at the first row, which includes t = 0 for mark 0 with fewer than 20
        // students, the top row takes the mark.
        if (r == 0)
            MarkRow(0, TranslateText(kMarkLabels[mark]));
        else
            MarkRow(t - above(r - 1) < above(r) - t ? r - 1 : r, TranslateText(kMarkLabels[mark]));
    }
    // Marks 7..4 from the bottom, one cursor carried over.
    r = rows - 1;
    // Mirrors the top marks: the cursor moves up to the last row whose atOrAbove does not exceed
    // t, and the mark goes to that row or the one below, whichever is nearer t, with ties going to
    // the current row.
    for (int mark = 7; mark >= 4 && rows > 0; --mark) {
        const int t = n * kMarkPercent[mark] / 100;
        while (r >= 0 && above(r) > t)
            --r;
        if (r < 0)
            break;
        if (r == rows - 1)
            MarkRow(r, TranslateText(kMarkLabels[mark]));
        else
            MarkRow(above(r + 1) - t < t - above(r) ? r + 1 : r, TranslateText(kMarkLabels[mark]));
    }

    // The blocker lasts to the end of the method, so the preset applied and the recount below also
    // run without edit signals.
    const QSignalBlocker quiet(m_segments);
    m_segments->SetGridLines(true);
    m_segments->InsertColumn(0, TranslateText(textstore::kThresholdColumnKey), LVCFMT_RIGHT, 60);
    m_segments->InsertColumn(1, TranslateText(textstore::kCountColumnKey), LVCFMT_RIGHT, 60);
    // The model's current thresholds are listed without counts; the final RecountSegments fills
    // them in.
    for (int j = 0; j < m_model.m_segmentThresholds.GetSize(); ++j) {
        m_segments->InsertRow(j, std::string());
        m_segments->SetCellText(j, 0, IntToText(m_model.m_segmentThresholds.GetAt(j)));
    }

    for (const char* name : kPresetNames)
        m_presets->addItem(ToQString(TranslateText(name)));
    m_presets->setCurrentIndex(0);
    const std::string first = TranslateText(kPresetNames[0]);
    // The stored preset is selected only if it matches a translated preset name; when nothing is
    // stored, the default is the first name, which matches.
    const std::string stored = ConfigValue(TranslateText(textstore::kSegmentPresetKey), first, false);
    bool found = false;
    for (const char* name : kPresetNames)
        if (stored == TranslateText(name))
            found = true;
    if (found)
        SelectString(m_presets, stored);
    // With no segments in the model and a known preset, the preset is applied at once, which means
    // preset 0 when nothing is stored.
    if (m_model.m_nSegmentCount == 0 && found)
        OnApplyPreset();
    RecountSegments();
}

void CScoreSegmentDlg::MarkRow(int row, const std::string& label) {
    // Column -1 colours the whole row; a later mark on the same row replaces the earlier label.
    m_allScores->SetCellText(row, 4, label);
    m_allScores->SetCellBkColor(row, -1, kMarkColour, true);
}

void CScoreSegmentDlg::OnApplyPreset() {
    const std::string current = FromQString(m_presets->currentText());
    int preset = -1;
    // The preset is found by its translated name; a text that matches none does nothing.
    for (int i = 0; i < 11; ++i)
        if (current == TranslateText(kPresetNames[i]))
            preset = i;
    if (preset < 0)
        return;
    // An open edit is finished before the blocker, so the typed value is still handled as an edit
    // before the rows are cleared.
    FinishLabelEdit();
    const QSignalBlocker quiet(m_segments);
    m_segments->setUpdatesEnabled(false);
    m_segments->DeleteRows(CCellListCtrl::kRowAll);
    auto add = [this](const std::string& text) {
        const int row = m_segments->InsertRow(m_segments->GetItemCount(), std::string());
        m_segments->SetCellText(row, 0, text);
        return row;
    };
    // Presets 0 to 3 take the score of each row that carries one of their marks.
    if (preset < 4) {
        for (int row = 0; row < m_allScores->GetItemCount(); ++row) {
            const std::string label = m_allScores->GetItemText(row, 4);
            for (int mark : kPresetMarks[preset])
                if (!label.empty() && label == TranslateText(kMarkLabels[mark])) {
                    add(m_allScores->GetItemText(row, 0));
                    break;
                }
        }
    } else if (preset < 10) {
        // Presets 4 to 9 round each listed score down to a multiple of the step, so with step 10 a
        // score of 87 gives 80; RecountSegments drops the repeats.
        const int step = kPresetSteps[preset - 4];
        for (int row = 0; row < m_allScores->GetItemCount(); ++row)
            add(IntToText(TextToInt(m_allScores->GetItemText(row, 0)) / step * step));
    } else {
        // Preset 10 is a single threshold holding the whole student count.
        const int row = add(textstore::kPreset10Threshold);
        m_segments->SetCellText(row, 1, IntToText(m_model.m_nStudentCount));
    }
    m_segments->setUpdatesEnabled(true);
    m_segments->viewport()->update();
    RecountSegments();
}

// Returns false and leaves the list as it stands when a row is not numeric, after telling the user
// its 1-based row number.
bool CScoreSegmentDlg::RecountSegments() {
    // Changes made here are not edits of the user.
    const QSignalBlocker quiet(m_segments);
    std::vector<std::string> collected;
    for (int row = 0; row < m_segments->GetItemCount(); ++row) {
        const std::string text = TrimWhiteSpace(m_segments->GetItemText(row, 0));
        if (text.empty())
            continue;
        if (!IsNumericText(text)) {
            platform::PlatformMessageBox(
                TranslateText(textstore::kBadThreshold1Key) + TranslateText(textstore::kBadThreshold2Key) +
                    IntToText(row + 1) + TranslateText(textstore::kBadThreshold3Key) +
                    TranslateText(textstore::kBadThreshold4Key),
                std::string(), platform::MB_OK, this);
            return false;
        }
        // Thresholds are normalised through DoubleToText before the duplicate check, so texts that
        // print alike count once.
        const std::string normal = DoubleToText(TextToDouble(text), true);
        if (std::find(collected.begin(), collected.end(), normal) == collected.end())
            collected.push_back(normal);
    }
    std::vector<double> thresholds;
    for (const std::string& text : collected)
        thresholds.push_back(TextToDouble(text));
    std::stable_sort(thresholds.begin(), thresholds.end(), std::greater<>());
    const std::vector<double>& totals = m_model.m_totalScores;
    // When the lowest total lies below the smallest threshold, it is added as the last threshold
    // so that those students are counted too; if it equals that threshold, its row gets no count
    // and is removed below.
    if (!m_studentOrder.empty() && !thresholds.empty()) {
        const double lowest = totals[static_cast<std::size_t>(m_studentOrder.back())];
        if (lowest - kTolerance < thresholds.back())
            thresholds.push_back(lowest);
    }

    m_segments->setUpdatesEnabled(false);
    m_segments->DeleteRows(CCellListCtrl::kRowAll);
    // One cursor runs over the students from the top, and each threshold takes those with a total
    // of at least the threshold minus the tolerance that higher thresholds did not take. With
    // totals 90, 85 and 70 and thresholds 85 and 70, the rows count 2 and 1; a row that takes no
    // student keeps an empty count.
    std::size_t cursor = 0;
    for (double threshold : thresholds) {
        const int row = m_segments->InsertRow(m_segments->GetItemCount(), std::string());
        m_segments->SetCellText(row, 0, DoubleToText(threshold, true));
        int count = 0;
        while (cursor < m_studentOrder.size() &&
               totals[static_cast<std::size_t>(m_studentOrder[cursor])] + kTolerance >= threshold) {
            ++cursor;
            m_segments->SetCellText(row, 1, IntToText(++count));
        }
    }
    // Rows that took no student are deleted from the bottom up, so the indices still to be visited
    // stay valid.
    for (int row = m_segments->GetItemCount() - 1; row >= 0; --row)
        if (m_segments->GetItemText(row, 1).empty())
            m_segments->DeleteRow(row, false);
    const int rows = m_segments->GetItemCount();
    // A closing row is added unless the last row already holds the closing text; an empty list
    // gets the empty closing text instead.
    if (rows > 0 && m_segments->GetItemText(rows - 1, 0) != textstore::kClosingCompare) {
        m_segments->SetCellText(m_segments->InsertRow(rows, std::string()), 0, textstore::kClosingText);
    } else if (rows == 0) {
        m_segments->SetCellText(m_segments->InsertRow(0, std::string()), 0, textstore::kEmptyClosingText);
    }
    m_segments->setUpdatesEnabled(true);
    return true;
}

void CScoreSegmentDlg::OnClickSegmentList(int row) {
    if (row < 0 || row >= m_segments->GetItemCount())
        return;
    // The text from before the edit, which OnEndLabelEditSegmentList puts back.
    m_strEditText = m_segments->GetItemText(row, 0);
    // Only this call opens the editor, so a click never edits the count column.
    m_segments->SetEditable(true);
    m_segments->BeginCellEdit(row, 0);
    m_segments->SetEditable(false);
}

void CScoreSegmentDlg::OnEndLabelEditSegmentList(int row, int column) {
    if (column != 0)
        return;
    // The list has already taken the editor's text; the edit decides whether the row keeps it.
    const std::string text = m_segments->GetItemText(row, 0);
    // The old text is put back first; OnEndLabelEdit writes the new text only if it is accepted,
    // so a refused edit leaves the previous threshold in place.
    m_segments->SetCellText(row, 0, m_strEditText);
    OnEndLabelEdit(row, text);
}

bool CScoreSegmentDlg::FinishLabelEdit() {
    // Cleared first, so it reports only a refusal raised while this call ends the edit.
    m_bEditRefused = false;
    m_segments->EndCellEdit(true);
    return !m_bEditRefused;
}

void CScoreSegmentDlg::OnEndLabelEdit(int row, const std::string& text) {
    // Empty text is accepted: RecountSegments skips empty rows, so clearing a threshold removes
    // it.
    if (!text.empty() && !IsNumericText(text)) {
        m_bEditRefused = true;
        platform::PlatformMessageBox(TranslateText(textstore::kBadEditKey), std::string(), platform::MB_OK,
                                     this);
        return;
    }
    m_segments->SetCellText(row, 0, text);
    RecountSegments();
}

void CScoreSegmentDlg::OnDblclkAllScores(int row) {
    if (row < 0)
        return;
    FinishLabelEdit();
    const QSignalBlocker quiet(m_segments);
    // Appends the double-clicked score as a threshold; if it is already listed, the recount drops
    // the repeat.
    const int added = m_segments->InsertRow(m_segments->GetItemCount(), std::string());
    m_segments->SetCellText(added, 0, m_allScores->GetItemText(row, 0));
    RecountSegments();
}

void CScoreSegmentDlg::accept() {
    // A threshold still being typed counts; a refused one keeps the dialog open.
    if (!FinishLabelEdit())
        return;
    // The preset name in the box is saved even if it was never applied.
    ConfigValue(TranslateText(textstore::kSegmentPresetKey), FromQString(m_presets->currentText()), true);
    CItemList thresholds;
    CItemList targets;
    // Only rows with a positive count are kept, so the closing row and any row without a count are
    // dropped.
    for (int row = 0; row < m_segments->GetItemCount(); ++row) {
        const int count = TextToInt(m_segments->GetItemText(row, 1));
        if (count <= 0)
            continue;
        thresholds.Add(TextToInt(m_segments->GetItemText(row, 0)));
        targets.Add(count);
    }
    m_model.m_segmentThresholds.RemoveAll();
    m_model.m_segmentTargets.RemoveAll();
    // Fewer than two segments mean no segmentation at all: the count is zero and both lists stay
    // empty.
    if (thresholds.GetSize() < 2) {
        m_model.m_nSegmentCount = 0;
    } else {
        m_model.m_nSegmentCount = thresholds.GetSize();
        for (int j = 0; j < thresholds.GetSize(); ++j) {
            m_model.m_segmentThresholds.Add(thresholds.GetAt(j));
            m_model.m_segmentTargets.Add(targets.GetAt(j));
        }
    }
    QDialog::accept();
}

void RunScoreSegmentDialog(PlacementModel& model) {
    CScoreSegmentDlg dialog(model);
    dialog.exec();
}
