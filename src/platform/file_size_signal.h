#pragma once
// A write past the file-size limit of the process (RLIMIT_FSIZE) ends the process with SIGXFSZ, as a
// crash would, unless the signal is ignored; ignored, the write fails with EFBIG and the program tells
// the user why the file was not saved. Start-up ignores it for the whole process.

namespace platform {

void IgnoreFileSizeSignal();

} // namespace platform
