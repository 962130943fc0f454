// The automation value type of the spreadsheet objects: the types the callers pass and read, under the
// names they carry in automation code (VARIANT, VT_BSTR, DISP_E_PARAMNOTFOUND ...).
//
// A VT_BSTR text is held in the system code page, as every text of the program; a cell's text that lost
// characters also carries them in bstrLost. A VT_DISPATCH value holds
// one reference to its object, which VariantClear releases or which the caller takes over by attaching it
// to a wrapper.
#pragma once

#include <cstdint>
#include <string>

class IDispatch;
using LPDISPATCH = IDispatch*;

using VARTYPE = unsigned short;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;

using SCODE = std::int32_t;
using VARIANT_BOOL = short;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
// The error value that stands for an optional argument left out.
inline constexpr SCODE DISP_E_PARAMNOTFOUND = static_cast<SCODE>(0x80020004u);

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    short iVal = 0;           // VT_I2
    std::int32_t lVal = 0;    // VT_I4
    double dblVal = 0;        // VT_R8, VT_DATE
    VARIANT_BOOL boolVal = 0; // VT_BOOL
    SCODE scode = 0;          // VT_ERROR
    std::string bstrVal;      // VT_BSTR, system code page
    // VT_BSTR whose text lost characters that the code page cannot hold (bstrVal holds "?" for each): the
    // text with each of them a four-byte form (platform::Utf8ToCodePageKeepingLost). Empty otherwise.
    std::string bstrLost;
    IDispatch* pdispVal = nullptr; // VT_DISPATCH
};

// Releases what the value holds and makes it VT_EMPTY.
void VariantClear(VARIANT* value);

VARIANT VariantI2(short value);
VARIANT VariantI4(std::int32_t value);
VARIANT VariantR8(double value);
VARIANT VariantBool(bool value);
VARIANT VariantText(std::string codePageText);
// VT_ERROR holding DISP_E_PARAMNOTFOUND.
VARIANT VariantOmitted();
bool IsOmitted(const VARIANT& value);
