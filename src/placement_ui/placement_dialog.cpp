#include "placement_ui/placement_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

#include "exchange/save_result_as.h"
#include "foundation/config_store.h"
#include "foundation/number_text.h"
#include "foundation/out_of_memory.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement/run_controller.h"
#include "placement_ui/colour_settings_dialog.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "placement_ui/statistics_export.h"
#include "placement_ui/weights_dialog.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/cell_list_ctrl.h"
#include "shell/dialog_units.h"
#include "shell/label_progress_ctrl.h"

using platform::ToQString;

namespace {

constexpr COLORREF kRedBar = 0x0000FF;
constexpr COLORREF kBlueBar = 0x6B2408;

QPushButton* MakeButton(QWidget* parent, const char* key) {
    auto* button = new QPushButton(ToQString(TranslateText(key)), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The width of a bottom-row control: 80 pixels, or what it needs to show its text; a button's text keeps
// the style's button margin and frame on either side.
int FittingWidth(const QWidget& control) {
    int width = std::max(80, control.sizeHint().width());
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QStyle* style = button->style();
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        width = std::max(width, button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin);
    }
    return width;
}

} // namespace

CPlacementDlg::CPlacementDlg(QWidget* parent, PlacementModel* model)
    : QDialog(parent), m_model(model ? *model : thePlacementModel) {
    m_bShowObjective = ConfigValue(textstore::kShowObjectiveKey, "", false) == textstore::kYes;
    ReadColours();

    setWindowTitle(ToQString(TranslateText(textstore::kProgramTitleKey)));
    setWindowIcon(ProgramIcon());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    m_listHidden = new CCellListCtrl(this);
    m_listSegments = new CCellListCtrl(this);
    m_listStatistics = new CCellListCtrl(this);
    m_progressBar = new CLabelProgressCtrl(this);
    m_start = MakeButton(this, textstore::kStartKey);
    m_stop = MakeButton(this, textstore::kStopKey);
    m_quickMode = new QCheckBox(ToQString(TranslateText(textstore::kQuickModeTextKey)), this);
    m_exportResult = MakeButton(this, textstore::kExportResultKey);
    m_copyResult = MakeButton(this, textstore::kCopyResultKey);
    m_weights = MakeButton(this, textstore::kWeightsKey);
    m_sameName = MakeButton(this, textstore::kSameNameStatsKey);
    m_exportStats = MakeButton(this, textstore::kExportStatsKey);
    m_colourSettings = MakeButton(this, textstore::kColourSettingsKey);
    m_exit = MakeButton(this, textstore::kExitKey);
    m_exportNotice = new QLabel(ToQString(TranslateText(textstore::kExportNoticeKey)), this);
    m_exportNotice->setAlignment(Qt::AlignCenter);
    m_hiddenCombo = new QComboBox(this);
    m_copyResult->hide();
    m_exportNotice->hide();
    m_hiddenCombo->hide();
    m_listHidden->hide();
    m_listSegments->hide();

    // Commands that build or write much run under the out-of-memory guard: running out of memory ends the
    // command with the message, and the window stays as it was.
    connect(m_start, &QPushButton::clicked, this, OutOfMemoryGuarded(this, &CPlacementDlg::OnStart));
    connect(m_stop, &QPushButton::clicked, this, &CPlacementDlg::OnStop);
    connect(m_quickMode, &QCheckBox::clicked, this, &CPlacementDlg::OnQuickModeCheck);
    connect(m_exportResult, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementDlg::OnExportResultBtn));
    connect(m_copyResult, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementDlg::OnCopyResultBtn));
    connect(m_weights, &QPushButton::clicked, this, OutOfMemoryGuarded(this, &CPlacementDlg::OnWeightsBtn));
    connect(m_sameName, &QPushButton::clicked, this, OutOfMemoryGuarded(this, &CPlacementDlg::OnSameNameBtn));
    connect(m_exportStats, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementDlg::ExportStatistics));
    connect(m_colourSettings, &QPushButton::clicked, this,
            OutOfMemoryGuarded(this, &CPlacementDlg::OnColorsBtn));
    connect(m_exit, &QPushButton::clicked, this, &CPlacementDlg::reject);

    // Steps report through calls run on this window's thread: the call is queued in the window's own
    // hand-over queue and Qt's event queue wakes the window up to run it; a wake-up that arrives after the
    // window has gone is dropped by Qt.
    m_controller =
        std::make_unique<PlacementRunController>(m_model, *this, [this](PlacementRunController::Task task) {
            m_posted.Push(std::move(task));
            QMetaObject::invokeMethod(this, "RunPostedTasks", Qt::QueuedConnection);
        });
    m_controller->SetShowObjective(m_bShowObjective);

    // Quick mode: its own remembered choice per student and class count.
    const bool large = m_model.m_nStudentCount > TextToInt(textstore::kLargeListStudents) ||
                       m_model.ClassCount() > TextToInt(textstore::kLargeListClasses);
    const std::string quick = ConfigValue(
        QuickModeKey(), large ? textstore::kQuickModeLargeDefault : textstore::kQuickModeSmallDefault, false);
    m_quickMode->setChecked(quick == textstore::kYes);

    m_listStatistics->SetSortable(false);
    for (CCellListCtrl* list : {m_listHidden, m_listSegments, m_listStatistics})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES);
    m_firstSegmentRow = BuildStatisticsTable(*m_listStatistics, m_model, m_colours.summary);
    std::string segmentSpec;
    for (int j = 0; j < m_model.m_nSegmentCount; ++j)
        segmentSpec += IntToText(m_model.m_segmentThresholds.GetAt(j)) + ",50,2;";
    m_listSegments->SetColumnSpec(segmentSpec);
    for (int c = 0; c < m_model.ClassCount() + 2; ++c)
        m_listSegments->InsertRow(c, std::string());
    FillBalanceTable();

    setMinimumSize(MinimumSizeForTheBottomRow());
    resize(DialogUnitsToPixels(this, 528, 343));
    LayoutControls();
    SetRunningState(false);
    const bool result = m_model.m_nHasResult > 0;
    m_copyResult->setEnabled(result);
    m_exportResult->setEnabled(result);
    m_progressBar->hide();
    m_progressBar->SetRange(0, 9);

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CPlacementDlg::OnTimer);
    timer->start(1000);
}

