// String-to-string hash map of the romanisation tables.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

using CTextMap = std::unordered_map<std::string, std::string>;

// Empties the map and gives it at least the given number of buckets.
inline void PrepareTextMap(CTextMap& map, std::size_t buckets) {
    map.clear();
    map.rehash(buckets);
}
