// The temporary copy of the loaded list in "Temp/" beside the program and the four run-time values
// that name it, the source file, the sheet and the result column.
#pragma once

#include <string>

// The source path's ending: from its last "." on, empty when there is none or it is the first character.
std::string SourceEnding(const std::string& path);
// The text after the last "/" of path, or the whole path.
std::string SourceFileName(const std::string& path);
// Program folder + "Temp/" + local time "yyyymmddhhmmss" + the source's ending; creates the folder.
std::string MakeTemporaryCopyPath(const std::string& sourcePath);
// Deletes the previous copy (when one is recorded and is not the file keep) and empties the four
// run-time values.
void ForgetPreviousCopy(const std::string& keep);
// Records a completed read.
void RecordLoadedList(const std::string& copyPath, const std::string& sourcePath, const std::string& sheet,
                      int resultColumn);
