/*
 * Builds and runs the placement settings dialog: the class range, the same-name and missing-score
 * modes, and a role list with one row per column of the loaded list. BuildRoleList reads
 * m_headerNames and m_nonNumericRows, so they are filled before exec. exec runs OnInitDialog once,
 * which reads the saved choices from the config store and builds the role list. Each row keeps its
 * role as text in a hidden marker column (a digit, or the fixed or unusable marker) and, for a
 * column with non-numeric data, a row number in another column. Images in columns 1 to 4 and 8 act
 * as radio buttons. OK validates the range, saves the settings, turns the markers into
 * m_chosenColumns and m_chosenRoles, and sets the model's class range.
 */
#include "placement_ui/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "foundation/config_store.h"
#include "foundation/number_text.h"
#include "foundation/out_of_memory.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/hide_class_columns.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/class_size_plan.h"
#include "placement/placement_model.h"
#include "placement/text_helpers.h"
#include "placement_ui/class_size_dialog.h"
#include "placement_ui/combo_select.h"
#include "placement_ui/fuzzy_pinyin_dialog.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/cell_list_ctrl.h"
#include "shell/dialog_units.h"
#include "shell/list_images.h"
#include "shell/model/result_list.h"

using platform::FromQString;
using platform::ToQString;

namespace {

constexpr COLORREF kFixedRowColour = 0x66FFFF;
constexpr COLORREF kGreyBackground = 0xC4C4C4;
constexpr COLORREF kGreyText = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;
// Role-list columns.
constexpr int kMarkerColumn = 5;
// A non-empty text in kRowNumberColumn makes the click handlers treat a row as unusable.
// kCategoryColumn is the radio cell for role 9.
constexpr int kRowNumberColumn = 7;
constexpr int kCategoryColumn = 8;

// A choice's position here is the mode number saved to the config and runtime stores.
const char* const kSameNameChoices[5] = {textstore::kSameNameChoice0, textstore::kSameNameChoice1,
                                         textstore::kSameNameChoice2, textstore::kSameNameChoice3,
                                         textstore::kSameNameChoice4};

QLabel* WarningIcon(QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(LoadMaskedBitmap(132));
    return icon;
}

// The saved value is tried first; the fallback text is used only when the value is not an item of
// the list.
void SelectOrFallback(QComboBox* combo, const std::string& value, const char* fallbackSelect) {
    if (!SelectString(combo, value))
        SelectString(combo, fallbackSelect);
}

// Gives 0 for a null combo; otherwise the number in its current text. Callers treat 0 or less as
// no choice made.
int ComboInt(const QComboBox* combo) {
    return combo ? TextToInt(FromQString(combo->currentText())) : 0;
}

} // namespace

