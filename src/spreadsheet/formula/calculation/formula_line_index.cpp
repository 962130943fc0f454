#include "spreadsheet/formula/calculation/formula_line_index.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "spreadsheet/formula/functions/formula_criteria.h"

namespace sheet::formula {

namespace {

// The items a search by halves among n compares.
long long Halves(std::size_t n) {
    return static_cast<long long>(std::bit_width(n)) + 1;
}

// Whether a kind's items stand in order: numbers by their value, texts without regard to case.
bool InOrder(const CellValue& left, const CellValue& right) {
    switch (left.type) {
    case CellValue::Type::Number:
        return left.number <= right.number;
    case CellValue::Type::String:
        return CompareFolded(left.text, right.text) <= 0;
    default:
        return left.boolean <= right.boolean;
    }
}

} // namespace

void LineIndex::Append(const CellValue& cell) {
    const int place = End();
    cells_.push_back(cell);
    Ordered* ordered = nullptr;
    switch (cell.type) {
    case CellValue::Type::Number:
        ordered = &numbers_;
        numberValues_[cell.number].push_back(place);
        break;
    case CellValue::Type::String:
        ordered = &texts_;
        textPlaces_[FoldCase(cell.text)].push_back(place);
        if (const std::optional<double> number = TextToNumber(cell.text)) {
            numberTexts_[*number].push_back(place);
        }
        break;
    case CellValue::Type::Bool:
        ordered = &bools_;
        break;
    default:
        return;
    }
    if (!ordered->places.empty()) {
        const CellValue& last = At(ordered->places.back());
        const int position = static_cast<int>(ordered->places.size()) - 1;
        if (!InOrder(last, cell)) {
            ordered->falls.push_back(position);
        }
        if (!InOrder(cell, last)) {
            ordered->rises.push_back(position);
        }
    }
    ordered->places.push_back(place);
}

const CellValue& LineIndex::At(int place) const {
    static const CellValue empty;
    return place >= first_ && place < End() ? cells_[static_cast<std::size_t>(place - first_)] : empty;
}

const LineIndex::Ordered* LineIndex::OrderedOf(CellValue::Type type) const {
    switch (type) {
    case CellValue::Type::Number:
        return &numbers_;
    case CellValue::Type::String:
        return &texts_;
    case CellValue::Type::Bool:
        return &bools_;
    default:
        return nullptr;
    }
}

std::pair<const int*, const int*> LineIndex::PlacesOf(CellValue::Type type, int from, int to) const {
    const Ordered* ordered = OrderedOf(type);
    if (ordered == nullptr || from >= to) {
        return {nullptr, nullptr};
    }
    const int* begin = ordered->places.data();
    const int* end = begin + ordered->places.size();
    const int* low = std::lower_bound(begin, end, from);
    return {low, std::lower_bound(low, end, to)};
}

template <class Take>
void LineIndex::EqualGroups(const ValuePlaces& numbers, double x, int from, int to, long long& work,
                            Take take) {
    // Numbers equal to x at 15 digits lie within 1e-13 of it, relatively: those near it are compared.
    const double near = 1e-12 * std::fabs(x);
    work += Halves(numbers.size());
    for (auto it = numbers.lower_bound(x - near); it != numbers.end() && it->first <= x + near; ++it) {
        ++work;
        if (CompareNumbers(it->first, x) == 0) {
            const std::vector<int>& places = it->second;
            work += Halves(places.size());
            const auto low = std::lower_bound(places.begin(), places.end(), from);
            take(low, std::lower_bound(low, places.end(), to));
        }
    }
}

std::optional<int> LineIndex::FirstEqual(const ValuePlaces& numbers, double x, int from, int to,
                                         long long& work) {
    std::optional<int> found;
    EqualGroups(numbers, x, from, to, work, [&](auto low, auto high) {
        if (low != high && (!found || *low < *found)) {
            found = *low;
        }
    });
    return found;
}

long long LineIndex::CountNumber(const ValuePlaces& numbers, double x, int from, int to, long long& work) {
    long long count = 0;
    EqualGroups(numbers, x, from, to, work, [&](auto low, auto high) { count += high - low; });
    return count;
}

namespace {

// How many of the sorted places lie in [from, to); the first of them.
std::pair<long long, std::optional<int>> PlacesWithin(const std::vector<int>& places, int from, int to,
                                                      long long& work) {
    work += Halves(places.size());
    const auto low = std::lower_bound(places.begin(), places.end(), from);
    const auto high = std::lower_bound(low, places.end(), to);
    if (low == high) {
        return {0, std::nullopt};
    }
    return {high - low, *low};
}

} // namespace

std::optional<int> LineIndex::FindExact(const CellValue& wanted, int from, int to, long long& work) const {
    switch (wanted.type) {
    case CellValue::Type::Number:
        return FirstEqual(numberValues_, wanted.number, from, to, work);
    case CellValue::Type::String: {
        if (HasWildcards(wanted.text)) {
            const WildcardPattern pattern(wanted.text);
            const auto [begin, end] = PlacesOf(CellValue::Type::String, from, to);
            for (const int* place = begin; place != end; ++place) {
                ++work;
                if (pattern.Matches(At(*place).text)) {
                    return *place;
                }
            }
            return std::nullopt;
        }
        ++work;
        const auto found = textPlaces_.find(FoldCase(wanted.text));
        return found == textPlaces_.end() ? std::nullopt : PlacesWithin(found->second, from, to, work).second;
    }
    case CellValue::Type::Bool: {
        const auto [begin, end] = PlacesOf(CellValue::Type::Bool, from, to);
        work += Halves(bools_.places.size());
        const auto at =
            std::find_if(begin, end, [&](int place) { return At(place).boolean == wanted.boolean; });
        work += at - begin;
        return at == end ? std::nullopt : std::optional<int>(*at);
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> LineIndex::FindOrdered(const CellValue& wanted, bool ascending, int from, int to,
                                          bool& sorted, long long& work) const {
    sorted = true;
    const Ordered* ordered = OrderedOf(wanted.type);
    if (ordered == nullptr) {
        return std::nullopt;
    }
    const auto [begin, end] = PlacesOf(wanted.type, from, to);
    work += Halves(ordered->places.size());
    if (begin == end) {
        return std::nullopt;
    }
    // Sorted when the order breaks nowhere between the first and the last of them.
    const int first = static_cast<int>(begin - ordered->places.data());
    const int last = static_cast<int>(end - ordered->places.data()) - 1;
    const std::vector<int>& breaks = ascending ? ordered->falls : ordered->rises;
    const auto at = std::lower_bound(breaks.begin(), breaks.end(), first);
    work += Halves(breaks.size());
    if (at != breaks.end() && *at < last) {
        sorted = false;
        return std::nullopt;
    }
    // Sorted: the items beyond the value all follow those that are not.
    const int* beyond = std::partition_point(begin, end, [&](int place) {
        const int order = CompareValues(At(place), wanted);
        return ascending ? order <= 0 : order >= 0;
    });
    work += Halves(static_cast<std::size_t>(end - begin));
    if (beyond == begin) {
        return std::nullopt;
    }
    return *(beyond - 1);
}

std::optional<long long> LineIndex::CountEqual(const Criterion& criterion, int from, int to,
                                               long long& work) const {
    if (criterion.Operator() != Criterion::Op::Equal) {
        return std::nullopt;
    }
    switch (criterion.KindOf()) {
    case Criterion::Kind::Number:
        return CountNumber(numberValues_, criterion.NumberOf(), from, to, work) +
               CountNumber(numberTexts_, criterion.NumberOf(), from, to, work);
    case Criterion::Kind::Text: {
        if (criterion.HasPattern()) {
            return std::nullopt;
        }
        ++work;
        const auto found = textPlaces_.find(FoldCase(criterion.TextOf()));
        return found == textPlaces_.end() ? 0 : PlacesWithin(found->second, from, to, work).first;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<int>> LineIndex::PlacesEqual(const Criterion& criterion, int from, int to,
                                                       long long& work) const {
    if (criterion.Operator() != Criterion::Op::Equal) {
        return std::nullopt;
    }
    std::vector<int> places;
    switch (criterion.KindOf()) {
    case Criterion::Kind::Number: {
        const auto take = [&](auto low, auto high) { places.insert(places.end(), low, high); };
        EqualGroups(numberValues_, criterion.NumberOf(), from, to, work, take);
        EqualGroups(numberTexts_, criterion.NumberOf(), from, to, work, take);
        std::sort(places.begin(), places.end());
        break;
    }
    case Criterion::Kind::Text: {
        if (criterion.HasPattern()) {
            return std::nullopt;
        }
        ++work;
        if (const auto found = textPlaces_.find(FoldCase(criterion.TextOf())); found != textPlaces_.end()) {
            work += Halves(found->second.size());
            const auto low = std::lower_bound(found->second.begin(), found->second.end(), from);
            places.assign(low, std::lower_bound(low, found->second.end(), to));
        }
        break;
    }
    default:
        return std::nullopt;
    }
    work += static_cast<long long>(places.size());
    return places;
}

} // namespace sheet::formula
