#include "spreadsheet/formula/formula_criteria.h"

#include <vector>

namespace sheet::formula {

namespace {

// Start offsets of the UTF-8 characters of a text, and its length at the end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

struct PatternItem {
    enum class Kind { Literal, One, Any } kind;
    std::string literal;
};

std::vector<PatternItem> PatternItems(const std::string& pattern) {
    std::vector<PatternItem> items;
    const std::vector<std::size_t> starts = CharacterStarts(pattern);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::string c = pattern.substr(starts[k], starts[k + 1] - starts[k]);
        if (c == "~" && k + 2 < starts.size()) {
            ++k;
            items.push_back(
                {PatternItem::Kind::Literal, pattern.substr(starts[k], starts[k + 1] - starts[k])});
        } else if (c == "*") {
            items.push_back({PatternItem::Kind::Any, {}});
        } else if (c == "?") {
            items.push_back({PatternItem::Kind::One, {}});
        } else {
            items.push_back({PatternItem::Kind::Literal, c});
        }
    }
    return items;
}

} // namespace

bool WildcardMatch(const std::string& pattern, const std::string& text) {
    const std::vector<PatternItem> items = PatternItems(pattern);
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t characters = starts.size() - 1;
    // Greedy matching with one point to return to after the last "*".
    std::size_t p = 0, t = 0;
    std::size_t starP = std::string::npos, starT = 0;
    while (t < characters) {
        if (p < items.size() && items[p].kind == PatternItem::Kind::Any) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < items.size() && (items[p].kind == PatternItem::Kind::One ||
                                 items[p].literal == text.substr(starts[t], starts[t + 1] - starts[t]))) {
            ++p;
            ++t;
            continue;
        }
        if (starP == std::string::npos) {
            return false;
        }
        p = starP + 1;
        t = ++starT;
    }
    while (p < items.size() && items[p].kind == PatternItem::Kind::Any) {
        ++p;
    }
    return p == items.size();
}

Criterion::Criterion(const CellValue& condition) {
    switch (condition.type) {
    case CellValue::Type::Number:
        number_ = condition.number;
        return;
    case CellValue::Type::Empty:
        return; // counts as 0
    case CellValue::Type::Bool:
        kind_ = Kind::Bool;
        boolean_ = condition.boolean;
        return;
    case CellValue::Type::Error:
        kind_ = Kind::Error;
        error_ = condition.errorCode;
        return;
    case CellValue::Type::String:
        break;
    }
    std::string rest = condition.text;
    static const std::pair<const char*, Op> kOps[] = {{"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                                                      {"<>", Op::NotEqual},  {"<", Op::Less},
                                                      {">", Op::Greater},    {"=", Op::Equal}};
    bool explicitOp = false;
    for (const auto& [prefix, op] : kOps) {
        if (rest.starts_with(prefix)) {
            op_ = op;
            rest.erase(0, std::char_traits<char>::length(prefix));
            explicitOp = true;
            break;
        }
    }
    if (const std::optional<double> number = TextToNumber(rest)) {
        kind_ = Kind::Number;
        number_ = *number;
        return;
    }
    const std::string folded = FoldCase(rest);
    if (folded == "true" || folded == "false") {
        kind_ = Kind::Bool;
        boolean_ = folded == "true";
        return;
    }
    for (const ErrorValueName& error : kErrorNames) {
        if (folded == FoldCase(error.name)) {
            kind_ = Kind::Error;
            error_ = error.code;
            return;
        }
    }
    if (rest.empty() && (op_ == Op::Equal || op_ == Op::NotEqual)) {
        kind_ = Kind::Blank;
        bareBlank_ = !explicitOp;
        return;
    }
    kind_ = Kind::Text;
    text_ = folded;
    wildcard_ = (op_ == Op::Equal || op_ == Op::NotEqual) && folded.find_first_of("*?~") != std::string::npos;
}

bool Criterion::Equals(const CellValue& cell) const {
    switch (kind_) {
    case Kind::Number:
        if (cell.type == CellValue::Type::Number) {
            return CompareNumbers(cell.number, number_) == 0;
        }
        if (cell.type == CellValue::Type::String) {
            const std::optional<double> number = TextToNumber(cell.text);
            return number && CompareNumbers(*number, number_) == 0;
        }
        return false;
    case Kind::Text:
        if (cell.type != CellValue::Type::String) {
            return false;
        }
        return wildcard_ ? WildcardMatch(text_, FoldCase(cell.text)) : FoldCase(cell.text) == text_;
    case Kind::Bool:
        return cell.type == CellValue::Type::Bool && cell.boolean == boolean_;
    case Kind::Error:
        return cell.type == CellValue::Type::Error && cell.errorCode == error_;
    case Kind::Blank:
        return cell.type == CellValue::Type::Empty ||
               (bareBlank_ && cell.type == CellValue::Type::String && cell.text.empty());
    }
    return false;
}

bool Criterion::Ordered(int order) const {
    switch (op_) {
    case Op::Less:
        return order < 0;
    case Op::Greater:
        return order > 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::GreaterEqual:
        return order >= 0;
    default:
        return false;
    }
}

bool Criterion::Matches(const CellValue& cell) const {
    if (op_ == Op::Equal) {
        return Equals(cell);
    }
    if (op_ == Op::NotEqual) {
        return !Equals(cell);
    }
    // An ordering compares only values of the condition's own kind.
    switch (kind_) {
    case Kind::Number:
        if (cell.type != CellValue::Type::Number) {
            return false;
        }
        return Ordered(CompareValues(cell, Number(number_)));
    case Kind::Text:
        if (cell.type != CellValue::Type::String) {
            return false;
        }
        return Ordered(FoldCase(cell.text).compare(text_));
    case Kind::Bool:
        if (cell.type != CellValue::Type::Bool) {
            return false;
        }
        return Ordered(static_cast<int>(cell.boolean) - static_cast<int>(boolean_));
    default:
        return false;
    }
}

} // namespace sheet::formula
