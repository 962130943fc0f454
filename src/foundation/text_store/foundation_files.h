// Named texts of the foundation's file, ini and identity routines.
#pragma once

namespace textstore {

// Names used when the system cannot give the user or computer name.
inline constexpr char kUnknownUserName[] = "User";
inline constexpr char kUnknownComputerName[] = "Computer";

// Message when the name chosen for a file to write is a folder (followed by the name).
inline constexpr char kTargetIsFolderKey[] = "MuBiao_Shi_WenJianJia_,_Qing_XuanZe_WenJian_Ming_:";

// Fixed sizes of the file and ini routines.
inline constexpr int kFileReadPiece = 32768;   // read piece of ReadTextFile and ReadFileToBuffer
inline constexpr int kIniStringBuffer = 32768; // value buffer of ReadIniString
inline constexpr int kIniValueBuffer = 1024;   // value buffer of ReadIniValue
inline constexpr int kNameBuffer = 256;        // user and computer name buffers
inline constexpr int kSavePathLimit = 260;     // longest path SaveBufferToFile accepts

} // namespace textstore
