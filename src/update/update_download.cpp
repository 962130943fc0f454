#include "update/update_download.h"

#include "foundation/byte_buffer.h"
#include "foundation/file_utils.h"
#include "foundation/ini_utils.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "update/archive_signature.h"
#include "update/archive_unpack.h"
#include "update/download_mark.h"
#include "update/http_transport.h"
#include "update/update_failure_text.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>

namespace {

int Fail(const UpdateActions& actions, const std::string& text, int code) {
    RuntimeValue(textstore::kRuntimeDownLoading, textstore::kDownLoadingFalse, true);
    if (actions.showMessage)
        actions.showMessage(text);
    return code;
}

int Fail(const UpdateActions& actions, const char* messageKey, int code) {
    return Fail(actions, TranslateText(messageKey), code);
}

// A file of the update folder that could not be written, with the cause the system gave.
int FailToWrite(const UpdateActions& actions, const std::string& path, platform::FileWriteError::Step step,
                int errorNumber, int code) {
    return Fail(actions,
                UpdateFileFailureText(textstore::kTextCannotWriteUpdateFile, path, {step, errorNumber}),
                code);
}

using Clock = std::chrono::steady_clock;

// Up to three attempts of one download, none begun once the deadline has passed; each is handed the
// milliseconds left and says whether to stop (it succeeded, or trying again cannot help).
void Attempt(Clock::time_point deadline, const std::function<bool(long leftMs)>& attempt) {
    for (int i = 0; i < textstore::kDownloadAttempts; ++i) {
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0 || attempt(left))
            return;
    }
}

constexpr int kReceiveTimeoutMs = static_cast<int>(textstore::kDownloadTimeoutMs);

// Makes the update folder (dir ends in "/") where a link or a file of its name is removed first. 0 when a
// folder of its own stands there, else the system's error number of what failed: a link that could not be
// removed is never taken for the folder, as emptying it would empty the folder it leads to.
int MakeUpdateFolder(const std::string& dir) {
    const std::string folder = dir.substr(0, dir.size() - 1);
    const int removeError = platform::RemoveFile(folder) ? 0 : errno;
    if (platform::CreateFolder(folder))
        return 0;
    const int createError = errno;
    if (platform::IsFolderItself(folder))
        return 0;
    // Something that is no folder stayed in its place: why it could not be removed.
    if (createError == EEXIST)
        return removeError != 0 && removeError != ENOENT ? removeError : ENOTDIR;
    return createError;
}

} // namespace

std::string UpdateFolder() {
    std::string dir = GetProgramDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir + textstore::kUpdateFolder;
}

int DownloadAndApplyUpdate(const std::string& url, const UpdateActions& actions, long downloadLimitMs) {
    std::string dir = UpdateFolder();
    // The folder is emptied below: a link in its place goes (the folder it leads to is never entered),
    // and so does a file of its name. Why it cannot be made (a program folder the user may not write, a
    // disk mounted read-only) is told once the update would begin.
    const int folderError = MakeUpdateFolder(dir);

    // Without a signing key nothing downloaded is ever installed.
    std::string publicKey =
        ReadIniValue(GetIniPath(), textstore::kIniUpdateSection, textstore::kIniPublicKey);
    if (publicKey.find_first_not_of(" \t") == std::string::npos)
        return Fail(actions, textstore::kTextNoSigningKey, kUpdateNotTrusted);

    // The update folder holds only this update: whatever an earlier one left there would be installed with
    // it.
    if (folderError != 0)
        return FailToWrite(actions, dir, platform::FileWriteError::Step::Create, folderError,
                           kUpdateDownloadFailed);
    // The download's mark, made and locked under the folder's lock, tells a start that comes meanwhile
    // (another click on the program) that the folder's files are this download's, not leftovers.
    std::optional<DownloadMark> mark;
    {
        const platform::FolderLock lock(dir);
        int errorNumber = 0;
        if (!platform::RemoveFolderContents(dir, &errorNumber))
            return FailToWrite(actions, dir, platform::FileWriteError::Step::Target, errorNumber,
                               kUpdateDownloadFailed);
        mark.emplace(dir);
    }

    // The archive goes straight into its file, never whole into memory. The archive and its signature
    // share one limit, however many attempts they take.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(downloadLimitMs);
    const std::string archivePath = dir + textstore::kArchiveName;
    bool downloaded = false;
    int writeError = 0;
    Attempt(deadline, [&](long leftMs) {
        downloaded = HttpGetFile(url, archivePath, "", "", kReceiveTimeoutMs, leftMs, writeError) >= 0;
        return downloaded || writeError != 0;
    });
    if (!downloaded) {
        platform::RemoveFile(archivePath);
        if (writeError != 0)
            return FailToWrite(actions, archivePath, platform::FileWriteError::Step::Write, writeError,
                               kUpdateDownloadFailed);
        return Fail(actions, textstore::kTextDownloadFailed, kUpdateDownloadFailed);
    }
    CByteBuffer signature;
    bool signatureFetched = false;
    Attempt(deadline, [&](long leftMs) {
        signatureFetched = HttpGetBinary(url + textstore::kSignatureSuffix, signature, "", "",
                                         kReceiveTimeoutMs, leftMs, textstore::kMaxSignatureBytes) >= 0;
        return signatureFetched;
    });
    if (!signatureFetched) {
        platform::RemoveFile(archivePath);
        return Fail(actions, textstore::kTextSignatureNotFetched, kUpdateNotTrusted);
    }
    std::string signatureText(reinterpret_cast<const char*>(signature.m_pData),
                              static_cast<std::size_t>(signature.GetLength()));
    if (!VerifyArchiveFileSignature(archivePath, signatureText, publicKey)) {
        platform::RemoveFile(archivePath);
        return Fail(actions, textstore::kTextBadSignature, kUpdateNotTrusted);
    }

    const std::string programName = GetProgramFileName();
    UnpackReport report = UnpackUpdateArchive(archivePath, dir, programName);
    platform::RemoveFile(archivePath);
    if (report.result != UnpackResult::Ok) {
        // Nothing of a failed archive may stay to be installed with a later one.
        platform::RemoveFolderContents(dir);
        if (report.result == UnpackResult::WriteError)
            return FailToWrite(actions, dir + report.entry, platform::FileWriteError::Step::Write,
                               report.errorNumber, kUpdateBadArchive);
        return Fail(actions, textstore::kTextBadArchive, kUpdateBadArchive);
    }

    std::string program = dir + programName;
    if (!FileExists(program))
        return Fail(actions, textstore::kTextNoProgramInArchive, kUpdateNoProgram);
    // The new version waits to be installed: said on the disk before it starts, so that a start of the
    // installed program that comes to the folder's lock before the new version does not take its files for
    // leftovers, and starts it again should it have died before it installed itself.
    if (const int error = mark->MarkDownloaded())
        return FailToWrite(actions, dir + textstore::kDownloadMarkName, platform::FileWriteError::Step::Write,
                           error, kUpdateStartFailed);
    if (!actions.startProgram || actions.startProgram({program}) != 0) {
        RemoveDownloadMark(dir);
        return Fail(actions, textstore::kTextCannotStartNew, kUpdateStartFailed);
    }
    return kUpdateStarted;
}
