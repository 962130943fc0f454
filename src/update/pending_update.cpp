// How a new version is installed, and how a start finishes an install that was cut short.
//
// The new version's files wait in the update folder, and the program started from there places them in the
// program folder:
// 1. it plans, beside each file, a name for the new copy (<file>.new) and, for a file that exists, a second
//    name for the old one (<file>.prev), each taken by nothing in the folder (install_record.h), and writes
//    that record into the update folder, flushed to the disk with the folder, before anything else changes
//    (a folder in the place of a file other than the program is refused before);
// 2. it copies each new file to its copy's name, complete and flushed before it has the name;
// 3. it links each old file to its second name, or copies it there where the system makes no second name of
//    it, and flushes the program folder;
// 4. it renames each copy over its file, the program file first: one rename each, so no file is ever
//    missing and each holds its old content or its new one. From the first rename on, the program that
//    stands in the folder is the new one, which knows this record;
// 5. it flushes the folder, removes the second names, flushes again and removes the record.
// A failure in steps 2 to 5 takes every file back: the record gets its take-back name first, then each old
// file's second name is renamed over the file (a file that was not there before is removed) and each copy
// is removed, and the record goes.
//
// A start that finds the record, of whichever program stands in the program folder after a kill (the old
// one or the new one), finishes what was cut short before anything else, and the update folder is removed
// only after that. One start at a time does so, under a lock on the update folder:
// - a placing record is finished forwards, from the update folder. That direction is always possible: the
//   install never changes the update folder, so the new version is whole there at every moment, while the
//   old version's second names may already be partly gone (step 5). Each file is copied to its copy's name
//   again and renamed over the file, then step 5 runs;
// - a take-back record (a failed install killed while it took the files back) is taken back: its second
//   names were all made before the first file was replaced, and only the renames that take a file back
//   consume them.
// Only the names in the record are ever removed, so a file of the user's own named like a copy stays. A
// recovery that fails names the file, keeps the record and the update folder, and ends the start, so the
// next start tries again; the program file stands all the while.
//
// With no record, the installed program's start removes what the update folder holds (what an installed
// version, a killed download or an archive without the program left) only under the lock, and never while
// the download's mark says that a download is under way there (download_mark.h). A whole new version that
// the mark says waits to be installed, found under the lock, is one whose start died before it took the lock
// (or has not taken it yet): it is started again to install itself, a bounded number of times counted in
// the mark, and then given up. A folder in a record's place is told and kept: no install began with it.
//
// A record that cannot be read, or is not whole (it ends in a line of its own), says only that an install
// began: the program folder may hold any mix of the versions. It stays, and the new version, started from the
// update folder, installs itself afresh, forwards only: its own record replaces that one and stays after a
// failure. The names the unreadable record made stay in the program folder, as they cannot be told from the
// user's.
#include "update/pending_update.h"

#include "foundation/file_utils.h"
#include "foundation/program_info.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "platform/atomic_file.h"
#include "platform/file_backup.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/mbcs.h"
#include "platform/module_path.h"
#include "update/download_mark.h"
#include "update/install_record.h"
#include "update/update_failure_text.h"
#include "update/version.h"

#include <cerrno>
#include <optional>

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

// Removes the update folder that an installed version, a killed download or an archive without the program
// leaves: its files, the program file last, so that a start killed meanwhile leaves the folder to the next
// start, which removes it on seeing that file, and then the folder. A folder inside, which none of these
// makes, stays, and so does the update folder with it.
PendingUpdateResult RemoveUpdateFolder(const PendingUpdateActions& actions, const std::string& updateDir,
                                       const std::string& exeName) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(updateDir, entries);
    for (const platform::FolderEntry& entry : entries)
        if (entry.name != exeName)
            platform::RemoveFile(updateDir + entry.name);
    std::string copy = updateDir + exeName;
    if (!RetryWhileExists(actions, copy, [&] { platform::RemoveFile(copy); }))
        return Fail(actions, TranslateText(textstore::kTextLeftoverNotDeleted));
    platform::RemoveFolder(updateDir);
    return PendingUpdateResult::Continue;
}

PendingUpdateResult StartInstead(const PendingUpdateActions& actions, const std::string& program) {
    if (!actions.startProgram || actions.startProgram({program}) != 0)
        return PendingUpdateResult::Continue; // this process runs on
    return PendingUpdateResult::Restart;
}

// Where an install's files and its record are.
struct InstallFolders {
    std::string program; // the installed program's folder, ending in "/"
    std::string update;  // the new version's folder, which holds the record, ending in "/"

