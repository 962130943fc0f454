#include "update/pending_update.h"

#include "foundation/file_utils.h"
#include "foundation/program_info.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/files.h"
#include "platform/mbcs.h"

namespace {

std::string ProgramFileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

PendingUpdateResult Fail(const PendingUpdateActions& actions, const std::string& text) {
    if (actions.showMessage)
        actions.showMessage(text);
    return PendingUpdateResult::Failed;
}

// Up to 21 attempts: while path exists, wait and try the step. True when path is gone at the end.
bool RetryWhileExists(const PendingUpdateActions& actions, const std::string& path,
                      const std::function<void()>& step) {
    for (int attempt = 0; attempt < textstore::kPendingUpdateAttempts && FileExists(path); ++attempt) {
        if (actions.wait)
            actions.wait(textstore::kPendingUpdateWaitMs);
        step();
    }
    return !FileExists(path);
}

PendingUpdateResult RemoveLeftoverCopy(const PendingUpdateActions& actions, const std::string& updateDir,
                                       const std::string& exeName) {
    std::string copy = updateDir + exeName;
    if (!RetryWhileExists(actions, copy, [&] { platform::RemoveFile(copy); }))
        return Fail(actions, TranslateText(textstore::kTextLeftoverNotDeleted));
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(updateDir, entries);
    for (const platform::FolderEntry& entry : entries)
        platform::RemoveFile(updateDir + entry.name);
    platform::RemoveFolder(updateDir);
    return PendingUpdateResult::Continue;
}

// Puts every file of the update folder in place of the installed one. Each file is copied to a temporary
// name beside its target and renamed over it, so an installed file is either old or new, never partial.
// The program file goes last, so a failure before it leaves the installed program as it was.
PendingUpdateResult InstallNewVersion(const PendingUpdateActions& actions, const std::string& dir,
                                      const std::string& parent, const std::string& exeName) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(dir, entries);
    for (const platform::FolderEntry& entry : entries) {
        if (entry.name == exeName)
            continue;
        std::string target = parent + entry.name;
        if (entry.isFolder || !platform::CopyFileTo(dir + entry.name, target, false))
            return Fail(actions, TranslateText(textstore::kTextFileNotReplacedStart) + target +
                                     TranslateText(textstore::kTextFileNotReplacedEnd));
    }
    // The previous version may still be closing: the program file gets 21 attempts.
    std::string program = parent + exeName;
    bool installed = false;
    for (int attempt = 0; !installed && attempt < textstore::kPendingUpdateAttempts; ++attempt) {
        if (actions.wait)
            actions.wait(textstore::kPendingUpdateWaitMs);
        installed = platform::CopyFileTo(dir + exeName, program, false);
    }
    if (!installed)
        return Fail(actions, TranslateText(textstore::kTextInstalledNotReplaced));
    if (!actions.startProgram || actions.startProgram({program}) != 0)
        return PendingUpdateResult::Continue; // the new version runs on from the update folder
    return PendingUpdateResult::Restart;
}

} // namespace

PendingUpdateResult FinishPendingUpdate(const PendingUpdateActions& actions) {
    std::string exeName = ProgramFileName(GetModulePath());
    std::string dir = GetProgramDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    std::string updateDir = dir + textstore::kUpdateFolder;
    if (FileExists(updateDir + exeName))
        return RemoveLeftoverCopy(actions, updateDir, exeName);
    const std::string updateEnding = textstore::kUpdateFolderLower;
    if (EndsWith(platform::MbcsToLower(dir), updateEnding)) {
        std::string parent = dir.substr(0, dir.size() - updateEnding.size() + 1);
        if (FileExists(parent + exeName))
            return InstallNewVersion(actions, dir, parent, exeName);
    }
    return PendingUpdateResult::Continue;
}
