// Lists of plain values whose read access never fails: CNumberList for numbers (process ids, counts,
// timings, weights), CItemList for indices and object references.
#pragma once

#include "foundation/value_list.h"

#include <cstdint>

// 32-bit values.
class CNumberList : public CValueList<std::int32_t> {};

// Values as wide as a pointer, so that an object reference fits (reinterpret_cast to std::intptr_t);
// a number stored in it reads back unchanged.
class CItemList : public CValueList<std::intptr_t> {};
