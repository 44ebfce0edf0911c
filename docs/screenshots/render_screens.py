#!/usr/bin/env python3
"""Draws 80 x 25 text pages as PNG pictures, the way a PC's adapter shows them.

    render_screens.py --font FONT SCREEN_DIR IMAGE_DIR

SCREEN_DIR holds screens.list ("NAME color" or "NAME monochrome" a line) and
NAME.bin, the 4000 bytes of each text page: 80 x 25 cells row by row, a
character byte and an attribute byte each. IMAGE_DIR receives NAME.png,
720 x 400 pixels: 9 x 16 dots a cell, as a VGA shows its text modes.

FONT is a PSF console font of 256 glyphs, 8 dots wide, whose Unicode table
says that glyph n draws character n of code page 437; a font that does not
is refused. The pictures depend on nothing but the screens and the font,
so the same input gives the same files byte for byte.
"""

import argparse
import gzip
import struct
import sys
import zlib
from pathlib import Path

COLUMNS, ROWS = 80, 25
CELL_WIDTH = 9  # 8 dots of the glyph and one of space
PAGE_BYTES = COLUMNS * ROWS * 2

# The colour adapter's 16 colours; colour 6 is brown, not dark yellow.
PC_PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# A green monochrome screen: dark, normal and intense.
DARK, NORMAL, INTENSE = 0, 1, 2
MONOCHROME_PALETTE = [(0x00, 0x00, 0x00), (0x00, 0xAA, 0x00), (0x55, 0xFF, 0x55)]

# Code page 437's pictures for the codes 1-31 and 127; 32-126 are ASCII and
# 128-255 are what Python's cp437 codec says.
CP437_LOW = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
            "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
CP437_DEL = "\u2302"


def cp437_character(code):
    if 1 <= code <= 31:
        return CP437_LOW[code - 1]
    if code == 127:
        return CP437_DEL
    return bytes([code]).decode("cp437")


class FontError(Exception):
    pass


class Font:
    def __init__(self, height, glyphs, unicode_table):
        self.height = height
        self.glyphs = glyphs  # 256 glyphs, `height` row bytes each, bit 7 the leftmost dot
        self.unicode_table = unicode_table  # glyph -> set of code points


def _psf1(data):
    mode, height = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    end = 4 + count * height
    if len(data) < end:
        raise FontError("the font file is cut short")
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table = [set() for _ in range(count)]
    if mode & 0x02:
        glyph, at = 0, end
        while glyph < count and at + 1 < len(data):
            (value,) = struct.unpack_from("<H", data, at)
            at += 2
            if value == 0xFFFF:
                glyph += 1
            elif value != 0xFFFE:  # 0xFFFE opens sequences, which name no single glyph
                table[glyph].add(value)
    return height, 8, glyphs, table


def _psf2(data):
    (_, version, header, flags, count, size, height, width) = struct.unpack_from("<8I", data, 0)
    end = header + count * size
    if version != 0 or len(data) < end:
        raise FontError("not a font file that this program reads")
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    table = [set() for _ in range(count)]
    if flags & 0x01:
        glyph, entry, at = 0, b"", end
        while glyph < count and at < len(data):
            byte = data[at]
            at += 1
            if byte == 0xFF:
                text = entry.split(b"\xfe")[0].decode("utf-8", "replace")
                table[glyph].update(ord(c) for c in text)
                glyph, entry = glyph + 1, b""
            else:
                entry += bytes([byte])
    return height, width, glyphs, table


def load_font(path):
    data = Path(path).read_bytes()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        height, width, glyphs, table = _psf1(data)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        height, width, glyphs, table = _psf2(data)
    else:
        raise FontError(f"{path} is not a PSF console font")
    if width != 8 or len(glyphs) < 256:
        raise FontError(f"{path}: glyphs of {width} dots, {len(glyphs)} of them; 256 of 8 dots are needed")
    font = Font(height, glyphs[:256], table[:256])
    check_cp437(font, path)
    return font


def check_cp437(font, name="the font"):
    """Every glyph 1-255 must be the character of that code in code page 437."""
    wrong = [code for code in range(1, 256) if ord(cp437_character(code)) not in font.unicode_table[code]]
    if wrong:
        shown = ", ".join(f"{code:02X}h" for code in wrong[:8])
        raise FontError(f"{name} is not in code page 437 order: glyphs {shown} draw other characters")


