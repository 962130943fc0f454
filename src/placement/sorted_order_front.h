// The entry that SortIndicesByValue puts first, in O(count) instead of the exchange sort's
// O(count^2). The deep step only ever needs that entry: it names the slot replaced next.
//
// Why it works. Each pass of the exchange sort carries an element to the right for as long as it is
// not greater than its neighbour, so equal neighbours are exchanged too and the order of ties depends on
// the passes. Only the largest value M matters for the first entry. Let its m holders stand, in the
// starting order 0..count-1, at positions p_1 < ... < p_m, and d_i = p_i - (i - 1) the number of smaller
// values in front of holder i. In every pass each holder that is not at the front moves one place to
// the left (whatever is carried into it is not greater), so holder i joins the run of holders at the
// front after d_i passes. A pass that starts with a holder at the front carries it over the whole run
// (the next element beyond the run is smaller): the run turns like a queue, its first holder going to
// its end, and the holders that have become adjacent join behind it. The first count - m + 1 passes
// reach beyond the run; the last m - 2 are the exchange sort of m equal elements without its first
// pass, which takes a queue u_0..u_{m-1} to u_{m-2}, ..., u_0, u_{m-1}. So the first entry is u_{m-2}
// after the queue has turned count - m + 1 times (or the only holder when m = 1).
#pragma once

// Entry 0 of the order that SortIndicesByValue(values, order, count) leaves; -1 when count < 1. Values
// holding a NaN, where the exchange sort follows no order, are sorted by the exchange sort itself.
int SortedOrderFront(const double* values, int count);
