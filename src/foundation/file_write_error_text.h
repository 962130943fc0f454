// The text shown to the user for why a file could not be written (a full disk, a folder that cannot be
// written, a link that leads in a circle, ...): one text of the text store per cause. The text writer,
// the workbook writers (through the engine's save error), Save As, the statistics export and the update
// all tell a failed write with it.
#pragma once

#include <string>

#include "platform/atomic_file.h"

std::string FileWriteErrorText(const platform::FileWriteError& error);
