// List of texts whose read access never fails, with find, sort and stable index sort.
#pragma once

#include "foundation/number_list.h"

#include <cassert>
#include <string>
#include <vector>

class CTextList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // Resizes to n texts (new texts empty); a negative n empties the list. nGrowBy is ignored.
    void SetSize(int n, int nGrowBy = -1);
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    // A copy of item i; an empty text when i lies outside the list.
    std::string GetAt(int i) const;
    // Sets item i; ignored when i lies outside the list.
    void SetAt(int i, const std::string& text);
    // Ignored when i < 0; grows the list to i + 1 items (new items empty) when needed, then sets item i.
    void SetAtGrow(int i, const std::string& text);
    // Reference to item i, appending empty items while i is beyond the end. The caller passes i >= 0.
    std::string& ElementAt(int i);

    int Add(const std::string& text);
    // Appends the items of other; returns the index of the first appended item.
    int Append(const CTextList& other);
    void Copy(const CTextList& other) { m_items = other.m_items; }
    // Inserts count copies of text before index i; an index beyond the end grows the list first.
    // Ignored for a negative index or count.
    void InsertAt(int i, const std::string& text, int count = 1);
    void InsertAt(int i, const CTextList& other);
    // Removes count items from index i; the part outside the list is ignored.
    void RemoveAt(int i, int count = 1);

    // First index from start on whose item matches text, -1 when none does. ignoreCase compares
    // lower-cased copies; contains looks for text inside the item instead of comparing whole items.
    int Find(const std::string& text, int start = 0, bool ignoreCase = false, bool contains = false) const;
    // Sorts ascending in place by an exchange sort (not stable); with ignoreCase items compare
    // upper-cased but keep their own case.
    void Sort(bool ignoreCase = false);
    // Leaves the list unchanged and fills order with the item indices in ascending order of their
    // items; equal items keep their index order.
    void SortIndices(CItemList& order) const;

    std::string& operator[](int i) {
        assert(i >= 0 && i < GetSize());
        return m_items[static_cast<std::size_t>(i)];
    }
    std::string operator[](int i) const { return GetAt(i); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const CTextList&, const CTextList&) = default;

private:
    std::vector<std::string> m_items;
};
