// What the XML parts of one .xlsx workbook may cost together, however the XML is spread over its parts.
//
// Every byte inflated of a part that is read counts, blanks between elements included, and every node a
// tree of the parts will hold: each element, attribute and text kept. The parts held and the part being
// read are charged; a part that is given up gives its share back. A workbook beyond either limit is
// refused, with a SpreadsheetError of the kind TooLarge, before the rest of it is read. Together with the
// thinning of the parts (see PartFilter) this bounds the memory of an opened workbook by the budget, not
// by its number of parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sheet::xlsx {

class WorkbookBudget {
public:
    // Inflated XML of all parts together.
    static constexpr std::uint64_t kMaxBytes = 256ull << 20;
    // Elements, attributes and texts of all parts together: some two million filled cells.
    static constexpr std::uint64_t kMaxNodes = 10'000'000;

    // The budget of a workbook; smaller limits serve to try the refusal on small packages.
    explicit WorkbookBudget(std::uint64_t maxBytes = kMaxBytes, std::uint64_t maxNodes = kMaxNodes)
        : maxBytes_(maxBytes), maxNodes_(maxNodes) {}

    // What a part was charged.
    struct Share {
        std::uint64_t bytes = 0;
        std::uint64_t nodes = 0;
    };

    // Charge bytes or nodes of the part named partName to share; throw SpreadsheetError (TooLarge) when
    // the workbook goes beyond a limit.
    void ChargeBytes(Share& share, std::uint64_t bytes, const std::string& partName);
    void ChargeNodes(Share& share, std::uint64_t nodes, const std::string& partName);
    // Gives back what a part that is no longer held was charged.
    void Release(const Share& share);

    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t Nodes() const { return nodes_; }

private:
    std::uint64_t maxBytes_;
    std::uint64_t maxNodes_;
    std::uint64_t bytes_ = 0;
    std::uint64_t nodes_ = 0;
};

} // namespace sheet::xlsx
