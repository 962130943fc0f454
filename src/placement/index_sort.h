// The two index sorts of the placement. Both are exchange sorts whose handling of equal values is part
// of the result: the optimiser's choice among equal candidates depends on it.
#pragma once

#include "foundation/number_list.h"

// Fills order with 0..count-1 (count = size of keys) arranged so that the keys ascend; equal keys keep
// their index order.
void SortIndicesByKey(const CItemList& keys, CItemList& order);

// Fills order[0..count-1] with 0..count-1 arranged so that the values fall (largest first). Equal
// neighbours are exchanged too; the resulting order of ties is the one the exchange sort produces.
void SortIndicesByValue(const double* values, int* order, int count);
