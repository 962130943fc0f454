#include "foundation/file_write_error_text.h"

#include <cerrno>
#include <cstring>

#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"

std::string FileWriteErrorText(const platform::FileWriteError& error) {
    using namespace textstore;
    using Step = platform::FileWriteError::Step;
    const char* key = nullptr;
    switch (error.number) {
    case ENOSPC:
    case EDQUOT:
        key = kCauseDiskFullKey;
        break;
    case EFBIG:
        key = kCauseFileTooLargeKey;
        break;
    case EACCES:
    case EPERM:
        // At the name itself a folder on the way (or the file) refuses access; later the folder refuses
        // the new entry.
        key = error.step == Step::Target ? kCauseNoAccessKey : kCauseFolderUnwritableKey;
        break;
    case EROFS:
        key = kCauseReadOnlyDiskKey;
        break;
    case ENOENT:
    case ENOTDIR:
        key = kCauseFolderMissingKey;
        break;
    case ELOOP:
        key = kCauseLinkLoopKey;
        break;
    case EISDIR:
        key = kCauseIsFolderKey;
        break;
    case EINVAL:
        if (error.step == Step::Target)
            key = kCauseNotAFileKey;
        break;
    case ENAMETOOLONG:
        key = kCauseNameTooLongKey;
        break;
    case EEXIST:
        key = kCauseNameTakenKey;
        break;
    case EIO:
        key = kCauseDiskErrorKey;
        break;
    case ETXTBSY:
    case EBUSY:
        key = kCauseInUseKey;
        break;
    default:
        break;
    }
    if (key != nullptr)
        return TranslateText(key);
    return TranslateText(kCauseSystemErrorKey) + std::strerror(error.number);
}
