#include "update/update_download.h"

#include "foundation/byte_buffer.h"
#include "foundation/file_utils.h"
#include "foundation/ini_utils.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/files.h"
#include "update/archive_signature.h"
#include "update/archive_unpack.h"
#include "update/http_transport.h"

#include <chrono>

namespace {

int Fail(const UpdateActions& actions, const char* messageKey, int code) {
    RuntimeValue(textstore::kRuntimeDownLoading, textstore::kDownLoadingFalse, true);
    if (actions.showMessage)
        actions.showMessage(TranslateText(messageKey));
    return code;
}

using Clock = std::chrono::steady_clock;

// Fetches url into buffer: up to three attempts, none begun once the deadline has passed and each ending
// by it. False when no attempt succeeded.
bool Download(const std::string& url, CByteBuffer& buffer, Clock::time_point deadline) {
    for (int attempt = 0; attempt < textstore::kDownloadAttempts; ++attempt) {
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            return false;
        if (HttpGetBinary(url, buffer, "", "", static_cast<int>(textstore::kDownloadTimeoutMs), left) >= 0)
            return true;
    }
    return false;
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
    CreateDirectoryPath(dir);

    // Without a signing key nothing downloaded is ever installed.
    std::string publicKey =
        ReadIniValue(GetIniPath(), textstore::kIniUpdateSection, textstore::kIniPublicKey);
    if (publicKey.find_first_not_of(" \t") == std::string::npos)
        return Fail(actions, textstore::kTextNoSigningKey, kUpdateNotTrusted);

    // The archive and its signature share one limit, however many attempts they take.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(downloadLimitMs);
    CByteBuffer archive;
    if (!Download(url, archive, deadline))
        return Fail(actions, textstore::kTextDownloadFailed, kUpdateDownloadFailed);
    CByteBuffer signature;
    if (!Download(url + textstore::kSignatureSuffix, signature, deadline))
        return Fail(actions, textstore::kTextBadSignature, kUpdateNotTrusted);
    std::string signatureText(reinterpret_cast<const char*>(signature.m_pData),
                              static_cast<std::size_t>(signature.GetLength()));
    if (!VerifyArchiveSignature(archive.m_pData, static_cast<std::size_t>(archive.GetLength()), signatureText,
                                publicKey))
        return Fail(actions, textstore::kTextBadSignature, kUpdateNotTrusted);

    std::string archivePath = dir + textstore::kArchiveName;
    if (SaveBufferToFile(archivePath, archive, 2) != 0) {
        platform::RemoveFile(archivePath);
        return Fail(actions, textstore::kTextBadArchive, kUpdateBadArchive);
    }
    const std::string programName = GetProgramFileName();
    UnpackReport report = UnpackUpdateArchive(archivePath, dir, programName);
    platform::RemoveFile(archivePath);
    if (report.result != UnpackResult::Ok)
        return Fail(actions, textstore::kTextBadArchive, kUpdateBadArchive);

    std::string program = dir + programName;
    if (!FileExists(program))
        return Fail(actions, textstore::kTextNoProgramInArchive, kUpdateNoProgram);
    if (!actions.startProgram || actions.startProgram({program}) != 0)
        return Fail(actions, textstore::kTextCannotStartNew, kUpdateStartFailed);
    return kUpdateStarted;
}
