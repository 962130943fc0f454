#include "platform/spreadsheet/document_opener.h"

#include <cstring>
#include <fstream>

namespace sheet {

std::unique_ptr<WorkbookDocument> OpenWorkbookFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SpreadsheetError("the file cannot be read", sheet::SpreadsheetErrorKind::CannotOpen);
    }
    char head[8] = {};
    in.read(head, sizeof head);
    in.close();
    static const unsigned char kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(head, kCompoundFile, sizeof kCompoundFile) == 0) {
        return OpenXlsDocument(path);
    }
    if (head[0] == 'P' && head[1] == 'K' && (head[2] == 3 || head[2] == 5) &&
        (head[3] == 4 || head[3] == 6)) {
        return OpenXlsxDocument(path);
    }
    throw SpreadsheetError("not a workbook this program can read", sheet::SpreadsheetErrorKind::NotAWorkbook);
}

} // namespace sheet
