// BIFF8 formula tokens to A1 text: every token kind, the parentheses the tree needs, and what cannot be
// computed, from tokens written here byte by byte.
#include "spreadsheet/formula/parse/formula_parser.h"
#include "spreadsheet/xls/biff8_formula.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using sheet::biff::DecodeFormula;
using sheet::biff::FormulaLinks;
using Bytes = std::vector<std::uint8_t>;

// Appends b to a copy of a, so a token sequence can be built with + in the order it lies in the
// record.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes a 16-bit value little-endian, low byte first: 0x1234 gives {0x34, 0x12}.
Bytes Le16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

// Writes a 32-bit value as two Le16 halves, low half first.
Bytes Le32(std::uint32_t v) {
    return Le16(static_cast<std::uint16_t>(v)) + Le16(static_cast<std::uint16_t>(v >> 16));
}

Bytes Op(std::uint8_t token) {
    return {token};
}

// One-byte operator tokens. The tests push the operands first and the operator after them, in
// postfix order: Int(1) + Int(2) + kAdd reads as 1+2.
const Bytes kAdd = Op(0x03), kSub = Op(0x04), kMul = Op(0x05), kPow = Op(0x07), kConcat = Op(0x08);
const Bytes kLt = Op(0x09), kEq = Op(0x0B), kIsect = Op(0x0F), kUnion = Op(0x10), kRange = Op(0x11);
const Bytes kUminus = Op(0x13), kPercent = Op(0x14), kParen = Op(0x15), kMissing = Op(0x16);

// The value is a 16-bit word, so only 0..65535 can be written this way. The negative constants
// below use Num.
Bytes Int(std::uint16_t v) {
    return Op(0x1E) + Le16(v);
}

Bytes Num(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Op(0x1F) + Le32(static_cast<std::uint32_t>(bits)) + Le32(static_cast<std::uint32_t>(bits >> 32));
}

// The code byte, a one-byte length and a 0 byte come before one byte per character, so the length
// must fit in a byte.
Bytes Str(const std::string& latin1) {
    return Bytes{0x17, static_cast<std::uint8_t>(latin1.size()), 0} + Bytes(latin1.begin(), latin1.end());
}

// The column number sits in the low bits, 0x4000 marks a relative column and 0x8000 a relative
// row. Ref(4, 2, false, false) sets neither bit and reads back as $C$5.
std::uint16_t Column(int column, bool rowRelative, bool columnRelative) {
    return static_cast<std::uint16_t>(column | (columnRelative ? 0x4000 : 0) | (rowRelative ? 0x8000 : 0));
}

// A zero-based 16-bit row is followed by the column word. Ref(65535, 255) is the last cell,
// IV65536.
Bytes Ref(int row, int column, bool rowRelative = true, bool columnRelative = true) {
    return Op(0x44) + Le16(static_cast<std::uint16_t>(row)) +
           Le16(Column(column, rowRelative, columnRelative));
}

// Both rows come before both column words, and one flag makes rows and columns of both corners
// relative. Rows 0 to 65535 read as whole columns, and columns 0 to 255 as whole rows.
Bytes Area(int r1, int c1, int r2, int c2, bool relative = true) {
    return Op(0x25) + Le16(static_cast<std::uint16_t>(r1)) + Le16(static_cast<std::uint16_t>(r2)) +
           Le16(Column(c1, relative, relative)) + Le16(Column(c2, relative, relative));
}

// The row offset is stored as a 16-bit two's complement, and the column offset in the low byte
// with both relative bits set. RefN(0, -3) stores column byte 0xFD, and placed at row 9, column 5
// it gives C10.
Bytes RefN(int rowOffset, int columnOffset) {
    return Op(0x4C) + Le16(static_cast<std::uint16_t>(rowOffset)) +
           Le16(static_cast<std::uint16_t>((columnOffset & 0xFF) | 0xC000));
}

// The area form of RefN: both row offsets first, then both column bytes, each marked relative in
// row and column.
Bytes AreaN(int r1, int c1, int r2, int c2) {
    return Op(0x2D) + Le16(static_cast<std::uint16_t>(r1)) + Le16(static_cast<std::uint16_t>(r2)) +
           Le16(static_cast<std::uint16_t>((c1 & 0xFF) | 0xC000)) +
           Le16(static_cast<std::uint16_t>((c2 & 0xFF) | 0xC000));
}