CPlacementDlg::~CPlacementDlg() {
    // Waits for a step that is still running (only possible when the window is destroyed by force).
    m_controller.reset();
}

void CPlacementDlg::ReadColours() {
    const StatisticsColours defaults;
    m_colours.minCell = static_cast<COLORREF>(
        TextToInt(ConfigValue(textstore::kMinCellColourKey, UIntToText(defaults.minCell), false)));
    m_colours.maxCell = static_cast<COLORREF>(
        TextToInt(ConfigValue(textstore::kMaxCellColourKey, UIntToText(defaults.maxCell), false)));
    m_colours.summary = static_cast<COLORREF>(
        TextToInt(ConfigValue(textstore::kSummaryColourKey, UIntToText(defaults.summary), false)));
}

std::string CPlacementDlg::QuickModeKey() const {
    return TranslateText(textstore::kQuickModeTextKey) + textstore::kQuickModeKeySeparator1 +
           IntToText(m_model.m_nStudentCount) + textstore::kQuickModeKeySeparator2 +
           IntToText(m_model.ClassCount());
}

bool CPlacementDlg::IsChainAlive() const {
    return m_controller && m_controller->IsChainAlive();
}

QPushButton* CPlacementDlg::Button(int id) const {
    switch (id) {
    case 1025:
        return m_start;
    case 1004:
        return m_stop;
    case 1044:
        return m_exportResult;
    case 1013:
        return m_copyResult;
    case 1045:
        return m_weights;
    case 1056:
        return m_sameName;
    case 1057:
        return m_exportStats;
    case 1064:
        return m_colourSettings;
    case 2:
        return m_exit;
    default:
        return nullptr;
    }
}

void CPlacementDlg::LayoutControls() {
    if (!m_listHidden)
        return;
    const int w = width();
    const int h = height();
    m_listStatistics->setGeometry(0, 0, w, h - 40);
    m_listStatistics->show();
    m_listHidden->hide();
    m_listSegments->hide();
    const int y = h - 30;
    m_hiddenCombo->setGeometry(5, y, 107, 20);
    m_hiddenCombo->hide();
    // Buttons 80 pixels wide, or wider where a text needs it, 5 pixels apart: from the left edge and, Exit
    // first, from the right edge. Stop shares its place with the quick-mode box, the progress bar that of
    // Start and Exit.
    int x = 5;
    for (QPushButton* button : {m_exportResult, m_weights, m_sameName, m_exportStats, m_colourSettings}) {
        const int width = FittingWidth(*button);
        button->setGeometry(x, y, width, 21);
        x += width + 5;
    }
    m_copyResult->setGeometry(5, y, FittingWidth(*m_copyResult), 21);
    int right = w - 5;
    const auto placeLeftOf = [&](std::initializer_list<QWidget*> controls) {
        int width = 0;
        for (QWidget* control : controls)
            width = std::max(width, FittingWidth(*control));
        right -= width;
        for (QWidget* control : controls)
            control->setGeometry(right, y, width, 21);
        right -= 5;
    };
    placeLeftOf({m_exit});
    placeLeftOf({m_start});
    placeLeftOf({m_stop, m_quickMode});
    m_progressBar->setGeometry(m_start->x(), y, w - 5 - m_start->x(), 21);
    m_exportNotice->setGeometry(5, y, w - 5, 30);
    update();
}

QSize CPlacementDlg::MinimumSizeForTheBottomRow() const {
    // The bottom row as LayoutControls places it: the buttons at the left, then Stop or the quick-mode box,
    // Start and Exit, each 5 pixels from the next, above it the table with room for a few rows.
    int width = 5;
    for (QPushButton* button : {m_exportResult, m_weights, m_sameName, m_exportStats, m_colourSettings})
        width += FittingWidth(*button) + 5;
    width += std::max(FittingWidth(*m_stop), FittingWidth(*m_quickMode)) + 5;
    width += FittingWidth(*m_start) + 5 + FittingWidth(*m_exit) + 5;
    return QSize(width, 40 + m_listStatistics->minimumSizeHint().height());
}

void CPlacementDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls();
}

void CPlacementDlg::SetRunningState(bool running) {
    for (QWidget* idle : std::initializer_list<QWidget*>{m_start, m_quickMode, m_exit}) {
        idle->setEnabled(!running);
        idle->setVisible(!running);
    }
    m_stop->setEnabled(running);
    m_stop->setVisible(running);
    for (QWidget* control : std::initializer_list<QWidget*>{m_copyResult, m_exportResult, m_sameName,
                                                            m_exportStats, m_colourSettings, m_weights})
        control->setEnabled(!running);
    m_progressBar->setVisible(running);
    repaint();
    m_bRunning = running;
}

void CPlacementDlg::SetProgressText(const std::string& text) {
    m_progressBar->SetWindowText(text);
    const std::string red = TranslateText(textstore::kDeepStepText);
    const bool isRed = text.size() >= 10 && red.size() >= 10 && text.compare(0, 10, red, 0, 10) == 0;
    m_progressBar->SetBarColor(isRed ? kRedBar : kBlueBar);
}

void CPlacementDlg::SetCaption(const std::string& text) {
    setWindowTitle(ToQString(text));
}

void CPlacementDlg::RefreshTable() {
    m_listStatistics->setUpdatesEnabled(false);
    FillBalanceTable();
    m_listStatistics->setUpdatesEnabled(true);
}

void CPlacementDlg::FillBalanceTable() {
    ::FillBalanceTable(*m_listStatistics, m_model, m_colours, m_firstSegmentRow);
}

void CPlacementDlg::RunWithRedrawOff() {
    m_listStatistics->setUpdatesEnabled(false);
    FillBalanceTable();
    m_listStatistics->setUpdatesEnabled(true);
    repaint();
}

void CPlacementDlg::OnStart() {
    if (IsChainAlive())
        return;
    m_controller->StartPlacement(m_quickMode->isChecked());
}

void CPlacementDlg::OnStop() {
    m_controller->RequestStop();
}

void CPlacementDlg::OnTimer() {
    const int pos = m_controller->OnTimerTick();
    if (pos >= 0)
        m_progressBar->SetPos(pos);
}

void CPlacementDlg::OnQuickModeCheck() {
    ConfigValue(QuickModeKey(), m_quickMode->isChecked() ? textstore::kYes : textstore::kNo, true);
    const std::string text = TranslateText(textstore::kQuickModeText1Key) + "\r\n\r\n" +
                             TranslateText(textstore::kQuickModeText2Key) + "\r\n\r\n" +
                             TranslateText(textstore::kQuickModeText3Key);
    platform::PlatformMessageBox(text, TranslateText(textstore::kQuickModeCaptionKey), platform::MB_OK, this);
}

void CPlacementDlg::OnExportResultBtn() {
    setEnabled(false);
    QWidget* controls[] = {m_hiddenCombo, m_exportResult, m_weights, m_sameName,  m_exportStats,
                           m_exit,        m_stop,         m_start,   m_quickMode, m_colourSettings};
    bool visible[std::size(controls)];
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        visible[i] = controls[i]->isVisible();
        controls[i]->hide();
    }
    m_exportNotice->show();
    m_exportNotice->raise();
    repaint();
    SaveResultAs(this);
    setEnabled(true);
    m_exportNotice->hide();
    for (std::size_t i = 0; i < std::size(controls); ++i)
        if (visible[i])
            controls[i]->show();
}

void CPlacementDlg::OnCopyResultBtn() {
    ExportResult(this, std::string());
}

void CPlacementDlg::OnWeightsBtn() {
    RunBalanceWeightsDialog(m_model);
    RunWithRedrawOff();
}

void CPlacementDlg::OnColorsBtn() {
    CColorSettingsDlg dialog;
    dialog.exec();
    ReadColours();
    RunWithRedrawOff();
}

void CPlacementDlg::OnSameNameBtn() {
    CSameNameStatsDlg dialog(nullptr, &m_model);
    dialog.m_nMode = 1;
    dialog.exec();
}

void CPlacementDlg::ExportStatistics() {
    ExportStatisticsTable(this, *m_listStatistics);
}

void CPlacementDlg::RunPostedTasks() {
    // One call at a time: a call that runs a modal loop lets the next calls run in their order inside it.
    m_posted.RunPending();
}

void CPlacementDlg::reject() {
    // Esc, Exit and the close box leave the window only while no chain of steps is alive.
    if (m_bRunning || IsChainAlive())
        return;
    QDialog::reject();
}

void CPlacementDlg::closeEvent(QCloseEvent* event) {
    if (m_bRunning || IsChainAlive()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPlacementDlg::keyPressEvent(QKeyEvent* event) {
    // Enter never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
