"""Character-by-character conversion through glibc iconv.

The tables follow the code pages as glibc implements them (GBK = CP936 and
BIG5 = CP950 on this platform), so the conversions go through libc itself
rather than through Python's own codecs, which differ in places.
"""

import ctypes
import ctypes.util

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [
    ctypes.c_void_p,
    ctypes.POINTER(ctypes.c_char_p),
    ctypes.POINTER(ctypes.c_size_t),
    ctypes.POINTER(ctypes.c_char_p),
    ctypes.POINTER(ctypes.c_size_t),
]
_libc.iconv_close.argtypes = [ctypes.c_void_p]

_ERROR = ctypes.c_size_t(-1).value


class Converter:
    """One iconv descriptor; convert() returns None when a unit does not convert whole."""

    def __init__(self, to_code, from_code):
        self._cd = _libc.iconv_open(to_code.encode(), from_code.encode())
        if self._cd in (None, _ERROR):
            raise RuntimeError("iconv cannot convert %s to %s" % (from_code, to_code))

    def convert(self, data):
        # Reset the shift state, then convert the whole unit and flush.
        _libc.iconv(self._cd, None, None, None, None)
        src = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(64)
        in_ptr = ctypes.c_char_p(ctypes.addressof(src))
        in_left = ctypes.c_size_t(len(data))
        out_ptr = ctypes.c_char_p(ctypes.addressof(out))
        out_left = ctypes.c_size_t(64)
        if _libc.iconv(self._cd, ctypes.byref(in_ptr), ctypes.byref(in_left),
                       ctypes.byref(out_ptr), ctypes.byref(out_left)) == _ERROR:
            return None
        if in_left.value != 0:
            return None
        return out.raw[: 64 - out_left.value]


class CodePage:
    """Two-byte code page seen from both sides: code -> character and character -> code."""

    def __init__(self, name):
        self.name = name
        self._decoder = Converter("UTF-8", name)
        self._encoder = Converter(name, "UTF-8")

    def decode(self, code):
        """Character of a two-byte code (int 0xLLTT), or None."""
        raw = self._decoder.convert(bytes([code >> 8, code & 0xFF]))
        if raw is None:
            return None
        text = raw.decode("utf-8")
        return text if len(text) == 1 else None

    def encode(self, char):
        """Two-byte code (int) of a character, or None when the code page lacks it."""
        raw = self._encoder.convert(char.encode("utf-8"))
        if raw is None or len(raw) != 2:
            return None
        return (raw[0] << 8) | raw[1]

    def decode_all(self, leads, trails):
        """{code: character} for every valid code of the given byte ranges."""
        table = {}
        for lead in leads:
            for trail in trails:
                code = (lead << 8) | trail
                char = self.decode(code)
                if char is not None:
                    table[code] = char
        return table
