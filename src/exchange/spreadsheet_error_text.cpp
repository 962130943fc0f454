#include "exchange/spreadsheet_error_text.h"

#include <cerrno>
#include <initializer_list>
#include <new>

#include "foundation/file_read_error_text.h"
#include "foundation/file_write_error_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/mbcs.h"
#include "spreadsheet/document/workbook_save.h"
#include "spreadsheet/formula/parse/formula_shown.h"

namespace {

// A formula is shown up to this many bytes of UTF-8, cut at a character, so that the message stays short.
constexpr std::size_t kShownFormulaBytes = 200;

std::string ShownFormula(const std::string& utf8) {
    if (utf8.size() <= kShownFormulaBytes) {
        return utf8;
    }
    std::size_t cut = kShownFormulaBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return utf8.substr(0, cut) + "...";
}

// The text of key with its "%s" taking the values in turn.
std::string Filled(const char* key, std::initializer_list<std::string> values) {
    const std::string format = TranslateText(key);
    std::string text;
    std::size_t start = 0;
    for (const std::string& value : values) {
        const std::size_t at = platform::MbcsFind(format, "%s", start);
        if (at == std::string::npos) {
            break;
        }
        text.append(format, start, at - start);
        text += value;
        start = at + 2;
    }
    text.append(format, start, std::string::npos);
    return text;
}

// The message that names a cell: the text's "%s" take the sheet, the cell and (for a formula that cannot be
// computed) the formula in turn (as the spreadsheet program shows it), each in the system code page.
std::string CellMessage(const char* key, const sheet::FormulaCellInfo& where) {
    return Filled(key,
                  {platform::Utf8ToCodePage(where.sheet), where.cell,
                   platform::Utf8ToCodePage(ShownFormula(sheet::formula::FormulaAsShown(where.formula)))});
}

// The line after the message of a part that the engine could not read: the part and the encoding it could
// not read, or the part and the line where its XML is not well-formed, in the system code page; nothing for
// an error that names no part.
std::string PlaceLine(const sheet::XmlPartPlace* place) {
    if (place == nullptr) {
        return {};
    }
    const bool encoding = !place->encoding.empty();
    return "\r\n" +
           Filled(encoding ? textstore::kXmlPartEncodingKey : textstore::kXmlPartLineKey,
                  {platform::Utf8ToCodePage(place->part),
                   encoding ? platform::Utf8ToCodePage(place->encoding) : std::to_string(place->line)});
}

// The text of a failure that names a cell.
const char* CellMessageKey(sheet::SpreadsheetErrorKind kind, const sheet::FormulaCellInfo& where) {
    if (kind == sheet::SpreadsheetErrorKind::FormulaNotComputed && where.costly) {
        return textstore::kFormulaTooCostlyKey;
    }
    switch (kind) {
    case sheet::SpreadsheetErrorKind::TextTooLong:
        return textstore::kCellTextTooLongKey;
    case sheet::SpreadsheetErrorKind::Damaged:
        return textstore::kCellDamagedKey;
    default:
        return textstore::kFormulaNotComputedKey;
    }
}

} // namespace

const char* SpreadsheetErrorKey(sheet::SpreadsheetErrorKind kind) {
    using Kind = sheet::SpreadsheetErrorKind;
    switch (kind) {
    case Kind::CannotOpen:
        return textstore::kSheetCannotOpenKey;
    case Kind::NotAWorkbook:
        return textstore::kSheetNotAWorkbookKey;
    case Kind::OlderFormat:
        return textstore::kSheetOlderFormatKey;
    case Kind::PasswordProtected:
        return textstore::kSheetPasswordKey;
    case Kind::TooLarge:
        return textstore::kSheetTooLargeKey;
    case Kind::OutOfMemory:
        return textstore::kSheetOutOfMemoryKey;
    case Kind::Damaged:
        return textstore::kSheetDamagedKey;
    case Kind::CannotSave:
        return textstore::kSheetCannotSaveKey;
    case Kind::UnknownEncoding:
        return textstore::kSheetUnknownEncodingKey;
    case Kind::FormulaNotComputed: // its own text names the cell (CellMessage)
    case Kind::TextTooLong:
    case Kind::Failed:
        break;
    }
    return textstore::kSheetFailedKey;
}

std::string SpreadsheetErrorText(const std::exception& error) {
    sheet::SpreadsheetErrorKind kind = sheet::SpreadsheetErrorKind::Failed;
    const sheet::XmlPartPlace* place = nullptr;
    if (const auto* save = dynamic_cast<const sheet::FileSaveError*>(&error))
        return FileWriteErrorText(save->FileError());
    if (const auto* engine = dynamic_cast<const sheet::SpreadsheetError*>(&error)) {
        if (const sheet::FormulaCellInfo* where = engine->FormulaCell())
            return CellMessage(where->cell.empty() ? textstore::kSheetDamagedAtKey
                                                   : CellMessageKey(engine->Kind(), *where),
                               *where) +
                   PlaceLine(engine->PartPlace());
        kind = engine->Kind();
        // A workbook that is there but cannot be read says why: no permission, a folder, a FIFO or device.
        if (kind == sheet::SpreadsheetErrorKind::CannotOpen && engine->SystemError() != 0 &&
            engine->SystemError() != ENOENT)
            return TranslateText(SpreadsheetErrorKey(kind)) + FileReadErrorText(engine->SystemError());
        place = engine->PartPlace();
    } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        kind = sheet::SpreadsheetErrorKind::OutOfMemory;
    }
    return TranslateText(SpreadsheetErrorKey(kind)) + PlaceLine(place);
}
