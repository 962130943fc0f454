// The XML of a package part read through expat as it is inflated, piece by piece, with the bytes each event
// was read from, so that a reader may keep what it does not change exactly as the file spells it.
//
// The engine has no tokenizer of its own: every part it reads, and every row it holds as text, is read by
// the parser here. Expat checks well-formedness (a duplicate attribute, "&#0;", an unpaired surrogate, a
// tag that does not close), resolves namespaces and decodes references; what it finds wrong is refused as a
// damaged part, naming the part and the line (as data too, see XmlPartPlace). Beyond expat's own guards:
// - A part that declares an entity, or refers to one it does not declare, is refused: no spreadsheet program
//   writes either, and the tree that a part edited as a tree becomes would read them otherwise.
// - Defaults that a document type gives attributes are not read: only the attributes the file writes.
// - A single markup (tag, comment, processing instruction, character data section, document type) longer
//   than kMaxMarkupBytes is more than any spreadsheet program writes (a cell's longest text takes some
//   230 KB): the part is refused by name before it is read on. Expat looks at an unfinished markup again
//   each time it is given more of it, so a markup that grows is given to it in pieces at least as large as
//   what it holds already: each byte is looked at a bounded number of times however the part is cut.
// - The parser's memory is counted (what expat allocates goes through the engine's allocator): beside what
//   the sink holds of the part, it may be at most kHeldPerXmlByte times the part's XML read so far and
//   kHeldBeyondXml more. A part beyond that (a tag of hundreds of thousands of namespace declarations or
//   attributes, whose names expat keeps) is refused (TooLarge), naming the part and the line.
// - Elements nested more than kMaxDepth deep are refused (TooLarge), naming the part and the line of the
//   start tag that goes beyond it. What spreadsheet programs write nests some ten levels at most (a
//   worksheet's extension of conditional formats: worksheet, extLst, ext, conditionalFormattings,
//   conditionalFormatting, cfRule, dataBar, cfvo, f), and libxml2 and XmlLite refuse anything deeper than
//   256 by default: a file beyond that is made to be deep, and every reader of a tree (a save writes it
//   node by node) then holds a bounded depth, whatever the file sets.
// - The bytes handed on are UTF-8 whatever the file's encoding, and the declaration handed on says so. Expat
//   itself reads UTF-8, ISO-8859-1 and US-ASCII. A part in UTF-16 (told by its byte order mark or its first
//   character) is made UTF-8 before expat reads it, and so is one whose declaration names another encoding
//   that the system's converter knows (GB18030, Big5, windows-1252 ...; names compared without regard to
//   case, hyphens and underscores, so "UTF8" is UTF-8): the parser then reads the part again from its start.
//   A part in an encoding the converter does not know either is refused (UnknownEncoding), naming the part
//   and the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sheet::xlsx {

// A name as the parser gives it: its namespace (empty for none), its local part and its prefix as the file
// spells it (empty for none).
struct XmlName {
    std::string_view uri;
    std::string_view local;
    std::string_view prefix;
    // The bytes of the name as the file spells it ("prefix:local").
    std::size_t QualifiedSize() const {
        return prefix.empty() ? local.size() : prefix.size() + 1 + local.size();
    }
};

// An attribute the file writes, its value decoded. A parser that resolves namespaces gives no namespace
// declaration as an attribute; the element reader (which does not) gives them as the file spells them.
struct XmlAttribute {
    XmlName name;
    std::string_view value;
};

// The attribute of the format's own of that local name: one without a prefix; null when there is none.
inline const XmlAttribute* FindAttribute(const std::vector<XmlAttribute>& attributes,
                                         std::string_view local) {
    for (const XmlAttribute& a : attributes) {
        if (a.name.prefix.empty() && a.name.local == local) {
            return &a;
        }
    }
    return nullptr;
}

