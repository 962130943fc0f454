#include "spreadsheet/xml/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/codepage.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xml/xml_transcoder.h"

namespace sheet::xlsx {

namespace {

// Between a namespace, a local name and a prefix in the names expat gives: a character no XML 1.0 text holds.
constexpr char kSeparator = '\x01';
// What the parser is given at most at once, so that a markup's length is checked often enough.
constexpr std::size_t kSlice = 1u << 20;
// What the reading of a part holds beside the parser, its sink and its bytes: the package, the inflater.
constexpr std::uint64_t kBesideParser = 16u << 20;
// What the parser holds at most for each byte of the markup it reads: its buffer and a copy of the markup's
// text, each grown by doubling.
constexpr std::uint64_t kParserPerMarkupByte = 4;

// Whether expat reads a part in the encoding so named itself (it compares names without regard to case).
bool ExpatReads(std::string_view encoding) {
    for (const std::string_view known :
         {"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "ISO-8859-1", "US-ASCII"}) {
        if (encoding.size() == known.size() &&
            std::equal(encoding.begin(), encoding.end(), known.begin(),
                       [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; })) {
            return true;
        }
    }
    return false;
}

// What a parser allocates, counted so that it may be bounded: each block carries the account it is charged
// to and its size before it.
struct ParserMemory {
    std::uint64_t used = 0;
    std::uint64_t limit = 0; // 0: any
    bool refused = false;    // an allocation beyond the limit was refused
};
struct alignas(std::max_align_t) BlockHeader {
    ParserMemory* account;
    std::size_t size;
};

// The account a parser's allocations are charged to while it runs on this thread: expat hands its memory
// functions no context of their own.
thread_local ParserMemory* tParserAccount = nullptr;

// Charges the parser that runs while it lives.
class Charging {
public:
    explicit Charging(ParserMemory& account) : previous_(std::exchange(tParserAccount, &account)) {}
    ~Charging() { tParserAccount = previous_; }
    Charging(const Charging&) = delete;
    Charging& operator=(const Charging&) = delete;

private:
    ParserMemory* previous_;
};

void* Charged(ParserMemory* account, std::size_t size) {
    if (account != nullptr && account->limit > 0 && account->used + size > account->limit) {
        account->refused = true;
        return nullptr;
    }
    void* block = ::operator new(sizeof(BlockHeader) + size, std::nothrow);
    if (block == nullptr) {
        return nullptr;
    }
    BlockHeader* header = new (block) BlockHeader{account, size};
    if (account != nullptr) {
        account->used += size;
    }
    return header + 1;
}

void* ParserMalloc(std::size_t size) {
    return Charged(tParserAccount, size);
}

void ParserFree(void* block) {
    if (block == nullptr) {
        return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->account != nullptr) {
        header->account->used -= header->size;
    }
    ::operator delete(header);
}

void* ParserRealloc(void* block, std::size_t size) {
    if (block == nullptr) {
        return ParserMalloc(size);
    }
    const BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    void* grown = Charged(header->account, size);
    if (grown == nullptr) {
        return nullptr; // the block stays as it was
    }
    std::memcpy(grown, block, std::min(size, header->size));
    ParserFree(block);
    return grown;
}

constexpr XML_Memory_Handling_Suite kParserMemory = {ParserMalloc, ParserRealloc, ParserFree};

// The kind of a markup refused as too long, by the words its refusal names it with.
XmlPartExcess MarkupExcess(std::string_view what) {
    return what == "a comment"                     ? XmlPartExcess::Comment
           : what == "a processing instruction"    ? XmlPartExcess::Instruction
           : what == "a character data section"    ? XmlPartExcess::CharacterData
           : what == "a document type declaration" ? XmlPartExcess::DocumentType
                                                   : XmlPartExcess::Tag;
}

} // namespace

// One expat parser and the events it hands a sink, each with the bytes it was read from: those lie in a
// window of the input that the owner keeps, from an absolute position on.
class ExpatReader {
public:
    ExpatReader(bool namespaces, const char* encoding) : namespaces_(namespaces) {
        const Charging charging(memory_);
        const XML_Char separator[] = {kSeparator, '\0'};
        parser_ = XML_ParserCreate_MM(encoding, &kParserMemory, namespaces ? separator : nullptr);
        if (parser_ == nullptr) {
            throw std::bad_alloc();
        }
        Install();
    }
    ~ExpatReader() {
        const Charging charging(memory_);
        XML_ParserFree(parser_);
    }
    ExpatReader(const ExpatReader&) = delete;
    ExpatReader& operator=(const ExpatReader&) = delete;

