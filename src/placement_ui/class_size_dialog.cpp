#include "placement_ui/class_size_dialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/number_text.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/class_size_plan.h"
#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/text_lines.h"
#include "shell/cell_list_ctrl.h"

using platform::FromQString;
using platform::ToQString;

namespace {

QPushButton* Button(QWidget* parent, const char* key) {
    auto* button = new QPushButton(ToQString(TranslateText(key)), parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CClassSizeDlg::CClassSizeDlg(QWidget* parent) : QDialog(parent) {
    platform::SetUpDialogWindow(this);
    setWindowTitle(ToQString(TranslateText(textstore::kClassSizesBoxKey)));
    auto* grid = new QGridLayout(this);
    const QList<QLabel*> explanation{
        new QLabel(ToQString(textstore::kClassSizeExplanation1 +
                             TranslateText(textstore::kClassSizeExplanation2Key)),
                   this),
        new QLabel(ToQString(TranslateText(textstore::kClassSizeExplanation3Key)), this)};
    platform::BreakLabelLines(explanation);
    grid->addWidget(explanation[0], 0, 0, 1, 2);
    grid->addWidget(explanation[1], 1, 0, 1, 2);
    m_list = new CCellListCtrl(this);
    m_list->SetGridLines(true);
    m_list->InsertColumn(0, TranslateText(textstore::kClassColumnKey), LVCFMT_LEFT, 64);
    m_list->InsertColumn(1, TranslateText(textstore::kCountColumnKey), LVCFMT_RIGHT, 64);
    // The list is as wide as its columns; the last one takes up what a missing scroll bar leaves.
    m_list->FitColumnsToTexts();
    m_list->setFixedWidth(m_list->WidthForColumns());
    m_list->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(m_list, 2, 0, 5, 1);
    QPushButton* modify = Button(this, textstore::kModifyKey);
    QPushButton* reset = Button(this, textstore::kResetWeightsKey);
    QPushButton* cancel = Button(this, textstore::kCancelKey);
    QPushButton* ok = Button(this, textstore::kOkKey);
    ok->setDefault(true);
    connect(modify, &QPushButton::clicked, this, &CClassSizeDlg::OnModify);
    connect(reset, &QPushButton::clicked, this, &CClassSizeDlg::OnReset);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(modify, 2, 1);
    grid->addWidget(reset, 3, 1);
    grid->addWidget(cancel, 5, 1);
    grid->addWidget(ok, 6, 1);
    // The explanation stays at the top with the list right below it: the room to spare goes to the list,
    // between Reset and Cancel.
    grid->setRowStretch(4, 1);
    resize(sizeHint().width(), 420);
}

int CClassSizeDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CClassSizeDlg::OnInitDialog() {
    m_list->DeleteRows(CCellListCtrl::kRowAll);
    for (int k = m_nFirst; k <= m_nLast; ++k)
        m_list->InsertRow(m_list->GetItemCount(), IntToText(k));
    // A stored plan that does not fit the range and count is replaced by the even split at once.
    m_plan = ClassSizePlan(m_nFirst, m_nLast, m_nStudents);
    m_plan.Load();
    ShowPlan();
}

void CClassSizeDlg::ShowPlan() {
    for (int c = 0; c < m_plan.ClassCount(); ++c)
        m_list->SetCellText(c, 1, IntToText(m_plan.Sizes()[static_cast<std::size_t>(c)]));
}

void CClassSizeDlg::OnReset() {
    m_plan.Reset();
    ShowPlan();
}

void CClassSizeDlg::OnModify() {
    CClassTransferDlg transfer;
    transfer.m_nFirst = m_nFirst;
    transfer.m_nLast = m_nLast;
    if (transfer.exec() != Accepted)
        return;
    ApplyTransfer(transfer.m_strResult);
}

void CClassSizeDlg::ApplyTransfer(const std::string& transfer) {
    if (m_plan.ApplyTransfer(transfer))
        ShowPlan();
}

void CClassSizeDlg::accept() {
    if (const int undersized = m_plan.FirstUndersizedClass(); undersized >= 0) {
        platform::PlatformMessageBox(IntToText(m_plan.FirstClass() + undersized) +
                                         TranslateText(textstore::kClassTooSmallKey),
                                     std::string(), platform::MB_OK, this);
        m_list->setFocus();
        return;
    }
    m_plan.Store();
    QDialog::accept();
}

CClassTransferDlg::CClassTransferDlg(QWidget* parent) : QDialog(parent) {
    platform::SetUpDialogWindow(this);
    setWindowTitle(ToQString(TranslateText(textstore::kTransferCaptionKey)));
    auto* layout = new QGridLayout(this);
    m_from = new QComboBox(this);
    m_to = new QComboBox(this);
    m_amount = new QLineEdit(this);
    m_amount->setValidator(new QIntValidator(0, 99999, m_amount));
    m_amount->installEventFilter(this);
    layout->addWidget(new QLabel(ToQString(TranslateText(textstore::kTransferText1Key)), this), 0, 0);
    layout->addWidget(m_from, 0, 1);
    layout->addWidget(new QLabel(ToQString(TranslateText(textstore::kTransferText2Key)), this), 0, 2);
    layout->addWidget(m_amount, 0, 3);
    layout->addWidget(new QLabel(ToQString(TranslateText(textstore::kTransferText3Key)), this), 0, 4);
    layout->addWidget(m_to, 0, 5);
    QPushButton* cancel = Button(this, textstore::kCancelKey);
    QPushButton* ok = Button(this, textstore::kOkKey);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(cancel, 1, 3);
    layout->addWidget(ok, 1, 5);
}

int CClassTransferDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CClassTransferDlg::OnInitDialog() {
    m_from->clear();
    m_to->clear();
    for (int k = m_nFirst; k <= m_nLast; ++k) {
        m_from->addItem(QString::number(k));
        m_to->addItem(QString::number(k));
    }
    m_from->setCurrentIndex(0);
    m_to->setCurrentIndex(m_to->count() - 1);
    m_amount->setText(ToQString(textstore::kTransferInitialAmount));
    m_amount->selectAll();
}

void CClassTransferDlg::OnSetFocusAmount() {
    // Typing replaces the amount instead of adding to it.
    m_amount->selectAll();
}

bool CClassTransferDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_amount)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        OnSetFocusAmount();
        m_nFocusClick = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? 1 : 0;
        break;
    case QEvent::FocusOut:
        m_nFocusClick = 0;
        break;
    // The click that brought the focus would put the cursor where it landed and drop the selection: the
    // field does not see that click (press, moves, release).
    case QEvent::MouseButtonPress:
        if (m_nFocusClick == 1) {
            m_nFocusClick = 2;
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_nFocusClick == 2)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_nFocusClick == 2) {
            m_nFocusClick = 0;
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CClassTransferDlg::accept() {
    const int from = TextToInt(FromQString(m_from->currentText()));
    const int to = TextToInt(FromQString(m_to->currentText()));
    const int amount = TextToInt(FromQString(m_amount->text()));
    if (from == to) {
        platform::PlatformMessageBox(TranslateText(textstore::kSameClassKey), std::string(), platform::MB_OK,
                                     this);
        m_to->setFocus();
        return;
    }
    if (amount < 1) {
        platform::PlatformMessageBox(TranslateText(textstore::kAmountTooSmallKey), std::string(),
                                     platform::MB_OK, this);
        m_amount->setFocus();
        return;
    }
    m_strResult = ClassSizePlan::TransferText(from, to, amount);
    QDialog::accept();
}

void RunClassSizeDialog(int firstClass, int lastClass, int students) {
    CClassSizeDlg dialog;
    dialog.m_nFirst = firstClass;
    dialog.m_nLast = lastClass;
    dialog.m_nStudents = students;
    dialog.exec();
}
