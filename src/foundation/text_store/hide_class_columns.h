// The setting that hides the locked-class and classes-to-avoid columns of the main list and their rows
// in the role list of the placement settings: its key (the display text of this key), its default, the
// long answer that switches it on besides Y; the value stored for either is Y (foundation.h).
#pragma once

namespace textstore {

inline constexpr char kHideClassColumnsKey[] = "Bu_XianShi_[_Suo_Ding_BanJi_][_Bu_Qu_De_BanJi_]_Lie";
inline constexpr char kHideClassColumnsDefault[] = "N";
inline constexpr char kHideClassColumnsYesLong[] = "YES";

} // namespace textstore
