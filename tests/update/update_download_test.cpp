#include "update/update_download.h"

#include "file_size_limit.h"
#include "foundation/file_write_error_text.h"
#include "foundation/process_utils.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "program_folder.h"
#include "test_files.h"
#include "test_http_server.h"
#include "unreadable_files.h"
#include "update/pending_update.h"
#include "update_archive_fixture.h"

#include "counting_heap.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

const std::string kProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";

// A program folder whose ini names the signing key, and a server that hands out /u.zip and /u.zip.sig.
class UpdateDownloadTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Write(IniPath(), "[Update]\r\nPublicKey=" + m_key.PublicBase64() + "\r\n");
        m_actions.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        m_actions.startProgram = [this](const std::vector<std::string>& arguments) {
            m_started.push_back(arguments);
            return 0;
        };
    }
    void Publish(const std::string& archive, const std::string& signature) {
        m_archive = archive;
        m_signature = signature;
    }
    void PublishSigned(const std::vector<ArchiveEntry>& entries) {
        std::string archive = MakeZip(entries);
        Publish(archive, m_key.Sign(archive));
    }
    CannedReply Serve(const RecordedRequest& request) {
        CannedReply reply;
        if (request.requestLine.starts_with("GET /u.zip.sig "))
            reply.body = m_signature;
        else if (request.requestLine.starts_with("GET /u.zip "))
            reply.body = m_archive;
        else
            reply.status = 404;
        return reply;
    }
    int Run(TestHttpServer& server) { return DownloadAndApplyUpdate(server.Base() + "u.zip", m_actions); }
    // The message of a file of the update folder that cannot be written, for a cause given in UTF-8.
    std::string CannotWrite(const std::string& path, const char* cause) const {
        return TranslateText("ZiDong_GengXin_ShiBai_,_WuFa_XieRu_GengXin_WenJian_:") + "\n" + path + "\n" +
               test_files::Cp(cause) + "\n" + TranslateText("Qing_Shou_Dong_GengXin_.");
    }
    std::string UpdateDir() const { return m_dir + "Update/"; }
    bool Failed() const { return RuntimeValue("DownLoading", "", false) == "False"; }

    SigningKey m_key;
    UpdateActions m_actions;
    std::vector<std::string> m_messages;
    std::vector<std::vector<std::string>> m_started;
    std::string m_archive;
    std::string m_signature;
};

} // namespace

TEST_F(UpdateDownloadTest, ASignedArchiveIsUnpackedAndItsProgramStarted) {
    PublishSigned({{"veldris", kProgram}, {"readme.txt", "new notes"}});
    // What an earlier update left in the folder would be installed with this one: it goes first.
    Write(UpdateDir() + "readme.txt", "old notes");
    Write(UpdateDir() + "left.txt", "from an earlier archive");
    Write(UpdateDir() + "data.txt.part.Ab12Cd", "half an entry");
    Write(UpdateDir() + "sub/deeper.txt", "x");
    m_actions.startProgram = [this](const std::vector<std::string>& arguments) {
        m_started.push_back(arguments);
        return RunCommandLine(arguments, false);
    };
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateStarted);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(Failed());
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0], std::vector<std::string>{UpdateDir() + "veldris"});
    EXPECT_EQ(Read(UpdateDir() + "readme.txt"), "new notes");
    EXPECT_FALSE(Exists(UpdateDir() + "Veldris.zip"));
    for (const char* left : {"left.txt", "data.txt.part.Ab12Cd", "sub"})
        EXPECT_FALSE(Exists(UpdateDir() + left)) << left;
    // The unpacked program really runs.
    // A loaded machine may take a while to start a shell: wait up to two minutes for its whole line.
    for (int i = 0; i < 6000 && Read(UpdateDir() + "started.txt") != "started\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Read(UpdateDir() + "started.txt"), "started\n");
    EXPECT_EQ(server.Requests()[0].headers.count("user-agent"), 0u);
}