// A null model means the global thePlacementModel. Widgets are only created and laid out here;
// their texts and items are set in OnInitDialog.
CPlacementSettingsDlg::CPlacementSettingsDlg(QWidget* parent, PlacementModel* model)
    : QDialog(parent), m_model(model ? *model : thePlacementModel) {
    platform::SetUpDialogWindow(this);
    m_summary = new QLabel(this);
    m_firstClass = new QComboBox(this);
    m_lastClass = new QComboBox(this);
    m_rangeIcon = WarningIcon(this);
    m_rangeNote = new QLabel(this);
    m_sameName = new QComboBox(this);
    m_fuzzy = new QPushButton(this);
    m_sameNameStats = new QPushButton(this);
    m_missingScore = new QComboBox(this);
    m_unusableIcon = WarningIcon(this);
    m_unusableNote = new QLabel(this);
    m_unusableNote->setWordWrap(true);
    m_roleList = new CCellListCtrl(this);
    m_classSizes = new QCheckBox(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    // With auto-default off, Enter presses no button; keyPressEvent swallows Enter as well, so
    // only a click on OK accepts.
    for (QPushButton* button : {m_fuzzy, m_sameNameStats, m_ok, m_cancel})
        button->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(ToQString(TranslateText(textstore::kClassesLabelKey)), this));
    range->addWidget(m_firstClass);
    range->addWidget(new QLabel(ToQString(TranslateText(textstore::kToLabelKey)), this));
    range->addWidget(m_lastClass);
    range->addWidget(m_rangeIcon);
    range->addWidget(m_rangeNote, 1);
    // Takes the room the note leaves when it is hidden, which the drop-downs would take otherwise.
    range->addStretch(0);
    layout->addLayout(range);
    auto* sameName = new QHBoxLayout;
    sameName->addWidget(new QLabel(ToQString(TranslateText(textstore::kSameNameLabelKey)), this));
    sameName->addWidget(m_sameName);
    sameName->addWidget(m_fuzzy);
    sameName->addWidget(m_sameNameStats);
    sameName->addStretch(1);
    layout->addLayout(sameName);
    auto* missing = new QHBoxLayout;
    missing->addWidget(new QLabel(ToQString(TranslateText(textstore::kMissingScoreLabelKey)), this));
    missing->addWidget(m_missingScore);
    missing->addStretch(1);
    layout->addLayout(missing);
    auto* note = new QHBoxLayout;
    note->addWidget(m_unusableIcon);
    note->addWidget(m_unusableNote, 1);
    layout->addLayout(note);
    layout->addWidget(m_roleList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_classSizes);
    bottom->addStretch(1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_ok);
    layout->addLayout(bottom);
    // The size is given in dialog units and turned into pixels for this window.
    resize(DialogUnitsToPixels(this, 454, 343));

    // OK and the two extra buttons run inside the out-of-memory guard; Cancel rejects directly.
    connect(m_ok, &QPushButton::clicked, this, OutOfMemoryGuarded(this, &CPlacementSettingsDlg::OnOkButton));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fuzzy, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementSettingsDlg::OnFuzzyPinyinBtn));
    connect(m_sameNameStats, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementSettingsDlg::OnSameNameStatsBtn));
    // Qt sends activated only for a choice the user makes, not for setCurrentIndex, so
    // OnInitDialog calls OnSameNameModeChanged itself after its own selection.
    connect(m_firstClass, &QComboBox::activated, this, &CPlacementSettingsDlg::OnClassRangeChanged);
    connect(m_lastClass, &QComboBox::activated, this, &CPlacementSettingsDlg::OnClassRangeChanged);
    connect(m_sameName, &QComboBox::activated, this, &CPlacementSettingsDlg::OnSameNameModeChanged);
    connect(m_roleList, &QTableWidget::cellClicked, this, &CPlacementSettingsDlg::OnRoleListClick);
    connect(m_roleList, &QTableWidget::cellDoubleClicked, this, &CPlacementSettingsDlg::OnRoleListDblClick);
}

CPlacementSettingsDlg::~CPlacementSettingsDlg() = default;

