#include "update/pending_update.h"

#include "foundation/file_utils.h"
#include "foundation/program_info.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/mbcs.h"
#include "update/update_failure_text.h"

#include <cctype>
#include <cerrno>

namespace {

PendingUpdateResult Fail(const PendingUpdateActions& actions, const std::string& text) {
    // The boxes carry the program's title as their caption.
    if (actions.showMessage)
        actions.showMessage(text, TranslateText(textstore::kProgramTitleKey));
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

// True for the name of a copy that an install, killed while copying, left beside its target: the target's
// name, the staged suffix, "." and the six characters of a temporary name. base gets the target's name.
bool IsKilledCopyName(const std::string& name, std::string& base) {
    const std::string ending = std::string(textstore::kStagedSuffix) + ".XXXXXX";
    if (name.size() <= ending.size())
        return false;
    const std::size_t at = name.size() - ending.size();
    if (name.compare(at, ending.size() - 6, ending, 0, ending.size() - 6) != 0)
        return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    base = name.substr(0, at);
    return true;
}

// Removes the copies that a killed install left in the program folder; only copies of a file that the
// program folder or the update folder holds are taken for such.
void RemoveKilledCopies(const std::string& programDir, const std::string& updateDir) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(programDir, entries);
    std::string base;
    for (const platform::FolderEntry& entry : entries)
        if (!entry.isFolder && !entry.isLink && IsKilledCopyName(entry.name, base) &&
            (platform::PathExists(programDir + base) || platform::PathExists(updateDir + base)))
            platform::RemoveFile(programDir + entry.name);
}

// One file of the new version on its way into the program folder.
struct StagedFile {
    std::string target;   // the installed file it replaces (or adds)
    std::string staged;   // the new bytes beside the target
    std::string replaced; // where the old file waits until every new file is in place
    bool hadOld = false;
    bool placed = false;
};

std::string NotReplacedText(const std::string& target) {
    return TranslateText(textstore::kTextFileNotReplacedStart) + target +
           TranslateText(textstore::kTextFileNotReplacedEnd);
}

// Copies one new file beside its target, complete and flushed to the disk before it has its name. A folder
// in the target's place cannot be replaced by a file.
platform::FileWriteResult Stage(const std::string& from, StagedFile& file) {
    file.staged = file.target + textstore::kStagedSuffix;
    file.replaced = file.target + textstore::kReplacedSuffix;
    platform::RemoveFile(file.staged);
    if (platform::IsFolder(file.target))
        return {platform::FileWriteError{platform::FileWriteError::Step::Target, EISDIR}};
    return platform::CopyToNewFile(from, file.staged);
}

PendingUpdateResult FailToStage(const PendingUpdateActions& actions, const StagedFile& file,
                                const platform::FileWriteResult& result) {
    return Fail(actions,
                UpdateFileFailureText(textstore::kTextCannotCopyNewFile, file.target, *result.error));
}

void DiscardStaged(const std::vector<StagedFile>& files) {
    for (const StagedFile& file : files)
        platform::RemoveFile(file.staged);
}

// Moves every staged file into place. On any failure the files already moved are taken back, the old
// ones restored, and false returned with failedTarget set: the installation is all old or all new.
bool PlaceAll(std::vector<StagedFile>& files, std::string& failedTarget) {
    for (StagedFile& file : files) {
        file.hadOld = FileExists(file.target);
        bool ok = true;
        if (file.hadOld) {
            platform::RemoveFile(file.replaced);
            ok = platform::RenameNoReplace(file.target, file.replaced);
        }
        if (ok && !platform::RenameReplace(file.staged, file.target)) {
            if (file.hadOld)
                platform::RenameReplace(file.replaced, file.target);
            ok = false;
        }
        if (!ok) {
            failedTarget = file.target;
            for (StagedFile& done : files) {
                if (!done.placed)
                    continue;
                if (done.hadOld)
                    platform::RenameReplace(done.replaced, done.target);
                else
                    platform::RemoveFile(done.target);
            }
            DiscardStaged(files);
            return false;
        }
        file.placed = true;
    }
    for (const StagedFile& file : files)
        if (file.hadOld)
            platform::RemoveFile(file.replaced);
    return true;
}

// Puts every file of the update folder in place of the installed one, all or nothing: every new file is
// first copied beside its target, and only when all copies are complete are they renamed into place, the
// program file last. A failure at any point leaves the installed version whole.
PendingUpdateResult InstallNewVersion(const PendingUpdateActions& actions, const std::string& dir,
                                      const std::string& parent, const std::string& exeName) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(dir, entries);
    std::vector<StagedFile> files;
    for (const platform::FolderEntry& entry : entries) {
        if (entry.name == exeName)
            continue;
        StagedFile file;
        file.target = parent + entry.name;
        platform::FileWriteResult staged = Stage(dir + entry.name, file);
        files.push_back(file);
        if (!staged) {
            DiscardStaged(files);
            return FailToStage(actions, file, staged);
        }
    }
    // The previous version may still be closing: the program file gets 21 attempts.
    StagedFile program;
    program.target = parent + exeName;
    platform::FileWriteResult staged;
    for (int attempt = 0; attempt < textstore::kPendingUpdateAttempts; ++attempt) {
        if (actions.wait)
            actions.wait(textstore::kPendingUpdateWaitMs);
        staged = Stage(dir + exeName, program);
        if (staged)
            break;
    }
    files.push_back(program);
    if (!staged) {
        DiscardStaged(files);
        return FailToStage(actions, program, staged);
    }
    std::string failedTarget;
    if (!PlaceAll(files, failedTarget))
        return Fail(actions, NotReplacedText(failedTarget));
    if (!actions.startProgram || actions.startProgram({program.target}) != 0)
        return PendingUpdateResult::Continue; // the new version runs on from the update folder
    return PendingUpdateResult::Restart;
}

} // namespace

PendingUpdateResult FinishPendingUpdate(const PendingUpdateActions& actions) {
    const std::string exeName = GetProgramFileName();
    std::string dir = GetProgramDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    std::string updateDir = dir + textstore::kUpdateFolder;
    // Case B: this run is the new version in the update folder, beside which the installed program stands.
    const std::string updateEnding = textstore::kUpdateFolderLower;
    std::string parent;
    if (platform::MbcsToLower(dir).ends_with(updateEnding))
        parent = dir.substr(0, dir.size() - updateEnding.size() + 1);
    const bool installing = !parent.empty() && FileExists(parent + exeName);
    if (installing)
        RemoveKilledCopies(parent, dir);
    else
        RemoveKilledCopies(dir, updateDir);
    if (FileExists(updateDir + exeName))
        return RemoveLeftoverCopy(actions, updateDir, exeName);
    if (installing)
        return InstallNewVersion(actions, dir, parent, exeName);
    return PendingUpdateResult::Continue;
}