// The first word indexes links.spans and picks the sheet. Row and column are then written as in
// Ref, always relative.
Bytes Ref3d(std::uint16_t ixti, int row, int column) {
    return Op(0x5A) + Le16(ixti) + Le16(static_cast<std::uint16_t>(row)) + Le16(Column(column, true, true));
}

Bytes Func(std::uint16_t number) {
    return Op(0x41) + Le16(number);
}

// The argument count byte comes before the function number. Number 255 calls whatever the first
// pushed operand names, and 0x8000 marks a macro sheet command, as the function tests show.
Bytes FuncVar(std::uint16_t number, std::uint8_t count) {
    return Bytes{0x42, count} + Le16(number);
}

// The index into links.names is 1-based: Name(1) is _xlfn.IFERROR, Name(2) is Scores, and Name(9)
// lies past the list.
Bytes Name(std::uint32_t index) {
    return Op(0x23) + Le32(index);
}

// A span index comes before the 1-based name index within that span's book. NameX(9, 1) is span 9,
// the add-in, and its first name, IFERROR.
Bytes NameX(std::uint16_t ixti, std::uint32_t index) {
    return Op(0x39) + Le16(ixti) + Le32(index);
}

// The kind byte is followed by the 16-bit words that kind carries, such as the jump table written
// for CHOOSE.
Bytes Attr(std::uint8_t kind, std::initializer_list<std::uint16_t> words) {
    Bytes out{0x19, kind};
    for (std::uint16_t w : words)
        out = out + Le16(w);
    return out;
}

// Sheets: Sheet1, "成绩 表", "It's", "A1", "R2C3", a chart sheet. Books: this workbook, another
// workbook, an add-in with the function IFERROR. Names: _xlfn.IFERROR, Scores, a built-in name.
FormulaLinks Links() {
    FormulaLinks links;
    // The nullopt entry is the chart sheet; a reference to it reads #REF!A1.
    links.sheets = {"Sheet1", "成绩 表", "It's", "A1", "R2C3", std::nullopt};
    links.books = {{FormulaLinks::BookKind::ThisWorkbook, {}},
                   {FormulaLinks::BookKind::OtherWorkbook, {"Total"}},
                   {FormulaLinks::BookKind::AddIn, {"IFERROR"}}};
    // Each span is book index, first sheet and last sheet. Ref3d's first word picks one of them.
    links.spans = {{0, 0, 0},           // 0: Sheet1
                   {0, 1, 1},           // 1: 成绩 表
                   {0, 2, 2},           // 2: It's
                   {0, 3, 3},           // 3: A1
                   {0, 4, 4},           // 4: R2C3
                   {0, 0xFFFF, 0xFFFF}, // 5: a deleted sheet
                   {1, 0, 0},           // 6: another workbook
                   {0, 0, 1},           // 7: Sheet1 to 成绩 表
                   {0, 0xFFFE, 0xFFFE}, // 8: the workbook itself
                   {2, 0xFFFE, 0xFFFE}, // 9: the add-in
                   {0, 5, 5}};          // 10: the chart sheet
    // The empty third name is the built-in one, which reads #NAME?.
    links.names = {"_xlfn.IFERROR", "Scores", ""};
    return links;
}

// row and column place the formula's cell for offset tokens. shared says whether the tokens belong
// to a shared formula. By default a case expects computable text that is not damaged.
struct Case {
    const char* what;
    Bytes tokens;
    std::string text;
    bool computable = true;
    int row = 0;
    int column = 0;
    bool shared = false;
    Bytes extra = {}; // what follows the tokens in their record
    bool damaged = false;
};

// Every case is decoded against the same links and must match all three results: text, computable
// and damaged.
void Check(const std::vector<Case>& cases) {
    const FormulaLinks links = Links();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = DecodeFormula(c.tokens, c.row, c.column, c.shared, links, c.extra);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.computable, c.computable);
        EXPECT_EQ(decoded.damaged, c.damaged);
    }
}

