// The conditions of SUMIF, COUNTIF and their family, "男", ">=60", "<>", "张*", a number, a cell's value; and
// the wildcard patterns that they, the exact lookups and SEARCH match texts with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

// A pattern with * (any characters), ? (one character) and ~ (the next character as it is), prepared once
// and matched without regard to case. It is held as the pieces between its stars: the first must stand at
// the start, the last at the end, and each other one is taken where it first stands after the one before,
// so that a match costs time linear in the text for each piece, however many stars the pattern holds.
class WildcardPattern {
public:
    explicit WildcardPattern(std::string_view pattern);

    // Whether the whole text matches.
    bool Matches(std::string_view text) const;
    // The first byte offset at or after `from` (a character's start) where the pattern matches the text
    // that starts there, whatever follows the match; nullopt when it matches nowhere.
    std::optional<std::size_t> FindIn(std::string_view text, std::size_t from) const;
    // The characters every matching text starts with, folded to one case: those before the first * or ?.
    std::string LiteralPrefix() const;

private:
    // One character of a piece: '?' (any one) or the bytes of one character, folded to one case.
    struct Symbol {
        bool any = false;
        std::string bytes;
    };
    using Piece = std::vector<Symbol>;

    // Whether the piece matches the text at byte offset at; where its match ends.
    static std::optional<std::size_t> MatchAt(const Piece& piece, std::string_view text, std::size_t at);
    // The first match of the piece at or after byte offset from, ending at most at limit: its end.
    static std::optional<std::size_t> FindPiece(const Piece& piece, std::string_view text, std::size_t from,
                                                std::size_t limit);
    // Whether the pieces after the first match the text from byte offset at on, each where it first
    // stands, the last one ending the text when anchoredEnd.
    bool MatchRest(std::string_view text, std::size_t at, bool anchoredEnd) const;

    std::vector<Piece> pieces_; // split at the stars
    bool starred_ = false;      // the pattern holds a star
};

// Whether a text holds a wildcard (* ? ~) and is matched as a pattern.
bool HasWildcards(std::string_view text);

class Criterion {
public:
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    enum class Kind { Number, Text, Bool, Error, Blank };

    explicit Criterion(const CellValue& condition);
    bool Matches(const CellValue& cell) const;
    // Matches for a cell of each kind, read where it is held without making a value of it.
    bool MatchesNumber(double number) const;
    bool MatchesText(std::string_view text) const;
    bool MatchesBool(bool boolean) const;
    bool MatchesError(int errorCode) const;
    bool MatchesEmpty() const {
        return op_ == Op::Equal || op_ == Op::NotEqual ? Decide(kind_ == Kind::Blank) : false;
    }

    Op Operator() const { return op_; }
    Kind KindOf() const { return kind_; }
    // A criterion of a number: the number.
    double NumberOf() const { return number_; }
    // A criterion of a text: the text (matched without regard to case); whether it holds wildcards.
    const std::string& TextOf() const { return text_; }
    bool HasPattern() const { return pattern_.has_value(); }
    const WildcardPattern* Pattern() const { return pattern_ ? &*pattern_ : nullptr; }

private:
    // The result of = or <> from whether the cell equals the condition's value.
    bool Decide(bool equal) const { return op_ == Op::Equal ? equal : !equal; }
    bool Ordered(int order) const;

    Op op_ = Op::Equal;
    Kind kind_ = Kind::Number;
    bool bareBlank_ = false; // "" also matches an empty text; "=" only empty cells
    double number_ = 0;
    std::string text_;
    std::optional<WildcardPattern> pattern_;
    bool boolean_ = false;
    int error_ = 0;
};

} // namespace sheet::formula
