#!/usr/bin/env python3
"""Tests of render_screens.py on a font and pages made here: the adapters'
colours, the monochrome attribute rules, the ninth dot column, the font
check and the PNG file itself."""

import gzip
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import render_screens as rs  # noqa: E402

HEIGHT = 16
DOT = (0, 0)  # row and column of the one dot in the test glyphs


def psf1(glyphs, table=None):
    """A PSF1 font of 256 glyphs of HEIGHT rows; `table` maps glyph -> code
    points (the code page 437 mapping when None, no table when empty)."""
    mode = 0
    body = b"".join(glyphs)
    if table is None:
        table = {code: [ord(rs.cp437_character(code))] for code in range(1, 256)}
    if table:
        mode |= 0x02
        for code in range(256):
            body += b"".join(struct.pack("<H", u) for u in table.get(code, [])) + b"\xff\xff"
    return b"\x36\x04" + bytes([mode, HEIGHT]) + body


def glyph_with(*dots):
    rows = bytearray(HEIGHT)
    for row, column in dots:
        rows[row] |= 0x80 >> column
    return bytes(rows)


def test_font():
    """Glyph 'x' has one dot at DOT; the line-drawing C4h and the letter 'k'
    have a dot in their eighth column on row 5; every other glyph is blank."""
    glyphs = [bytes(HEIGHT)] * 256
    glyphs[ord("x")] = glyph_with(DOT)
    glyphs[0xC4] = glyph_with((5, 7))
    glyphs[ord("k")] = glyph_with((5, 7))
    return glyphs


def write_font(folder, data, name="font.psf.gz"):
    path = Path(folder) / name
    path.write_bytes(gzip.compress(data, mtime=0))
    return path


def page_with(cells):
    """A blank page (spaces in 07h) with `cells`: (row, column) -> (character, attribute), 0-based."""
    page = bytearray(b" \x07" * (rs.COLUMNS * rs.ROWS))
    for (row, column), (character, attribute) in cells.items():
        page[(row * rs.COLUMNS + column) * 2] = character
        page[(row * rs.COLUMNS + column) * 2 + 1] = attribute
    return bytes(page)


def pixel(picture, row, column, dot_row, dot_column):
    _, _, _, pixels = picture
    return pixels[row * HEIGHT + dot_row][column * rs.CELL_WIDTH + dot_column]