TEST(Biff8Formula, ReferencesKeepTheirRelativeAndAbsoluteParts) {
    // kRange, kIsect and kUnion join the two operands before them. Ranges with another sheet,
    // intersections and unions are decoded to text but are not computable.
    Check({
        {"relative", Ref(0, 0), "A1"},
        {"absolute", Ref(4, 2, false, false), "$C$5"},
        {"absolute column", Ref(4, 2, true, false), "$C5"},
        {"absolute row", Ref(4, 2, false, true), "C$5"},
        {"last cell", Ref(65535, 255), "IV65536"},
        {"area", Area(1, 1, 3, 3), "B2:D4"},
        {"absolute area", Area(1, 1, 3, 3, false), "$B$2:$D$4"},
        {"whole columns", Area(0, 2, 65535, 3), "C:D"},
        {"whole absolute columns", Area(0, 2, 65535, 3, false), "$C:$D"},
        {"whole rows", Area(1, 0, 2, 255), "2:3"},
        {"deleted reference", Op(0x2A) + Le32(0), "#REF!"},
        {"deleted area on a sheet", Op(0x3D) + Le16(0) + Le32(0) + Le32(0), "#REF!"},
        {"range of two references", Ref(0, 0) + Ref(1, 1) + kRange, "A1:B2"},
        {"range with another sheet", Ref3d(0, 0, 0) + Ref(1, 1) + kRange, "Sheet1!A1:B2", false},
        {"intersection", Area(0, 0, 1, 1) + Ref(0, 0) + kIsect, "A1:B2 A1", false},
        {"union", Ref(0, 0) + Ref(0, 1) + kUnion + FuncVar(4, 1), "SUM((A1,B1))", false},
    });
}

TEST(Biff8Formula, SharedFormulaReferencesCountFromTheirCell) {
    // Most cases sit at row 9, column 5, which is F10. RefN(-1, -1) from A1 wraps round to
    // IV65536. A plain relative Ref inside a shared formula cannot be placed, so it stays B2 and
    // is not computable. The same offset tokens in a cell's own formula are read as plain
    // coordinates.
    Check({
        {"same row, three columns left", RefN(0, -3), "C10", true, 9, 5, true},
        {"row above", RefN(-1, 0), "F9", true, 9, 5, true},
        {"area of the row", AreaN(0, -3, 0, -1), "C10:E10", true, 9, 5, true},
        {"wraps round the sheet", RefN(-1, -1), "IV65536", true, 0, 0, true},
        {"absolute reference", Ref(1, 1, false, false), "$B$2", true, 9, 5, true},
        {"relative plain reference cannot be placed", Ref(1, 1), "B2", false, 9, 5, true},
        {"offset tokens in a cell's own formula", RefN(1, 1), "B2", true, 0, 0, false},
    });
}

TEST(Biff8Formula, OtherSheetsAreNamedAndQuotedWhereNeeded) {
    // Sheet names are quoted when they hold a space or a quote, which is doubled, or when they
    // look like an A1 or R1C1 reference. A deleted sheet reads #REF! alone. The workbook itself, a
    // chart sheet or a span past the list read #REF! before the cell.
    Check({
        {"plain name", Ref3d(0, 1, 1), "Sheet1!B2"},
        {"name with a space and Chinese characters", Ref3d(1, 1, 1), "'成绩 表'!B2"},
        {"quote in the name", Ref3d(2, 0, 0), "'It''s'!A1"},
        {"name like a cell", Ref3d(3, 0, 0), "'A1'!A1"},
        {"name like a row-column reference", Ref3d(4, 0, 0), "'R2C3'!A1"},
        {"area",
         Op(0x3B) + Le16(1) + Le16(1) + Le16(12) + Le16(Column(2, false, false)) +
             Le16(Column(2, false, false)),
         "'成绩 表'!$C$2:$C$13"},
        {"deleted sheet", Ref3d(5, 0, 0), "#REF!"},
        {"another workbook", Ref3d(6, 0, 0), "[1]A1", false},
        {"several sheets", Ref3d(7, 0, 0), "'Sheet1:成绩 表'!A1", false},
        {"the workbook itself", Ref3d(8, 0, 0), "#REF!A1", false},
        {"a chart sheet", Ref3d(10, 0, 0), "#REF!A1", false},
        {"no such entry", Ref3d(40, 0, 0), "#REF!A1", false},
    });
}

