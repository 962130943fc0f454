// On a screen of 1024x768 the server, terms and update-offer dialogs lie inside the screen, in each
// language mode.
#include "dialog_checks.h"
#include "language_scope.h"
#include "program_folder.h"
#include "update/ui/server_dialog.h"
#include "update/ui/terms_dialog.h"
#include "update/ui/update_offer_dialog.h"

#include <QGuiApplication>

#include <functional>
#include <memory>
#include <vector>

namespace {

using UpdateWindowsOnScreen = ProgramFolderTest;

TEST_F(UpdateWindowsOnScreen, EveryDialogLiesInsideTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const std::vector<std::function<std::unique_ptr<QDialog>()>> dialogs = {
        [] { return std::make_unique<CServerDlg>(); },
        [] { return std::make_unique<CTermsOfUseDlg>(); },
        [] {
            auto offer = std::make_unique<CUpdateOfferDlg>();
            offer->m_strUrl = "https://updates.example.org/veldris/veldris-setup-2.0.417-linux-x86_64.tar.gz";
            offer->m_strNewVersion = "2.0.417";
            offer->OnInitDialog();
            return offer;
        },
    };
    for (const char* langId : {"0804", "0404", "0409"}) {
        LanguageScope language(langId);
        for (const auto& make : dialogs) {
            std::unique_ptr<QDialog> dialog = make();
            SCOPED_TRACE(langId);
            test_x11::ExpectShownInsideWorkArea(*dialog);
        }
    }
}

} // namespace
