"""The summary and document-summary property-set streams of a workbook, one section each, 8-bit
strings in the section's code page, padded with zero bytes to 4,096."""

import struct
import uuid

STREAM_SIZE = 4096
SUMMARY_FMTID = uuid.UUID("F29F85E0-4FF9-1068-AB91-08002B27B3D9").bytes_le
DOC_SUMMARY_FMTID = uuid.UUID("D5CDD502-2E9C-101B-9397-08002B2CF9AE").bytes_le
WIN32_SYSTEM = 0x00020105

VT_I2, VT_I4, VT_BOOL, VT_VARIANT, VT_LPSTR, VT_FILETIME, VT_VECTOR = 2, 3, 11, 12, 30, 64, 0x1000


def _pad(data):
    return data + b"\0" * (-len(data) % 4)


def _lpstr_body(text):
    """Size (with the terminating zero) and the bytes, unpadded."""
    return struct.pack("<I", len(text) + 1) + text + b"\0"


def i2(value):
    return struct.pack("<HHhH", VT_I2, 0, value, 0)


def i4(value):
    return struct.pack("<HHi", VT_I4, 0, value)


def boolean(value):
    return struct.pack("<HHhH", VT_BOOL, 0, -1 if value else 0, 0)


def lpstr(text):
    return _pad(struct.pack("<HH", VT_LPSTR, 0) + _lpstr_body(text))


def filetime(value):
    return struct.pack("<HHQ", VT_FILETIME, 0, value)


def lpstr_vector(texts):
    body = struct.pack("<HHI", VT_VECTOR | VT_LPSTR, 0, len(texts))
    for text in texts:
        body += _lpstr_body(text)
    return _pad(body)


def heading_pairs(pairs):
    """Vector of variants: (heading text, count) pairs."""
    body = struct.pack("<HHI", VT_VECTOR | VT_VARIANT, 0, 2 * len(pairs))
    for text, count in pairs:
        body += struct.pack("<HH", VT_LPSTR, 0) + _lpstr_body(text)
        body = _pad(body)
        body += struct.pack("<HHi", VT_I4, 0, count)
    return _pad(body)


def stream(fmtid, properties):
    """properties: [(id, encoded value)] in the order written."""
    header_size = 8 + 8 * len(properties)
    offsets, values = [], b""
    for _, value in properties:
        offsets.append(header_size + len(values))
        values += value
    section = struct.pack("<II", header_size + len(values), len(properties))
    for (pid, _), offset in zip(properties, offsets):
        section += struct.pack("<II", pid, offset)
    section += values
    data = (struct.pack("<HHI", 0xFFFE, 0, WIN32_SYSTEM) + b"\0" * 16 + struct.pack("<I", 1) + fmtid +
            struct.pack("<I", 48) + section)
    assert len(data) <= STREAM_SIZE
    return data + b"\0" * (STREAM_SIZE - len(data))


def summary(code_page, author, created, saved):
    return stream(SUMMARY_FMTID, [
        (1, i2(code_page)), (4, lpstr(author)), (8, lpstr(author)), (18, lpstr(b"Microsoft Excel")),
        (12, filetime(created)), (13, filetime(saved)), (19, i4(0)),
    ])


def document_summary(code_page, company, version, sheet_names, worksheets_heading):
    return stream(DOC_SUMMARY_FMTID, [
        (1, i2(code_page)), (15, lpstr(company)), (11, boolean(False)),
        (12, heading_pairs([(worksheets_heading, len(sheet_names))])), (13, lpstr_vector(sheet_names)),
        (16, boolean(False)), (19, boolean(False)), (22, boolean(False)), (23, i4(version)),
    ])