TEST(Biff8Formula, ParenthesesFollowTheTree) {
    // Parentheses appear only where the tree would read differently without them. Operators of
    // equal rank group from the left, so a right-hand subtree of the same rank is wrapped, as in
    // 10-(2-3) and 2^(3^2). Negation and power are wrapped both ways round, and kParen writes the
    // formula's own parentheses.
    Check({
        {"product of a sum", Int(1) + Int(2) + kAdd + Int(3) + kMul, "(1+2)*3"},
        {"sum of a product", Int(1) + Int(2) + Int(3) + kMul + kAdd, "1+2*3"},
        {"difference on the right", Int(10) + Int(2) + Int(3) + kSub + kSub, "10-(2-3)"},
        {"difference on the left", Int(10) + Int(2) + kSub + Int(3) + kSub, "10-2-3"},
        {"power of a negation", Int(2) + kUminus + Int(2) + kPow, "(-2)^2"},
        {"negation of a power", Int(2) + Int(2) + kPow + kUminus, "-(2^2)"},
        {"powers from the left", Int(2) + Int(3) + kPow + Int(2) + kPow, "2^3^2"},
        {"power of a power", Int(2) + Int(3) + Int(2) + kPow + kPow, "2^(3^2)"},
        {"negation on the right", Ref(0, 0) + Int(1) + kUminus + kMul, "A1*(-1)"},
        {"percent of a sum", Int(1) + Int(1) + kAdd + kPercent, "(1+1)%"},
        {"percent of a number", Int(50) + kPercent, "50%"},
        {"the formula's own parentheses", Int(1) + Int(2) + kAdd + kParen, "(1+2)"},
        {"comparisons from the left", Int(1) + Int(2) + kLt + Int(3) + kEq, "1<2=3"},
        {"comparison on the right", Int(1) + Int(2) + Int(3) + kEq + kLt, "1<(2=3)"},
        {"joined texts", Str("a") + Str("b") + kConcat + Int(1) + kConcat, "\"a\"&\"b\"&1"},
        {"sum before joining", Int(1) + Int(2) + kAdd + Str("x") + kConcat, "1+2&\"x\""},
    });
}

TEST(Biff8Formula, ConstantsAreWrittenExactly) {
    // A number is written in the shortest form that reads back to the same double, with exponents
    // such as E+20 and E-07. A negative number on the right of a minus is wrapped. An unknown
    // error code reads #N/A but is not computable.
    Check({
        {"whole number", Int(65535), "65535"},
        {"fraction", Num(0.1), "0.1"},
        {"shortest form that reads back", Num(0.1 + 0.2), "0.30000000000000004"},
        {"large number", Num(1e20), "1E+20"},
        {"small number", Num(1e-7), "1E-07"},
        {"negative number on the right", Int(3) + Num(-5) + kSub, "3-(-5)"},
        {"text with quotes", Str("say \"hi\""), "\"say \"\"hi\"\"\""},
        {"empty text", Str(""), "\"\""},
        {"true", Bytes{0x1D, 1}, "TRUE"},
        {"error", Bytes{0x1C, 0x07}, "#DIV/0!"},
        {"not available", Bytes{0x1C, 0x2A}, "#N/A"},
        {"unknown error code", Bytes{0x1C, 0x99}, "#N/A", false},
    });
}