// OnInitDialog runs before the event loop; its m_initialised guard keeps a second exec from adding
// the combo items and rows twice.
int CPlacementSettingsDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CPlacementSettingsDlg::keyPressEvent(QKeyEvent* event) {
    // Enter does nothing: only the OK button accepts.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPlacementSettingsDlg::OnInitDialog() {
    if (m_initialised)
        return;
    m_initialised = true;
    const PlacementModel& model = m_model;
    setWindowTitle(ToQString(TranslateText(textstore::kSettingsCaptionKey)));
    m_ok->setText(ToQString(TranslateText(textstore::kOkKey)));
    m_fuzzy->setText(ToQString(TranslateText(textstore::kFuzzyButtonKey)));
    m_sameNameStats->setText(ToQString(TranslateText(textstore::kSameNameStatsKey)));

    const std::string boxCaption = TranslateText(textstore::kClassSizesBoxKey);
    m_classSizes->setText(ToQString(boxCaption));
    // The check box's config key is its own translated caption, so its state is saved under the
    // text the user sees.
    m_classSizes->setChecked(ConfigValue(boxCaption, textstore::kClassSizesBoxDefault, false) ==
                             textstore::kYes);
    m_cancel->setText(ToQString(TranslateText(textstore::kCancelKey)));
    m_unusableNote->setText(ToQString(TranslateText(textstore::kUnusableNoteKey)));

    // Summary line.
    auto t = [](const char* key) { return TranslateText(key); };
    // When every row read takes part, the summary leaves out the count of rows not taking part.
    // For example, 120 rows read and 115 students gives 5 for that count.
    if (model.m_nRowsRead == model.m_nStudentCount)
        m_strSummary = t(textstore::kSummaryRead) + IntToText(model.m_nRowsRead) +
                       t(textstore::kSummaryRows) + t(textstore::kSummaryBoys) +
                       IntToText(model.m_nMaleCount) + t(textstore::kSummaryGirls) +
                       IntToText(model.m_nFemaleCount) + t(textstore::kSummaryEnd);
    else
        m_strSummary = t(textstore::kSummaryRead) + IntToText(model.m_nRowsRead) +
                       t(textstore::kSummaryRows) + IntToText(model.m_nRowsRead - model.m_nStudentCount) +
                       t(textstore::kSummaryNoPart) + IntToText(model.m_nStudentCount) +
                       t(textstore::kSummaryTakingPart) + IntToText(model.m_nMaleCount) +
                       t(textstore::kSummaryGirls) + IntToText(model.m_nFemaleCount) +
                       t(textstore::kSummaryEnd);
    m_summary->setText(ToQString(m_strSummary));

    // Class-range note.
    if (model.m_nMaxClassNumber > 0) {
        const std::string noteText =
            t(textstore::kRangeNote1) + textstore::kRangeNotePlain1 + IntToText(model.m_nMinClassNumber) +
            textstore::kRangeNotePlain2 + t(textstore::kRangeNote2) + textstore::kRangeNotePlain3 +
            IntToText(model.m_nMaxClassNumber) + textstore::kRangeNotePlain4 + t(textstore::kRangeNote3);
        m_rangeNote->setText(ToQString(noteText));
        if (ConfigValue(TranslateText(textstore::kHideClassColumnsKey), textstore::kHideClassColumnsDefault,
                        false) == textstore::kYes) {
            m_rangeNote->hide();
            m_rangeIcon->hide();
        }
    } else {
        m_rangeNote->clear();
        m_rangeIcon->hide();
    }

    // First-class list.
    int first = TextToInt(
        ConfigValue(TranslateText(textstore::kFirstClassKey), textstore::kFirstClassDefault, false));
    // The first-class list offers 1 to 100 unless the smallest class number is between 1 and 99,
    // where it stops there. A saved value outside 1 to that number becomes 1; for example, a
    // minimum of 3 and a saved 5 give the items 1 to 3 with 1 chosen.
    int firstItems = 100;
    if (model.m_nMinClassNumber > 0 && model.m_nMinClassNumber < 100) {
        firstItems = model.m_nMinClassNumber;
        if (first <= 0 || first > model.m_nMinClassNumber)
            first = 1;
    }
    for (int k = 1; k <= firstItems; ++k)
        m_firstClass->addItem(QString::number(k));
    SelectOrFallback(m_firstClass, IntToText(first), textstore::kFirstClassFallbackSelect);

    // Last-class list.
    int last = TextToInt(
        ConfigValue(TranslateText(textstore::kLastClassKey), IntToText(model.m_nStudentCount / 50), false));
    // The saved last class defaults to the student count / 50 and is raised to at least 2. A known
    // largest class number above 1 starts the list there and raises a smaller saved value to it;
    // for example, a maximum of 12 and a saved 10 choose 12.
    if (last < 2)
        last = 2;
    int start = 1;
    if (model.m_nMaxClassNumber > 1) {
        start = model.m_nMaxClassNumber;
        if (last <= 0 || last < model.m_nMaxClassNumber)
            last = model.m_nMaxClassNumber;
    }
    // The start moves by -1, 0 or +1 depending on how the two text-store strings compare.
    const int order = std::string(textstore::kLastClassOffsetLeft).compare(textstore::kLastClassOffsetRight);
    start += order < 0 ? -1 : (order > 0 ? 1 : 0);
    for (int k = start; k <= 99; ++k)
        m_lastClass->addItem(QString::number(k));
    SelectOrFallback(m_lastClass, IntToText(last), textstore::kLastClassFallbackSelect);

    // Same-name choices.
    for (const char* key : kSameNameChoices)
        m_sameName->addItem(ToQString(TranslateText(key)));
    const int mode = TextToInt(
        ConfigValue(TranslateText(textstore::kSameNameModeKey), textstore::kSameNameModeDefault, false));
    // A saved mode outside 0 to 4 leaves the drop-down with no selection.
    m_sameName->setCurrentIndex(mode >= 0 && mode <= 4 ? mode : -1);
    OnSameNameModeChanged();

    // Missing-score choices.
    const std::string asZero = TranslateText(textstore::kMissingScoreAsZero);
    const std::string asMean = TranslateText(textstore::kMissingScoreAsMean);
    m_missingScore->addItem(ToQString(asZero));
    m_missingScore->addItem(ToQString(asMean));
    // Only a saved text equal to the translated mean text chooses the mean; anything else,
    // including a missing entry, means zero.
    m_missingScore->setCurrentIndex(
        ConfigValue(TranslateText(textstore::kMissingScoreModeKey), asZero, false) == asMean ? 1 : 0);

    BuildRoleList();
    // Runs after BuildRoleList and appends the average class size to the summary.
    UpdateSummaryText();
}