TEST_F(UpdateDownloadTest, NothingIsUnpackedOrStartedWithoutAValidSignature) {
    std::string archive = MakeZip({{"veldris", kProgram}});
    SigningKey otherKey;
    std::string tampered = archive;
    tampered[tampered.size() / 2] ^= 0x01;
    struct Case {
        std::string name;
        std::string archive;
        std::string signature;
    };
    const Case cases[] = {
        {"signed by another key", archive, otherKey.Sign(archive)},
        {"archive changed after signing", tampered, m_key.Sign(archive)},
        {"no signature", archive, ""},
        {"signature not base64", archive, "not a signature"},
    };
    for (const Case& c : cases) {
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        Publish(c.archive, c.signature);
        TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
        EXPECT_EQ(Run(server), kUpdateNotTrusted) << c.name;
        EXPECT_TRUE(Failed()) << c.name;
        EXPECT_EQ(m_messages,
                  std::vector<std::string>{TranslateText(
                      "ZiDong_GengXin_ShiBai_,_GengXin_Bao_QianMing_WuXiao_,_Qing_Shou_Dong_GengXin_.")});
        EXPECT_FALSE(Exists(UpdateDir() + "veldris")) << c.name;
        EXPECT_FALSE(Exists(UpdateDir() + "Veldris.zip")) << c.name;
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, WithoutAKeyNothingIsDownloaded) {
    for (const std::string& ini : {std::string(), std::string("[Update]\r\nPublicKey=\r\n")}) {
        Write(IniPath(), ini);
        m_messages.clear();
        PublishSigned({{"veldris", kProgram}});
        TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
        EXPECT_EQ(Run(server), kUpdateNotTrusted);
        EXPECT_EQ(server.RequestCount(), 0u);
        EXPECT_EQ(m_messages.size(), 1u);
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, BadArchivesAreRefusedBeforeAnythingIsWritten) {
    std::string good = MakeZip({{"veldris", kProgram}, {"data.txt", std::string(5000, 'd')}});
    std::string truncated = good.substr(0, good.size() - 30);
    std::string damaged = MakeZip({{"veldris", kProgram}, {"data.txt", std::string(5000, 'd'), true}});
    damaged[damaged.find("ddddd") + 100] = 'e'; // stored data no longer matches its CRC-32
    struct Case {
        std::string name;
        std::string archive;
    };
    const Case cases[] = {
        {"zip-slip entry", MakeZip({{"veldris", kProgram}, {"../evil.txt", "x"}})},
        {"absolute entry", MakeZip({{"veldris", kProgram}, {"/tmp/evil.txt", "x"}})},
        {"entry in a folder", MakeZip({{"veldris", kProgram}, {"sub/evil.txt", "x"}})},
        {"backslash folder", MakeZip({{"veldris", kProgram}, {"sub\\evil.txt", "x"}})},
        {"the archive's own name", MakeZip({{"veldris", kProgram}, {"VELDRIS.ZIP", "x"}})},
        // An entry must not pass for the record of an install cut short.
        {"the install record's name", MakeZip({{"veldris", kProgram}, {"veldris.placing", "x"}})},
        {"the take-back record's name", MakeZip({{"veldris", kProgram}, {"Veldris.TakeBack", "x"}})},
        {"symbolic link", MakeZip({{"veldris", kProgram}, {"data.txt", "/etc/passwd", false, 0120777}})},
        // With the temporary suffix the name would pass the file system's 255-byte limit.
        {"name too long to unpack", MakeZip({{"veldris", kProgram}, {std::string(246, 'n'), "x"}})},
        {"two entries of one name",
         MakeZip({{"veldris", kProgram}, {"data.txt", "first"}, {"data.txt", "second"}})},
        {"truncated archive", truncated},
        {"not an archive", "just some bytes"},
        {"CRC error", damaged},
    };
    for (const Case& c : cases) {
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        Write(UpdateDir() + "left.txt", "from an earlier archive");
        Publish(c.archive, m_key.Sign(c.archive));
        TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
        EXPECT_EQ(Run(server), kUpdateBadArchive) << c.name;
        EXPECT_TRUE(Failed()) << c.name;
        EXPECT_EQ(m_messages, std::vector<std::string>{TranslateText(
                                  "ZiDong_GengXin_ShiBai_,_GengXin_Bao_SunHuai_,_Qing_Shou_Dong_GengXin_.")})
            << c.name;
        // Nothing of the refused archive, nor of an earlier one, stays to be installed with a later one.
        EXPECT_TRUE(std::filesystem::is_empty(UpdateDir())) << c.name;
        EXPECT_FALSE(Exists(m_dir + "evil.txt")) << c.name;
    }
    EXPECT_FALSE(Exists("/tmp/evil.txt"));
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, AnArchiveWithoutTheProgramLeavesItsEntries) {
    PublishSigned({{"other-program", kProgram}});
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateNoProgram);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{TranslateText(
                  "ZiDong_GengXin_ShiBai_,_WuFa_Jie_Ya_Dao_YuQi_WenJian_,_Qing_Shou_Dong_GengXin_.")});
    EXPECT_TRUE(Exists(UpdateDir() + "other-program"));
    EXPECT_FALSE(Exists(UpdateDir() + "Veldris.zip"));
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, AnEmptyArchiveHasNoProgram) {
    PublishSigned({});
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateNoProgram);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{TranslateText(
                  "ZiDong_GengXin_ShiBai_,_WuFa_Jie_Ya_Dao_YuQi_WenJian_,_Qing_Shou_Dong_GengXin_.")});
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, UnpackedFilesGetFixedPermissions) {
    // Whatever the archive stores: the program 0755, every other file 0644; never set-id or
    // world-writable bits.
    PublishSigned({{"veldris", kProgram, false, 0104777},
                   {"data.txt", "d", false, 0100777},
                   {"tool", "t", false, 0102755},
                   {"plain.txt", "p"}});
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateStarted);
    const struct {
        const char* name;
        std::filesystem::perms mode;
    } expected[] = {{"veldris", std::filesystem::perms(0755)},
                    {"data.txt", std::filesystem::perms(0644)},
                    {"tool", std::filesystem::perms(0644)},
                    {"plain.txt", std::filesystem::perms(0644)}};
    for (const auto& file : expected) {
        auto status = std::filesystem::symlink_status(UpdateDir() + file.name);
        EXPECT_EQ(status.type(), std::filesystem::file_type::regular) << file.name;
        EXPECT_EQ(status.permissions(), file.mode) << file.name;
    }
}

