// Formula tokens are in reverse Polish order: operands push a node, operators and functions pop theirs.
// Each node keeps its text and how tightly its outermost operator binds, so that a parent adds
// parentheses exactly where the tree needs them (the tokens' own parentheses are kept as well).
#include "spreadsheet/xls/biff8_formula.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/xls/biff8_functions.h"

namespace sheet::biff {
namespace {

constexpr int kXlsRows = 65536;
constexpr int kXlsColumns = 256;

// How tightly an expression's outermost operator binds, loosest first.
enum Precedence {
    kComparison = 10,
    kConcatenation = 20,
    kAdditive = 30,
    kMultiplicative = 40,
    kPower = 50,
    kPercent = 55,
    kUnary = 60,
    kUnion = 70,
    kIntersection = 80,
    kRange = 90,
    kOperand = 100,
};

struct Node {
    // Name: a name that may stand for anything (or name a function); NamedReference: a defined name that
    // stands for one reference, which the calculator reads through the workbook's names.
    enum class Kind { Value, LocalReference, Name, NamedReference };
    std::string text;
    int precedence = kOperand;
    bool computable = true;
    Kind kind = Kind::Value;
};

// Thrown inside the decoder at a token it does not read: the formula is not computed.
struct Malformed {};
// Thrown inside the decoder when the tokens or their array items end early or do not form one expression:
// the formula is damaged.
struct Damaged {};

struct Location {
    int row = 0;
    int column = 0;
    bool rowRelative = false;
    bool columnRelative = false;
};

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// R, C, R1, C2, RC, R1C2 and the like read as references in the other notation.
bool LooksLikeRowColumnReference(const std::string& name) {
    std::size_t i = 0;
    auto part = [&](char letter) {
        if (i < name.size() && (name[i] == letter || name[i] == letter + ('a' - 'A'))) {
            ++i;
            while (i < name.size() && IsDigit(name[i]))
                ++i;
            return true;
        }
        return false;
    };
    const bool row = part('R');
    const bool column = part('C');
    return (row || column) && i == name.size();
}

bool NeedsQuotes(const std::string& name) {
    if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_'))
        return true;
    for (char c : name)
        if (!(IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.'))
            return true;
    return ParseCellRef(name).has_value() || LooksLikeRowColumnReference(name) || name == "TRUE" ||
           name == "FALSE";
}

std::string SheetPrefix(const std::string& name) {
    if (!NeedsQuotes(name))
        return name + "!";
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'!";
}

std::string CellText(const Location& at) {
    return (at.columnRelative ? "" : "$") + ColumnLetters(at.column + 1) + (at.rowRelative ? "" : "$") +
           std::to_string(at.row + 1);
}

std::string AreaText(const Location& first, const Location& last) {
    if (first.row == 0 && last.row == kXlsRows - 1)
        return (first.columnRelative ? "" : "$") + ColumnLetters(first.column + 1) + ":" +
               (last.columnRelative ? "" : "$") + ColumnLetters(last.column + 1);
    if (first.column == 0 && last.column == kXlsColumns - 1)
        return (first.rowRelative ? "" : "$") + std::to_string(first.row + 1) + ":" +
               (last.rowRelative ? "" : "$") + std::to_string(last.row + 1);
    return CellText(first) + ":" + CellText(last);
}

const char* ErrorText(std::uint8_t code) {
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return nullptr;
    }
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> tokens, int row, int column, bool shared, const FormulaLinks& links,
            std::span<const std::uint8_t> extra)
        : tokens_(tokens), extra_(extra), row_(row), column_(column), shared_(shared), links_(links) {}

    FormulaText Run() {
        try {
            while (at_ < tokens_.size())
                Step();
            if (stack_.size() != 1)
                throw Damaged{};
            const Node& top = stack_.front();
            return {top.text, top.computable && top.kind != Node::Kind::Name && !damaged_, damaged_};
        } catch (const Malformed&) {
        } catch (const Damaged&) {
            damaged_ = true;
        } catch (const SpreadsheetError&) { // a string that runs past the end
            damaged_ = true;
        }
        std::string text;
        for (const Node& n : stack_)
            text += (text.empty() ? "" : " ") + n.text;
        return {text, false, damaged_};
    }

private:
    std::span<const std::uint8_t> Take(std::size_t n) {
        if (tokens_.size() - at_ < n)
            throw Damaged{};
        const auto bytes = tokens_.subspan(at_, n);
        at_ += n;
        return bytes;
    }
    std::uint8_t Byte() { return Take(1)[0]; }
    std::uint16_t U16() { return bin::U16(Take(2), 0); }
    std::uint32_t U32() { return bin::U32(Take(4), 0); }

    Node Pop() {
        if (stack_.empty())
            throw Damaged{};
        Node n = std::move(stack_.back());
        stack_.pop_back();
        return n;
    }
    void Push(std::string text, bool computable = true, Node::Kind kind = Node::Kind::Value,
              int precedence = kOperand) {
        stack_.push_back({std::move(text), precedence, computable, kind});
    }

    void Binary(const char* op, int precedence, bool computable = true) {
        if (stack_.size() < 2)
            throw Damaged{}; // the operands stay for the text
        Node right = Pop();
        Node left = Pop();
        // Where readers of formulas differ (a sign before a power, a sign after an operator), the
        // parentheses make the order plain.
        const bool leftParens =
            left.precedence < precedence || (precedence == kPower && left.precedence == kUnary);
        const bool rightParens = right.precedence <= precedence || right.precedence == kUnary;
        std::string text = leftParens ? "(" + left.text + ")" : left.text;
        text += op;
        text += rightParens ? "(" + right.text + ")" : right.text;
        Push(std::move(text),
             computable && left.computable && right.computable && left.kind != Node::Kind::Name &&
                 right.kind != Node::Kind::Name,
             Node::Kind::Value, precedence);
    }

    void Unary(const char* op) {
        Node operand = Pop();
        const std::string text = operand.precedence <= kUnary ? "(" + operand.text + ")" : operand.text;
        Push(op + text, operand.computable && operand.kind != Node::Kind::Name, Node::Kind::Value, kUnary);
    }

    void Call(std::string name, std::size_t count, bool computable) {
        if (stack_.size() < count)
            throw Damaged{};
        std::string text = name + "(";
        for (std::size_t i = stack_.size() - count; i < stack_.size(); ++i) {
            const Node& argument = stack_[i];
            text += (i == stack_.size() - count ? "" : ",") + argument.text;
            computable = computable && argument.computable && argument.kind != Node::Kind::Name;
        }
        stack_.resize(stack_.size() - count);
        Push(text + ")", computable);
    }

    void CallVarying(std::uint8_t countByte, std::uint16_t tab) {
        const std::size_t count = countByte & 0x7F;
        const std::uint16_t number = tab & 0x7FFF;
        if ((tab & 0x8000) != 0) { // a command of macro sheets
            Call("#COMMAND" + std::to_string(number), count, false);
            return;
        }
        if (number == kCallByName) {
            // The function's name is the first argument: a defined name or a name of an add-in.
            if (count == 0 || stack_.size() < count)
                throw Damaged{};
            Node name = std::move(stack_[stack_.size() - count]);
            stack_.erase(stack_.end() - static_cast<std::ptrdiff_t>(count));
            const bool named = name.kind == Node::Kind::Name && !name.text.empty() && name.computable;
            Call(name.text, count - 1, named);
            return;
        }
        const Biff8Function* f = FindBiff8Function(number);
        Call(f ? f->name : "#FUNCTION" + std::to_string(number), count, f != nullptr);
    }

    void CallFixed(std::uint16_t number) {
        const Biff8Function* f = FindBiff8Function(number);
        if (!f || f->fixedArguments < 0)
            throw Malformed{}; // without the argument count the rest cannot be read
        Call(f->name, static_cast<std::size_t>(f->fixedArguments), true);
    }

    // A defined name of this workbook, 1-based. Usable as the name of a function; as a value only when it
    // stands for one reference.
    void PushName(std::uint32_t index) {
        if (index == 0 || index > links_.names.size() || links_.names[index - 1].empty()) {
            Push("#NAME?", false, Node::Kind::Name);
            return;
        }
        Push(links_.names[index - 1], true,
             links_.NamesReference(index) ? Node::Kind::NamedReference : Node::Kind::Name);
    }

    void PushExternalName(std::uint16_t ixti, std::uint32_t index) {
        const FormulaLinks::Book* book = BookOf(ixti);
        if (book && book->kind == FormulaLinks::BookKind::ThisWorkbook) {
            PushName(index);
            return;
        }
        if (book && book->kind == FormulaLinks::BookKind::AddIn && index >= 1 &&
            index <= book->externNames.size() && !book->externNames[index - 1].empty()) {
            Push(book->externNames[index - 1], true, Node::Kind::Name);
            return;
        }
        Push("#NAME?", false, Node::Kind::Name);
    }

    const FormulaLinks::Book* BookOf(std::uint16_t ixti) const {
        if (ixti >= links_.spans.size() || links_.spans[ixti].book >= links_.books.size())
            return nullptr;
        return &links_.books[links_.spans[ixti].book];
    }

    // rw, then the column with the two relative flags. With offsets (the shared-formula tokens), a relative
    // row or column counts from the formula's cell and wraps round the sheet as the format says.
    Location ReadLocation(std::span<const std::uint8_t> rowBytes, std::span<const std::uint8_t> columnBytes,
                          bool offsets, bool& placeable) {
        const std::uint16_t rw = bin::U16(rowBytes, 0);
        const std::uint16_t col = bin::U16(columnBytes, 0);
        Location at;
        at.rowRelative = (col & 0x8000) != 0;
        at.columnRelative = (col & 0x4000) != 0;
        at.row = rw;
        at.column = col & 0x3FFF;
        if (offsets) {
            if (at.rowRelative)
                at.row = (row_ + rw) & 0xFFFF;
            if (at.columnRelative)
                at.column = (column_ + (col & 0xFF)) & 0xFF;
        } else if (shared_ && (at.rowRelative || at.columnRelative)) {
            placeable = false; // a shared formula's plain references must be absolute
        }
        if (at.column >= kXlsColumns) {
            at.column &= 0xFF;
            placeable = false;
        }
        return at;
    }

    void PushCell(bool offsets) {
        const auto bytes = Take(4);
        bool placeable = true;
        const Location at = ReadLocation(bytes.subspan(0, 2), bytes.subspan(2, 2), offsets, placeable);
        Push(CellText(at), placeable, Node::Kind::LocalReference);
    }

    void PushArea(bool offsets) {
        const auto bytes = Take(8);
        bool placeable = true;
        const Location first = ReadLocation(bytes.subspan(0, 2), bytes.subspan(4, 2), offsets, placeable);
        const Location last = ReadLocation(bytes.subspan(2, 2), bytes.subspan(6, 2), offsets, placeable);
        Push(AreaText(first, last), placeable, Node::Kind::LocalReference);
    }

    // The sheet part of a reference to a sheet given by an EXTERNSHEET entry. Sets computable to false for
    // what the text cannot carry; returns nullopt for a deleted sheet (the reference is then #REF!).
    std::optional<std::string> SheetPart(std::uint16_t ixti, bool& computable) const {
        const FormulaLinks::Book* book = BookOf(ixti);
        if (!book) {
            computable = false;
            return "#REF!";
        }
        const FormulaLinks::SheetSpan& span = links_.spans[ixti];
        if (book->kind != FormulaLinks::BookKind::ThisWorkbook) {
            computable = false;
            return "[" + std::to_string(span.book) + "]";
        }
        if (span.first == FormulaLinks::kDeletedSheet || span.last == FormulaLinks::kDeletedSheet)
            return std::nullopt;
        // A worksheet of this workbook (not the workbook itself, nor a chart sheet).
        auto known = [&](std::uint16_t sheet) {
            return sheet < links_.sheets.size() && links_.sheets[sheet];
        };
        if (span.first != span.last) {
            computable = false; // the same cell on several sheets
            auto nameOf = [&](std::uint16_t sheet) { return known(sheet) ? *links_.sheets[sheet] : "#REF"; };
            return "'" + nameOf(span.first) + ":" + nameOf(span.last) + "'!";
        }
        if (!known(span.first)) {
            computable = false;
            return "#REF!";
        }
        return SheetPrefix(*links_.sheets[span.first]);
    }

    void Push3d(bool area) {
        const std::uint16_t ixti = U16();
        const auto bytes = Take(area ? 8 : 4);
        bool computable = true;
        const std::optional<std::string> sheet = SheetPart(ixti, computable);
        if (!sheet) {
            Push("#REF!");
            return;
        }
        std::string text;
        if (area) {
            const Location first = ReadLocation(bytes.subspan(0, 2), bytes.subspan(4, 2), false, computable);
            const Location last = ReadLocation(bytes.subspan(2, 2), bytes.subspan(6, 2), false, computable);
            text = AreaText(first, last);
        } else {
            text = CellText(ReadLocation(bytes.subspan(0, 2), bytes.subspan(2, 2), false, computable));
        }
        Push(*sheet + text, computable);
    }

    static std::string NumberText(double value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text(buffer, result.ptr);
        for (char& c : text)
            if (c == 'e')
                c = 'E';
        return text;
    }

    void PushNumber(double value) {
        if (!std::isfinite(value)) {
            Push("#NUM!", false);
            return;
        }
        Push(NumberText(value), true, Node::Kind::Value, value < 0 ? kUnary : kOperand);
    }

    static std::string Quoted(const std::u16string& chars) {
        std::string text = "\"";
        for (char c : Utf16ToUtf8(chars)) {
            text += c;
            if (c == '"')
                text += '"';
        }
        return text + "\"";
    }

    void PushString() {
        std::size_t offset = at_;
        const std::u16string chars = ReadShortUnicodeString(tokens_, offset);
        at_ = offset;
        Push(Quoted(chars));
    }

    // An array constant, {1,2;3,4}: its size and items follow the tokens (PtgExtraArray), each item a type
    // byte and eight bytes (a number, TRUE or FALSE, an error) or a string.
    void PushArrayConstant() {
        const auto take = [this](std::size_t n) {
            if (extra_.size() - extraAt_ < n)
                throw Damaged{};
            const auto bytes = extra_.subspan(extraAt_, n);
            extraAt_ += n;
            return bytes;
        };
        const int columns = take(1)[0] + 1;
        const int rows = bin::U16(take(2), 0) + 1;
        bool computable = true;
        std::string text = "{";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                text += c > 0 ? "," : (r > 0 ? ";" : "");
                const std::uint8_t type = take(1)[0];
                if (type == 0x02) {
                    text += Quoted(ReadUnicodeString(extra_, extraAt_));
                    continue;
                }
                const auto bytes = take(8);
                switch (type) {
                case 0x01: {
                    const double value = bin::F64(bytes, 0);
                    computable = computable && std::isfinite(value);
                    text += NumberText(value);
                    break;
                }
                case 0x04:
                    text += bytes[0] ? "TRUE" : "FALSE";
                    break;
                case 0x10: {
                    const char* error = ErrorText(bytes[0]);
                    computable = computable && error != nullptr;
                    text += error ? error : "#N/A";
                    break;
                }
                case 0x00: // an empty item, which no formula's text can hold
                    computable = false;
                    break;
                default: // no type of item
                    damaged_ = true;
                    break;
                }
            }
        }
        Push(text + "}", computable);
    }