    XML_Parser Parser() const { return parser_; }

    // The input the events of the next calls are read from: window begins at the absolute position base.
    void SetWindow(std::string_view window, std::uint64_t base) {
        window_ = window;
        windowBase_ = base;
    }

    XML_Status Parse(const char* data, std::size_t size, bool final) {
        const Charging charging(memory_);
        return XML_Parse(parser_, data, static_cast<int>(size), final ? 1 : 0);
    }

    // What the parser holds allocated; the most it may (0: any), and whether it was refused more.
    std::uint64_t MemoryUsed() const { return memory_.used; }
    void LimitMemory(std::uint64_t limit) { memory_.limit = limit; }
    bool MemoryRefused() const { return memory_.refused; }

    // After an error: what the sink threw, and why the reader stopped the parser itself.
    void RethrowSinkError() {
        if (error_) {
            std::rethrow_exception(std::exchange(error_, nullptr));
        }
    }
    bool SinkFailed() const { return error_ != nullptr; }
    const std::string& Refusal() const { return refusal_; }
    // The encoding the declaration names when expat does not read it itself (the parse stopped at the
    // declaration, and nothing was handed on), and where the declaration ends.
    const std::string& Reencoding() const { return reencoding_; }
    std::uint64_t DeclarationEnd() const { return declarationEnd_; }

    XmlSink* sink = nullptr;
    bool wantsBytes = true; // the sink is handed each event's bytes (see XmlSink::WantsBytes)
    // The parser was told the part is UTF-8 (it was made so from UTF-16).
    bool utf8Given = false;
    // A part's name and the longest markup it may hold (0: any), for the refusal of a longer one.
    std::string partName;
    std::uint64_t maxMarkup = 0;
    // what: the markup ("a tag", "a comment", ...); the line is where the parser stands, the markup's own
    // line or, for one refused at its end, the line of that end.
    SpreadsheetError TooLong(std::string_view what) const {
        const unsigned long line = static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_));
        return SpreadsheetError(
            "the workbook package holds a part that is too large (" + partName + ": line " +
                std::to_string(line) + ": " + std::string(what) + " of more than " +
                std::to_string(maxMarkup >> 20) + " MiB, more than any spreadsheet program writes)",
            SpreadsheetErrorKind::TooLarge, XmlPartPlace{partName, line, {}, MarkupExcess(what)});
    }
    // The deepest an element may lie below baseDepth (0: any), for the refusal of a deeper one.
    int maxDepth = 0;
    SpreadsheetError TooDeep() const {
        const unsigned long line = static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_));
        return SpreadsheetError(
            "the workbook package holds a part that is too large (" + partName + ": line " +
                std::to_string(line) + ": elements nested more than " + std::to_string(maxDepth) +
                " deep, more than any spreadsheet program writes)",
            SpreadsheetErrorKind::TooLarge, XmlPartPlace{partName, line, {}, XmlPartExcess::Depth});
    }
    std::uint64_t lastEnd = 0; // where the last event reported ends
    bool started = false; // the sink was handed an event: what the parser was given is no longer read again
    bool inDoctype = false;
    std::uint64_t doctypeStart = 0;
    bool inCdata = false;
    std::uint64_t cdataStart = 0;
    // Depth of the open elements, the starts and other events seen at depth baseDepth (outside the elements
    // of interest): an element reader's wrapper is open there.
    int depth = 0;
    int baseDepth = 0;
    int topStarts = 0;
    bool strayAtTop = false;

