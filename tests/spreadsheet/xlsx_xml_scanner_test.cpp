// The part's XML read piece by piece: the same texts and markups however it is cut, each byte looked at a
// bounded number of times, and a markup longer than any spreadsheet program writes refused by its part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xml/xlsx_xml_scanner.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::xlsx::XmlScanner;

// What the scanner hands on, each text as "T:" and each markup as "M:", texts of one run joined.
std::vector<std::string> Scan(std::string_view xml, std::size_t piece) {
    XmlScanner scanner("xl/part.xml");
    std::vector<std::string> out;
    for (std::size_t at = 0; at < xml.size(); at += piece)
        scanner.Feed(
            xml.substr(at, piece),
            [&](std::string_view text, bool) {
                if (out.empty() || !out.back().starts_with("T:"))
                    out.emplace_back("T:");
                out.back().append(text);
                return text.size();
            },
            [&](std::string_view markup) { out.push_back("M:" + std::string(markup)); });
    out.push_back("R:" + scanner.TakeRest());
    return out;
}

TEST(XlsxXmlScanner, MarkupsComeOutWholeHoweverThePartIsCut) {
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e \"x>y\">]><w a='1>2' b=\"'\">"
                            "t<!-- a -- > b --><![CDATA[<c> ]] ]>]]><?pi ? > x?>u</w><unfinished a='>";
    const std::vector<std::string> expected = {"M:<?xml version=\"1.0\"?>",
                                               "M:<!DOCTYPE w [<!ENTITY e \"x>y\">]>",
                                               "M:<w a='1>2' b=\"'\">",
                                               "T:t",
                                               "M:<!-- a -- > b -->",
                                               "M:<![CDATA[<c> ]] ]>]]>",
                                               "M:<?pi ? > x?>",
                                               "T:u",
                                               "M:</w>",
                                               "R:<unfinished a='>"};
    for (const std::size_t piece :
         {xml.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Scan(xml, piece), expected);
    }
}

// A long markup fed byte by byte: read in one pass. Searched again from its start for every piece, as it
// once was, it would take two million passes over a megabyte each, far beyond any test's time limit.
TEST(XlsxXmlScanner, ALongMarkupFedInSmallPiecesIsSearchedOnce) {
    const std::string body(XmlScanner::kMaxMarkupBytes / 8, 'x');
    for (const std::string& markup : {"<!--" + body + "-->", "<a b=\"" + body + "\">", "<?pi " + body + "?>",
                                      "<![CDATA[" + body + "]]>", "<!DOCTYPE " + body + ">"}) {
        SCOPED_TRACE(markup.substr(0, 12));
        const std::vector<std::string> out = Scan(markup + "z", 1);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].size(), markup.size() + 2);
        EXPECT_EQ(out[1], "T:z");
    }
}

TEST(XlsxXmlScanner, AMarkupLongerThanAnyProgramWritesIsRefusedByItsPart) {
    const std::string body(XmlScanner::kMaxMarkupBytes + 1, 'x');
    const struct {
        std::string markup;
        const char* kind;
    } cases[] = {{"<!--" + body + "-->", "a comment"},
                 {"<a b=\"" + body + "\">", "a tag"},
                 {"<?pi " + body + "?>", "a processing instruction"},
                 {"<![CDATA[" + body + "]]>", "a character data section"},
                 {"<!DOCTYPE " + body + ">", "a document type declaration"}};
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{64} << 10, c.markup.size()}) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(piece));
            try {
                Scan(c.markup, piece);
                ADD_FAILURE() << "read";
            } catch (const sheet::SpreadsheetError& error) {
                EXPECT_EQ(error.Kind(), sheet::SpreadsheetErrorKind::TooLarge);
                EXPECT_NE(std::string(error.what()).find("xl/part.xml: " + std::string(c.kind)),
                          std::string::npos)
                    << error.what();
            }
        }
    }
}

} // namespace
