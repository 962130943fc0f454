#include "spreadsheet/automation/variant.h"

#include "spreadsheet/automation/dispatch.h"

void VariantClear(VARIANT* value) {
    if (value == nullptr) {
        return;
    }
    if (value->vt == VT_DISPATCH && value->pdispVal != nullptr) {
        value->pdispVal->Release();
    }
    *value = VARIANT{};
}

VARIANT VariantI2(short value) {
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT VariantI4(std::int32_t value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT VariantR8(double value) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT VariantBool(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT VariantText(std::string codePageText) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = std::move(codePageText);
    return v;
}

VARIANT VariantOmitted() {
    VARIANT v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

bool IsOmitted(const VARIANT& value) {
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}
