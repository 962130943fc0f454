#include "update/ui/update_startup.h"

#include "foundation/config_store.h"
#include "foundation/process_utils.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/update.h"
#include "foundation/time_utils.h"
#include "platform/message_box.h"
#include "platform/ui/off_ui_thread.h"
#include "shell/shell_hooks.h"
#include "update/pending_update.h"
#include "update/server_reply.h"
#include "update/server_request.h"
#include "update/ui/process_end.h"
#include "update/ui/server_dialog.h"
#include "update/ui/terms_dialog.h"
#include "update/ui/update_offer_dialog.h"
#include "update/version.h"

#include <chrono>
#include <ctime>
#include <thread>

bool RunServerDialog() {
    CServerDlg dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

bool FinishPendingUpdateAtStartup() {
    PendingUpdateActions actions;
    actions.wait = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    actions.showMessage = [](const std::string& text, const std::string& caption) {
        platform::PlatformMessageBox(text, caption, platform::MB_OK, nullptr);
    };
    actions.startProgram = [](const std::vector<std::string>& arguments) {
        return RunCommandLine(arguments, false);
    };
    switch (FinishPendingUpdate(actions)) {
    case PendingUpdateResult::Continue:
        return true;
    case PendingUpdateResult::Failed:
        return false;
    case PendingUpdateResult::Restart:
    case PendingUpdateResult::Done:
        EndProcessNow(0);
        return false;
    }
    return false;
}

bool RunTermsOfUse() {
    CTermsOfUseDlg dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

bool AcceptTermsAtStartup() {
    if (ConfigValue(textstore::kConfigLocal, "", false) == GetConfigSection())
        return true;
    if (!RunTermsOfUse()) {
        EndProcessNow(0);
        return false;
    }
    ConfigValue(textstore::kConfigLocal, GetConfigSection(), true);
    return true;
}

bool EnsureServerAddress() {
    if (!ConfigValue(textstore::kConfigHttpServer, "", false).empty())
        return true;
    RunServerDialog();
    if (!ConfigValue(textstore::kConfigHttpServer, "", false).empty())
        return true;
    EndProcessNow(0);
    return false;
}

bool OfferUpdateAtStartup() {
    std::string body = FormatTime(std::time(nullptr), textstore::kTimeFormatCompactLower);
    std::string reply;
    std::string error;
    // The server address dialog is offered when no address is usable or a transfer failed; the transfers
    // run off the user-interface thread, so the windows stay painted and take no input meanwhile.
    const int replyLength =
        AskServer(body, textstore::kAskConfig, reply, error, "", RunServerDialog, platform::RunOffUiThread);
    if (replyLength <= 0)
        return true;
    UpdateOffer offer;
    if (!FindUpdateOffer(reply, offer))
        return true;
    CUpdateOfferDlg dialog(nullptr);
    dialog.m_strNewVersion = offer.newestVersion;
    dialog.m_strUrl = offer.archiveUrl;
    dialog.exec();
    return true;
}

void OnWebServer() {
    RunServerDialog();
}

void InstallUpdateHooks(ShellHooks& hooks) {
    hooks.runTermsOfUse = [](QWidget*) { return RunTermsOfUse(); };
    hooks.runWebServer = OnWebServer;
    hooks.versionString = GetVersionString;
    hooks.finishPendingUpdate = FinishPendingUpdateAtStartup;
    hooks.acceptTermsAtStartup = AcceptTermsAtStartup;
    hooks.ensureServerAddress = EnsureServerAddress;
    hooks.offerUpdate = OfferUpdateAtStartup;
}
