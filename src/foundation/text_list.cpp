#include "foundation/text_list.h"

#include "platform/mbcs.h"

#include <algorithm>
#include <utility>

void CTextList::SetSize(int n, int nGrowBy) {
    (void)nGrowBy;
    m_items.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
}

std::string CTextList::GetAt(int i) const {
    if (i < 0 || i >= GetSize())
        return std::string();
    return m_items[static_cast<std::size_t>(i)];
}

void CTextList::SetAt(int i, const std::string& text) {
    if (i >= 0 && i < GetSize())
        m_items[static_cast<std::size_t>(i)] = text;
}

void CTextList::SetAtGrow(int i, const std::string& text) {
    if (i < 0)
        return;
    if (i >= GetSize()) {
        // text may be one of the items: copy it before growing moves them.
        std::string value = text;
        m_items.resize(static_cast<std::size_t>(i) + 1);
        m_items[static_cast<std::size_t>(i)] = std::move(value);
        return;
    }
    m_items[static_cast<std::size_t>(i)] = text;
}

std::string& CTextList::ElementAt(int i) {
    assert(i >= 0);
    while (i >= GetSize())
        m_items.emplace_back();
    return m_items[static_cast<std::size_t>(i)];
}

int CTextList::Add(const std::string& text) {
    m_items.push_back(text);
    return GetSize() - 1;
}

int CTextList::Append(const CTextList& other) {
    const int first = GetSize();
    if (&other == this) {
        // Appending a list to itself appends a copy of what it held before.
        const CTextList copy = other;
        return Append(copy);
    }
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CTextList::InsertAt(int i, const std::string& text, int count) {
    if (i < 0 || count <= 0)
        return;
    // text may be one of the items: copy it before the items move.
    const std::string value = text;
    if (i > GetSize())
        m_items.resize(static_cast<std::size_t>(i));
    m_items.insert(m_items.begin() + i, static_cast<std::size_t>(count), value);
}

void CTextList::InsertAt(int i, const CTextList& other) {
    if (i < 0)
        return;
    if (&other == this) {
        // Inserting a list into itself inserts a copy of what it held before.
        const CTextList copy = other;
        InsertAt(i, copy);
        return;
    }
    if (i > GetSize())
        m_items.resize(static_cast<std::size_t>(i));
    m_items.insert(m_items.begin() + i, other.m_items.begin(), other.m_items.end());
}

void CTextList::RemoveAt(int i, int count) {
    if (i < 0 || count <= 0 || i >= GetSize())
        return;
    const int end = std::min(GetSize(), i + std::min(count, GetSize()));
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
}

int CTextList::Find(const std::string& text, int start, bool ignoreCase, bool contains) const {
    const std::string wanted = ignoreCase ? platform::MbcsToLower(text) : text;
    for (int i = std::max(start, 0); i < GetSize(); ++i) {
        const std::string& raw = m_items[static_cast<std::size_t>(i)];
        const std::string item = ignoreCase ? platform::MbcsToLower(raw) : raw;
        const bool match = contains ? platform::MbcsFind(item, wanted) != platform::kNotFound
                                    : platform::MbcsCompare(item, wanted) == 0;
        if (match)
            return i;
    }
    return -1;
}

void CTextList::Sort(bool ignoreCase) {
    const int n = GetSize();
    // Comparison keys, exchanged together with their items.
    std::vector<std::string> keys;
    if (ignoreCase)
        for (const std::string& item : m_items)
            keys.push_back(platform::MbcsToUpper(item));
    std::vector<std::string>& compared = ignoreCase ? keys : m_items;
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const auto a = static_cast<std::size_t>(i);
            const auto b = static_cast<std::size_t>(j);
            if (platform::MbcsCompare(compared[a], compared[b]) > 0) {
                std::swap(m_items[a], m_items[b]);
                if (ignoreCase)
                    std::swap(keys[a], keys[b]);
            }
        }
    }
}

void CTextList::SortIndices(CItemList& order) const {
    const int n = GetSize();
    order.RemoveAll();
    for (int i = 0; i < n; ++i)
        order.Add(i);
    for (int limit = n - 1; limit >= 1; --limit) {
        for (int j = 0; j < limit; ++j) {
            const std::string& left = m_items[static_cast<std::size_t>(order[j])];
            const std::string& right = m_items[static_cast<std::size_t>(order[j + 1])];
            if (platform::MbcsCompare(left, right) > 0)
                std::swap(order[j], order[j + 1]);
        }
    }
}