def glyph_dot(font, code, row, column):
    """Dot `column` (0-8) of `row` in the glyph of `code`. The ninth column is
    space, except for the line-drawing characters C0h-DFh, which repeat the
    eighth so that their lines join."""
    if column == 8:
        return 0xC0 <= code <= 0xDF and bool(font.glyphs[code][row] & 0x01)
    return bool(font.glyphs[code][row] & (0x80 >> column))


def color_cell(attribute):
    """(foreground, background, underline) on the colour adapter. Bit 7 makes
    the character blink; the picture shows it in its visible phase."""
    return attribute & 0x0F, (attribute >> 4) & 0x07, False


def monochrome_cell(attribute):
    """(foreground, background, underline) on the monochrome adapter, which
    knows only black, normal and intense. Background 7 with foreground 0 is
    reverse video; foreground and background 0 hide the character; foreground
    1 underlines it; every other pair is normal text on black. Bit 3
    intensifies the lit dots; bit 7 blinks (shown visible)."""
    bright = INTENSE if attribute & 0x08 else NORMAL
    if attribute & 0x77 == 0x70:
        return DARK, bright, False
    if attribute & 0x77 == 0x00:
        return DARK, DARK, False
    return bright, DARK, attribute & 0x07 == 0x01


def render(screen, font, adapter):
    """The picture of a text page: (width, height, palette, rows of palette indexes)."""
    if len(screen) != PAGE_BYTES:
        raise ValueError(f"a text page has {PAGE_BYTES} bytes, not {len(screen)}")
    if adapter == "color":
        palette, cell = PC_PALETTE, color_cell
    elif adapter == "monochrome":
        palette, cell = MONOCHROME_PALETTE, monochrome_cell
    else:
        raise ValueError(f"unknown adapter {adapter!r}")
    height = font.height
    underline_row = min(13, height - 1)  # the scan line of "_" in a 16-line font
    pixels = []
    for y in range(ROWS):
        lines = [bytearray(COLUMNS * CELL_WIDTH) for _ in range(height)]
        for x in range(COLUMNS):
            code, attribute = screen[(y * COLUMNS + x) * 2], screen[(y * COLUMNS + x) * 2 + 1]
            foreground, background, underline = cell(attribute)
            for row in range(height):
                line, at = lines[row], x * CELL_WIDTH
                lit_row = underline and row == underline_row
                for column in range(CELL_WIDTH):
                    lit = lit_row or glyph_dot(font, code, row, column)
                    line[at + column] = foreground if lit else background
        pixels.extend(lines)
    return COLUMNS * CELL_WIDTH, ROWS * height, palette, pixels


def png_bytes(width, height, palette, pixels):
    """An 8-bit palette PNG, without any time stamp."""

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(line) for line in pixels)  # filter type 0 on every line
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"PLTE", b"".join(bytes(rgb) for rgb in palette)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_list(screen_dir):
    screens = []
    for number, line in enumerate((screen_dir / "screens.list").read_text().splitlines(), 1):
        words = line.split()
        if not words:
            continue
        if len(words) != 2:
            raise ValueError(f"screens.list line {number}: NAME and adapter expected")
        screens.append((words[0], words[1]))
    return screens


def main(argv):
    parser = argparse.ArgumentParser(description="Draws text pages as PNG pictures.")
    parser.add_argument("--font", required=True, help="PSF font in code page 437 order")
    parser.add_argument("screen_dir", type=Path)
    parser.add_argument("image_dir", type=Path)
    args = parser.parse_args(argv)
    try:
        font = load_font(args.font)
        args.image_dir.mkdir(parents=True, exist_ok=True)
        for name, adapter in read_list(args.screen_dir):
            screen = (args.screen_dir / f"{name}.bin").read_bytes()
            image = png_bytes(*render(screen, font, adapter))
            (args.image_dir / f"{name}.png").write_bytes(image)
            print(f"render_screens: {args.image_dir / name}.png ({adapter})")
    except (FontError, ValueError, OSError) as error:
        print(f"render_screens: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