    std::string Record() const { return update + textstore::kInstallRecordName; }
    std::string TakeBackRecord() const { return update + textstore::kTakeBackRecordName; }
    std::string Target(const InstallFileNames& file) const { return program + file.target; }
    std::string Staged(const InstallFileNames& file) const { return program + file.staged; }
    std::string Backup(const InstallFileNames& file) const { return program + file.backup; }
};

// The message of a step that failed; none when it succeeded.
using StepFailure = std::optional<std::string>;

void RemoveRecords(const InstallFolders& folders) {
    platform::RemoveFile(folders.Record());
    platform::RemoveFile(folders.TakeBackRecord());
    platform::FlushFolder(folders.update);
}

// A folder in the target's place cannot be replaced by a file.
StepFailure FolderInPlace(const InstallFolders& folders, const InstallFileNames& file) {
    if (!platform::IsFolder(folders.Target(file)))
        return std::nullopt;
    return UpdateFileFailureText(textstore::kTextCannotCopyNewFile, folders.Target(file),
                                 {platform::FileWriteError::Step::Target, EISDIR});
}

// Copies one new file to its copy's name, complete and flushed to the disk before it has the name.
StepFailure Stage(const InstallFolders& folders, const InstallFileNames& file) {
    if (StepFailure failure = FolderInPlace(folders, file))
        return failure;
    // A copy of an earlier attempt: the record lists the name as the install's own.
    platform::RemoveFile(folders.Staged(file));
    const platform::FileWriteResult staged =
        platform::CopyToNewFile(folders.update + file.target, folders.Staged(file));
    if (staged)
        return std::nullopt;
    return UpdateFileFailureText(textstore::kTextCannotCopyNewFile, folders.Target(file), *staged.error);
}

// Step 3 for one old file: a second name of it, or, where the system makes none (a FAT disk; a file of
// another owner where the kernel protects hard links), a copy of it with its owner and mode, complete and
// flushed before it has the name, as a save keeps its file. Either holds the old content for a take-back.
StepFailure KeepOldFile(const InstallFolders& folders, const InstallFileNames& file) {
    const platform::FileWriteResult kept =
        platform::FileBackup().Make(folders.Target(file), folders.Backup(file));
    if (kept)
        return std::nullopt;
    // The file itself could not be read (its status, or its content where a copy is made): a file that the
    // user may not read, say.
    if (kept.error->step == platform::FileWriteError::Step::Target)
        return InstallStepFailureText(InstallStep::ReadOldFile, folders.Target(file), kept.error->number);
    return OldFileNotKeptText(folders.Target(file), *kept.error);
}

// Step 4: renames each copy over its file, in the record's order, and flushes the folder.
StepFailure PlaceCopies(const InstallFolders& folders, const InstallRecord& record) {
    for (const InstallFileNames& file : record.files)
        if (!platform::RenameReplace(folders.Staged(file), folders.Target(file)))
            return InstallStepFailureText(InstallStep::Rename, folders.Target(file), errno);
    if (!platform::FlushFolder(folders.program))
        return InstallStepFailureText(InstallStep::FlushFolder, folders.program, errno);
    return std::nullopt;
}

// Where the file system makes no unnamed files (FAT), a copy has a hidden temporary name until it is
// complete: a kill in that moment leaves it beside the copy's name, and the end of the install removes it.
void RemoveTemporaries(const InstallFolders& folders, const InstallFileNames& file) {
    platform::RemoveLeftoverTemporaryFiles(folders.Staged(file));
    if (!file.backup.empty())
        platform::RemoveLeftoverTemporaryFiles(folders.Backup(file));
}

// Step 5, once every file is new: the record goes only after every second name of an old file, so a start
// after a kill, or after a second name that could not be removed, finishes the clean-up.
StepFailure Complete(const InstallFolders& folders, const InstallRecord& record) {
    for (const InstallFileNames& file : record.files) {
        if (!file.backup.empty() && platform::PathExists(folders.Backup(file)) &&
            !platform::RemoveFile(folders.Backup(file)))
            return InstallStepFailureText(InstallStep::Remove, folders.Backup(file), errno);
        RemoveTemporaries(folders, file);
    }
    if (!platform::FlushFolder(folders.program))
        return InstallStepFailureText(InstallStep::FlushFolder, folders.program, errno);
    RemoveRecords(folders);
    return std::nullopt;
}