// The two drop-downs may be in either order, and classes is always at least 1. For example, 115
// students over classes 1 to 4 gives floor(28.75 + 0.5) = 29.
void CPlacementSettingsDlg::UpdateSummaryText() {
    int a = ComboInt(m_firstClass);
    int b = ComboInt(m_lastClass);
    if (b < a)
        std::swap(a, b);
    const int classes = b - a + 1;
    const int average =
        static_cast<int>(std::floor(static_cast<double>(m_model.m_nStudentCount) / classes + 0.5));
    m_summary->setText(ToQString(m_strSummary + TranslateText(textstore::kAverageLead) + IntToText(average) +
                                 TranslateText(textstore::kAverageEnd)));
}

void CPlacementSettingsDlg::OnSameNameModeChanged() {
    // The fuzzy sound rules mean nothing while same names are not considered at all.
    const std::string text = FromQString(m_sameName->currentText());
    m_fuzzy->setEnabled(text != TranslateText(textstore::kSameNameChoice0));
}

void CPlacementSettingsDlg::OnFuzzyPinyinBtn() {
    CFuzzyPinyinDlg dialog;
    dialog.exec();
}

// The index of the chosen text is put into the runtime store before the statistics dialog opens. A
// text matching no choice, such as no selection, opens nothing.
void CPlacementSettingsDlg::OnSameNameStatsBtn() {
    const std::string text = FromQString(m_sameName->currentText());
    for (int i = 0; i < 5; ++i) {
        if (text == TranslateText(kSameNameChoices[i])) {
            RuntimeValue(textstore::kSameNameKeyName, IntToText(i), true);
            ShowSameNameStatsDialog();
            return;
        }
    }
}

// ---- Role list ----

std::string CPlacementSettingsDlg::MakeColumnKey(const std::string& header) {
    // The key names a header in config entries: trimmed, with CR and LF each turned into "_" and
    // five text-store replacements made in this order. An empty key means the column's role is
    // neither read nor saved.
    std::string key = TrimWhiteSpace(header);
    key = ReplaceAllMultibyte(key, textstore::kKeyOld1, textstore::kKeyNew1);
    key = ReplaceAllMultibyte(key, textstore::kKeyOld2, textstore::kKeyNew2);
    key = ReplaceAllMultibyte(key, "\r", "_");
    key = ReplaceAllMultibyte(key, "\n", "_");
    key = ReplaceAllMultibyte(key, textstore::kKeyOld3, textstore::kKeyNew3);
    key = ReplaceAllMultibyte(key, textstore::kKeyOld4, textstore::kKeyNew4);
    key = ReplaceAllMultibyte(key, textstore::kKeyOld5, textstore::kKeyNew5);
    return key;
}

std::string CPlacementSettingsDlg::ColumnRoleKey(const std::string& columnKey) const {
    return TranslateText(textstore::kColumnRoleKeyPrefix) + columnKey;
}

// The fixed marker makes clicks ignore the row. CollectRoles gives such a row a role by its
// header.
void CPlacementSettingsDlg::SetFixedRow(int row) {
    m_roleList->SetCellBkColor(row, -1, kFixedRowColour, false);
    m_roleList->SetCellImage(row, 0, kImageFixedMark);
    m_roleList->SetCellText(row, kMarkerColumn, textstore::kFixedRowMarker);
}

// The row is painted white on white, so its texts other than column 0 stay but cannot be seen. The
// marker text is left as it was.
void CPlacementSettingsDlg::BlankRow(int row) {
    m_roleList->SetCellText(row, 0, std::string());
    m_roleList->SetCellBkColor(row, -1, kWhite, false);
    m_roleList->SetCellTextColor(row, -1, kWhite, false);
    m_roleList->SetCellImage(row, 0, kImageEmpty);
}

