// Writing the help file that the program carries inside itself.
#pragma once

#include <cstddef>
#include <string>

// Writes the size bytes at data to path (created or emptied). Returns 0; -1 when there are no bytes to
// write (data null) or the file cannot be created, with nothing shown; -2 when writing fails, in which
// case the incomplete file is removed so that the next start writes it again.
int ExtractHelpFile(const std::string& path, const unsigned char* data, std::size_t size);