// Takes every file back to its old version, removes every copy, and then the record.
StepFailure TakeBack(const InstallFolders& folders, const InstallRecord& record) {
    StepFailure failure;
    const auto failed = [&](InstallStep step, const std::string& path) {
        if (!failure)
            failure = InstallStepFailureText(step, path, errno);
    };
    for (const InstallFileNames& file : record.files) {
        const std::string target = folders.Target(file);
        if (!file.backup.empty()) {
            const std::string backup = folders.Backup(file);
            // A second name of a file that was never replaced names the file itself: a rename between two
            // names of one file does nothing, so that name is removed instead.
            if (platform::PathExists(backup)) {
                if (platform::IsSameFile(backup, target)) {
                    if (!platform::RemoveFile(backup))
                        failed(InstallStep::Remove, backup);
                } else if (!platform::RenameReplace(backup, target)) {
                    failed(InstallStep::Rename, target);
                }
            }
        } else if (platform::PathExists(target) && !platform::RemoveFile(target)) {
            failed(InstallStep::Remove, target);
        }
        if (platform::PathExists(folders.Staged(file)) && !platform::RemoveFile(folders.Staged(file)))
            failed(InstallStep::Remove, folders.Staged(file));
        RemoveTemporaries(folders, file);
    }
    if (!platform::FlushFolder(folders.program))
        failed(InstallStep::FlushFolder, folders.program);
    if (!failure)
        RemoveRecords(folders);
    return failure;
}

// A failed install: once the record has its take-back name, a start after a kill takes back as well. A
// file that cannot be taken back keeps the record for the next start.
PendingUpdateResult FailInstall(const PendingUpdateActions& actions, const InstallFolders& folders,
                                const InstallRecord& record, const std::string& text) {
    if (platform::RenameReplace(folders.Record(), folders.TakeBackRecord()))
        platform::FlushFolder(folders.update);
    TakeBack(folders, record);
    return Fail(actions, text);
}

// Puts every file of the update folder in place of the installed one, all or nothing (steps 1 to 5 above),
// and starts the installed program. After a record that could not be read the program folder may hold any
// mix of the versions: a failure then keeps the new record, which finishes forwards, in place of a take-back
// to that mix.
PendingUpdateResult InstallNewVersion(const PendingUpdateActions& actions, const InstallFolders& folders,
                                      const std::string& exeName, bool afterUnreadableRecord) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(folders.update, entries);
    std::vector<std::string> names{exeName};
    // The records are not files of the new version, nor the temporary file of a record written over one
    // that could not be read, which a kill in that moment leaves, nor the download's mark and the temporary
    // file of a mark that counted a start.
    for (const platform::FolderEntry& entry : entries)
        if (entry.name != exeName && entry.name != textstore::kInstallRecordName &&
            entry.name != textstore::kTakeBackRecordName && entry.name != textstore::kDownloadMarkName &&
            !platform::IsTemporaryNameOf(entry.name, textstore::kInstallRecordName) &&
            !platform::IsTemporaryNameOf(entry.name, textstore::kDownloadMarkName))
            names.push_back(entry.name);
    const InstallRecord record = PlanInstall(folders.program, names, GetVersionString());

    // A folder in the place of a file other than the program is refused before the record exists: the
    // install would take every file back in step 2, and a kill in that moment would leave a record that no
    // start can finish forwards. (The program file's place gets its attempts in step 2.)
    // The download's mark stays until the record is written, so that a kill before leaves a new version
    // that the next start starts again; a failure that was told leaves the folder's files as leftovers.
    for (std::size_t i = 1; i < record.files.size(); ++i)
        if (StepFailure failure = FolderInPlace(folders, record.files[i])) {
            RemoveDownloadMark(folders.update);
            return Fail(actions, *failure);
        }

    const auto failInstall = [&](const std::string& text) {
        return afterUnreadableRecord ? Fail(actions, text) : FailInstall(actions, folders, record, text);
    };

    // Step 1. A record that was renamed into place but not flushed with its folder goes again. A record
    // that could not be read is replaced by this one, and a take-back record of that kind goes after it.
    // The install's record is only ever a file of its own: a link in its place goes rather than have the
    // record written where it leads, and so does a pipe.
    if (platform::PathExists(folders.Record()) && !platform::IsFileItself(folders.Record()))
        platform::RemoveFile(folders.Record());
    const platform::FileWriteResult written =
        platform::ReplaceFileContent(folders.Record(), FormatInstallRecord(record));
    RemoveDownloadMark(folders.update);
    if (!written) {
        if (!afterUnreadableRecord)
            platform::RemoveFile(folders.Record());
        return Fail(actions, UpdateFileFailureText(textstore::kTextCannotWriteUpdateFile, folders.Record(),
                                                   *written.error));
    }
    if (platform::PathExists(folders.TakeBackRecord()) && platform::RemoveFile(folders.TakeBackRecord()))
        platform::FlushFolder(folders.update);

    // Step 2. The previous version may still be closing: the program file, the first, gets 21 attempts.
    for (std::size_t i = 0; i < record.files.size(); ++i) {
        StepFailure failure;
        const int attempts = i == 0 ? textstore::kPendingUpdateAttempts : 1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (i == 0 && actions.wait)
                actions.wait(textstore::kPendingUpdateWaitMs);
            failure = Stage(folders, record.files[i]);
            if (!failure)
                break;
        }
        if (failure)
            return failInstall(*failure);
    }

    // Step 3.
    for (const InstallFileNames& file : record.files)
        if (!file.backup.empty())
            if (StepFailure failure = KeepOldFile(folders, file))
                return failInstall(*failure);
    if (!platform::FlushFolder(folders.program))
        return failInstall(InstallStepFailureText(InstallStep::FlushFolder, folders.program, errno));

    // Step 4.
    if (StepFailure failure = PlaceCopies(folders, record))
        return failInstall(*failure);

    // Step 5. Every file is new: a clean-up that stops here is finished by the installed program's start.
    // Once the record is gone, so is the new program from the update folder: another start of the new
    // version, which waited for the lock meanwhile, finds nothing left to install.
    if (!Complete(folders, record) && !platform::PathExists(folders.Record()) &&
        !platform::PathExists(folders.TakeBackRecord()))
        platform::RemoveFile(folders.update + exeName);
    return StartInstead(actions, folders.program + exeName);
}

