#include "spreadsheet/xls/biff8_links.h"

namespace sheet::biff {
namespace {

// SUPBOOK's count field for this workbook and for add-in functions; any other value starts the path of
// another workbook.
constexpr std::uint16_t kThisWorkbookMarker = 0x0401;
constexpr std::uint16_t kAddInMarker = 0x3A01;
// NAME: the flag of a built-in name, and where the name's characters start.
constexpr std::uint16_t kBuiltInName = 0x0020;
constexpr std::size_t kNameTextAt = 14;
constexpr std::size_t kNameTokenCountAt = 4;
constexpr std::size_t kNameSheetAt = 8;

// The tokens of one 3-D reference (PtgRef3d, 7 bytes) or area (PtgArea3d, 11 bytes), of any class.
bool IsOneReference(const std::vector<std::uint8_t>& tokens) {
    if (tokens.empty())
        return false;
    const std::uint8_t base = tokens[0] & 0x1F;
    return (base == 0x1A && tokens.size() == 7) || (base == 0x1B && tokens.size() == 11);
}

// The definition of a NAME record: its sheet and its tokens, which follow the name's characters.
FormulaLinks::Definition NameDefinition(const Record& r) {
    FormulaLinks::Definition definition;
    if (r.data.size() <= kNameTextAt || (bin::U16(r.data, 0) & kBuiltInName) != 0)
        return definition;
    const std::size_t count = bin::U8(r.data, 3);
    const bool wide = (r.data[kNameTextAt] & 0x01) != 0;
    const std::size_t at = kNameTextAt + 1 + count * (wide ? 2 : 1);
    const std::size_t tokens = bin::U16(r.data, kNameTokenCountAt);
    if (at > r.data.size() || r.data.size() - at < tokens)
        return definition;
    definition.sheet = bin::U16(r.data, kNameSheetAt);
    definition.tokens.assign(r.data.begin() + static_cast<std::ptrdiff_t>(at),
                             r.data.begin() + static_cast<std::ptrdiff_t>(at + tokens));
    return definition;
}

std::string NameText(const Record& r) {
    if (r.data.size() <= kNameTextAt || (bin::U16(r.data, 0) & kBuiltInName) != 0)
        return {};
    const std::size_t count = bin::U8(r.data, 3);
    const bool wide = (r.data[kNameTextAt] & 0x01) != 0;
    const std::size_t at = kNameTextAt + 1;
    if (r.data.size() - at < count * (wide ? 2 : 1))
        return {};
    std::u16string name;
    for (std::size_t i = 0; i < count; ++i)
        name.push_back(wide ? static_cast<char16_t>(r.data[at + 2 * i] | (r.data[at + 2 * i + 1] << 8))
                            : static_cast<char16_t>(r.data[at + i]));
    return Utf16ToUtf8(name);
}

} // namespace

FormulaLinks FormulaLinks::Parse(const std::vector<Record>& globals) {
    FormulaLinks links;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        const Record& r = globals[i];
        try {
            switch (r.type) {
            case rt::kSupBook: {
                Book book;
                const std::uint16_t marker = bin::U16(r.data, 2);
                book.kind = marker == kThisWorkbookMarker ? BookKind::ThisWorkbook
                            : marker == kAddInMarker      ? BookKind::AddIn
                                                          : BookKind::OtherWorkbook;
                links.books.push_back(std::move(book));
                break;
            }
            case rt::kExternName: {
                // Options, four bytes that differ by kind, then the name (ShortXLUnicodeString).
                if (links.books.empty())
                    break;
                std::string name;
                try {
                    std::size_t at = 6;
                    name = Utf16ToUtf8(ReadShortUnicodeString(r.data, at));
                } catch (const SpreadsheetError&) {
                    // Left empty, so that the names after it keep their numbers.
                }
                links.books.back().externNames.push_back(std::move(name));
                break;
            }
            case rt::kExternSheet: {
                Bytes data = r.data;
                for (std::size_t j = i + 1; j < globals.size() && globals[j].type == rt::kContinue; ++j)
                    data.insert(data.end(), globals[j].data.begin(), globals[j].data.end());
                const std::size_t count = bin::U16(data, 0);
                for (std::size_t k = 0; k < count; ++k) {
                    const std::size_t at = 2 + 6 * k;
                    links.spans.push_back(
                        {bin::U16(data, at), bin::U16(data, at + 2), bin::U16(data, at + 4)});
                }
                break;
            }
            case rt::kName:
                links.names.push_back(NameText(r));
                links.definitions.push_back(NameDefinition(r));
                break;
            default:
                break;
            }
        } catch (const SpreadsheetError&) {
            // A short record: what refers to it finds nothing and cannot be computed.
        }
    }
    links.definitions.resize(links.names.size());
    return links;
}

bool FormulaLinks::NamesReference(std::uint32_t name) const {
    return name >= 1 && name <= definitions.size() && IsOneReference(definitions[name - 1].tokens);
}

} // namespace sheet::biff