// The unusable marker lets clicks through only in the category column.
void CPlacementSettingsDlg::SetUnusableGrey(int row) {
    for (int c = 1; c <= 3; ++c)
        m_roleList->SetCellImage(row, c, kImageRadioOffGrey);
    m_roleList->SetCellImage(row, 4, kImageWarning);
    m_roleList->SetCellText(row, kMarkerColumn, textstore::kUnusableRowMarker);
    m_roleList->SetCellBkColor(row, -1, kGreyBackground, false);
    m_roleList->SetCellTextColor(row, -1, kGreyText, false);
}

// The hidden cell keeps firstNonNumeric, and the reason shows it plus 1; for example, a stored 4
// reads as 5. Column 4 is shown chosen and the category radio off, both on white.
void CPlacementSettingsDlg::SetUnusableLook(int row, int firstNonNumeric) {
    m_roleList->SetCellImage(row, 0, kImageGreySquare);
    m_roleList->SetCellText(row, kRowNumberColumn, IntToText(firstNonNumeric));
    m_roleList->SetCellText(row, 4,
                            TranslateText(textstore::kReasonLead) + IntToText(firstNonNumeric + 1) +
                                TranslateText(textstore::kReasonEnd));
    m_roleList->SetCellImage(row, 4, kImageRadioOn);
    m_roleList->SetCellImage(row, kCategoryColumn, kImageRadioOff);
    m_roleList->SetCellBkColor(row, 4, kWhite, false);
    m_roleList->SetCellBkColor(row, kCategoryColumn, kWhite, false);
    m_roleList->SetCellTextColor(row, 4, kBlack, false);
}