// A whole new version that nobody installs, found by a start that holds the update folder's lock: the
// program that the download started died before it took the lock (killed, a crash, a power cut), or has not
// taken it yet. It is started to install itself, each start counted in the download's mark on the disk
// first; after the last start that may be made, the user is told and the folder goes. A start that cannot
// be counted is not made, so that no version is started without end: the installed version goes on.
PendingUpdateResult StartDownloadedVersion(const PendingUpdateActions& actions, const std::string& updateDir,
                                           const std::string& exeName, int starts,
                                           const std::function<PendingUpdateResult()>& goOn) {
    if (starts < textstore::kDownloadedVersionStarts) {
        if (CountDownloadedVersionStart(updateDir, starts + 1) != 0)
            return PendingUpdateResult::Continue;
        return StartInstead(actions, updateDir + exeName);
    }
    if (actions.showMessage)
        actions.showMessage(TranslateText(textstore::kTextDownloadedVersionNotInstalled),
                            TranslateText(textstore::kProgramTitleKey));
    if (RemoveUpdateFolder(actions, updateDir, exeName) == PendingUpdateResult::Failed)
        return PendingUpdateResult::Failed;
    return goOn();
}

// What a start did about an install that was cut short.
struct Recovery {
    enum Kind { None, Finished, TakenBack, Failed, Unreadable, PlaceTaken } kind = None;
    std::string version; // the version that the install placed
};

// Finishes an install that a kill (or a failed removal) cut short, as the record says; the direction is
// explained at the top of this file.
Recovery FinishCutShortInstall(const PendingUpdateActions& actions, const InstallFolders& folders) {
    // A folder in a record's place is none of the install's, and no install began with it there, as no
    // record could be written: it is told, and it stays with everything in the update folder.
    for (const std::string& place : {folders.Record(), folders.TakeBackRecord()})
        if (platform::IsFolderItself(place)) {
            Fail(actions, TranslateText(textstore::kTextRecordPlaceTaken) + "\n" + place);
            return {Recovery::PlaceTaken, {}};
        }
    const bool takingBack = platform::PathExists(folders.TakeBackRecord());
    if (!takingBack && !platform::PathExists(folders.Record()))
        return {};
    std::string text;
    InstallRecord record;
    // A record that cannot be read, or is not whole, names nothing to act on, yet an install began: it stays
    // until the new version has installed itself afresh from the update folder.
    if (ReadTextFile(takingBack ? folders.TakeBackRecord() : folders.Record(), text) < 0 ||
        !ParseInstallRecord(text, record))
        return {Recovery::Unreadable, {}};
    StepFailure failure;
    if (takingBack) {
        failure = TakeBack(folders, record);
    } else {
        for (const InstallFileNames& file : record.files)
            if ((failure = Stage(folders, file)))
                break;
        if (!failure)
            failure = PlaceCopies(folders, record);
        if (!failure)
            failure = Complete(folders, record);
    }
    if (failure) {
        Fail(actions, *failure);
        return {Recovery::Failed, record.version};
    }
    return {takingBack ? Recovery::TakenBack : Recovery::Finished, record.version};
}

} // namespace