def decode_png(data):
    """Width, height, palette and rows of a palette PNG with filter 0, checking every CRC."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        (crc,) = struct.unpack_from(">I", data, at + 8 + length)
        assert crc == zlib.crc32(kind + body), kind
        chunks.setdefault(kind, b"")
        chunks[kind] += body
        at += 12 + length
    width, height, depth, color_type = struct.unpack_from(">IIBB", chunks[b"IHDR"])
    assert (depth, color_type) == (8, 3)
    palette = [tuple(chunks[b"PLTE"][i:i + 3]) for i in range(0, len(chunks[b"PLTE"]), 3)]
    raw = zlib.decompress(chunks[b"IDAT"])
    rows = []
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        assert line[0] == 0
        rows.append(list(line[1:]))
    return width, height, palette, rows


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.font = rs.load_font(write_font(self.folder.name, psf1(test_font())))

    def tearDown(self):
        self.folder.cleanup()


class ColorAdapter(Fixture):
    def test_palette_is_the_pcs_with_brown(self):
        self.assertEqual(rs.PC_PALETTE[6], (0xAA, 0x55, 0x00))
        self.assertEqual(rs.PC_PALETTE[14], (0xFF, 0xFF, 0x55))
        self.assertEqual(rs.PC_PALETTE[8], (0x55, 0x55, 0x55))

    def test_foreground_on_background_and_blink_shown_visible(self):
        cases = [  # attribute, dot, background
            (0x6E, 14, 6),
            (0x1F, 15, 1),
            (0xEE, 14, 6),  # bit 7 blinks; the background stays 6
            (0x00, 0, 0),
        ]
        for attribute, dot, background in cases:
            with self.subTest(attribute=hex(attribute)):
                picture = rs.render(page_with({(3, 7): (ord("x"), attribute)}), self.font, "color")
                self.assertEqual(pixel(picture, 3, 7, *DOT), dot)
                self.assertEqual(pixel(picture, 3, 7, 8, 4), background)
                self.assertEqual(pixel(picture, 3, 7, 0, 8), background)  # the ninth column

    def test_ninth_column_repeats_the_eighth_for_line_drawing_only(self):
        picture = rs.render(page_with({(0, 0): (0xC4, 0x07), (0, 1): (ord("k"), 0x07)}), self.font, "color")
        self.assertEqual(pixel(picture, 0, 0, 5, 7), 7)
        self.assertEqual(pixel(picture, 0, 0, 5, 8), 7)
        self.assertEqual(pixel(picture, 0, 1, 5, 7), 7)
        self.assertEqual(pixel(picture, 0, 1, 5, 8), 0)

    def test_cells_land_at_their_row_and_column(self):
        picture = rs.render(page_with({(24, 79): (ord("x"), 0x0C)}), self.font, "color")
        width, height, _, pixels = picture
        self.assertEqual((width, height), (720, 400))
        self.assertEqual(pixels[24 * HEIGHT][79 * 9], 12)
        lit = [(y, x) for y, line in enumerate(pixels) for x, index in enumerate(line) if index == 12]
        self.assertEqual(lit, [(24 * HEIGHT, 79 * 9)])


class MonochromeAdapter(Fixture):
    N, I, D = rs.NORMAL, rs.INTENSE, rs.DARK
    CASES = [  # attribute, dot of the glyph, background, underline
        (0x07, N, D, False),
        (0x0F, I, D, False),
        (0x87, N, D, False),  # blinks, shown visible
        (0x00, D, D, False),  # hidden
        (0x08, D, D, False),
        (0x88, D, D, False),
        (0x01, N, D, True),
        (0x09, I, D, True),
        (0x71, N, D, True),  # only background 7 with foreground 0 reverses
        (0x70, D, N, False),
        (0xF0, D, N, False),
        (0x78, D, I, False),
        (0x77, N, D, False),
        (0x17, N, D, False),  # backgrounds 1-6 show as black
        (0x10, N, D, False),  # foreground 0 on another background is visible
        (0x6E, I, D, False),
    ]

    def test_attribute_rules(self):
        for attribute, dot, background, underline in self.CASES:
            with self.subTest(attribute=hex(attribute)):
                picture = rs.render(page_with({(10, 40): (ord("x"), attribute)}), self.font, "monochrome")
                self.assertEqual(pixel(picture, 10, 40, *DOT), dot)
                self.assertEqual(pixel(picture, 10, 40, 8, 4), background)
                self.assertEqual(pixel(picture, 10, 40, 13, 4), dot if underline else background)
                self.assertEqual(pixel(picture, 10, 40, 13, 8), dot if underline else background)


class FontCheck(unittest.TestCase):
    def load(self, data):
        with tempfile.TemporaryDirectory() as folder:
            return rs.load_font(write_font(folder, data))

    def test_refuses_a_font_in_another_order(self):
        table = {code: [ord(rs.cp437_character(code))] for code in range(1, 256)}
        table[0x9B] = [0xF8]  # o with a stroke where code page 437 has the cent sign
        with self.assertRaisesRegex(rs.FontError, "9Bh"):
            self.load(psf1(test_font(), table))

    def test_refuses_a_font_without_a_unicode_table(self):
        with self.assertRaises(rs.FontError):
            self.load(psf1(test_font(), {}))

    def test_refuses_other_files(self):
        with self.assertRaises(rs.FontError):
            self.load(b"not a font at all")
        with self.assertRaises(rs.FontError):
            self.load(psf1(test_font())[:100])

    def test_reads_psf2_fonts(self):
        header = struct.pack("<8I", 0x864AB572, 0, 32, 1, 256, HEIGHT, HEIGHT, 8)
        table = b"".join(rs.cp437_character(code).encode("utf-8") + b"\xff" if code else b"\xff"
                         for code in range(256))
        font = self.load(header + b"".join(test_font()) + table)
        self.assertEqual(font.height, HEIGHT)
        self.assertEqual(font.glyphs[ord("x")], glyph_with(DOT))


class PngFile(Fixture):
    def test_decodes_to_the_rendered_picture(self):
        picture = rs.render(page_with({(1, 1): (ord("x"), 0x4F)}), self.font, "color")
        width, height, palette, rows = decode_png(rs.png_bytes(*picture))
        self.assertEqual((width, height), (720, 400))
        self.assertEqual(palette, rs.PC_PALETTE)
        self.assertEqual(rows, [list(line) for line in picture[3]])

    def test_same_page_same_bytes(self):
        page = page_with({(5, 5): (ord("x"), 0x70)})
        first = rs.png_bytes(*rs.render(page, self.font, "monochrome"))
        self.assertEqual(first, rs.png_bytes(*rs.render(page, self.font, "monochrome")))

    def test_refuses_a_page_of_another_size_or_adapter(self):
        with self.assertRaises(ValueError):
            rs.render(bytes(3999), self.font, "color")
        with self.assertRaises(ValueError):
            rs.render(bytes(4000), self.font, "hercules")


class CommandLine(Fixture):
    def test_draws_every_listed_screen(self):
        screens, images = Path(self.folder.name) / "screens", Path(self.folder.name) / "images"
        screens.mkdir()
        (screens / "a.bin").write_bytes(page_with({(0, 0): (ord("x"), 0x0E)}))
        (screens / "b.bin").write_bytes(page_with({}))
        (screens / "screens.list").write_text("a color\nb monochrome\n")
        font = write_font(self.folder.name, psf1(test_font()), "cli.psf.gz")
        self.assertEqual(rs.main(["--font", str(font), str(screens), str(images)]), 0)
        self.assertEqual(decode_png((images / "a.png").read_bytes())[3][0][0], 14)
        self.assertEqual(decode_png((images / "b.png").read_bytes())[2], rs.MONOCHROME_PALETTE)

    def test_a_missing_screen_fails(self):
        screens = Path(self.folder.name) / "screens"
        screens.mkdir()
        (screens / "screens.list").write_text("gone color\n")
        font = write_font(self.folder.name, psf1(test_font()), "cli.psf.gz")
        self.assertEqual(rs.main(["--font", str(font), str(screens), str(Path(self.folder.name) / "out")]), 1)


if __name__ == "__main__":
    unittest.main()
