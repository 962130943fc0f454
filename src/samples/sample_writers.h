// Writers of the carried images: each creates the file at the given full path (or cuts an existing
// one to nothing) and writes its image whole. Nothing is reported back; a file that cannot be created
// is simply not written. A path longer than a writer's path buffer holds (259 characters) is refused:
// nothing is written, since a shortened path would name another file.
#pragma once

#include "samples/sample_images.h"

#include <string>

void WriteSampleWorkbookGbk(std::string path);
void WriteSampleWorkbookBig5(std::string path);
void WriteSampleTxtGbk(std::string path);
void WriteSampleTxtBig5(std::string path);
void WriteSampleCsvGbk(std::string path);
void WriteSampleCsvBig5(std::string path);
// The empty three-sheet workbook from which every statistics export to a workbook starts.
void WriteEmptyWorkbook(std::string path);

// The routine behind the seven writers.
void WriteSampleImage(const std::string& path, SampleImage image);