PendingUpdateResult FinishPendingUpdate(const PendingUpdateActions& actions) {
    const std::string exeName = GetProgramFileName();
    std::string dir = GetProgramDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    const std::string updateDir = dir + textstore::kUpdateFolder;
    // Case B: this run is the new version in the update folder, beside which the installed program stands.
    const std::string updateEnding = textstore::kUpdateFolderLower;
    std::string parent;
    if (platform::MbcsToLower(dir).ends_with(updateEnding))
        parent = dir.substr(0, dir.size() - updateEnding.size() + 1);
    const bool installing = !parent.empty() && FileExists(parent + exeName);
    const InstallFolders folders = installing ? InstallFolders{parent, dir} : InstallFolders{dir, updateDir};

    // Case A leaves an update folder that is not a folder of its own alone: the download makes it a folder
    // (it removes a link of its name), and emptying a link would empty the folder it leads to.
    // A start of the installed program that came with another (a double click) may find its file replaced by
    // the install that the other finished meanwhile: the program that now stands under its name starts in
    // its place.
    const auto goOn = [&] {
        if (!installing && platform::ModuleFileReplaced())
            return StartInstead(actions, dir + exeName);
        return PendingUpdateResult::Continue;
    };
    if (!installing && !platform::IsFolderItself(updateDir.substr(0, updateDir.size() - 1)))
        return goOn();

    // One start at a time finishes an install or removes the update folder: a second start at once (a double
    // click) waits for the first and then finds what it left. The program that this process starts in its
    // place waits for it to end.
    const platform::FolderLock lock(folders.update);

    const Recovery recovery = FinishCutShortInstall(actions, folders);
    if (recovery.kind == Recovery::Failed)
        return PendingUpdateResult::Failed;
    if (recovery.kind == Recovery::PlaceTaken)
        return installing ? PendingUpdateResult::Failed : PendingUpdateResult::Continue;
    if (installing) {
        if (recovery.kind == Recovery::Finished)
            return StartInstead(actions, parent + exeName);
        // Two starts of the new version (the one that the download started, late, and one that a start of
        // the installed program made in its place) wait for the lock: the second finds its program gone
        // from the update folder, or the folder itself, once the first has installed it.
        if (recovery.kind == Recovery::None && !FileExists(folders.update + exeName))
            return PendingUpdateResult::Done;
        return InstallNewVersion(actions, folders, exeName, recovery.kind == Recovery::Unreadable);
    }
    // Case A after a record that cannot be read: the program folder may hold any mix of the versions, and
    // the update folder the only whole copy of the new one, which is started to install itself.
    if (recovery.kind == Recovery::Unreadable) {
        if (FileExists(updateDir + exeName))
            return StartInstead(actions, updateDir + exeName);
        platform::RemoveFolder(updateDir);
        return PendingUpdateResult::Continue;
    }
    // Case A with nothing cut short: the folder holds what an installed version, a download killed midway
    // or an archive without the program left, unless a download is under way in it or its new version waits
    // there to be installed (the program that the download started may not have taken the lock yet). Only a
    // start that holds the lock removes anything.
    if (recovery.kind == Recovery::None) {
        // A folder that could not be locked is one that another start removed meanwhile, once it had
        // finished what was cut short: this process's own file may be the one that start replaced.
        if (!lock.Locked())
            return goOn();
        int starts = 0;
        const DownloadState download = ReadDownloadState(updateDir, &starts);
        if (download == DownloadState::InProgress)
            return PendingUpdateResult::Continue;
        if (download == DownloadState::Downloaded && FileExists(updateDir + exeName))
            return StartDownloadedVersion(actions, updateDir, exeName, starts, goOn);
        if (RemoveUpdateFolder(actions, updateDir, exeName) == PendingUpdateResult::Failed)
            return PendingUpdateResult::Failed;
        return goOn();
    }
    // Case A once an install was finished or taken back: the installed version removes the update folder.
    if (RemoveUpdateFolder(actions, updateDir, exeName) == PendingUpdateResult::Failed)
        return PendingUpdateResult::Failed;
    // This process may be the version that the program folder no longer holds: then the one it holds starts,
    // as it does where this process's own file was replaced, by the same version.
    const bool runningVersionPlaced =
        (recovery.version == GetVersionString()) == (recovery.kind == Recovery::Finished);
    if (runningVersionPlaced)
        return goOn();
    return StartInstead(actions, dir + exeName);
}
