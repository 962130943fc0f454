#include "exchange/dialogs/reading_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/model/result_list.h"
#include "shell/virtual_report_list.h"

using platform::ToQString;

namespace {

QString T(const char* key) {
    return ToQString(TranslateText(key));
}

// A report list of one left-aligned column with its title and width (pixels), one row per text.
QTreeWidget* MakeList(QWidget* parent, const char* titleKey, int width, const CTextList& texts) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({T(titleKey)});
    list->header()->setSectionsMovable(true);
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(0, width);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& text : texts)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{ToQString(text)}));
    return list;
}

} // namespace

CSheetChoiceDlg::CSheetChoiceDlg(const CTextList& names, QWidget* parent) : QDialog(parent) {
    platform::SetUpDialogWindow(this);
    using namespace textstore;
    setWindowTitle(T(kSheetChoiceCaptionKey));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(T(kSheetChoicePromptKey), this));
    m_list = MakeList(this, kSheetListTitleKey, 280, names);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(T(kCancelKey), QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSheetChoiceDlg::OnDblclkSheetList);
    resize(420, 320);
}

void CSheetChoiceDlg::OnDblclkSheetList(QTreeWidgetItem* item) {
    const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
    if (row < 0)
        return;
    m_selectedRow = row;
    accept();
}

void CSheetChoiceDlg::keyPressEvent(QKeyEvent* event) {
    // Enter chooses nothing: only a double click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

CSkippedRowsDlg::CSkippedRowsDlg(const CSkippedRows& rows, QWidget* parent) : QDialog(parent), m_rows(rows) {
    platform::SetUpDialogWindow(this);
    using namespace textstore;
    setWindowTitle(T(kSkippedCaptionKey));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setPixmap(LoadMaskedBitmap(132));
    prompt->addWidget(m_picture);
    prompt->addWidget(new QLabel(T(kSkippedPromptKey), this), 1);
    layout->addLayout(prompt);
    // The report texts are made only for the rows in view.
    m_list = new CVirtualReportList(this);
    m_list->SetColumn(T(kSkippedListTitleKey), 520);
    m_list->SetRows(m_rows.GetSize(), [this](int row) { return ToQString(m_rows.TextAt(row)); });
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(T(kGotItKey), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_list, &CVirtualReportList::rowDoubleClicked, this, &CSkippedRowsDlg::OnDblclkRowList);
    resize(760, 560);
}

void CSkippedRowsDlg::OnDblclkRowList(int row) {
    if (row < 0)
        return;
    const int listRow = m_rows.RowAt(row) - 2;
    CResultTable& list = GetResultList();
    list.SetItemState(listRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(listRow);
    list.SetFocus();
}

CReadProgressDlg::CReadProgressDlg(int total, bool textList, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_total(total), m_bTextList(textList) {
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(T(textstore::kProgressStartKey), this);
    layout->addWidget(m_text);
    setModal(false);
    resize(420, 44);
}

void CReadProgressDlg::OnRowProgress(int row) {
    using namespace textstore;
    // Repainting every row would cost more than reading it: the text follows about 20 times a second.
    if (m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < 50 && row != m_total)
        return;
    m_sinceUpdate.restart();
    m_text->setText(T(m_bTextList ? kTextProgressPart1Key : kProgressPart1Key) + QString::number(m_total) +
                    T(kProgressPart2Key) + QString::number(row) + T(kRowSuffixKey));
    // Paint events and timers run; user input waits until the read is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString CReadProgressDlg::Text() const {
    return m_text->text();
}

void CReadProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Esc closes the box: only the end of the read does.
    event->accept();
}

CMustIncludeTipDlg::CMustIncludeTipDlg(QWidget* parent)
    : CTipDlg(textstore::kTipCaptionKey,
              {textstore::kMustIncludeTextKey, textstore::kListLayoutTextKey,
               textstore::kRequiredColumnsTextKey, textstore::kOptionalColumnsTextKey,
               textstore::kTotalColumnUseKey, textstore::kLockedColumnUseKey, textstore::kAvoidColumnUseKey,
               textstore::kNoPartColumnUseKey},
              parent) {
    // The example list, in the language of the headers the reader looks for: bitmap 141 holds the
    // Traditional headers, 140 the Simplified ones. It follows the text that introduces it.
    m_picture = new QLabel(this);
    m_picture->setPixmap(LoadMaskedBitmap(GetLanguageMode() == kLanguageTraditional ? 141 : 140));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(kPictureAfterStatic, m_picture);
}

void CMustIncludeTipDlg::accept() {
    if (m_never->isChecked())
        ConfigValue(textstore::kConfigNeverTipsMustInclude, textstore::kNeverTipsMustIncludeValue, true);
    QDialog::accept();
}

CExcelMissingDlg::CExcelMissingDlg(QWidget* parent)
    : CTipDlg(textstore::kTipCaptionKey, {textstore::kNoSpreadsheetTextKey, textstore::kCsvInsteadTextKey},
              parent) {}

void CExcelMissingDlg::accept() {
    if (m_never->isChecked())
        ConfigValue(textstore::kConfigNeverTellMeMustInstallExcel, textstore::kYes, true);
    QDialog::accept();
}
