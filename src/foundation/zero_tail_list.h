// A list of item values whose zeros after the last value that is not zero are counted, not held: the
// non-numeric markers of a list that is one line of millions of columns cost a few bytes. Read access
// never fails: outside the list a value is 0.
#pragma once

#include <cstdint>

#include "foundation/number_list.h"

class CZeroTailItemList {
public:
    int GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    std::intptr_t GetAt(int i) const { return i < m_size ? m_held.GetAt(i) : 0; }
    void RemoveAll() {
        m_held.RemoveAll();
        m_size = 0;
    }
    // Appends value; returns its index.
    int Add(std::intptr_t value) {
        if (value != 0)
            m_held.SetAtGrow(m_size, value);
        return m_size++;
    }
    // Sets value i; ignored when i lies outside the list.
    void SetAt(int i, std::intptr_t value) {
        if (i < 0 || i >= m_size)
            return;
        if (i < m_held.GetSize() || value != 0)
            m_held.SetAtGrow(i, value);
    }

private:
    // The values up to the last one that is not zero.
    CItemList m_held;
    int m_size = 0;
};
