"""Writes small RGBA PNG files for test fixtures, with nothing but the standard library."""
import struct
import zlib


def png_bytes(width, height, rgba):
    """rgba: bytes of width * height * 4, rows from the top."""
    assert len(rgba) == width * height * 4
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(path, width, height, rgba):
    with open(path, "wb") as out:
        out.write(png_bytes(width, height, rgba))


def canvas(width, height, colour=(0, 0, 0, 0)):
    return bytearray(bytes(colour) * (width * height))


def fill_rect(pixels, width, x, y, w, h, colour):
    for row in range(y, y + h):
        for col in range(x, x + w):
            i = (row * width + col) * 4
            pixels[i:i + 4] = bytes(colour)
