// Item-state, extended-style and column-format values of a report list, as the callers of the main
// result list and of the report list control use them.
#pragma once

// Item states (SetItemState / GetItemState).
inline constexpr unsigned LVIS_FOCUSED = 0x0001;
inline constexpr unsigned LVIS_SELECTED = 0x0002;

// Extended styles.
inline constexpr unsigned LVS_EX_GRIDLINES = 0x00000001;
inline constexpr unsigned LVS_EX_SUBITEMIMAGES = 0x00000002;
inline constexpr unsigned LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr unsigned LVS_EX_HEADERDRAGDROP = 0x00000010;
inline constexpr unsigned LVS_EX_FULLROWSELECT = 0x00000020;

// Column alignment.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