private:
    void Install() {
        XML_SetUserData(parser_, this);
        if (namespaces_) {
            XML_SetReturnNSTriplet(parser_, 1);
            XML_SetNamespaceDeclHandler(parser_, &ExpatReader::OnNamespace, nullptr);
        }
        XML_SetElementHandler(parser_, &ExpatReader::OnStart, &ExpatReader::OnEnd);
        XML_SetCharacterDataHandler(parser_, &ExpatReader::OnText);
        XML_SetCdataSectionHandler(parser_, &ExpatReader::OnCdataStart, &ExpatReader::OnCdataEnd);
        XML_SetCommentHandler(parser_, &ExpatReader::OnComment);
        XML_SetProcessingInstructionHandler(parser_, &ExpatReader::OnInstruction);
        XML_SetXmlDeclHandler(parser_, &ExpatReader::OnDeclaration);
        XML_SetDoctypeDeclHandler(parser_, &ExpatReader::OnDoctypeStart, &ExpatReader::OnDoctypeEnd);
        XML_SetEntityDeclHandler(parser_, &ExpatReader::OnEntity);
        XML_SetSkippedEntityHandler(parser_, &ExpatReader::OnSkippedEntity);
        XML_SetDefaultHandlerExpand(parser_, &ExpatReader::OnDefault);
    }

    static ExpatReader& Of(void* data) { return *static_cast<ExpatReader*>(data); }

    // Runs an event's handling unless the parse is stopping; what it throws stops the parse.
    template <class Handle> void Guard(Handle&& handle) {
        started = true;
        if (error_ || !refusal_.empty() || sink == nullptr) {
            return;
        }
        try {
            handle();
        } catch (...) {
            error_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void Refuse(std::string why) {
        if (refusal_.empty() && !error_) {
            refusal_ = std::move(why);
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    // The bytes of the current event; bytes before it that no event reported (the parts of a document type
    // that its handler takes whole) go to the sink first, as they are.
    // markup: what the event is, when it is a markup whose length is bounded (see maxMarkup).
    std::string_view Raw(const char* markup = nullptr) {
        if (!wantsBytes) {
            if (markup != nullptr && maxMarkup > 0 &&
                static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_)) > maxMarkup) {
                throw TooLong(markup);
            }
            return {};
        }
        const XML_Index index = XML_GetCurrentByteIndex(parser_);
        const int count = XML_GetCurrentByteCount(parser_);
        if (index < 0 || count <= 0) {
            return {};
        }
        if (markup != nullptr && maxMarkup > 0 && static_cast<std::uint64_t>(count) > maxMarkup) {
            throw TooLong(markup);
        }
        const std::uint64_t begin = static_cast<std::uint64_t>(index);
        const std::uint64_t end = begin + static_cast<std::uint64_t>(count);
        if (begin > lastEnd && lastEnd >= windowBase_) {
            const std::string_view gap = window_.substr(lastEnd - windowBase_, begin - lastEnd);
            lastEnd = begin;
            sink->Other(AsUtf8(gap, gapText_));
        }
        const std::uint64_t from = std::max(begin, lastEnd);
        lastEnd = std::max(lastEnd, end);
        if (from < windowBase_ || end > windowBase_ + window_.size() || from >= end) {
            return {};
        }
        return AsUtf8(window_.substr(from - windowBase_, end - from), rawText_);
    }

    bool AtTop() {
        if (depth == baseDepth) {
            strayAtTop = true;
        }
        return true;
    }

    static void XMLCALL OnNamespace(void* data, const XML_Char*, const XML_Char*) {
        ++Of(data).declarations_;
    }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
        ExpatReader& r = Of(data);
        const int declarations = std::exchange(r.declarations_, 0);
        if (r.depth++ == r.baseDepth) {
            ++r.topStarts;
        }
        r.Guard([&] {
            if (r.maxDepth > 0 && r.depth - r.baseDepth > r.maxDepth) {
                throw r.TooDeep(); // before the sink holds a level more
            }
            const int specified = XML_GetSpecifiedAttributeCount(r.parser_);
            r.attributes_.clear();
            for (int i = 0; i + 1 < specified; i += 2) {
                r.attributes_.push_back(XmlAttribute{r.Split(atts[i]), atts[i + 1]});
            }
            const std::string_view raw = r.Raw("a tag");
            r.sink->StartElement(r.Split(name), r.attributes_, declarations, raw);
        });
    }

    static void XMLCALL OnEnd(void* data, const XML_Char* name) {
        ExpatReader& r = Of(data);
        --r.depth;
        r.Guard([&] {
            const std::string_view raw = r.Raw("a tag");
            r.sink->EndElement(r.Split(name), raw);
        });
    }

    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.AtTop();
            const std::string_view raw = r.Raw();
            r.sink->Text(std::string_view(text, static_cast<std::size_t>(length)), raw);
        });
    }

    static void XMLCALL OnCdataStart(void* data) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.AtTop();
            r.inCdata = true;
            r.cdataStart =
                static_cast<std::uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(r.parser_)));
            r.sink->CdataStart(r.Raw());
        });
    }

    static void XMLCALL OnCdataEnd(void* data) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.inCdata = false;
            r.sink->CdataEnd(r.RawEnding(r.cdataStart, "a character data section"));
        });
    }

    static void XMLCALL OnComment(void* data, const XML_Char*) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.AtTop();
            r.sink->Comment(r.Raw("a comment"));
        });
    }

    static void XMLCALL OnInstruction(void* data, const XML_Char* target, const XML_Char* value) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.AtTop();
            const std::string_view raw = r.Raw("a processing instruction");
            r.sink->Instruction(target, value, raw);
        });
    }

    static void XMLCALL OnDeclaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                      int standalone) {
        ExpatReader& r = Of(data);
        if (!r.utf8Given && encoding != nullptr && !ExpatReads(encoding)) {
            // Read again as UTF-8 from the encoding named (see XmlStream::Reencode).
            r.reencoding_ = encoding;
            r.declarationEnd_ =
                static_cast<std::uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(r.parser_)) +
                                           std::max(0, XML_GetCurrentByteCount(r.parser_)));
            XML_StopParser(r.parser_, XML_FALSE);
            return;
        }
        r.latin1_ = !r.utf8Given && encoding != nullptr && CompactEncodingName(encoding) == "ISO88591";
        r.Guard([&] {
            const std::string_view raw = r.Raw();
            if (!r.utf8Given && !r.latin1_) {
                r.sink->Other(raw);
                return;
            }
            // The part is handed on as UTF-8, and its declaration says so.
            std::string declaration = "<?xml version=\"" + std::string(version != nullptr ? version : "1.0") +
                                      "\" encoding=\"UTF-8\"";
            declaration += standalone == 1   ? " standalone=\"yes\""
                           : standalone == 0 ? " standalone=\"no\""
                                             : "";
            r.sink->Other(declaration + "?>");
        });
    }

    static void XMLCALL OnDoctypeStart(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.inDoctype = true;
            r.doctypeStart =
                r.wantsBytes ? r.lastEnd : static_cast<std::uint64_t>(XML_GetCurrentByteIndex(r.parser_));
            // What the handler takes whole (the name, the identifiers) comes with it.
            const XML_Index index = XML_GetCurrentByteIndex(r.parser_);
            const int count = XML_GetCurrentByteCount(r.parser_);
            std::string_view raw;
            if (r.wantsBytes && index >= 0 && count > 0 && r.lastEnd >= r.windowBase_) {
                const std::uint64_t end =
                    static_cast<std::uint64_t>(index) + static_cast<std::uint64_t>(count);
                raw = r.window_.substr(r.lastEnd - r.windowBase_, end - r.lastEnd);
                r.lastEnd = end;
            }
            if (r.maxMarkup > 0 &&
                (r.wantsBytes ? raw.size() : static_cast<std::uint64_t>(std::max(count, 0))) > r.maxMarkup) {
                throw r.TooLong("a document type declaration");
            }
            r.sink->DoctypeStart(raw);
        });
    }

    static void XMLCALL OnDoctypeEnd(void* data) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.inDoctype = false;
            r.sink->DoctypeEnd(r.RawEnding(r.doctypeStart, "a document type declaration"));
        });
    }

    static void XMLCALL OnEntity(void* data, const XML_Char* name, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        Of(data).Refuse(std::string("it declares the entity ") + name +
                        ", which no spreadsheet program writes");
    }

    static void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int) {
        Of(data).Refuse(std::string("it refers to the entity ") + name + ", which it does not declare");
    }

    static void XMLCALL OnDefault(void* data, const XML_Char*, int) {
        ExpatReader& r = Of(data);
        r.Guard([&] {
            r.AtTop();
            r.sink->Other(r.Raw());
        });
    }

    // The bytes of the event that ends a markup begun at start, which may not be longer than maxMarkup.
    std::string_view RawEnding(std::uint64_t start, const char* markup) {
        const std::string_view raw = Raw();
        const std::uint64_t end = wantsBytes ? lastEnd
                                             : static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_) +
                                                                          XML_GetCurrentByteCount(parser_));
        if (maxMarkup > 0 && end - std::min(end, start) > maxMarkup) {
            throw TooLong(markup);
        }
        return raw;
    }

    // Bytes of the input as UTF-8: themselves, or (in a part in ISO-8859-1) made UTF-8 in text.
    std::string_view AsUtf8(std::string_view bytes, std::string& text) const {
        if (!latin1_) {
            return bytes;
        }
        text.clear();
        for (const char c : bytes) {
            platform::AppendUtf8(text, static_cast<unsigned char>(c));
        }
        return text;
    }

    // A name as the parser gives it: "uri\1local\1prefix", "uri\1local" or "local" when it resolves
    // namespaces, else "prefix:local" or "local". Most names of a part share one namespace: the last one met
    // is compared with the name's beginning rather than searched for.
    XmlName Split(const char* name) {
        XmlName split;
        if (namespaces_ && !lastUri_.empty() && std::strncmp(name, lastUri_.data(), lastUri_.size()) == 0 &&
            name[lastUri_.size()] == kSeparator) {
            split.uri = std::string_view(name, lastUri_.size());
            name += lastUri_.size() + 1;
        } else if (namespaces_) {
            const char* end = name;
            while (*end != '\0' && *end != kSeparator) {
                ++end;
            }
            if (*end == '\0') {
                split.local = std::string_view(name, static_cast<std::size_t>(end - name));
                return split;
            }
            split.uri = std::string_view(name, static_cast<std::size_t>(end - name));
            lastUri_.assign(split.uri);
            name = end + 1;
        }
        const char separator = namespaces_ ? kSeparator : ':';
        const char* end = name;
        while (*end != '\0' && *end != separator) {
            ++end;
        }
        const std::string_view first(name, static_cast<std::size_t>(end - name));
        if (*end == '\0') {
            split.local = first;
        } else if (namespaces_) {
            split.local = first;
            split.prefix = std::string_view(end + 1);
        } else {
            split.prefix = first;
            split.local = std::string_view(end + 1);
        }
        return split;
    }

    ParserMemory memory_; // before the parser, which it outlives
    XML_Parser parser_ = nullptr;
    bool namespaces_ = false;
    std::string lastUri_;
    bool latin1_ = false;           // the part is in ISO-8859-1: its bytes are handed on as UTF-8
    std::string rawText_, gapText_; // an event's bytes made UTF-8
    std::string_view window_;
    std::uint64_t windowBase_ = 0;
    std::vector<XmlAttribute> attributes_;
    int declarations_ = 0;
    std::exception_ptr error_;
    std::string refusal_;
    std::string reencoding_;
    std::uint64_t declarationEnd_ = 0;
};

