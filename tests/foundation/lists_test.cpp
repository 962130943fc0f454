/*
 * Tests the list classes. CTextList holds texts, CNumberList holds 32-bit numbers and CItemList
 * holds pointer-sized values. For each, out-of-range reads give empty text or zero, and writes
 * past the end grow the list. Inserting or appending a list into itself must copy what was there
 * before. CTextList's Find, Sort and SortIndices are also checked, including GBK double-byte text.
 * Texts, Items and Values convert between lists and literal lists or vectors for the comparisons.
 */
#include "foundation/number_list.h"
#include "foundation/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTextList Texts(std::initializer_list<const char*> items) {
    CTextList list;
    for (const char* item : items)
        list.Add(item);
    return list;
}

std::vector<std::string> Items(const CTextList& list) {
    return {list.begin(), list.end()};
}

std::vector<std::intptr_t> Values(const CItemList& list) {
    return {list.begin(), list.end()};
}

} // namespace

TEST(TextList, AccessOutsideTheListNeverFails) {
    CTextList list = Texts({"a", "b"});
    EXPECT_EQ(list.GetAt(-1), "");
    EXPECT_EQ(list.GetAt(2), "");
    EXPECT_EQ(list.GetAt(1), "b");

    CTextList grown;
    // SetAtGrow fills indices 0 to 4 with empty texts before setting index 5.
    grown.SetAtGrow(5, "x");
    EXPECT_EQ(Items(grown), (std::vector<std::string>{"", "", "", "", "", "x"}));
    // A negative index is ignored, and the size stays 6.
    grown.SetAtGrow(-1, "y");
    EXPECT_EQ(grown.GetSize(), 6);

    // ElementAt past the end grows the list to 8, so the reference it returns is a real item.
    grown.ElementAt(7) = "z";
    EXPECT_EQ(grown.GetSize(), 8);
    EXPECT_EQ(grown.GetAt(7), "z");
}

TEST(TextList, ArrayOperations) {
    CTextList list = Texts({"a", "b", "c", "d"});
    list.RemoveAt(1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "c", "d"}));
    list.InsertAt(1, "x", 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "x", "x", "c", "d"}));
    // A count past the end is cut to what is left: from index 3 of five items, two go.
    list.RemoveAt(3, 100);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "x", "x"}));
    // Removing at 7 of 3 items does nothing. Inserting at 5 pads indices 3 and 4 with empty texts.
    list.RemoveAt(7);
    list.InsertAt(5, "e");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "x", "x", "", "", "e"}));
    // Append returns 6, the old size, which is also the index of "f".
    EXPECT_EQ(list.Append(Texts({"f"})), 6);
    list.SetSize(2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "x"}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(TextList, ItsOwnItemsCanBeAddedBack) {
    // Spare capacity (after removing) and long texts make moved or freed items show.
    const std::string longText(40, 'L');
    struct Case {
        const char* name;
        void (*change)(CTextList&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"insert the list into itself",
         [](CTextList& l) { l.InsertAt(0, l); },
         {"a", std::string(40, 'L'), "a", std::string(40, 'L')}},
        {"append the list to itself",
         [](CTextList& l) { l.Append(l); },
         {"a", std::string(40, 'L'), "a", std::string(40, 'L')}},
        {"insert an item past the end", [](CTextList& l) { l.InsertAt(40, l.ElementAt(1)); }, {}},
        {"grow to set an item", [](CTextList& l) { l.SetAtGrow(40, l.ElementAt(1)); }, {}},
    };
    for (const Case& c : cases) {
        CTextList list = Texts({"a", longText.c_str(), "c", "d"});
        // Removing two items leaves "a" and the long text with spare capacity behind them.
        list.RemoveAt(2, 2);
        c.change(list);
        if (c.expected.empty()) {
            EXPECT_EQ(list.GetSize(), 41) << c.name;
            EXPECT_EQ(list.GetAt(40), longText) << c.name;
        } else {
            EXPECT_EQ(Items(list), c.expected) << c.name;
        }
    }
}

TEST(TextList, FindByFlags) {
    const CTextList list = Texts({"xyz", "AB", "ABC", "ab"});
    struct Case {
        const char* text;
        int start;
        bool ignoreCase;
        bool contains;
        int expected;
    };
    // Over {"xyz", "AB", "ABC", "ab"}, for example: exact "ab" finds 3, but ignoring case finds
    // "AB" at 1. Contained "b" with case finds only "ab" at 3. Starting at 2 skips "AB". Empty
    // text is contained in every item but equals none. A start of 4 is past the end and gives -1.
    const Case cases[] = {
        {"ab", 0, false, false, 3},  {"ab", 0, true, false, 1}, {"B", 0, false, true, 1},
        {"b", 0, true, true, 1},     {"b", 0, false, true, 3},  {"AB", 2, false, false, -1},
        {"", 2, false, true, 2},     {"ab", 4, true, true, -1}, {"", 0, false, false, -1},
        {"ABCD", 0, true, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.text, c.start, c.ignoreCase, c.contains), c.expected)
            << c.text << " from " << c.start << " ic=" << c.ignoreCase << " contains=" << c.contains;
}