// An array constant's items follow the tokens: columns - 1, rows - 1, then each item by rows.
TEST(Biff8Formula, ArrayConstantsTakeTheirItemsFromAfterTheTokens) {
    // The array token is its code and seven zero bytes. Its items come from Case::extra.
    const Bytes array = Op(0x60) + Bytes(7, 0);
    // columns - 1 is written as one byte and rows - 1 as a 16-bit word, so size(4, 1) writes 3, 0,
    // 0.
    const auto size = [](int columns, int rows) {
        return Bytes{static_cast<std::uint8_t>(columns - 1)} + Le16(static_cast<std::uint16_t>(rows - 1));
    };
    // A numeric item is type byte 1 followed by the same eight bytes Num writes after its code.
    const auto number = [](double v) {
        const Bytes token = Num(v); // the token's eight bytes after its code
        return Bytes{0x01} + Bytes(token.begin() + 1, token.end());
    };
    // A text item is type byte 2, a 16-bit length and a 0 byte, then one byte per character.
    const auto text = [](const std::string& latin1) {
        return Bytes{0x02} + Le16(static_cast<std::uint16_t>(latin1.size())) + Bytes{0} +
               Bytes(latin1.begin(), latin1.end());
    };
    // With the flag byte 1, each of the two characters takes two little-endian bytes.
    const Bytes wide = Bytes{0x02} + Le16(2) + Bytes{1, 0x0D, 0x4E, 0xCA, 0x53}; // 不及
    // A type byte, a value byte and seven zeros, used below for the boolean and error items.
    const auto flag = [](std::uint8_t kind, std::uint8_t value) { return Bytes{kind, value} + Bytes(7, 0); };
    // Items fill each row left to right, and rows are parted by ; in the text. Two array tokens
    // take their items from extra in token order. An item of type 0 leaves {} and is not
    // computable.
    Check({
        {"a row", array, "{0,60,75,90}", true, 0, 0, false,
         size(4, 1) + number(0) + number(60) + number(75) + number(90)},
        {"a column of texts", array, "{\"a\"\"b\";\"不及\"}", true, 0, 0, false,
         size(1, 2) + text("a\"b") + wide},
        {"two rows of every kind", array, "{-2.5,TRUE;#N/A,FALSE}", true, 0, 0, false,
         size(2, 2) + number(-2.5) + flag(0x04, 1) + flag(0x10, 0x2A) + flag(0x04, 0)},
        {"two constants in the tokens' order", array + array + kAdd, "{1}+{2}", true, 0, 0, false,
         size(1, 1) + number(1) + size(1, 1) + number(2)},
        {"inside a function", Ref(1, 2) + array + FuncVar(28, 2), "LOOKUP(C2,{1,2})", true, 0, 0, false,
         size(2, 1) + number(1) + number(2)},
        {"an empty item", array, "{}", false, 0, 0, false, size(1, 1) + Bytes{0x00} + Bytes(8, 0)},
    });
}

// Array constants whose items the record does not hold, or holds damaged, make the formula damaged.
TEST(Biff8Formula, ArrayConstantsWithDamagedItemsAreDamaged) {
    const Bytes array = Op(0x60) + Bytes(7, 0);
    const auto number = [](double v) {
        const Bytes token = Num(v);
        return Bytes{0x01} + Bytes(token.begin() + 1, token.end());
    };
    const auto size = [](int columns, int rows) {
        return Bytes{static_cast<std::uint8_t>(columns - 1)} + Le16(static_cast<std::uint16_t>(rows - 1));
    };
    const Bytes sum = FuncVar(4, 1);
    // Any shortfall in extra makes the text empty and the formula damaged: a size missing a byte,
    // fewer items than the size claims, or a number or text longer than what is left. The same
    // holds for a claimed size of 256 x 65,536 with two items. An item of unknown type keeps the
    // text with an empty slot, but it is damaged.
    Check({
        {"no items", array, "", false, 0, 0, false, {}, true},
        {"no size whole", array, "", false, 0, 0, false, Bytes{0, 0}, true},
        {"items cut short", array, "", false, 0, 0, false, size(2, 1) + number(1), true},
        {"a number cut short", array, "", false, 0, 0, false, size(1, 1) + Bytes{0x01, 0, 0}, true},
        {"256 x 65,536 claimed", array + sum, "", false, 0, 0, false,
         size(256, 65536) + number(1) + number(2), true},
        {"a string item of 65,535 characters", array, "", false, 0, 0, false,
         size(1, 1) + Bytes{0x02} + Le16(65535) + Bytes{0} + Bytes(300, 'a'), true},
        {"an item of no type", array + sum, "SUM({,2})", false, 0, 0, false,
         size(2, 1) + Bytes{0x07} + Bytes(8, 0) + number(2), true},
    });
}