XmlStream::XmlStream(std::string partName, XmlSink& sink) : partName_(std::move(partName)), sink_(sink) {}

XmlStream::~XmlStream() = default;

void XmlStream::Damaged(unsigned long line, const std::string& what) const {
    throw SpreadsheetError("the workbook package holds a damaged part (" + partName_ + ": line " +
                               std::to_string(line) + ": " + what + ")",
                           SpreadsheetErrorKind::Damaged, XmlPartPlace{partName_, line, {}});
}

void XmlStream::UnknownEncoding(const std::string& encoding) const {
    throw SpreadsheetError("the workbook package holds a part in an encoding the reader does not know (" +
                               partName_ + ": line 1: " + encoding + ")",
                           SpreadsheetErrorKind::UnknownEncoding,
                           XmlPartPlace{partName_, 1, encoding.substr(0, 64)});
}

void XmlStream::TooLong(std::string_view what) const {
    throw reader_->TooLong(what);
}

std::string XmlStream::MoreThanHeld() {
    return "reading it would take more memory than " + std::to_string(kHeldPerXmlByte) +
           " times its XML and " + std::to_string(kHeldBeyondXml >> 20) + " MB";
}

std::uint64_t XmlStream::ParserBytes() const {
    return reader_ != nullptr ? reader_->MemoryUsed() : 0;
}