    void Attribute() {
        const std::uint8_t kind = Byte();
        switch (kind) {
        case 0x04: { // CHOOSE's jump table
            const std::uint16_t count = U16();
            Take(2 * (static_cast<std::size_t>(count) + 1));
            break;
        }
        case 0x10: // SUM of one argument
            Take(2);
            Call("SUM", 1, true);
            break;
        case 0x01: // volatile
        case 0x02: // IF's jump
        case 0x08: // jump
        case 0x20: // Basic assignment
        case 0x21:
        case 0x40: // spaces and line breaks
        case 0x41:
            Take(2);
            break;
        default:
            throw Malformed{};
        }
    }

    void Step() {
        const std::uint8_t token = Byte();
        if (token >= 0x80)
            throw Malformed{};
        const std::uint8_t base = token < 0x20 ? token : static_cast<std::uint8_t>((token & 0x1F) | 0x20);
        switch (base) {
        case 0x03:
            Binary("+", kAdditive);
            break;
        case 0x04:
            Binary("-", kAdditive);
            break;
        case 0x05:
            Binary("*", kMultiplicative);
            break;
        case 0x06:
            Binary("/", kMultiplicative);
            break;
        case 0x07:
            Binary("^", kPower);
            break;
        case 0x08:
            Binary("&", kConcatenation);
            break;
        case 0x09:
            Binary("<", kComparison);
            break;
        case 0x0A:
            Binary("<=", kComparison);
            break;
        case 0x0B:
            Binary("=", kComparison);
            break;
        case 0x0C:
            Binary(">=", kComparison);
            break;
        case 0x0D:
            Binary(">", kComparison);
            break;
        case 0x0E:
            Binary("<>", kComparison);
            break;
        case 0x0F:
            Binary(" ", kIntersection, false);
            break;
        case 0x10: { // union: kept in parentheses, as it also appears inside a function's arguments
            Binary(",", kUnion, false);
            stack_.back().text = "(" + stack_.back().text + ")";
            stack_.back().precedence = kOperand;
            break;
        }
        case 0x11: {
            // A range between two references of this sheet; anything else formed with it is left to the
            // spreadsheet program.
            const bool local = stack_.size() >= 2 && stack_.back().kind == Node::Kind::LocalReference &&
                               stack_[stack_.size() - 2].kind == Node::Kind::LocalReference;
            Binary(":", kRange, local);
            stack_.back().kind = Node::Kind::LocalReference;
            break;
        }
        case 0x12:
            Unary("+");
            break;
        case 0x13:
            Unary("-");
            break;
        case 0x14: {
            Node operand = Pop();
            const std::string text = operand.precedence < kPercent ? "(" + operand.text + ")" : operand.text;
            Push(text + "%", operand.computable && operand.kind != Node::Kind::Name, Node::Kind::Value,
                 kPercent);
            break;
        }
        case 0x15: {
            Node operand = Pop();
            operand.text = "(" + operand.text + ")";
            operand.precedence = kOperand;
            stack_.push_back(std::move(operand));
            break;
        }
        case 0x16:
            Push("");
            break;
        case 0x17:
            PushString();
            break;
        case 0x19:
            Attribute();
            break;
        case 0x1C: {
            const char* text = ErrorText(Byte());
            Push(text ? text : "#N/A", text != nullptr);
            break;
        }
        case 0x1D:
            Push(Byte() ? "TRUE" : "FALSE");
            break;
        case 0x1E:
            Push(std::to_string(U16()));
            break;
        case 0x1F:
            PushNumber(bin::F64(Take(8), 0));
            break;
        case 0x20:
            Take(7);
            PushArrayConstant();
            break;
        case 0x21:
            CallFixed(U16());
            break;
        case 0x22: {
            const std::uint8_t count = Byte();
            CallVarying(count, U16());
            break;
        }
        case 0x23:
            PushName(U32());
            break;
        case 0x24:
            PushCell(false);
            break;
        case 0x25:
            PushArea(false);
            break;
        case 0x26: // the subexpression of a reference follows: nothing to push
        case 0x27:
        case 0x28:
            Take(6);
            break;
        case 0x29:
            Take(2);
            break;
        case 0x2A:
            Take(4);
            Push("#REF!");
            break;
        case 0x2B:
            Take(8);
            Push("#REF!");
            break;
        case 0x2C:
            PushCell(true);
            break;
        case 0x2D:
            PushArea(true);
            break;
        case 0x39: {
            const std::uint16_t ixti = U16();
            PushExternalName(ixti, U32());
            break;
        }
        case 0x3A:
            Push3d(false);
            break;
        case 0x3B:
            Push3d(true);
            break;
        case 0x3C:
            Take(6);
            Push("#REF!");
            break;
        case 0x3D:
            Take(10);
            Push("#REF!");
            break;
        default:
            throw Malformed{}; // shared or array formula anchors, tables, and tokens of other sheet types
        }
    }

    std::span<const std::uint8_t> tokens_;
    std::span<const std::uint8_t> extra_;
    std::size_t extraAt_ = 0;
    int row_;
    int column_;
    bool shared_;
    const FormulaLinks& links_;
    std::size_t at_ = 0;
    std::vector<Node> stack_;
    bool damaged_ = false;
};

} // namespace

FormulaText DecodeFormula(std::span<const std::uint8_t> tokens, int row, int column, bool shared,
                          const FormulaLinks& links, std::span<const std::uint8_t> extra) {
    return Decoder(tokens, row, column, shared, links, extra).Run();
}

} // namespace sheet::biff