void CPlacementSettingsDlg::BuildRoleList() {
    const std::string nameHeader = TranslateText(textstore::kNameKey);
    const std::string sexHeader = TranslateText(textstore::kSexKey);
    const std::string classHeader = TranslateText(textstore::kLockedClassKey);
    const std::string totalHeader = TranslateText(textstore::kTotalScoreKey);
    const std::string avoidHeader = TranslateText(textstore::kAvoidClassesKey);
    const std::string noPartHeader = TranslateText(textstore::kNoPartKey);
    const bool hide = ConfigValue(TranslateText(textstore::kHideClassColumnsKey),
                                  textstore::kHideClassColumnsDefault, false) == textstore::kYes;

    // The role-list layout with a total column is chosen when any column headed with the total
    // text has no non-numeric row.
    bool numericTotal = false;
    for (int i = 0; i < m_headerNames.GetSize(); ++i)
        if (m_headerNames.GetAt(i) == totalHeader && m_nonNumericRows.GetAt(i) <= 0)
            numericTotal = true;
    m_roleList->SetSortable(false);
    // The images are there before the rows ask for them.
    m_roleList->SetImageList(kListImagesBitmap, kBitmapMask);
    m_roleList->SetColumnSpec(
        TranslateText(numericTotal ? textstore::kRoleLayoutWithTotal1 : textstore::kRoleLayoutWithoutTotal1) +
        textstore::kRoleLayoutHidden + TranslateText(textstore::kRoleLayoutCategory));

    bool anyUnusable = false;
    for (int i = 0; i < m_headerNames.GetSize(); ++i) {
        const std::string header = m_headerNames.GetAt(i);
        const int nonNumeric = m_nonNumericRows.GetAt(i);
        // Rows are appended in header order, so row i stands for m_headerNames[i]; CollectRoles
        // depends on this.
        const int row = m_roleList->InsertRow(m_roleList->GetItemCount(), header);
        m_roleList->SetCellImage(row, 0, kImageEmpty);
        // A name or sex header is fixed only at the model's own column. Another column with the
        // same header falls to the later branches.
        if ((header == nameHeader && i == m_model.m_nNameColumn) ||
            (header == sexHeader && i == m_model.m_nSexColumn)) {
            SetFixedRow(row);
        } else if (header == avoidHeader && i == m_model.m_nAvoidColumn) {
            SetFixedRow(row);
            if (hide)
                BlankRow(row);
        } else if (header == classHeader || header == totalHeader) {
            if (nonNumeric > 0) {
                // A hidden locked-class column is blanked between the grey and the look that tells why, so
                // the reason and the two choices still show, and the row keeps its unusable marker.
                anyUnusable = true;
                SetUnusableGrey(row);
                if (hide && header == classHeader)
                    BlankRow(row);
                SetUnusableLook(row, nonNumeric);
            } else {
                SetFixedRow(row);
                if (hide && header == classHeader)
                    BlankRow(row);
            }
        } else if (header == noPartHeader) {
            SetFixedRow(row);
        } else if (nonNumeric > 0) {
            anyUnusable = true;
            SetUnusableGrey(row);
            SetUnusableLook(row, nonNumeric);
            const std::string key = MakeColumnKey(header);
            // A non-numeric column can take only role 4 or 9. For the two category headers the
            // fallback comes from the category setting, so a saved or default 9 turns the row to
            // category.
            std::string fallback = "4";
            if (key == TranslateText(textstore::kCategoryHeader1) ||
                key == TranslateText(textstore::kCategoryHeader2))
                fallback = IntToText(TextToInt(ConfigValue(TranslateText(textstore::kCategoryKeyPrefix) + key,
                                                           textstore::kCategoryDefault, false)));
            if (!key.empty() && TextToInt(ConfigValue(ColumnRoleKey(key), fallback, false)) == 9) {
                m_roleList->SetCellImage(row, 4, kImageRadioOff);
                m_roleList->SetCellImage(row, kCategoryColumn, kImageRadioOn);
                m_roleList->SetCellText(row, kMarkerColumn, "9");
            }
        } else {
            const std::string key = MakeColumnKey(header);
            // The saved role decides the radio shown. A 2 becomes 1 when a total column exists,
            // and any value other than 1, 2, 3, 4 or 9 becomes 1; for example, a saved 7 shows as
            // 1.
            int choice = 4;
            if (!key.empty()) {
                const bool score = key == TranslateText(textstore::kScoreHeader1) ||
                                   key == TranslateText(textstore::kScoreHeader2) ||
                                   key == TranslateText(textstore::kScoreHeader3);
                choice = TextToInt(ConfigValue(
                    ColumnRoleKey(key),
                    score ? textstore::kColumnRoleDefaultScore : textstore::kColumnRoleDefaultOther, false));
            }
            if (choice == 2 && HasTotalColumn())
                choice = 1;
            if (choice != 1 && choice != 2 && choice != 3 && choice != 4 && choice != 9)
                choice = 1;
            m_roleList->SetCellImage(row, kCategoryColumn, kImageRadioOff);
            // With a total column, the total-only cell is greyed and labelled, and clicks on it
            // are refused in OnRoleListClick.
            if (HasTotalColumn()) {
                m_roleList->SetCellImage(row, 2, kImageRadioOffGrey);
                m_roleList->SetCellBkColor(row, 2, kGreyBackground, false);
                m_roleList->SetCellTextColor(row, 2, kGreyText, false);
                m_roleList->SetCellText(row, 2, TranslateText(textstore::kGreyedTotalOnly));
            } else {
                m_roleList->SetCellImage(row, 2, choice == 2 ? kImageRadioOn : kImageRadioOff);
            }
            for (int column : {1, 3, 4})
                m_roleList->SetCellImage(row, column, choice == column ? kImageRadioOn : kImageRadioOff);
            m_roleList->SetCellImage(row, kCategoryColumn, choice == 9 ? kImageRadioOn : kImageRadioOff);
            // The marker holds the role CollectRoles reads, so it must agree with the radio shown
            // on.
            m_roleList->SetCellText(row, kMarkerColumn, IntToText(choice));
        }
    }
    m_roleList->SetImageList(kListImagesBitmap, kBitmapMask);
    m_roleList->SetGridLines(true);
    // A visible column is at least as wide as its cells, so no text is cut short.
    m_roleList->FitColumnsToTexts();
    // The unusable note and its icon stay only when at least one row is unusable.
    if (!anyUnusable) {
        m_unusableNote->hide();
        m_unusableIcon->hide();
    }
}

