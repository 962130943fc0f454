// Writing the help file that the program carries inside itself.
#pragma once

#include <cstddef>
#include <string>

// Writes the size bytes at data to path (created or emptied). Returns 0; -1 when there are no bytes to
// write (data null) or the file cannot be created, with nothing shown; -2 when writing fails, in which
// case the incomplete file is removed so that the next start writes it again.
int ExtractHelpFile(const std::string& path, const unsigned char* data, std::size_t size);

// Makes sure the file at path holds exactly the size bytes at data: a file whose length or bytes
// differ (damaged, altered, missing) is written anew. Returns 0 when the file matches afterwards,
// otherwise the negative result of ExtractHelpFile. The program's own help viewer opens only such a
// file, so that no damaged file reaches the help reader.
int EnsureHelpFileMatches(const std::string& path, const unsigned char* data, std::size_t size);
