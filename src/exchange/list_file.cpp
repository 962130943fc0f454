#include "exchange/list_file.h"

#include <climits>
#include <sys/stat.h>

#include "exchange/list_encoding.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
#include "platform/files.h"

namespace {

// Zero bytes that end the file right after a line end, or make up the whole file, are the end of a
// zero-terminated text (the program's own sample lists end so): they hold no row. A UTF-16 file keeps
// them, as its zero bytes are halves of its characters.
void DropZeroTail(std::string& bytes) {
    if (HasUtf16Mark(bytes))
        return;
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    if (end == 0 || bytes[end - 1] == '\n' || bytes[end - 1] == '\r')
        bytes.resize(end);
}

} // namespace

int ReadListFile(const std::string& path, std::string& bytes) {
    platform::FileHandle file = platform::OpenFile(path, "rb");
    if (!file)
        return -1;
    struct stat st;
    if (fstat(fileno(file.get()), &st) != 0)
        return -1;
    if (static_cast<unsigned long long>(st.st_size) > textstore::kMaxTextListBytes)
        return kListFileTooLarge;
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    const std::size_t n = std::fread(content.data(), 1, content.size(), file.get());
    if (std::ferror(file.get()))
        return -1;
    content.resize(n);
    DropZeroTail(content);
    bytes = std::move(content);
    return 0;
}

char TextListDelimiter(const std::string& path) {
    const std::string lower = LowerText(path);
    if (lower.ends_with(textstore::kTxtEnding))
        return textstore::kTabDelimiter;
    if (lower.ends_with(textstore::kCsvEnding))
        return textstore::kCommaDelimiter;
    return 0;
}

bool TextListTooLarge(const DelimitedShape& shape) {
    // Rows and columns are counted in int; the list adds two columns of its own.
    if (shape.records > static_cast<std::size_t>(INT_MAX) ||
        shape.maxFields > static_cast<std::size_t>(INT_MAX) - 2)
        return true;
    return shape.fields + 2 * shape.records > textstore::kMaxTextListCells;
}
