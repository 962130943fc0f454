// The cells of one column (or one row) of a sheet indexed for the lookups and counts that compare only
// that line: where each value stands, so that an exact match or an equality count finds its places at
// once, and the line's numbers, texts and truth values each in the line's order with where their order
// breaks, so that a match in a sorted list searches by halves. Made once a calculation for a line, and
// grown at its end as the cells below are computed, it answers a lookup or a count over any part of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Criterion;

class LineIndex {
public:
    // An index of no cells yet, whose first place is `first` (a row number down a column, a column number
    // along a row).
    explicit LineIndex(int first) : first_(first) {}
    // Adds the cell of place End().
    void Append(const CellValue& cell);

    // The places the index holds: [First(), End()); every other place of the line is empty.
    int First() const { return first_; }
    int End() const { return first_ + static_cast<int>(cells_.size()); }
    long long CellCount() const { return static_cast<long long>(cells_.size()); }
    // The cell at a place; empty outside the held places.
    const CellValue& At(int place) const;

    // The first place in [from, to) whose cell is `wanted` (a number, a text or a truth value) as an exact
    // lookup compares: of the same kind, texts without regard to case, a text with wildcards as a pattern.
    // Adds the items it compared to `work`.
    std::optional<int> FindExact(const CellValue& wanted, int from, int to, long long& work) const;

    // An ordered match in [from, to) where the items of the wanted value's kind there are sorted
    // (ascending, or descending): the place of the last one that is not beyond the value (nullopt when the
    // first already is). `sorted` tells whether those items are sorted there; when not, nothing is found.
    std::optional<int> FindOrdered(const CellValue& wanted, bool ascending, int from, int to, bool& sorted,
                                   long long& work) const;

    // How many cells in [from, to) a criterion of equality with a number, a text without wildcards or a
    // truth value counts; nullopt for any other criterion.
    std::optional<long long> CountEqual(const Criterion& criterion, int from, int to, long long& work) const;

    // The places in [from, to) of the cells that CountEqual counts, in order; nullopt for a criterion it
    // does not count.
    std::optional<std::vector<int>> PlacesEqual(const Criterion& criterion, int from, int to,
                                                long long& work) const;

    // The places of the cells of one kind (numbers, texts, truth values) in [from, to), in order.
    std::pair<const int*, const int*> PlacesOf(CellValue::Type type, int from, int to) const;

private:
    // The cells of one kind in the line's order, and the positions i among them where the order breaks
    // between item i and item i + 1: where it falls (for an ascending list), where it rises (descending).
    struct Ordered {
        std::vector<int> places;
        std::vector<int> falls;
        std::vector<int> rises;
    };
    using ValuePlaces = std::map<double, std::vector<int>>; // each number's places, in order

    const Ordered* OrderedOf(CellValue::Type type) const;
    // Calls take(low, high) for the places in [from, to) of each number equal to x (to 15 digits).
    template <class Take>
    static void EqualGroups(const ValuePlaces& numbers, double x, int from, int to, long long& work,
                            Take take);
    // The first place in [from, to), or how many places there, of the numbers equal to x.
    static std::optional<int> FirstEqual(const ValuePlaces& numbers, double x, int from, int to,
                                         long long& work);
    static long long CountNumber(const ValuePlaces& numbers, double x, int from, int to, long long& work);

    int first_;
    std::vector<CellValue> cells_;
    Ordered numbers_;
    Ordered texts_;
    Ordered bools_;
    ValuePlaces numberValues_;
    ValuePlaces numberTexts_; // the texts that read as numbers, for a count's equality with a number
    std::unordered_map<std::string, std::vector<int>> textPlaces_; // by the folded text
};

} // namespace sheet::formula
