# Script mode: writes OUTPUT, a C++ source defining the bytes of the INPUTS (";"-separated), concatenated
# in the given order, as `const unsigned char SYMBOL[]` and `const std::size_t SYMBOL_size` (namespace
# embedded). A zero byte follows the data so that text data can be read as a C string.
set(hex "")
foreach(f IN LISTS INPUTS)
  file(READ "${f}" part HEX)
  string(APPEND hex "${part}")
endforeach()
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from data files; do not edit.\n#include <cstddef>\nnamespace embedded {\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0x00};\n"
  "const std::size_t ${SYMBOL}_size = ${size};\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
