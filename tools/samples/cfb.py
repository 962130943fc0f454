"""Compound file (version 3, 512-byte sectors) holding a few streams of at least 4,096 bytes each, so
that no mini stream is needed; one directory sector; the streams lie contiguous in the given order,
followed by the FAT sectors and the directory sector."""

import struct
import uuid

SECTOR = 512
FREESECT, ENDOFCHAIN, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
MINI_CUTOFF = 4096
WORKBOOK_CLSID = uuid.UUID("00020820-0000-0000-C000-000000000046").bytes_le


def _sectors(size):
    return -(-size // SECTOR)


def _entry(name, kind, left, right, child, clsid, modified, start, size):
    encoded = (name + "\0").encode("utf-16-le")
    assert len(encoded) <= 64
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
            struct.pack("<III", left, right, child) + clsid + struct.pack("<I", 0) +
            struct.pack("<QQ", 0, modified) + struct.pack("<IQ", start, size))


def build(streams, root_modified=0):
    """streams: [(name, bytes)] in the order Workbook, SummaryInformation, DocumentSummaryInformation.
    The directory tree: the root's child is the second stream, the first its left and the third its
    right sibling (the order the compound-file name comparison gives for these three names)."""
    assert len(streams) == 3
    for _, data in streams:
        assert len(data) >= MINI_CUTOFF
    starts, sector = [], 0
    for _, data in streams:
        starts.append(sector)
        sector += _sectors(len(data))
    stream_sectors = sector
    fat_count = 1
    while fat_count * (SECTOR // 4) < stream_sectors + fat_count + 1:
        fat_count += 1
    assert fat_count <= 109
    fat_start = stream_sectors
    dir_sector = fat_start + fat_count
    fat = [FREESECT] * (fat_count * SECTOR // 4)
    for start, (_, data) in zip(starts, streams):
        count = _sectors(len(data))
        for i in range(count - 1):
            fat[start + i] = start + i + 1
        fat[start + count - 1] = ENDOFCHAIN
    for i in range(fat_count):
        fat[fat_start + i] = FATSECT
    fat[dir_sector] = ENDOFCHAIN

    difat = [fat_start + i for i in range(fat_count)] + [FREESECT] * (109 - fat_count)
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 +
              struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, fat_count, dir_sector, 0, MINI_CUTOFF, ENDOFCHAIN, 0,
                          ENDOFCHAIN, 0) +
              struct.pack("<109I", *difat))
    assert len(header) == SECTOR

    names = [name for name, _ in streams]
    directory = (
        _entry("Root Entry", 5, NOSTREAM, NOSTREAM, 2, WORKBOOK_CLSID, root_modified, ENDOFCHAIN, 0) +
        _entry(names[0], 2, NOSTREAM, NOSTREAM, NOSTREAM, b"\0" * 16, 0, starts[0], len(streams[0][1])) +
        _entry(names[1], 2, 1, 3, NOSTREAM, b"\0" * 16, 0, starts[1], len(streams[1][1])) +
        _entry(names[2], 2, NOSTREAM, NOSTREAM, NOSTREAM, b"\0" * 16, 0, starts[2], len(streams[2][1])))
    assert len(directory) == SECTOR

    out = bytearray(header)
    for _, data in streams:
        out += data + b"\0" * (-len(data) % SECTOR)
    out += struct.pack("<%dI" % len(fat), *fat)
    out += directory
    return bytes(out)