TEST_F(UpdateDownloadTest, DownloadIsTriedThreeTimes) {
    PublishSigned({{"veldris", kProgram}});
    int archiveRequests = 0;
    int failFirst = 3;
    TestHttpServer server([&](const RecordedRequest& r) {
        if (r.requestLine.starts_with("GET /u.zip ") && ++archiveRequests <= failFirst)
            return CannedReply{503, "", false, false};
        return Serve(r);
    });
    EXPECT_EQ(Run(server), kUpdateDownloadFailed);
    EXPECT_EQ(archiveRequests, 3);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{TranslateText("ZiDong_Xia_Zai_ShiBai_,_Qing_Shou_Dong_GengXin_.")});

    // Two failures and a success: the update goes on without a message.
    archiveRequests = 0;
    failFirst = 2;
    m_messages.clear();
    EXPECT_EQ(Run(server), kUpdateStarted);
    EXPECT_EQ(archiveRequests, 3);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UpdateDownloadTest, AProgramThatCannotStartIsReported) {
    PublishSigned({{"veldris", kProgram}});
    m_actions.startProgram = [](const std::vector<std::string>&) { return -1; };
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateStartFailed);
    EXPECT_TRUE(Failed());
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(UpdateDownloadTest, TheArchiveAndItsSignatureShareOneTimeLimit) {
    // A page that trickles for ever: a byte every 200 ms never trips the idle limit, so only the shared
    // limit ends an attempt, and by then the limit is spent: no attempt may follow, of either file.
    struct Case {
        std::string name;
        std::string tricklingPage; // the request line's start
        long limitMs;
        int result;
        std::size_t archiveRequests;
        std::size_t maxSignatureRequests;
        std::string message;
    };
    const Case cases[] = {
        {"archive trickles", "GET /u.zip ", 2000, kUpdateDownloadFailed, 1, 0,
         "ZiDong_Xia_Zai_ShiBai_,_Qing_Shou_Dong_GengXin_."},
        // The archive comes at once (the limit leaves it ample time on a busy machine); its signature gets
        // what is left of the limit, in one attempt at most.
        {"signature trickles", "GET /u.zip.sig ", 8000, kUpdateNotTrusted, 1, 1,
         "ZiDong_GengXin_ShiBai_,_WuFa_Xia_Zai_GengXin_Bao_De_QianMing_,_Qing_Shou_Dong_GengXin_."},
    };
    PublishSigned({{"veldris", kProgram}});
    for (const Case& c : cases) {
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        TestHttpServer server(
            [&](const RecordedRequest& r) {
                CannedReply reply = Serve(r);
                if (r.requestLine.starts_with(c.tricklingPage)) {
                    reply.body = std::string(4000, 'x'); // within a signature's size limit
                    reply.trickle = std::chrono::milliseconds(200);
                }
                return reply;
            },
            std::chrono::seconds(180));
        EXPECT_EQ(DownloadAndApplyUpdate(server.Base() + "u.zip", m_actions, c.limitMs), c.result) << c.name;
        std::size_t archiveRequests = 0;
        std::size_t signatureRequests = 0;
        for (const RecordedRequest& r : server.Requests())
            ++(r.requestLine.starts_with("GET /u.zip.sig ") ? signatureRequests : archiveRequests);
        EXPECT_EQ(archiveRequests, c.archiveRequests) << c.name;
        EXPECT_LE(signatureRequests, c.maxSignatureRequests) << c.name;
        EXPECT_TRUE(Failed()) << c.name;
        EXPECT_EQ(m_messages, std::vector<std::string>{TranslateText(c.message.c_str())}) << c.name;
        EXPECT_FALSE(Exists(UpdateDir() + "veldris")) << c.name;
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, ASignatureThatCannotBeFetchedIsToldSo) {
    PublishSigned({{"veldris", kProgram}});
    for (int status : {404, 503}) {
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        TestHttpServer server([&](const RecordedRequest& r) {
            CannedReply reply = Serve(r);
            if (r.requestLine.starts_with("GET /u.zip.sig "))
                reply.status = status;
            return reply;
        });
        EXPECT_EQ(Run(server), kUpdateNotTrusted) << status;
        EXPECT_TRUE(Failed()) << status;
        EXPECT_EQ(m_messages, std::vector<std::string>{TranslateText(
                                  "ZiDong_GengXin_ShiBai_,_WuFa_Xia_Zai_GengXin_Bao_De_QianMing_,_Qing_Shou_"
                                  "Dong_GengXin_.")})
            << status;
        EXPECT_TRUE(std::filesystem::is_empty(UpdateDir())) << status;
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, AFileThatCannotBeWrittenIsToldWithItsCause) {
    // The archive compresses 256 KiB of data into a few hundred bytes; a stored archive keeps its size.
    const std::string data(256 * 1024, 'd');
    struct Case {
        std::string name;
        std::string archive;
        std::string file; // the file that cannot be written
        int result;
    };
    const Case cases[] = {
        {"unpacking", MakeZip({{"veldris", kProgram}, {"data.bin", data}}), "data.bin", kUpdateBadArchive},
        {"downloading", MakeZip({{"veldris", kProgram}, {"data.bin", data, true}}), "Veldris.zip",
         kUpdateDownloadFailed},
    };
    for (const Case& c : cases) {
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        Publish(c.archive, m_key.Sign(c.archive));
        TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_EQ(Run(server), c.result) << c.name;
        }
        EXPECT_TRUE(Failed()) << c.name;
        const platform::FileWriteError tooLarge{platform::FileWriteError::Step::Write, EFBIG};
        EXPECT_EQ(
            m_messages,
            std::vector<std::string>{TranslateText("ZiDong_GengXin_ShiBai_,_WuFa_XieRu_GengXin_WenJian_:") +
                                     "\n" + UpdateDir() + c.file + "\n" + FileWriteErrorText(tooLarge) +
                                     "\n" + TranslateText("Qing_Shou_Dong_GengXin_.")})
            << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(UpdateDir())) << c.name;
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(UpdateDownloadTest, NeitherTheArchiveNorAnOverlongSignatureIsHeldInMemory) {
    // An archive of 24 MiB, stored without compression; the server sends it from where it lies, so that
    // what the count sees is the update's own memory. A signature is a few dozen bytes: an answer of the
    // archive's size in its place is refused as it comes.
    std::string data(24 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 2654435761u) >> 13);
    auto archive =
        std::make_shared<const std::string>(MakeZip({{"veldris", kProgram}, {"data.bin", data, true}}));
    data = std::string();
    const auto signature = std::make_shared<const std::string>(m_key.Sign(*archive));
    const auto overlong = std::make_shared<const std::string>(archive->size(), 'A');
    struct Case {
        std::string name;
        std::shared_ptr<const std::string> signature;
        int result;
    };
    const Case cases[] = {{"a valid signature", signature, kUpdateStarted},
                          {"a signature of the archive's size", overlong, kUpdateNotTrusted}};
    for (const Case& c : cases) {
        TestHttpServer server([&](const RecordedRequest& r) {
            CannedReply reply;
            reply.sharedBody = r.requestLine.starts_with("GET /u.zip.sig ") ? c.signature : archive;
            return reply;
        });
        const std::size_t before = counting_heap::LiveBytes();
        counting_heap::ResetPeak();
        EXPECT_EQ(Run(server), c.result) << c.name;
        // Held whole even once, the archive would add its size; the update may stay far within 1.2 times
        // the limit of the archive's size only without such a copy.
        EXPECT_LT(counting_heap::PeakBytes() - before, archive->size() / 5) << c.name;
        if (c.result == kUpdateStarted) {
            EXPECT_EQ(std::filesystem::file_size(UpdateDir() + "data.bin"), 24u << 20);
        }
    }
}

TEST_F(UpdateDownloadTest, ALinkInTheUpdateFolderPlaceIsNotFollowed) {
    // Emptying the update folder must not reach into the folder that a link in its place leads to.
    const std::string elsewhere = m_dir + "elsewhere/";
    Write(elsewhere + "precious.txt", "the user's");
    std::filesystem::create_directory_symlink(elsewhere, m_dir + "Update");
    PublishSigned({{"veldris", kProgram}});
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    EXPECT_EQ(Run(server), kUpdateStarted);
    EXPECT_EQ(Read(elsewhere + "precious.txt"), "the user's");
    EXPECT_FALSE(std::filesystem::is_symlink(m_dir + "Update"));
    EXPECT_TRUE(Exists(UpdateDir() + "veldris"));
}

// A program folder that the user may not write (here its write bits are off, as in a folder of another
// user; the superuser's override of permissions is dropped for the update) is told as such: the update
// folder cannot be made there. Nothing is asked of the server. A link in the update folder's place that
// cannot be removed is never taken for the folder: what it leads to stays as it was.
TEST_F(UpdateDownloadTest, AProgramFolderThatCannotBeWrittenIsToldByItsCause) {
    namespace fs = std::filesystem;
    PublishSigned({{"veldris", kProgram}});
    const std::string elsewhere = m_dir + "elsewhere/";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link in the update folder's place" : "nothing in its place");
        ResetRuntimeValuesForTesting();
        m_messages.clear();
        if (link) {
            Write(elsewhere + "precious.txt", "the user's");
            fs::create_directory_symlink(elsewhere, m_dir + "Update");
        }
        TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        int result = 0;
        const bool ran = test_files::RunWithoutPermissionOverride([&] { result = Run(server); });
        fs::permissions(m_dir, fs::perms::owner_all);
        ASSERT_TRUE(ran) << "the permission override could not be dropped";
        EXPECT_EQ(result, kUpdateDownloadFailed);
        EXPECT_TRUE(Failed());
        EXPECT_EQ(m_messages, std::vector<std::string>{CannotWrite(UpdateDir(), "文件夹不能写入.")});
        EXPECT_EQ(server.RequestCount(), 0u);
        if (link) {
            EXPECT_TRUE(fs::is_symlink(m_dir + "Update"));
            EXPECT_EQ(Read(elsewhere + "precious.txt"), "the user's");
        } else {
            EXPECT_FALSE(Exists(UpdateDir()));
        }
    }
}