unsigned long XmlStream::NextLine() const {
    if (reader_ == nullptr) {
        return 1;
    }
    // After a parse the parser's line is where it stopped reading: what it was not given yet follows.
    const std::string_view unread = std::string_view(buffer_).substr(processed_ - base_);
    return static_cast<unsigned long>(XML_GetCurrentLineNumber(reader_->Parser())) +
           static_cast<unsigned long>(std::count(unread.begin(), unread.end(), '\n'));
}

void XmlStream::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view slice = bytes.substr(0, kSlice);
        bytes.remove_prefix(slice.size());
        Append(slice);
        if (reader_ == nullptr) {
            continue; // the encoding is not told yet
        }
        // A markup the parser holds unfinished is looked at again with every piece it is given: it is given
        // at least as much again as it holds, so that each byte is looked at a bounded number of times, and
        // once it holds half the longest markup, what makes it too long at once.
        const std::uint64_t end = base_ + buffer_.size();
        const std::uint64_t held = given_ - std::min(given_, processed_);
        const std::uint64_t wanted = held < kMaxMarkupBytes / 2
                                         ? std::max<std::uint64_t>(held, 1)
                                         : kMaxMarkupBytes + 1 - std::min(held, kMaxMarkupBytes);
        if (end - given_ >= wanted) {
            Parse(false);
        }
    }
}