TEST(Biff8Formula, FunctionsByNumberAndByName) {
    // The attribute tokens between the operands carry only jump words and add no arguments, so the
    // text is CHOOSE of its three operands.
    const Bytes choose = Int(2) + Attr(0x04, {2, 6, 12, 18}) + Str("a") + Attr(0x08, {10}) + Str("b") +
                         Attr(0x08, {4}) + FuncVar(100, 3);
    // Attr(0x10) alone wraps one operand in SUM. The attributes for IF jumps, spaces and
    // volatility add nothing to the text. Calls through 255 take their name from the first pushed
    // operand: a defined name, an add-in name, or something else that reads #NAME? or the operand
    // itself and is not computable. An unknown fixed function leaves its operand as the text.
    Check({
        {"sum of one argument", Area(1, 1, 3, 3) + Attr(0x10, {0}), "SUM(B2:D4)"},
        {"fixed arguments", Num(2.5) + Int(0) + Func(27), "ROUND(2.5,0)"},
        {"varying arguments", Int(1) + Int(2) + Int(3) + FuncVar(4, 3), "SUM(1,2,3)"},
        {"no arguments", FuncVar(74, 0), "NOW()"},
        {"missing argument", Bytes{0x1D, 0} + Int(1) + kMissing + FuncVar(1, 3), "IF(FALSE,1,)"},
        {"IF with its jumps",
         Bytes{0x1D, 1} + Attr(0x02, {7}) + Int(1) + Attr(0x08, {7}) + Int(2) + Attr(0x08, {3}) +
             FuncVar(1, 3),
         "IF(TRUE,1,2)"},
        {"CHOOSE with its jump table", choose, "CHOOSE(2,\"a\",\"b\")"},
        {"spaces", Ref(0, 0) + Attr(0x40, {0x0100}) + Ref(1, 0) + FuncVar(4, 2), "SUM(A1,A2)"},
        {"volatile mark", Attr(0x01, {0}) + FuncVar(74, 0), "NOW()"},
        {"called by a defined name", Name(1) + Int(1) + Int(2) + FuncVar(255, 3), "_xlfn.IFERROR(1,2)"},
        {"called by an add-in name", NameX(9, 1) + Int(1) + Int(2) + FuncVar(255, 3), "IFERROR(1,2)"},
        {"called by a name of another workbook", NameX(6, 1) + FuncVar(255, 1), "#NAME?()", false},
        {"called by a value", Int(1) + Int(2) + FuncVar(255, 2), "1(2)", false},
        {"unknown number, varying", Int(1) + FuncVar(400, 1), "#FUNCTION400(1)", false},
        {"unknown number, fixed", Int(1) + Func(400), "1", false},
        {"command of a macro sheet", FuncVar(0x8000 | 4, 0), "#COMMAND4()", false},
        {"defined name as a value", Name(2), "Scores", false},
        {"defined name as an argument", Name(2) + FuncVar(4, 1), "SUM(Scores)", false},
        {"defined name in a sum", Name(2) + Int(1) + kAdd, "Scores+1", false},
        {"built-in name", Name(3), "#NAME?", false},
        {"no such name", Name(9), "#NAME?", false},
        {"reference computed by a function", Op(0x29) + Le16(3) + Ref(0, 0), "A1"},
    });
}

// Functions the engine does not compute are named as the spreadsheet program names them, whatever part
// of the format's function table they come from; the text is computable, and the calculator says which
// function it does not compute.
TEST(Biff8Formula, EveryFunctionOfTheFormatIsNamed) {
    // C2:D2 and C2:C5, shared by every case.
    const Bytes twoAreas = Area(1, 2, 1, 3) + Area(1, 2, 4, 2);
    // A number the table holds reads as its name and stays computable. A gap such as 202, or a
    // number past 379, reads #FUNCTION followed by the number and is not computable.
    Check({
        {"KURT", twoAreas + FuncVar(322, 2), "KURT(C2:D2,C2:C5)"},
        {"STDEV", twoAreas + FuncVar(12, 2), "STDEV(C2:D2,C2:C5)"},
        {"SKEW", twoAreas + FuncVar(323, 2), "SKEW(C2:D2,C2:C5)"},
        {"DCOUNT", twoAreas + Int(1) + Func(40), "DCOUNT(C2:D2,C2:C5,1)"},
        {"ATAN2", Int(1) + Int(2) + Func(97), "ATAN2(1,2)"},
        {"DATEVALUE", Str("2024-1-1") + Func(140), "DATEVALUE(\"2024-1-1\")"},
        {"WEIBULL", Int(1) + Int(2) + Int(3) + Bytes{0x1D, 1} + Func(302), "WEIBULL(1,2,3,TRUE)"},
        {"PERCENTRANK", twoAreas + FuncVar(329, 2), "PERCENTRANK(C2:D2,C2:C5)"},
        {"VARA", twoAreas + FuncVar(367, 2), "VARA(C2:D2,C2:C5)"},
        {"BAHTTEXT", Int(5) + Func(368), "BAHTTEXT(5)"},
        {"the last function", Str("a") + Str("b") + FuncVar(379, 2), "RTD(\"a\",\"b\")"},
        {"a macro sheet function", Str("a") + FuncVar(150, 1), "CALL(\"a\")"},
        {"a number the table leaves free", Int(1) + FuncVar(202, 1), "#FUNCTION202(1)", false},
        {"a number past the table", Int(1) + FuncVar(380, 1), "#FUNCTION380(1)", false},
    });
}