// A program folder on a disk mounted read-only says so. The folder is bound read-only onto itself in a
// mount namespace of a child process of its own, which writes what it was told beside the folder.
TEST_F(UpdateDownloadTest, AProgramFolderOnAReadOnlyDiskIsToldByItsCause) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a folder read-only";
    const std::string folder = m_dir.substr(0, m_dir.size() - 1);
    const std::string told = folder + ".told";
    const int ended = test_files::RunInChildProcess([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 2;
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return 3;
        // No server listens on port 1: the update must not get as far as asking.
        const int result = DownloadAndApplyUpdate("http://127.0.0.1:1/u.zip", m_actions);
        std::ofstream out(told, std::ios::binary);
        for (const std::string& message : m_messages)
            out << message << '\0';
        return result == kUpdateDownloadFailed ? 0 : 1;
    });
    const std::string messages = Read(told);
    std::filesystem::remove(told);
    ASSERT_NE(ended, 2) << "no mount namespace of its own";
    ASSERT_NE(ended, 3) << "the folder cannot be bound read-only";
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(messages, CannotWrite(UpdateDir(), "磁盘是只读的.") + '\0');
    EXPECT_FALSE(Exists(UpdateDir()));
}

// The download starts the new version from the update folder and ends. A start of the installed program in
// that moment (another click on it) that takes the update folder's lock first while the download still runs
// leaves the folder alone; one that comes once the download has ended finds a new version that nobody
// installs yet and starts it as well. The first of the two new versions installs itself, the second finds
// nothing left to do, and the start after that removes the folder.
TEST_F(UpdateDownloadTest, AStartOfTheInstalledProgramLeavesTheDownloadedVersionToInstallItself) {
    Write(m_dir + "veldris", "old program");
    PublishSigned({{"veldris", "new program"}, {"data.txt", "new data"}});
    std::vector<std::string> told;
    std::vector<std::string> startedByTheStarts;
    PendingUpdateActions start;
    start.wait = [](int) {};
    start.showMessage = [&told](const std::string& text, const std::string&) { told.push_back(text); };
    start.startProgram = [&startedByTheStarts](const std::vector<std::string>& arguments) {
        startedByTheStarts.push_back(arguments.front());
        return 0;
    };
    const auto startTheInstalledProgram = [&](PendingUpdateResult expected) {
        UseProgram(m_dir + "veldris");
        EXPECT_EQ(FinishPendingUpdate(start), expected);
    };
    m_actions.startProgram = [&](const std::vector<std::string>& arguments) {
        m_started.push_back(arguments);
        startTheInstalledProgram(PendingUpdateResult::Continue);
        return 0;
    };
    TestHttpServer server([this](const RecordedRequest& r) { return Serve(r); });
    ASSERT_EQ(Run(server), kUpdateStarted);
    EXPECT_EQ(startedByTheStarts, std::vector<std::string>{});
    startTheInstalledProgram(PendingUpdateResult::Restart);
    EXPECT_EQ(startedByTheStarts, std::vector<std::string>{UpdateDir() + "veldris"});
    EXPECT_EQ(Read(UpdateDir() + "veldris"), "new program");
    EXPECT_EQ(Read(m_dir + "veldris"), "old program");

    UseProgram(UpdateDir() + "veldris");
    EXPECT_EQ(FinishPendingUpdate(start), PendingUpdateResult::Restart);
    EXPECT_EQ(FinishPendingUpdate(start), PendingUpdateResult::Done);
    EXPECT_EQ(told, std::vector<std::string>{});
    EXPECT_EQ(startedByTheStarts, (std::vector<std::string>{UpdateDir() + "veldris", m_dir + "veldris"}));
    EXPECT_EQ(Read(m_dir + "veldris"), "new program");
    EXPECT_EQ(Read(m_dir + "data.txt"), "new data");
    startTheInstalledProgram(PendingUpdateResult::Continue);
    EXPECT_FALSE(Exists(UpdateDir()));
}
