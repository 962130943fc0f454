// The automatic update without its windows: download, signature check, unpacking into the update folder
// and the start of the new program.
#pragma once

#include "foundation/text_store/update.h"

#include <functional>
#include <string>
#include <vector>

struct UpdateActions {
    // Shows a failure message (owned by the offer dialog in the program).
    std::function<void(const std::string& text)> showMessage;
    // Starts a program from its argument vector; 0 when it was started.
    std::function<int(const std::vector<std::string>& arguments)> startProgram;
};

// Result codes of DownloadAndApplyUpdate.
inline constexpr int kUpdateStarted = 0;
inline constexpr int kUpdateDownloadFailed = -1;
inline constexpr int kUpdateNoProgram = -2;
inline constexpr int kUpdateNotTrusted = -3; // no signing key, or the signature is missing or wrong
inline constexpr int kUpdateBadArchive = -4;
inline constexpr int kUpdateStartFailed = -5;

// The update folder beside the program: program folder + "Update/".
std::string UpdateFolder();

// Empties the update folder, downloads the archive at url straight into "Update/Veldris.zip" and its
// detached signature at url + ".sig" (up to three attempts each, all of them together within
// downloadLimitMs; no attempt begins after that), checks the signature with the program ini's key (section
// "Update", key "PublicKey"), unpacks the archive there with every entry checked, deletes it and starts the
// unpacked program file of the running program's name, once the download's mark (download_mark.h) says on
// the disk that the new version is whole there. Returns kUpdateStarted when the new program was
// started (the caller then ends the process); otherwise sets the run-time value "DownLoading" to "False",
// shows one message and returns a negative code. Nothing is unpacked or started unless the signature is
// valid, and a failed unpacking leaves the update folder empty. A file that cannot be written is told with
// its cause (a full disk, ...); a signature that cannot be fetched is told apart from one that is wrong.
int DownloadAndApplyUpdate(const std::string& url, const UpdateActions& actions,
                           long downloadLimitMs = textstore::kDownloadTotalTimeoutMs);