void XmlStream::Finish() {
    if (encoding_ == Encoding::Unknown) {
        Append({}); // tells the encoding from what there is
    }
    if (!pending_.empty()) {
        Damaged(NextLine(), "it ends within a UTF-16 character");
    }
    Parse(true);
}

void XmlStream::StartReader(const char* told) {
    reader_ = std::make_unique<ExpatReader>(true, told);
    reader_->sink = &sink_;
    reader_->wantsBytes = sink_.WantsBytes();
    reader_->utf8Given = told != nullptr;
    reader_->partName = partName_;
    reader_->maxMarkup = kMaxMarkupBytes;
    reader_->maxDepth = kMaxDepth;
}

void XmlStream::Append(std::string_view bytes) {
    if (encoding_ == Encoding::Unknown) {
        start_.append(bytes);
        if (start_.size() < 4 && !bytes.empty()) {
            return;
        }
        const auto startsWith = [&](std::string_view prefix) {
            return std::string_view(start_).starts_with(prefix);
        };
        // UTF-32 is told by its mark or by a "<" in its first four bytes, before UTF-16's mark, which its
        // little-endian mark starts with: expat does not read it, and read as UTF-16 its names would be lost.
        if (startsWith(std::string_view("\xFF\xFE\0\0", 4)) || startsWith(std::string_view("<\0\0\0", 4))) {
            UnknownEncoding("UTF-32LE");
        }
        if (startsWith(std::string_view("\0\0\xFE\xFF", 4)) || startsWith(std::string_view("\0\0\0<", 4))) {
            UnknownEncoding("UTF-32BE");
        }
        std::size_t mark = 0;
        if (startsWith("\xEF\xBB\xBF")) {
            encoding_ = Encoding::Utf8;
            mark = 3;
        } else if (startsWith("\xFF\xFE")) {
            encoding_ = Encoding::Utf16Le;
            mark = 2;
        } else if (startsWith("\xFE\xFF")) {
            encoding_ = Encoding::Utf16Be;
            mark = 2;
        } else if (start_.size() >= 2 && start_[0] == '<' && start_[1] == '\0') {
            encoding_ = Encoding::Utf16Le;
        } else if (start_.size() >= 2 && start_[0] == '\0' && start_[1] == '<') {
            encoding_ = Encoding::Utf16Be;
        } else {
            encoding_ = Encoding::Utf8;
        }
        // A part read from UTF-16 is handed to the parser as UTF-8, whatever its declaration says.
        StartReader(encoding_ == Encoding::Utf8 ? nullptr : "UTF-8");
        std::string start;
        start.swap(start_);
        bytes = std::string_view(start).substr(mark);
        if (encoding_ == Encoding::Utf8) {
            buffer_.append(bytes);
        } else {
            AppendUtf16(bytes);
        }
        return;
    }
    if (encoding_ == Encoding::Utf8) {
        buffer_.append(bytes);
    } else if (encoding_ == Encoding::Transcoded) {
        if (!transcoder_->Append(bytes, buffer_)) {
            Damaged(NextLine(), "a byte sequence that is no character of the encoding " + transcodedFrom_);
        }
    } else {
        AppendUtf16(bytes);
    }
}

