#include "exchange/dialogs/tip_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"
#include "platform/ui/qt_text.h"

namespace {

QString T(const char* key) {
    return platform::ToQString(TranslateText(key));
}

} // namespace

CTipDlg::CTipDlg(const char* captionKey, std::initializer_list<const char*> textKeys, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(T(captionKey));
    auto* layout = new QVBoxLayout(this);
    for (const char* key : textKeys) {
        auto* label = new QLabel(T(key), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    m_never = new QCheckBox(T(textstore::kNeverAgainKey), this);
    layout->addWidget(m_never);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(T(textstore::kOkKey), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
