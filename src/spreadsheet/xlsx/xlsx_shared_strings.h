// The texts of an .xlsx workbook's shared strings part, read through the parser (see XmlStream) piece by
// piece as the part is inflated and kept side by side in one byte store: a text costs its bytes and four
// more, however many there are, and no tree of the part is built.
//
// An item is an si element of the part's root, and its text the character data of its own t and of the t
// of its runs (r), comments and instructions passed over; phonetic runs are not part of it. Elements are
// matched by namespace and local name, as the part filter keeps them in the part's tree.
//
// A text longer than a cell may hold (kMaxCellTextUnits UTF-16 units) is not kept: it is remembered as too
// long, so that the cell that refers to it can be refused by name, and reading it costs no more than a
// cell's worth of memory however long it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xml/xml_stream.h"

namespace sheet::xlsx {

class SharedStrings : private XmlSink {
public:
    // partName: the part's name, for a message about it.
    explicit SharedStrings(std::string partName = {}) : partName_(std::move(partName)) {}
    // Moved only while no part is being read.
    SharedStrings(SharedStrings&&) = default;
    SharedStrings& operator=(SharedStrings&&) = default;

    // Takes the next piece of the part's XML; throws SpreadsheetError for XML that is not well-formed or a
    // markup too long to read.
    void Feed(std::string_view bytes);
    // Ends the part.
    void Finish();

    std::size_t Count() const { return ends_.size(); }
    // The text of item index (empty for one that is too long).
    std::string_view At(std::size_t index) const;
    bool TooLong(std::size_t index) const;
    // Whether item index is one plain text: a single t and no runs (and not too long), so that a cell given
    // that text may refer to it.
    bool Plain(std::size_t index) const;
    // Appends a text (UTF-8, no longer than a cell may hold); returns its index.
    std::size_t Add(std::string_view utf8);

private:
    void StartElement(const XmlName& name, const std::vector<XmlAttribute>& attributes, int declarations,
                      std::string_view raw) override;
    void EndElement(const XmlName& name, std::string_view raw) override;
    void Text(std::string_view text, std::string_view raw) override;
    void Other(std::string_view) override {}
    bool WantsBytes() const override { return false; }
    void EndItem();

    std::string partName_;
    std::string store_;
    std::vector<std::uint32_t> ends_;    // item i ends at ends_[i] in store_; begins where item i - 1 ends
    std::vector<std::uint32_t> tooLong_; // indices of the items that are too long, ascending
    std::vector<std::uint32_t> notPlain_; // indices of the items that are not plain, ascending

    std::unique_ptr<XmlStream> stream_; // while the part is read
    std::string ownNamespace_;          // of the part's elements, as its root gives it
    int depth_ = 0;
    // The elements open inside the current item: its text's t, a run, or another.
    enum class Open { Text, Run, Other };
    std::vector<Open> open_;
    bool inItem_ = false;
    std::string current_; // the current item's text so far
    bool currentTooLong_ = false;
    int itemTexts_ = 0; // the current item's own t and runs
    int itemRuns_ = 0;
};

} // namespace sheet::xlsx