// What a reader is handed, in document order. Each raw is the bytes the event was read from (UTF-8), valid
// during the call only.
class XmlSink {
public:
    virtual ~XmlSink() = default;
    // A start tag with the attributes it writes; declarations: how many namespace declarations it holds.
    // raw is the whole tag; it ends in "/>" for an empty element, whose end follows with an empty raw.
    virtual void StartElement(const XmlName& name, const std::vector<XmlAttribute>& attributes,
                              int declarations, std::string_view raw) = 0;
    virtual void EndElement(const XmlName& name, std::string_view raw) = 0;
    // Character data, decoded (references replaced, line ends made line feeds), in pieces.
    virtual void Text(std::string_view text, std::string_view raw) = 0;
    virtual void CdataStart(std::string_view raw) { Other(raw); }
    virtual void CdataEnd(std::string_view raw) { Other(raw); }
    virtual void Comment(std::string_view raw) { Other(raw); }
    virtual void Instruction(std::string_view target, std::string_view data, std::string_view raw) {
        (void)target;
        (void)data;
        Other(raw);
    }
    // The document type: its beginning up to its internal subset or its end, and its end. What comes
    // between (declarations, blanks) comes as Other.
    virtual void DoctypeStart(std::string_view raw) { Other(raw); }
    virtual void DoctypeEnd(std::string_view raw) { Other(raw); }
    // Anything else as the file spells it: the declaration, the document type, blanks outside the root.
    virtual void Other(std::string_view raw) = 0;
    // Whether the sink wants the bytes of each event; one that does not is handed empty ones, and the part
    // is read faster.
    virtual bool WantsBytes() const { return true; }
};

class ExpatReader;
class XmlTranscoder;

// One part, read as it is inflated.
class XmlStream {
public:
    static constexpr std::size_t kMaxMarkupBytes = 16u << 20;
    // The deepest an element may lie, the root element being at depth 1.
    static constexpr int kMaxDepth = 256;
    // What the reading of a part may hold, the parser's memory and what the sink holds of it (see Hold)
    // together: kHeldPerXmlByte bytes for each byte of XML given so far, and kHeldBeyondXml more.
    static constexpr std::uint64_t kHeldPerXmlByte = 4;
    static constexpr std::uint64_t kHeldBeyondXml = 50ull << 20;
    // The end of the message of a part refused for it: "reading it would take more memory than ...".
    static std::string MoreThanHeld();

    // partName: the part's name, for a message about it.
    XmlStream(std::string partName, XmlSink& sink);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Takes the next piece of the part and hands on the events it completes. Throws SpreadsheetError
    // (Damaged) for XML that is not well-formed, (UnknownEncoding) for a part in an encoding it cannot read
    // and (TooLarge) for a markup too long to read or elements nested too deep, and passes on what the sink
    // throws.
    void Feed(std::string_view bytes);
    // Ends the part: the rest is read, and a part that ends before its root element does is refused.
    void Finish();
    // What the sink holds of the part now, which the parser may not hold beside the bound; and what the
    // parser holds.
    void Hold(std::uint64_t bytes) { held_ = bytes; }
    std::uint64_t ParserBytes() const;
    // The line the bytes not given to the parser yet go on from: where a refusal of what the part holds so
    // far stands.
    unsigned long NextLine() const;

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be, Transcoded };
    // A parser for the part; told: the encoding it is told the part is in (null: what the part says).
    void StartReader(const char* told);
    void Append(std::string_view bytes);
    void AppendUtf16(std::string_view bytes);
    void Parse(bool final);
    // Reads the part again from its start, made UTF-8 from the encoding its declaration names.
    void Reencode(bool final);
    void CheckLengths();
    [[noreturn]] void TooLong(std::string_view what) const;
    [[noreturn]] void Damaged(unsigned long line, const std::string& what) const;
    [[noreturn]] void UnknownEncoding(const std::string& encoding) const;

    std::string partName_;
    XmlSink& sink_;
    std::unique_ptr<ExpatReader> reader_;
    Encoding encoding_ = Encoding::Unknown;
    std::unique_ptr<XmlTranscoder> transcoder_; // and the encoding it reads
    std::string transcodedFrom_;
    std::string start_;   // the first bytes, while they may not tell the encoding yet
    std::string pending_; // a UTF-16 code unit or pair cut at the end of a piece
    // The part's bytes (UTF-8) from base_ on: what the parser was given and has not reported yet, and what
    // it is not given yet.
    std::string buffer_;
    std::uint64_t base_ = 0;
    std::uint64_t given_ = 0;     // how much the parser was given
    std::uint64_t processed_ = 0; // and read (the rest it holds: a markup not ended yet)
    std::uint64_t held_ = 0;      // by the sink (see Hold)
};

// Reads one element held as its text (a row of a worksheet) at a time, with one parser a thread keeps for
// every element it reads. The element's namespace declarations are those of its own text only, so its names
// are given as the text spells them (no namespace) and its declarations as attributes: the part filter made
// sure of what the names stand for.
class XmlElementReader {
public:
    // Hands the events of element to sink; false when it is not exactly one well-formed element (the sink
    // may have had some of its events then). Passes on what the sink throws.
    static bool Read(std::string_view element, XmlSink& sink);
};

} // namespace sheet::xlsx
