#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "platform/message_recorder.h"
#include "platform/ui/qt_text.h"
#include "program_folder.h"
#include "shell/bitmap_resource.h"
#include "test_http_server.h"
#include "update/ui/process_end.h"
#include "update/ui/server_dialog.h"
#include "update/ui/terms_dialog.h"
#include "update/ui/update_offer_dialog.h"
#include "update/ui/update_startup.h"
#include "update/version.h"
#include "update_archive_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

// Acts on the next modal dialog as soon as it shows; gives up after a minute, a bound that only keeps a
// dialog that never shows from leaving the timer running.
void WhenModal(std::function<void(QWidget*)> act, int triesLeft = 6000) {
    QTimer::singleShot(10, [act, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (triesLeft > 0)
            WhenModal(act, triesLeft - 1);
    });
}

void Click(QWidget* dialog, const char* key) {
    QPushButton* button = dialog->findChild<QPushButton*>(QString::fromLatin1(key));
    ASSERT_NE(button, nullptr) << key;
    button->click();
}

CannedReply Reply(const std::string& body) {
    CannedReply reply;
    reply.body = body;
    return reply;
}

class DialogsTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetEndProcessForTesting([this](int code) { m_exitCodes.push_back(code); });
    }
    void TearDown() override {
        SetEndProcessForTesting(nullptr);
        ProgramFolderTest::TearDown();
    }
    std::string Stored() { return ConfigValue("HttpServer", "", false); }

    std::vector<int> m_exitCodes;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(DialogsTest, ServerDialogListsTheOfferedServersAndTheCurrentAddress) {
    Write(IniPath(), "[HttpServer]\r\none=(One)http://one/\r\ntwo= http://two/ \r\n");
    {
        CServerDlg dialog;
        ASSERT_EQ(dialog.ServerBox()->count(), 3);
        EXPECT_EQ(dialog.ServerBox()->itemText(1), "http://two/");
        EXPECT_EQ(platform::FromQString(dialog.ServerBox()->currentText()), DefaultServerUrl());
        EXPECT_EQ(dialog.ServerBox()->currentIndex(), -1);
    }
    ConfigValue("HttpServer", "http://two/", true);
    CServerDlg dialog;
    EXPECT_EQ(dialog.ServerBox()->count(), 2);
    EXPECT_EQ(dialog.ServerBox()->currentText(), "http://two/");
    dialog.ServerBox()->setEditText("something");
    Click(&dialog, "Mo_Ren_Zhi");
    EXPECT_EQ(platform::FromQString(dialog.ServerBox()->currentText()), DefaultServerUrl());
}

TEST_F(DialogsTest, ServerAndUpdateProgressDialogsShowTheirPictures) {
    CServerDlg server;
    ASSERT_FALSE(server.Picture()->pixmap().isNull());
    EXPECT_EQ(server.Picture()->pixmap().size(), QSize(32, 96));
    EXPECT_EQ(server.Picture()->pixmap().toImage(), LoadMaskedBitmap(135).toImage());
    // Constructed only: its first tick, which would start the update, never comes.
    CUpdateProgressDlg progress(nullptr);
    ASSERT_FALSE(progress.IconLabel()->pixmap().isNull());
    EXPECT_EQ(progress.IconLabel()->pixmap().toImage(), ProgramIcon().pixmap(32, 32).toImage());
}

TEST_F(DialogsTest, ServerDialogStoresOnlyACheckedAddress) {
    struct Case {
        std::string text;
        std::string message; // empty: stored and closed
        std::string stored;
    };
    const Case cases[] = {
        {"  ", "Qing_ShuRu_Huo_XuanZe_WangLuo_FuWu_Qi_.", ""},
        {"(Lab) http://host/", "WangLuo_FuWu_Qi_GeShi_BuZheng_Que_,_Ta_BiXu_Yi__http://_KaiTou_.", ""},
        {"(Lab", "WangLuo_FuWu_Qi_GeShi_BuZheng_Que_,_Ta_BiXu_Yi__http://_KaiTou_.", ""},
        {" (Lab)HTTP://Host/Veldris ", "", "(Lab)HTTP://Host/Veldris/"},
    };
    for (const Case& c : cases) {
        m_messages.Clear();
        CServerDlg dialog;
        dialog.ServerBox()->setEditText(platform::ToQString(c.text));
        dialog.setResult(QDialog::Rejected);
        Click(&dialog, "QueDing");
        EXPECT_EQ(Stored(), c.stored) << c.text;
        if (c.message.empty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(m_messages.Count(), 0u);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(m_messages.LastText(), TranslateText(c.message));
        }
    }
}

TEST_F(DialogsTest, ServerDialogTestAndRecommendStoreNothing) {
    TestHttpServer good([](const RecordedRequest&) { return Reply("[Success]\r\nHello"); });
    TestHttpServer bad([](const RecordedRequest&) { return Reply("[Error]\r\nNo"); });
    Write(IniPath(), "[HttpServer]\r\na=" + bad.Base() + "\r\nb=(Good)" + good.Base() + "\r\n");
    CServerDlg dialog;
    dialog.ServerBox()->setEditText(platform::ToQString(good.Base()));
    Click(&dialog, "CeShi");
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, "Hello\r\n\r\n");
    EXPECT_EQ(m_messages.Messages()[0].caption, TranslateText("ChengGong_LianJie_Dao_FuWu_Qi"));
    EXPECT_EQ(m_messages.Messages()[0].owner, &dialog);

    dialog.ServerBox()->setEditText("typed text is not tested");
    Click(&dialog, "TuiJian");
    EXPECT_EQ(dialog.ServerBox()->currentIndex(), 1);
    EXPECT_EQ(platform::FromQString(dialog.ServerBox()->currentText()), "(Good)" + good.Base());
    EXPECT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(Stored(), "");
}

