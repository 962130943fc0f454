// The four sample text lists read the way the program's text list reader takes a file, and checked
// against the rules a user relies on: every student counted, the columns recognised, the two forms
// consistent with the program's own GBK-to-Big5 and pinyin conversion.
#include "foundation/translation.h"
#include "romanisation/big5_pinyin.h"
#include "romanisation/gbk_big5.h"
#include "romanisation/gbk_pinyin.h"
#include "sample_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Text up to the first zero byte, one final CR LF dropped, lines split at CR LF, fields at the separator.
Table ReadList(const std::string& bytes, char separator) {
    std::string text(bytes.c_str());
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    Table table;
    for (const std::string& line : Split(text, "\r\n"))
        table.push_back(Split(line, std::string(1, separator)));
    return table;
}

int ColumnOf(const Row& headings, const char* key) {
    const auto it = std::find(headings.begin(), headings.end(), TranslateText(key));
    return it == headings.end() ? -1 : static_cast<int>(it - headings.begin());
}

bool IsPlainNumber(const std::string& cell) {
    return !cell.empty() && cell.size() <= 3 && cell[0] != '0' &&
           std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ListCase {
    const char* name;
    SampleImage image;
    const char* langId;
    char separator;
    bool hasTotal;
    std::size_t zeroBytes;
};

const ListCase kLists[] = {
    {"TxtGbk", SampleImage::TxtGbk, "0804", '\t', false, 2},
    {"CsvGbk", SampleImage::CsvGbk, "0804", ',', false, 2},
    {"TxtBig5", SampleImage::TxtBig5, "0404", '\t', true, 1},
    {"CsvBig5", SampleImage::CsvBig5, "0404", ',', true, 1},
};

class SampleList : public testing::TestWithParam<ListCase> {};

TEST_P(SampleList, ReadsBackAsNineHundredSixteenValidStudents) {
    const ListCase& c = GetParam();
    LanguageScope language(c.langId);
    const std::string bytes = ImageBytes(c.image);
    ASSERT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(bytes.size() - std::strlen(bytes.c_str()), c.zeroBytes);

    const Table table = ReadList(bytes, c.separator);
    ASSERT_EQ(table.size(), 917u); // the zero bytes add no row
    const Row& headings = table[0];
    const int name = ColumnOf(headings, "XingMing");
    const int sex = ColumnOf(headings, "XingBie");
    const int locked = ColumnOf(headings, "Suo_Ding_BanJi");
    const int avoid = ColumnOf(headings, "Bu_Qu_De_BanJi");
    const int total = ColumnOf(headings, "ZongFen");
    ASSERT_EQ(name, 0);
    ASSERT_EQ(sex, 1);
    ASSERT_GE(locked, 0);
    ASSERT_GE(avoid, 0);
    EXPECT_EQ(total >= 0, c.hasTotal);
    EXPECT_EQ(ColumnOf(headings, "Bu_CanYu_Fen_Ban"), -1);
    const int firstScore = avoid + 1;
    ASSERT_EQ(headings.size(), static_cast<std::size_t>(firstScore + 10));

    int boys = 0, girls = 0, dayStudents = 0, firstDayRow = 0;
    for (std::size_t r = 1; r < table.size(); ++r) {
        SCOPED_TRACE(r);
        const Row& row = table[r];
        // A line without its last field reads as an empty day-student cell.
        ASSERT_TRUE(row.size() == headings.size() || row.size() == headings.size() - 1);
        EXPECT_FALSE(row[name].empty());
        boys += row[sex] == TranslateText("Nan");
        girls += row[sex] == TranslateText("Nv");
        EXPECT_TRUE(row[locked].empty());
        EXPECT_TRUE(row[avoid].empty());
        int sum = 0;
        for (int s = firstScore; s < firstScore + 8; ++s) {
            ASSERT_TRUE(IsPlainNumber(row[s])) << row[s];
            sum += std::stoi(row[s]);
        }
        if (c.hasTotal) {
            EXPECT_EQ(std::stoi(row[total]), sum);
        }
        EXPECT_FALSE(IsPlainNumber(row[firstScore + 8])); // region: text in every row
        if (row.size() == headings.size() && !row.back().empty()) {
            ++dayStudents;
            if (!firstDayRow)
                firstDayRow = static_cast<int>(r);
        }
    }
    EXPECT_EQ(boys, 401);
    EXPECT_EQ(girls, 515);
    EXPECT_EQ(dayStudents, 30);
    EXPECT_EQ(firstDayRow, 11);
}

INSTANTIATE_TEST_SUITE_P(AllLists, SampleList, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST(SampleListForms, TabAndCommaFilesHoldTheSameTable) {
    EXPECT_EQ(ReadList(ImageBytes(SampleImage::TxtGbk), '\t'),
              ReadList(ImageBytes(SampleImage::CsvGbk), ','));
    EXPECT_EQ(ReadList(ImageBytes(SampleImage::TxtBig5), '\t'),
              ReadList(ImageBytes(SampleImage::CsvBig5), ','));
}

// Each Big5 line is the GBK line through GbkToBig5 with the total inserted after the sex field.
TEST(SampleListForms, TheBig5ListIsTheGbkListThroughTheProgramsConversion) {
    const Table gbk = ReadList(ImageBytes(SampleImage::TxtGbk), '\t');
    const Table big5 = ReadList(ImageBytes(SampleImage::TxtBig5), '\t');
    ASSERT_EQ(gbk.size(), big5.size());
    for (std::size_t r = 0; r < gbk.size(); ++r) {
        Row expected;
        for (const std::string& field : gbk[r])
            expected.push_back(GbkToBig5(field));
        int sum = 0;
        for (int s = 4; r > 0 && s < 12; ++s)
            sum += std::stoi(gbk[r][s]);
        expected.insert(expected.begin() + 2, r == 0 ? big5[0][2] : std::to_string(sum));
        ASSERT_EQ(big5[r], expected) << "line " << r + 1;
    }
}

// Names compared exactly give one pair; pinyin keys give six pairs, under both the GBK and Big5 tables.
TEST(SampleListNames, SameNameAndSameReadingPairs) {
    TempFolder temp;
    const CGbkPinyinConverter gbkPinyin(temp.Dir(), 3);
    const CBig5PinyinConverter big5Pinyin(temp.Dir(), 3, CustomPinyinFileTexts{});
    const Table gbk = ReadList(ImageBytes(SampleImage::TxtGbk), '\t');
    const Table big5 = ReadList(ImageBytes(SampleImage::TxtBig5), '\t');

    std::set<std::string> names, gbkKeys, big5Keys;
    for (std::size_t r = 1; r < gbk.size(); ++r) {
        names.insert(gbk[r][0]);
        gbkKeys.insert(gbkPinyin.Convert(gbk[r][0]));
        big5Keys.insert(big5Pinyin.Convert(big5[r][0]));
    }
    EXPECT_EQ(names.size(), 915u);
    EXPECT_EQ(gbk[195][0], gbk[720][0]);
    EXPECT_EQ(gbkKeys.size(), 910u);
    EXPECT_EQ(big5Keys.size(), 910u);
    const struct {
        int a, b;
        const char* key;
    } pairs[] = {{28, 594, "YanYiYi"},    {83, 404, "ZhouSiHong"},   {173, 295, "XuBinJia"},
                 {193, 254, "XingDanYi"}, {195, 720, "YuanBinTing"}, {361, 363, "JiYuXue"}};
    for (const auto& p : pairs) {
        EXPECT_EQ(gbkPinyin.Convert(gbk[p.a][0]), p.key);
        EXPECT_EQ(gbkPinyin.Convert(gbk[p.b][0]), p.key);
        EXPECT_EQ(big5Pinyin.Convert(big5[p.a][0]), p.key);
        EXPECT_EQ(big5Pinyin.Convert(big5[p.b][0]), p.key);
    }
}

} // namespace