// Clears the selected and focused states, so a click leaves no highlighted row.
void CPlacementSettingsDlg::DeselectRow(int row) {
    m_roleList->SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// Only the chosen cell is on. Column 2 stays grey while a total column exists unless it is the
// choice, and an unusable row has columns 1 to 3 greyed again.
void CPlacementSettingsDlg::SetRadios(int row, int chosenColumn, bool unusable) {
    for (int column : {1, 3, 4, kCategoryColumn})
        m_roleList->SetCellImage(row, column, column == chosenColumn ? kImageRadioOn : kImageRadioOff);
    if (chosenColumn == 2)
        m_roleList->SetCellImage(row, 2, kImageRadioOn);
    else
        m_roleList->SetCellImage(row, 2, HasTotalColumn() ? kImageRadioOffGrey : kImageRadioOff);
    if (unusable)
        for (int column = 1; column <= 3; ++column)
            m_roleList->SetCellImage(row, column, kImageRadioOffGrey);
}

// Only the radio columns react. Fixed rows never change, and a row still carrying the unusable
// marker changes only in the category column. Once its marker is "9", column 4 can switch it back,
// while the row-number test keeps columns 1 to 3 closed.
void CPlacementSettingsDlg::OnRoleListClick(int row, int column) {
    if (row < 0 || !(column == 1 || column == 2 || column == 3 || column == 4 || column == kCategoryColumn))
        return;
    const std::string marker = m_roleList->GetItemText(row, kMarkerColumn);
    if ((marker == textstore::kUnusableRowMarker && column != kCategoryColumn) ||
        marker == textstore::kFixedRowMarker)
        return;
    const bool unusable = !m_roleList->GetItemText(row, kRowNumberColumn).empty();
    if (unusable && column >= 1 && column <= 3) {
        DeselectRow(row);
        return;
    }
    if (column == 2 && HasTotalColumn()) {
        platform::PlatformMessageBox(TranslateText(textstore::kTotalExistsKey), std::string(),
                                     platform::MB_OK, this);
        DeselectRow(row);
        return;
    }
    DeselectRow(row);
    // The marker is updated before the radios, with "9" for the category column and the column
    // number otherwise.
    m_roleList->SetCellText(row, kMarkerColumn, column == kCategoryColumn ? "9" : IntToText(column));
    SetRadios(row, column, unusable);
    DeselectRow(row);
}

// A double click on the first cell of an unusable row selects and shows result-list row k - 1 and
// gives that list the focus; for example, a stored 4 selects row 3.
void CPlacementSettingsDlg::OnRoleListDblClick(int row, int column) {
    if (row < 0 || column != 0 || m_roleList->GetItemText(row, kRowNumberColumn).empty())
        return;
    const int k = TextToInt(m_roleList->GetItemText(row, kRowNumberColumn));
    CResultTable& list = GetResultList();
    list.SetItemState(k - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(k - 1);
    list.SetFocus();
    DeselectRow(row);
}

void CPlacementSettingsDlg::CollectRoles() {
    struct FixedRole {
        const char* header;
        int role;
    };
    const FixedRole fixedRoles[] = {{textstore::kNameKey, 4},
                                    {textstore::kSexKey, 5},
                                    {textstore::kLockedClassKey, 6},
                                    {textstore::kTotalScoreKey, 7},
                                    {textstore::kAvoidClassesKey, 8}};
    // Both lists are rebuilt in step, so entry i of m_chosenColumns pairs with entry i of
    // m_chosenRoles.
    m_chosenColumns.RemoveAll();
    m_chosenRoles.RemoveAll();
    for (int i = 0; i < m_roleList->GetItemCount(); ++i) {
        const std::string key = MakeColumnKey(m_headerNames.GetAt(i));
        if (m_roleList->GetItemText(i, 0) == TranslateText(textstore::kSkipItemText))
            continue;
        const std::string marker = m_roleList->GetItemText(i, kMarkerColumn);
        // A fixed row gets a role only when its key equals a translated fixed header; otherwise it
        // adds nothing.
        if (marker == textstore::kFixedRowMarker) {
            for (const FixedRole& fixed : fixedRoles) {
                if (key == TranslateText(fixed.header)) {
                    m_chosenColumns.Add(i);
                    m_chosenRoles.Add(fixed.role);
                    break;
                }
            }
        } else if (marker == "1" || marker == "2" || marker == "3" || marker == "9") {
            m_chosenColumns.Add(i);
            m_chosenRoles.Add(TextToInt(marker));
            if (!key.empty())
                ConfigValue(ColumnRoleKey(key), marker, true);
        } else if (marker == "4") {
            if (!key.empty())
                ConfigValue(ColumnRoleKey(key), "4", true);
        }
    }
}

// ---- OK ----

void CPlacementSettingsDlg::OnOkButton() {
    // A non-zero result keeps the dialog open with the focus on the field that needs changing.
    if (ValidateAndSave() != 0)
        return;
    m_bAccepted = 1;
    done(Accepted);
}

// Returns -2 for a missing class, -3 when the last class is not after the first, -4 when there are
// fewer students than classes, and 0 once everything is saved. Equal classes are refused, so for
// example 3 to 3 gives -3.
int CPlacementSettingsDlg::ValidateAndSave() {
    auto refuse = [this](const std::string& text, QWidget* focus, int code) {
        platform::PlatformMessageBox(text, std::string(), platform::MB_OK, this);
        focus->setFocus();
        return code;
    };
    const int first = ComboInt(m_firstClass);
    if (first <= 0)
        return refuse(TranslateText(textstore::kChooseFirstClassKey), m_firstClass, -2);
    const int last = ComboInt(m_lastClass);
    if (last <= 0)
        return refuse(TranslateText(textstore::kChooseLastClassKey), m_lastClass, -2);
    if (last <= first)
        return refuse(TranslateText(textstore::kLastAfterFirstKey), m_lastClass, -3);
    const int classes = last - first + 1;
    // Two messages are shown, the first with the student and class counts; for example, 20
    // students for classes 1 to 25 gives 25 classes.
    if (m_model.m_nStudentCount < classes) {
        platform::PlatformMessageBox(
            TranslateText(textstore::kRiddle1Key) + IntToText(m_model.m_nStudentCount) +
                TranslateText(textstore::kRiddle2Key) + IntToText(classes) + textstore::kRiddleSeparator1 +
                TranslateText(textstore::kRiddle3Key) + textstore::kRiddleSeparator2 +
                TranslateText(textstore::kRiddle4Key),
            std::string(), platform::MB_OK, this);
        return refuse(TranslateText(textstore::kTooFewStudentsKey), m_lastClass, -4);
    }

    ConfigValue(TranslateText(textstore::kFirstClassKey), IntToText(first), true);
    ConfigValue(TranslateText(textstore::kLastClassKey), IntToText(last), true);

    const std::string asZero = TranslateText(textstore::kMissingScoreAsZero);
    const std::string asMean = TranslateText(textstore::kMissingScoreAsMean);
    ConfigValue(TranslateText(textstore::kMissingScoreModeKey),
                FromQString(m_missingScore->currentText()) == asMean ? asMean : asZero, true);

    const std::string sameNameText = FromQString(m_sameName->currentText());
    // Only the positions 0, 1, 3 and 4 are matched. The text of choice 2, or no match at all,
    // saves 2.
    int sameNameMode = 2;
    for (int position : {0, 1, 3, 4}) {
        if (sameNameText == TranslateText(kSameNameChoices[position])) {
            sameNameMode = position;
            break;
        }
    }
    ConfigValue(TranslateText(textstore::kSameNameModeKey), IntToText(sameNameMode), true);

    CollectRoles();

    // The model's range is read back from the values just saved.
    m_model.m_nFirstClass = TextToInt(ConfigValue(TranslateText(textstore::kFirstClassKey), "", false));
    m_model.m_nLastClass = TextToInt(ConfigValue(TranslateText(textstore::kLastClassKey), "", false));
    if (m_model.m_nFirstClass > m_model.m_nLastClass)
        std::swap(m_model.m_nFirstClass, m_model.m_nLastClass);
    // Cleared so the new range starts the swap search afresh.
    m_model.m_bSingleSwapsExhausted = false;

    // The class-size list is emptied first. The class-size dialog may fill it, with this dialog
    // hidden while it runs; if it is still empty, the default list is stored, so every accepted OK
    // leaves a list.
    RuntimeValue(textstore::kClassSizeListName, "", true);
    const std::string boxKey = TranslateText(textstore::kClassSizesBoxKey);
    if (m_classSizes->isChecked()) {
        ConfigValue(boxKey, textstore::kYes, true);
        hide();
        RunClassSizeDialog(m_model.m_nFirstClass, m_model.m_nLastClass, m_model.m_nStudentCount);
    } else {
        ConfigValue(boxKey, textstore::kNo, true);
    }
    if (RuntimeValue(textstore::kClassSizeListName, "", false).empty())
        ClassSizePlan::StoreDefaultList(m_model.m_nFirstClass, m_model.m_nLastClass, m_model.m_nStudentCount);
    return 0;
}

bool CPlacementSettingsDlg::HasTotalColumn() const {
    // A total column exists when the model's index for it is 0 or more.
    return m_model.m_nTotalColumn >= 0;
}