// Tokens nested as deeply as a record can hold them (some 8,000 tokens) become their text without deep
// recursion; the calculator then refuses the text as nested too deeply.
TEST(Biff8Formula, DeeplyNestedTokensBecomeTextTheCalculatorRefuses) {
    const auto repeat = [](const Bytes& part, int times) {
        Bytes out;
        for (int i = 0; i < times; ++i)
            out = out + part;
        return out;
    };
    // start is only the beginning of the text, enough to show that the nesting came out in order.
    const struct {
        const char* what;
        Bytes tokens;
        std::string start;
    } shapes[] = {
        {"signs", Int(1) + repeat(kUminus, 8000), "-(-(-("},
        {"parentheses", Int(1) + repeat(kParen, 8000), "(((((((("},
        {"percent signs", Int(1) + repeat(kPercent, 8000), "1%%%"},
        {"nested functions", Int(1) + repeat(Func(24), 2700), "ABS(ABS("},
        {"operators grouped to the right", repeat(Int(1), 1600) + repeat(kAdd, 1599), "1+(1+(1+("},
    };
    const FormulaLinks links = Links();
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const auto decoded = DecodeFormula(shape.tokens, 0, 0, false, links);
        EXPECT_TRUE(decoded.computable);
        EXPECT_EQ(decoded.text.substr(0, shape.start.size()), shape.start);
        // The calculator must throw NotComputable on this text. The lambda passed to it returns 0
        // for any name asked.
        EXPECT_THROW(sheet::formula::ParseFormula(decoded.text, 0, [](std::string_view) { return 0; }),
                     sheet::formula::NotComputable);
    }
}

// Tokens cut short or that do not form one expression are damaged; the text keeps what they hold.
TEST(Biff8Formula, TokensCutShortOrNotFormingOneExpressionAreDamaged) {
    // Damage keeps the text of whatever decoded whole. After an intact Int(1), a cut-short number
    // still shows 1. Two leftover operands are joined by a space, and an operator missing its
    // operands is dropped.
    Check({
        {"no tokens", {}, "", false, 0, 0, false, {}, true},
        {"cut short", Op(0x44) + Le16(0), "", false, 0, 0, false, {}, true},
        {"cut short after a whole token", Int(1) + Op(0x1F) + Le32(0), "1", false, 0, 0, false, {}, true},
        {"text cut short", Bytes{0x17, 5, 0, 'a'}, "", false, 0, 0, false, {}, true},
        {"two expressions", Int(1) + Int(2), "1 2", false, 0, 0, false, {}, true},
        {"operator without operands", Int(1) + kAdd, "1", false, 0, 0, false, {}, true},
        {"sign without its operand", kUminus, "", false, 0, 0, false, {}, true},
        {"function without its arguments", Func(27), "", false, 0, 0, false, {}, true},
        {"function by name without its name", FuncVar(255, 0), "", false, 0, 0, false, {}, true},
    });
}

// Tokens this decoder does not read are not computed, and are no damage.
TEST(Biff8Formula, TokensItDoesNotReadAreNotComputable) {
    // These give empty text, not computable and not damaged, so callers can tell unread tokens
    // apart from damaged records.
    Check({
        {"shared formula anchor", Op(0x01) + Le16(0) + Le16(0), "", false},
        {"unknown token", Op(0x18) + Bytes{1, 0, 0, 0, 0}, "", false},
        {"unknown attribute", Attr(0x80, {0}), "", false},
    });
}

} // namespace
