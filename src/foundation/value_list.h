// Array of plain values with the operations of the class library's collections and accessors that
// never fail outside the list. Base of the number and item lists.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

template <typename T> class CValueList {
public:
    using value_type = T;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // Resizes to n values (new values 0); a negative n empties the list. nGrowBy is accepted for
    // compatibility and ignored.
    void SetSize(int n, int nGrowBy = -1) {
        (void)nGrowBy;
        m_items.resize(n < 0 ? 0 : static_cast<std::size_t>(n), T{});
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    // Value i; 0 when i lies outside the list.
    T GetAt(int i) const { return InRange(i) ? m_items[static_cast<std::size_t>(i)] : T{}; }
    // Sets value i; ignored when i lies outside the list.
    void SetAt(int i, T value) {
        if (InRange(i))
            m_items[static_cast<std::size_t>(i)] = value;
    }
    // Ignored when i < 0; grows the list to i + 1 values (new values 0) when needed, then sets value i.
    void SetAtGrow(int i, T value) {
        if (i < 0)
            return;
        if (i >= GetSize())
            m_items.resize(static_cast<std::size_t>(i) + 1, T{});
        m_items[static_cast<std::size_t>(i)] = value;
    }
    // Reference to value i, appending zeros while i is beyond the end. The caller passes i >= 0.
    T& ElementAt(int i) {
        assert(i >= 0);
        while (i >= GetSize())
            m_items.push_back(T{});
        return m_items[static_cast<std::size_t>(i)];
    }

    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    int Add(T value) {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    // Appends the values of other; returns the index of the first appended value.
    // other may be this list: its values are copied before the list changes.
    int Append(const CValueList& other) {
        const int first = GetSize();
        const std::vector<T> values = other.m_items;
        m_items.insert(m_items.end(), values.begin(), values.end());
        return first;
    }
    void Copy(const CValueList& other) { m_items = other.m_items; }

    // Inserts count copies of value before index i; an index beyond the end grows the list with zeros
    // first. Ignored for a negative index or count.
    void InsertAt(int i, T value, int count = 1) {
        if (i < 0 || count <= 0)
            return;
        if (i > GetSize())
            m_items.resize(static_cast<std::size_t>(i), T{});
        m_items.insert(m_items.begin() + i, static_cast<std::size_t>(count), value);
    }
    // Inserts the values of other (which may be this list, copied as it was) before index i.
    void InsertAt(int i, const CValueList& other) {
        if (i < 0)
            return;
        const std::vector<T> values = other.m_items;
        if (i > GetSize())
            m_items.resize(static_cast<std::size_t>(i), T{});
        m_items.insert(m_items.begin() + i, values.begin(), values.end());
    }
    // Removes count values from index i; the part outside the list is ignored.
    void RemoveAt(int i, int count = 1) {
        if (i < 0 || count <= 0 || i >= GetSize())
            return;
        const int end = std::min(GetSize(), i + std::min(count, GetSize()));
        m_items.erase(m_items.begin() + i, m_items.begin() + end);
    }

    // First index in [start, limit) holding value, -1 when none does. limit is end, except that an end
    // of -1 or at or beyond the size means the size.
    int Find(T value, int start = 0, int end = -1) const {
        const int limit = (end == -1 || end >= GetSize()) ? GetSize() : end;
        for (int i = std::max(start, 0); i < limit; ++i)
            if (m_items[static_cast<std::size_t>(i)] == value)
                return i;
        return -1;
    }

    T& operator[](int i) {
        assert(InRange(i));
        return m_items[static_cast<std::size_t>(i)];
    }
    T operator[](int i) const { return GetAt(i); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const CValueList&, const CValueList&) = default;

private:
    bool InRange(int i) const { return i >= 0 && i < GetSize(); }

    std::vector<T> m_items;
};