TEST_F(DialogsTest, TermsAreAskedOncePerUserAndComputer) {
    WhenModal([](QWidget* dialog) { Click(dialog, "BuTongYi"); });
    EXPECT_FALSE(AcceptTermsAtStartup());
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_EQ(ConfigValue("Local", "", false), "");

    WhenModal([](QWidget* dialog) { Click(dialog, "TongYi"); });
    EXPECT_TRUE(AcceptTermsAtStartup());
    EXPECT_EQ(ConfigValue("Local", "", false), GetConfigSection());

    bool shown = false;
    WhenModal(
        [&shown](QWidget* dialog) {
            shown = true;
            static_cast<QDialog*>(dialog)->reject();
        },
        20);
    EXPECT_TRUE(AcceptTermsAtStartup());
    for (int i = 0; i < 30; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_exitCodes.size(), 1u);

    CTermsOfUseDlg dialog;
    EXPECT_EQ(dialog.windowTitle(),
              platform::ToQString(TranslateText("Veldris.Net_ZhiNeng_Bian_Ban__XuKe_XieYi")));
    EXPECT_EQ(TermsOfUseText().count(QStringLiteral("\r\n")), 9);
}

TEST_F(DialogsTest, StartupEndsWhenNoServerAddressIsGiven) {
    WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(EnsureServerAddress());
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});

    WhenModal([](QWidget* dialog) {
        static_cast<CServerDlg*>(dialog)->ServerBox()->setEditText("http://chosen/");
        Click(dialog, "QueDing");
    });
    EXPECT_TRUE(EnsureServerAddress());
    EXPECT_EQ(Stored(), "http://chosen/");
    EXPECT_EQ(m_exitCodes.size(), 1u);
}

TEST_F(DialogsTest, ConfigurationReplyOpensTheOfferOnlyForANewerVersion) {
    std::string answer = "[Success]\r\nrt3=1.059A\r\nrt4=http://host/u.zip\r\nEND=Y";
    TestHttpServer server([&answer](const RecordedRequest&) { return Reply(answer); });
    ConfigValue("HttpServer", server.Base(), true);
    EXPECT_TRUE(OfferUpdateAtStartup());
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body.size(), 14u);

    answer = "[Success]\r\nrt3=1.060A\r\nrt4=http://host/u.zip\r\nEND=Y";
    std::string versions;
    std::string url;
    WhenModal([&](QWidget* dialog) {
        auto* offer = static_cast<CUpdateOfferDlg*>(dialog);
        versions = platform::FromQString(offer->VersionLabel()->text());
        url = platform::FromQString(offer->UrlEdit()->text());
        Click(dialog, "QuXiao");
    });
    EXPECT_TRUE(OfferUpdateAtStartup());
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_EQ(url, "http://host/u.zip");
    EXPECT_EQ(versions, TranslateText("DangQian_ZuiXin_De_BanBen_Shi") + " 1.060A " +
                            TranslateText(",_Nin_ZhengZai_ShiYong_De_BanBen_Shi") + " 1.059A" +
                            TranslateText("._XuYao_GengXin_:"));
    EXPECT_EQ(platform::ToQString(versions),
              QString::fromUtf8("当前最新的版本是 1.060A ,您正在使用的版本是 1.059A. 需要更新:"));
}

TEST_F(DialogsTest, FailedUpdateClosesTheProgressAndKeepsTheOffer) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("not signed"); });
    CUpdateOfferDlg offer;
    offer.m_strUrl = server.Base() + "u.zip";
    offer.m_strNewVersion = "1.060A";
    offer.OnInitDialog();
    Write(IniPath(), "[Update]\r\nPublicKey=" + SigningKey().PublicBase64() + "\r\n");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        offer.OnOK(); // returns when the progress dialog has closed
        EXPECT_EQ(m_messages.Count(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(m_messages.Messages().back().owner, &offer);
        EXPECT_EQ(RuntimeValue("DownLoading", "", false), "False");
    }
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_FALSE(Exists(m_dir + "Update/veldris"));
}

TEST_F(DialogsTest, SignedUpdateInstallsStartsAndEndsTheProcess) {
    SigningKey key;
    Write(IniPath(), "[Update]\r\nPublicKey=" + key.PublicBase64() + "\r\n");
    std::string archive = MakeZip({{"veldris", "#!/bin/sh\necho new > \"$(dirname \"$0\")/ran.txt\"\n"}});
    std::string signature = key.Sign(archive);
    TestHttpServer server([&](const RecordedRequest& r) {
        return Reply(r.requestLine.starts_with("GET /u.zip.sig ") ? signature : archive);
    });
    CUpdateOfferDlg offer;
    offer.m_strUrl = server.Base() + "u.zip";
    offer.OnInitDialog();
    offer.OnOK();
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_EQ(m_messages.Count(), 0u);
    // The started program runs on its own; a busy machine may take long to start it. Its file exists
    // before its line is in it, so the wait is for the line.
    for (int i = 0; i < 6000 && Read(m_dir + "Update/ran.txt") != "new\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Read(m_dir + "Update/ran.txt"), "new\n");
}