TEST(TextList, FindRespectsDoubleByteCharacters) {
    // "\xB0\xA1" is a GBK character whose trail byte is not a letter; "\x81\x41" has the trail byte 'A'.
    const CTextList list = Texts({"\x81\x41", "\xB0\xA1\x41"});
    // 'A' inside a double-byte character is no match; the second item holds a real 'A'.
    EXPECT_EQ(list.Find("A", 0, false, true), 1);
    // Lower-casing must not touch trail bytes.
    EXPECT_EQ(list.Find("\x81\x61", 0, true, false), -1);
    EXPECT_EQ(list.Find("\x81\x41", 0, true, false), 0);
    // Bytes compare unsigned: the high characters sort after ASCII.
    CTextList sorted = Texts({"\xB0\xA1", "z", "a"});
    sorted.Sort(false);
    // 0xB0 compares above 'z' because bytes compare as unsigned.
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"a", "z", "\xB0\xA1"}));
}

TEST(TextList, SortIsTheExchangeSort) {
    CTextList mixed = Texts({"b", "A", "a"});
    mixed.Sort(true);
    EXPECT_EQ(Items(mixed), (std::vector<std::string>{"A", "a", "b"}));

    // Equal items ("b" and "B" without case) can be carried past each other.
    CTextList equal = Texts({"b", "B", "a"});
    equal.Sort(true);
    // Traced: "b" meets equal "B" and stays, then swaps with "a", giving a, B, b. The first "b"
    // thus ends up after "B".
    EXPECT_EQ(Items(equal), (std::vector<std::string>{"a", "B", "b"}));

    CTextList cased = Texts({"b", "B", "a", "A"});
    cased.Sort(false);
    // With case, upper-case letters sort before lower-case by byte value.
    EXPECT_EQ(Items(cased), (std::vector<std::string>{"A", "B", "a", "b"}));

    CTextList empty;
    empty.Sort(false);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(TextList, SortIndicesIsStableAndLeavesTheList) {
    const CTextList list = Texts({"c", "a", "c", "b"});
    CItemList order;
    order.Add(99);
    // The 99 is replaced. Indices come in text order, and the two "c" items keep their order: a at
    // 1, b at 3, c at 0, c at 2.
    list.SortIndices(order);
    EXPECT_EQ(Values(order), (std::vector<std::intptr_t>{1, 3, 0, 2}));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"c", "a", "c", "b"}));

    CTextList none;
    // An empty list empties the index list too.
    none.SortIndices(order);
    EXPECT_TRUE(order.IsEmpty());
}

TEST(NumberList, FindLimits) {
    CNumberList list;
    for (int v : {1, 7, 3, 7})
        list.Add(v);
    struct Case {
        int value, start, end, expected;
    };
    // Over {1, 7, 3, 7}, the end is exclusive: 0..1 misses the 7 at index 1. An end of -1 means
    // the list's end, and 1000 is cut to it.
    const Case cases[] = {
        {7, 0, -1, 1}, {7, 0, 1000, 1}, {7, 2, 2, -1},  {7, 2, -1, 3},
        {7, 0, 1, -1}, {5, 0, -1, -1},  {7, 4, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.value, c.start, c.end), c.expected) << c.start << ".." << c.end;
}

TEST(NumberList, ItsOwnValuesCanBeAddedBack) {
    // Spare capacity (after shrinking) keeps the block, so shifted values would show.
    struct Case {
        const char* name;
        void (*change)(CNumberList&);
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"insert the list into itself at the front",
         [](CNumberList& l) { l.InsertAt(0, l); },
         {1, 2, 3, 1, 2, 3}},
        {"insert the list into itself in the middle",
         [](CNumberList& l) { l.InsertAt(1, l); },
         {1, 1, 2, 3, 2, 3}},
        {"insert the list into itself past the end",
         [](CNumberList& l) { l.InsertAt(4, l); },
         {1, 2, 3, 0, 1, 2, 3}},
        {"append the list to itself", [](CNumberList& l) { l.Append(l); }, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        CNumberList list;
        for (int v : {1, 2, 3})
            list.Add(v);
        // Growing and then shrinking keeps the larger block, so a self-insert shifts values in
        // place where a wrong copy order would show.
        list.SetSize(16);
        list.SetSize(3);
        c.change(list);
        EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.end()), c.expected) << c.name;
    }
}

TEST(NumberList, AccessOutsideTheListNeverFails) {
    CNumberList list;
    // Out-of-range reads give 0.
    EXPECT_EQ(list.GetAt(-3), 0);
    list.SetAtGrow(3, -9);
    // A negative index is ignored, so the size stays 4.
    list.SetAtGrow(-1, 5);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(0), 0);
    EXPECT_EQ(list.GetAt(3), -9);
    EXPECT_EQ(list.GetAt(4), 0);
    // ElementAt(5) grows the list to six items with zeros, and then adds 2.
    list.ElementAt(5) += 2;
    EXPECT_EQ(list.GetSize(), 6);
    EXPECT_EQ(list.GetAt(5), 2);
}

TEST(ItemList, HoldsObjectReferences) {
    std::string first = "first";
    std::string second = "second";
    CItemList list;
    // The list stores the addresses as plain integers and does not own what they point at.
    list.Add(reinterpret_cast<std::intptr_t>(&first));
    list.Add(reinterpret_cast<std::intptr_t>(&second));
    list.Add(-1);
    EXPECT_EQ(*reinterpret_cast<std::string*>(list.GetAt(1)), "second");
    EXPECT_EQ(list.Find(reinterpret_cast<std::intptr_t>(&second)), 1);
    EXPECT_EQ(list.GetAt(2), -1);
    // A read past the end gives 0, which is not the -1 at index 2.
    EXPECT_EQ(list.GetAt(3), 0);
}
