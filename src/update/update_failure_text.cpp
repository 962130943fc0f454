#include "update/update_failure_text.h"

#include "foundation/file_write_error_text.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"

std::string UpdateFileFailureText(const char* messageKey, const std::string& path,
                                  const platform::FileWriteError& error) {
    return TranslateText(messageKey) + "\n" + path + "\n" + FileWriteErrorText(error) + "\n" +
           TranslateText(textstore::kTextUpdateByHand);
}

std::string InstallStepFailureText(InstallStep step, const std::string& path, int errorNumber) {
    using Write = platform::FileWriteError::Step;
    // The cause reads as the system's error means at that step: no access to a file that is read, a folder
    // that may not be written where an entry is made, renamed or removed.
    switch (step) {
    case InstallStep::ReadOldFile:
        return UpdateFileFailureText(textstore::kTextCannotReadOldFile, path, {Write::Target, errorNumber});
    case InstallStep::Rename:
        return UpdateFileFailureText(textstore::kTextCannotRenameFile, path, {Write::Replace, errorNumber});
    case InstallStep::Remove:
        return UpdateFileFailureText(textstore::kTextCannotRemoveFile, path, {Write::Replace, errorNumber});
    case InstallStep::FlushFolder:
        break;
    }
    return UpdateFileFailureText(textstore::kTextCannotFlushFolder, path, {Write::SyncFolder, errorNumber});
}

std::string OldFileNotKeptText(const std::string& path, const platform::FileWriteError& error) {
    return UpdateFileFailureText(textstore::kTextCannotKeepOldFile, path, error);
}
