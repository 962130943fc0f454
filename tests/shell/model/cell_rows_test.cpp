#include "shell/model/cell_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ToRows(const CCellRows& rows) {
    Rows out(static_cast<std::size_t>(rows.GetRowCount()));
    for (int r = 0; r < rows.GetRowCount(); ++r)
        for (int c = 0; c < rows.GetColumnCount(); ++c)
            out[static_cast<std::size_t>(r)].emplace_back(rows.GetCell(r, c));
    return out;
}

TEST(CellRows, BuildsRowsWithOneCellPerColumn) {
    CCellRows rows(3);
    rows.StartRow();
    rows.AddCell("a");
    rows.EndRow(); // missing cells are empty
    rows.StartRow();
    for (const char* cell : {"b", "", "c", "dropped"})
        rows.AddCell(cell);
    rows.EndRow();
    EXPECT_EQ(ToRows(rows), (Rows{{"a", "", ""}, {"b", "", "c"}}));
    EXPECT_EQ(rows.GetCell(2, 0), "");
    EXPECT_EQ(rows.GetCell(0, 3), "");
    EXPECT_FALSE(rows.SetCell(0, 3, "x"));
}

// Rows keep their cells up to the last one that is not empty: short rows of a wide table cost their own
// cells only, and a cell written beyond a row's kept cells grows that row alone.
TEST(CellRows, ShortRowsKeepOnlyTheirCells) {
    CCellRows rows(1000);
    for (const char* first : {"a", "", "b"}) {
        rows.StartRow();
        rows.AddCell(first);
        rows.AddCell("");
        rows.EndRow();
    }
    EXPECT_EQ(rows.GetKeptCellCount(), 2u); // "a" and "b"; the empty cells after them are not kept
    EXPECT_TRUE(rows.SetCell(1, 999, "z"));
    EXPECT_TRUE(rows.SetCell(2, 998, "")); // an empty cell beyond the kept ones changes nothing
    EXPECT_EQ(rows.GetKeptCellCount(), 1002u);
    EXPECT_EQ(ToRows(rows)[1][999], "z");
    EXPECT_EQ(ToRows(rows)[1][998], "");
    EXPECT_EQ(ToRows(rows)[2][0], "b");
    // A column added at the end changes no row; one added before the kept cells moves them.
    rows.InsertColumn(1000);
    EXPECT_EQ(rows.GetKeptCellCount(), 1002u);
    rows.InsertColumn(0);
    EXPECT_EQ(rows.GetCell(0, 1), "a");
    EXPECT_EQ(rows.GetCell(1, 1000), "z");
    EXPECT_EQ(rows.GetKeptCellCount(), 1005u); // each row keeps one more cell
}

// Rows that differ in their number alone (the empty lines of a text list, each with its number and the
// same marker) fold into a run that keeps one row, and every row still reads as it was built; rows whose
// first cell is no number, or whose numbers do not count up by one, stay rows of their own.
TEST(CellRows, RowsThatDifferInTheirNumberAloneFoldIntoARun) {
    struct Case {
        const char* what;
        std::vector<std::string> firstCells;
        bool folds;
    };
    std::vector<std::string> counted, countedFrom101, skipping, texts, leadingZeros;
    for (int i = 0; i < 2000; ++i) {
        counted.push_back(std::to_string(i + 1));
        countedFrom101.push_back(std::to_string(i + 101));
        skipping.push_back(std::to_string(2 * i + 1));
        texts.push_back("row");
        leadingZeros.push_back("0" + std::to_string(i + 1));
    }
    const Case cases[] = {
        {"numbers counting up", counted, true},
        {"numbers counting up from another start than the row's place", countedFrom101, true},
        {"numbers with gaps", skipping, false},
        {"equal texts", texts, false},
        {"numbers with a leading zero", leadingZeros, false},
    };
    for (const Case& c : cases) {
        CCellRows rows(4);
        Rows plain;
        for (const std::string& first : c.firstCells) {
            rows.StartRow();
            for (const char* cell : {first.c_str(), "Y", "", "last"})
                rows.AddCell(cell);
            rows.EndRow();
            plain.push_back({first, "Y", "", "last"});
        }
        EXPECT_EQ(ToRows(rows), plain) << c.what;
        EXPECT_EQ(rows.GetKeptCellCount() < 100, c.folds) << c.what << ": " << rows.GetKeptCellCount();
        // A change to a row of a run gives it a place of its own and leaves its neighbours as they were.
        for (const int r : {0, 1000, 1001, 1999}) {
            rows.SetCell(r, 2, "x");
            plain[static_cast<std::size_t>(r)][2] = "x";
        }
        rows.SetCell(500, 0, plain[500][0]); // its own number again: nothing changes
        EXPECT_EQ(ToRows(rows), plain) << c.what;
        rows.EraseRow(1000);
        plain.erase(plain.begin() + 1000);
        EXPECT_EQ(ToRows(rows), plain) << c.what;
    }
}