void XmlStream::AppendUtf16(std::string_view bytes) {
    pending_.append(bytes);
    const bool little = encoding_ == Encoding::Utf16Le;
    const auto unitAt = [&](std::size_t i) {
        const unsigned char a = static_cast<unsigned char>(pending_[i]);
        const unsigned char b = static_cast<unsigned char>(pending_[i + 1]);
        return little ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
    };
    std::size_t i = 0;
    while (i + 2 <= pending_.size()) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            Damaged(NextLine(), "a UTF-16 character that is half of a pair (an unpaired surrogate)");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 4 > pending_.size()) {
                break; // the pair's second half comes with the next piece
            }
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                Damaged(NextLine(), "a UTF-16 character that is half of a pair (an unpaired surrogate)");
            }
            platform::AppendUtf8(buffer_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 4;
            continue;
        }
        platform::AppendUtf8(buffer_, unit);
        i += 2;
    }
    pending_.erase(0, i);
}

void XmlStream::Reencode(bool final) {
    // The declaration is the part's first markup and nothing was handed on: every byte of the part so far
    // is in the buffer, from its start.
    const std::string encoding = reader_->Reencoding();
    const std::uint64_t declarationEnd = reader_->DeclarationEnd();
    std::string bytes;
    bytes.swap(buffer_);
    StartReader("UTF-8");
    given_ = processed_ = 0;
    if (CompactEncodingName(encoding) == "UTF8") {
        buffer_ = std::move(bytes);
    } else {
        transcodedFrom_ = encoding;
        transcoder_ = XmlTranscoder::Open(encoding);
        if (transcoder_ == nullptr) {
            UnknownEncoding(encoding);
        }
        encoding_ = Encoding::Transcoded;
        const bool read = transcoder_->Append(bytes, buffer_);
        // The declaration reads the same in any encoding the part may be in (UTF-16's and EBCDIC's are told
        // by the part's first bytes, which are not those of a declaration in them).
        if (!std::string_view(buffer_).starts_with(std::string_view(bytes).substr(0, declarationEnd))) {
            Damaged(1, XML_ErrorString(XML_ERROR_INCORRECT_ENCODING));
        }
        if (!read) {
            Damaged(NextLine(), "a byte sequence that is no character of the encoding " + encoding);
        }
    }
    Parse(final);
}

void XmlStream::Parse(bool final) {
    if (final && transcoder_ != nullptr && transcoder_->Pending()) {
        Damaged(NextLine(), "it ends within a character of its encoding");
    }
    const std::uint64_t end = base_ + buffer_.size();
    // The parser may hold what is left of the part's bound beside what the sink holds of it, the bytes it
    // is given from (twice, as they grow) and the reading of the package (kBesideParser); and at least what
    // it takes for the markup it reads, which it holds a few times over (its buffer, a value's copy), so
    // that a markup of any length it may hold is read.
    const std::uint64_t bound = kHeldPerXmlByte * end + kHeldBeyondXml;
    const std::uint64_t beside = held_ + 2 * buffer_.size() + kBesideParser;
    const std::uint64_t markup = end - std::min(end, processed_);
    reader_->LimitMemory(
        std::max(bound - std::min(bound - 1, beside), kParserPerMarkupByte * markup + kBesideParser));
    reader_->SetWindow(buffer_, base_);
    const char* data = buffer_.data() + (given_ - base_);
    const std::size_t size = end - given_;
    const XML_Status status = reader_->Parse(data, size, final);
    given_ = end;
    // What the sink threw stopped the parse, also at the part's last event.
    reader_->RethrowSinkError();
    if (status == XML_STATUS_ERROR) {
        if (!reader_->Reencoding().empty()) {
            Reencode(final);
            return;
        }
        const unsigned long line = XML_GetCurrentLineNumber(reader_->Parser());
        if (reader_->MemoryRefused()) {
            CheckLengths(); // a markup longer than any the part may hold is told as such
            throw SpreadsheetError("the workbook package holds a part that is too large (" + partName_ +
                                       ": line " + std::to_string(line) + ": " + MoreThanHeld() + ")",
                                   SpreadsheetErrorKind::TooLarge,
                                   XmlPartPlace{partName_, line, {}, XmlPartExcess::Memory});
        }
        if (!reader_->Refusal().empty()) {
            Damaged(line, reader_->Refusal());
        }
        Damaged(line, XML_ErrorString(XML_GetErrorCode(reader_->Parser())));
    }
    // What the parser read is handed on: the rest is kept for the events still to come (and what it read
    // without an event, for the next event to hand on). Until the sink was handed an event, the parser may
    // still read the part again in another encoding (see Reencode): what it was given is kept.
    const XML_Index index = XML_GetCurrentByteIndex(reader_->Parser());
    processed_ = std::clamp(index < 0 ? given_ : static_cast<std::uint64_t>(index), base_, given_);
    const std::uint64_t keep = !reader_->started ? base_
                               : reader_->wantsBytes
                                   ? std::clamp(std::min(reader_->lastEnd, processed_), base_, given_)
                                   : processed_;
    CheckLengths();
    buffer_.erase(0, keep - base_);
    base_ = keep;
}

