#include "update/ui/server_dialog.h"

#include "foundation/config_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/shell.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/off_ui_thread.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "update/server_address.h"
#include "update/version.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Text(const char* key) {
    return platform::ToQString(TranslateText(key));
}

void Message(QWidget* owner, const std::string& text, const std::string& caption = std::string()) {
    platform::PlatformMessageBox(text, caption, platform::MB_OK, owner);
}

} // namespace

CServerDlg::CServerDlg(QWidget* parent) : QDialog(parent) {
    platform::SetUpDialogWindow(this);
    setWindowTitle(Text(textstore::kTextServerDialogCaption));
    auto* label = new QLabel(Text(textstore::kTextServerLabel), this);
    m_servers = new QComboBox(this);
    m_servers->setEditable(true);
    m_servers->setInsertPolicy(QComboBox::NoInsert);
    m_servers->setMinimumWidth(360);

    auto* buttons = new QHBoxLayout;
    struct ButtonSpec {
        const char* key;
        void (CServerDlg::*handler)();
    };
    const ButtonSpec specs[] = {{textstore::kTextRecommend, &CServerDlg::OnRecommend},
                                {textstore::kTextDefault, &CServerDlg::OnDefault},
                                {textstore::kTextTest, &CServerDlg::OnTest},
                                {textstore::kOkKey, nullptr},
                                {textstore::kCancelKey, nullptr}};
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(Text(spec.key), this);
        button->setObjectName(QString::fromLatin1(spec.key));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (spec.handler)
            connect(button, &QPushButton::clicked, this, spec.handler);
    }
    Button(textstore::kOkKey)->setDefault(true);
    connect(Button(textstore::kOkKey), &QPushButton::clicked, this, &CServerDlg::accept);
    connect(Button(textstore::kCancelKey), &QPushButton::clicked, this, &CServerDlg::reject);

    m_picture = new QLabel(this);
    m_picture->setPixmap(LoadMaskedBitmap(135));
    m_picture->setAlignment(Qt::AlignTop);

    // Empty but for the connecting text, and always a line high, so that the dialog keeps its size.
    m_status = new QLabel(this);
    m_status->setMinimumHeight(m_status->fontMetrics().height());

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_picture, 0, 0, 3, 1);
    grid->addWidget(label, 0, 1, Qt::AlignTop);
    grid->addWidget(m_servers, 0, 2, Qt::AlignTop);
    grid->addWidget(m_status, 1, 1, 1, 2);
    grid->addLayout(buttons, 2, 1, 1, 2, Qt::AlignBottom);

    std::string current = ConfigValue(textstore::kConfigHttpServer, "", false);
    if (current.empty())
        current = DefaultServerUrl();
    for (const std::string& item : OfferedServers(current))
        m_servers->addItem(platform::ToQString(item));
    m_servers->setCurrentIndex(-1);
    m_servers->setEditText(platform::ToQString(current));
}

QPushButton* CServerDlg::Button(const char* key) const {
    return findChild<QPushButton*>(QString::fromLatin1(key));
}

bool CServerDlg::CheckText(std::string& completed, std::string& address) {
    CheckedAddress checked = CheckServerAddress(platform::FromQString(m_servers->currentText()));
    switch (checked.result) {
    case AddressCheck::Empty:
        Message(this, TranslateText(textstore::kTextEnterServer));
        return false;
    case AddressCheck::BadFormat:
        Message(this, TranslateText(textstore::kTextServerFormat));
        return false;
    case AddressCheck::Ok:
        break;
    }
    completed = checked.completed;
    address = checked.address;
    return true;
}

void CServerDlg::accept() {
    std::string completed;
    std::string address;
    if (!CheckText(completed, address))
        return;
    ConfigValue(textstore::kConfigHttpServer, completed, true);
    QDialog::accept();
}

void CServerDlg::OnDefault() {
    m_servers->setEditText(platform::ToQString(DefaultServerUrl()));
}

void CServerDlg::RunConnecting(const std::function<void()>& exchanges) {
    QList<QWidget*> controls{m_servers};
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isEnabled())
            controls << button;
    QWidget* focus = focusWidget();
    // Puts everything back also when the exchanges throw.
    struct Restore {
        CServerDlg& dialog;
        const QList<QWidget*>& controls;
        QWidget* focus;
        ~Restore() {
            dialog.m_status->clear();
            for (QWidget* control : controls)
                control->setEnabled(true);
            if (focus)
                focus->setFocus();
        }
    } restore{*this, controls, focus};
    m_status->setText(Text(textstore::kConnectingKey));
    for (QWidget* control : controls)
        control->setEnabled(false);
    exchanges();
}

void CServerDlg::OnTest() {
    std::string completed;
    std::string address;
    if (!CheckText(completed, address))
        return;
    ServerTestMessage message;
    RunConnecting([&] { message = TestServerAddress(address, platform::RunOffUiThread); });
    Message(this, message.text, message.caption);
}

void CServerDlg::OnRecommend() {
    std::vector<std::string> items;
    for (int i = 0; i < m_servers->count(); ++i)
        items.push_back(platform::FromQString(m_servers->itemText(i)));
    if (items.empty())
        return;
    int best = -1;
    RunConnecting([&] { best = RecommendServer(items, SteadyTickCount, platform::RunOffUiThread); });
    if (best >= 0)
        m_servers->setCurrentIndex(best);
}