// A row whose first cell is its own number (its place, counted from 1) reads the number from its place and
// does not keep it; the numbers stay with their rows when a row is inserted or removed before them, and a
// number that is changed is kept again.
TEST(CellRows, RowsNumberedByTheirPlaceKeepNoNumber) {
    CCellRows rows(3);
    Rows plain;
    for (int i = 0; i < 1000; ++i) {
        const std::vector<std::string> cells = {std::to_string(i + 1), "", "name" + std::to_string(i)};
        rows.StartRow();
        for (const std::string& cell : cells)
            rows.AddCell(cell);
        rows.EndRow();
        plain.push_back(cells);
    }
    EXPECT_EQ(ToRows(rows), plain);
    EXPECT_EQ(rows.GetKeptCellCount(), 2000u); // the marker and the name of each row
    rows.SetCell(10, 0, "11");                 // its own number: nothing changes
    rows.SetCell(20, 0, "x");
    plain[20][0] = "x";
    rows.SetCell(30, 1, "marked");
    plain[30][1] = "marked";
    EXPECT_EQ(ToRows(rows), plain);
    EXPECT_EQ(rows.GetKeptCellCount(), 2001u);
    rows.InsertRow(0);
    plain.insert(plain.begin(), std::vector<std::string>(3));
    rows.EraseRow(500);
    plain.erase(plain.begin() + 500);
    rows.InsertRow(static_cast<int>(plain.size())); // at the end
    plain.emplace_back(3);
    EXPECT_EQ(ToRows(rows), plain);
}

// Every change, made many times in random order, against a plain table of strings; the changes of cell
// lengths leave unused room behind, which is given back on the way. Stretches of rows that continue the
// row before them (the number counted up, the other cells equal) fold into runs that the changes split.
TEST(CellRows, ChangesMatchAPlainTable) {
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto text = [&] {
        return std::string(static_cast<std::size_t>(pick(4) == 0 ? 3000 : pick(6)),
                           static_cast<char>('a' + pick(26)));
    };
    CCellRows rows(2);
    Rows plain;
    for (int step = 0; step < 6000; ++step) {
        const int columns = rows.GetColumnCount();
        const int count = rows.GetRowCount();
        switch (pick(10)) {
        case 8:
            if (count > 0 && count < 300 && columns > 0) {
                // A stretch that continues the last row, numbered from 1 when its number is none.
                std::vector<std::string> cells = plain.back();
                long long number = 0;
                if (pick(2) == 0)
                    cells[0] = std::to_string(number = count); // numbered by place from here on
                else if (cells[0].empty() || cells[0].size() > 9 ||
                         cells[0].find_first_not_of("0123456789") != std::string::npos ||
                         (cells[0][0] == '0' && cells[0].size() > 1))
                    cells[0] = "0";
                else
                    number = std::stoll(cells[0]);
                for (int n = pick(16); n >= 0; --n) {
                    cells[0] = std::to_string(++number);
                    rows.StartRow();
                    for (const std::string& cell : cells)
                        rows.AddCell(cell);
                    rows.EndRow();
                    plain.push_back(cells);
                }
            }
            break;
        case 0:
        case 1: {
            std::vector<std::string> cells;
            rows.StartRow();
            for (int c = 0; c < columns; ++c) {
                cells.push_back(c == 0 && pick(3) == 0 ? std::to_string(count + 1) : text());
                rows.AddCell(cells.back());
            }
            rows.EndRow();
            plain.push_back(cells);
            break;
        }
        case 2:
        case 3:
        case 4:
            if (count > 0 && columns > 0) {
                const int r = pick(count);
                const int c = pick(columns);
                const std::string t = c == 0 && pick(3) == 0 ? std::to_string(r + pick(3)) : text();
                rows.SetCell(r, c, t);
                plain[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = t;
            }
            break;
        case 5: {
            const int r = pick(count + 1);
            rows.InsertRow(r);
            plain.insert(plain.begin() + r, std::vector<std::string>(static_cast<std::size_t>(columns)));
            break;
        }
        case 6:
            if (count > 0) {
                const int r = pick(count);
                rows.EraseRow(r);
                plain.erase(plain.begin() + r);
            }
            break;
        default:
            if (columns < 5 && pick(2) == 0) {
                const int c = pick(columns + 1);
                rows.InsertColumn(c);
                for (auto& row : plain)
                    row.insert(row.begin() + c, std::string());
            } else if (columns > 1) {
                const int c = pick(columns);
                rows.EraseColumn(c);
                for (auto& row : plain)
                    row.erase(row.begin() + c);
            }
        }
        ASSERT_EQ(ToRows(rows), plain) << "step " << step;
    }
    rows.Clear();
    EXPECT_EQ(rows.GetRowCount(), 0);
}

} // namespace
