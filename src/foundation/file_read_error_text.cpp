#include "foundation/file_read_error_text.h"

#include <cerrno>

#include "foundation/file_write_error_text.h"

std::string FileReadErrorText(int number) {
    // The writers name the file itself at their first step, where EINVAL means "not a regular file".
    if (number == ENXIO || number == ENODEV)
        number = EINVAL;
    return FileWriteErrorText({platform::FileWriteError::Step::Target, number});
}