void XmlStream::CheckLengths() {
    if (reader_->inDoctype && given_ - reader_->doctypeStart > kMaxMarkupBytes) {
        TooLong("a document type declaration");
    }
    if (reader_->inCdata && given_ - reader_->cdataStart > kMaxMarkupBytes) {
        TooLong("a character data section");
    }
    const std::uint64_t from = processed_;
    if (given_ - std::min(given_, from) <= kMaxMarkupBytes) {
        return;
    }
    // What the parser holds unreported is one markup that has not ended yet.
    std::string_view held = std::string_view(buffer_).substr(from - base_);
    while (!held.empty() &&
           (held.front() == ' ' || held.front() == '\t' || held.front() == '\r' || held.front() == '\n')) {
        held.remove_prefix(1);
    }
    if (!held.starts_with("<")) {
        // Within a markup whose beginning an event reported (a document type's literal): told by that.
        const std::size_t open = std::string_view(buffer_).substr(0, from - base_).rfind('<');
        if (open != std::string_view::npos) {
            held = std::string_view(buffer_).substr(open);
        }
    }
    TooLong(held.starts_with("<!--")        ? "a comment"
            : held.starts_with("<![CDATA[") ? "a character data section"
            : held.starts_with("<?")        ? "a processing instruction"
            : held.starts_with("<!")        ? "a document type declaration"
                                            : "a tag");
}

namespace {

// The parser a thread reads elements held as text with: an endless document whose root element is open.
struct ElementParser {
    static constexpr char kWrapper[] = "<w>";
    // An element longer than this leaves the parser's buffer as large: the parser is made anew after it.
    static constexpr std::size_t kLargeElement = 1u << 20;

    ElementParser() { Start(); }
    void Start() {
        reader = std::make_unique<ExpatReader>(false, "UTF-8");
        fed = 0;
        reader->SetWindow(kWrapper, 0);
        reader->Parse(kWrapper, std::strlen(kWrapper), false);
        fed = std::strlen(kWrapper);
        reader->lastEnd = fed;
        reader->baseDepth = reader->depth;
    }

    std::unique_ptr<ExpatReader> reader;
    std::uint64_t fed = 0;
    bool busy = false;
};

bool ReadWith(ElementParser& parser, std::string_view element, XmlSink& sink) {
    ExpatReader& reader = *parser.reader;
    reader.sink = &sink;
    reader.SetWindow(element, parser.fed);
    reader.lastEnd = parser.fed;
    reader.topStarts = 0;
    reader.strayAtTop = false;
    const XML_Status status = reader.Parse(element.data(), element.size(), false);
    parser.fed += element.size();
    reader.sink = nullptr;
    const bool whole = status == XML_STATUS_OK && reader.depth == reader.baseDepth && reader.topStarts == 1 &&
                       !reader.strayAtTop;
    if (status != XML_STATUS_OK || reader.SinkFailed()) {
        std::exception_ptr error;
        try {
            reader.RethrowSinkError();
        } catch (...) {
            error = std::current_exception();
        }
        parser.Start();
        if (error) {
            std::rethrow_exception(error);
        }
    } else if (!whole || element.size() > ElementParser::kLargeElement ||
               reader.MemoryUsed() > ElementParser::kLargeElement) {
        parser.Start(); // also when it keeps much of the names it has read
    }
    return whole;
}

} // namespace

bool XmlElementReader::Read(std::string_view element, XmlSink& sink) {
    thread_local ElementParser parser;
    if (parser.busy) {
        ElementParser own; // a sink that reads an element itself
        return ReadWith(own, element, sink);
    }
    parser.busy = true;
    try {
        const bool whole = ReadWith(parser, element, sink);
        parser.busy = false;
        return whole;
    } catch (...) {
        parser.busy = false;
        throw;
    }
}

} // namespace sheet::xlsx
