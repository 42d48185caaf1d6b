#!/usr/bin/env python3
"""Draws an 80x25 text screen (character and attribute bytes as at
B800:0000) as a PNG image, with the machine's own 8x16 character set (256
characters of 16 rows, the leftmost dot in the high bit, as the video BIOS
hands it out) and the 16 standard text-mode colours.

Cells are 9 dots wide, as a VGA shows them, so the image is 720x400: the
ninth column repeats the eighth for the line-drawing characters C0h-DFh
and is background for all others. A blinking cell (attribute bit 7) is
drawn with its bright background (background colours 8-15), as when
blinking is switched off, so the text stays visible.

  screenpng.py SCREEN.BIN FONT.BIN OUT.PNG

The image library is Debian's python3-pil; a python3 that lacks it can
still draw through the system's /usr/bin/python3 (see pil_python).
"""

import os
import subprocess
import sys

COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT = 9, 16
WIDTH, HEIGHT = COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT
SCREEN_BYTES = COLUMNS * ROWS * 2
FONT_BYTES = 256 * CELL_HEIGHT

# The 16 text-mode colours of a VGA's default palette.
PALETTE = (
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
)


def cell_colours(attribute):
    """Foreground and background colour numbers of an attribute byte."""
    return attribute & 0x0F, attribute >> 4


def glyph_dots(font, code):
    """The dots of a character as 16 rows of 9 booleans, ninth column
    included."""
    rows = []
    for line in font[code * CELL_HEIGHT:(code + 1) * CELL_HEIGHT]:
        dots = [bool(line & (0x80 >> x)) for x in range(8)]
        dots.append(dots[7] if 0xC0 <= code <= 0xDF else False)
        rows.append(dots)
    return rows


def pixels(screen, font):
    """The screen as WIDTH*HEIGHT colour numbers, row by row."""
    if len(screen) != SCREEN_BYTES:
        raise ValueError('a screen is %d bytes, not %d' % (SCREEN_BYTES, len(screen)))
    if len(font) != FONT_BYTES:
        raise ValueError('an 8x16 font is %d bytes, not %d' % (FONT_BYTES, len(font)))
    glyphs = {}
    out = bytearray(WIDTH * HEIGHT)
    for row in range(ROWS):
        for column in range(COLUMNS):
            offset = (row * COLUMNS + column) * 2
            code, attribute = screen[offset], screen[offset + 1]
            if code not in glyphs:
                glyphs[code] = glyph_dots(font, code)
            foreground, background = cell_colours(attribute)
            for y, dots in enumerate(glyphs[code]):
                start = (row * CELL_HEIGHT + y) * WIDTH + column * CELL_WIDTH
                out[start:start + CELL_WIDTH] = bytes(foreground if d else background for d in dots)
    return bytes(out)


def image(screen, font):
    from PIL import Image
    picture = Image.frombytes('P', (WIDTH, HEIGHT), pixels(screen, font))
    picture.putpalette([c for colour in PALETTE for c in colour])
    return picture


def have_pil():
    try:
        import PIL  # noqa: F401
        return True
    except ImportError:
        return False


def pil_python():
    """The Python that can draw: this one when it has the imaging library,
    else the system's when that has it, else None."""
    if have_pil():
        return sys.executable
    for candidate in ('/usr/bin/python3',):
        if os.path.realpath(candidate) != os.path.realpath(sys.executable) and os.access(candidate, os.X_OK):
            if subprocess.call([candidate, '-c', 'import PIL'], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL) == 0:
                return candidate
    return None


def write_png(screen_file, font_file, png_file):
    """Draws the screen file with the font file into png_file, in this
    Python or through pil_python(); raises RuntimeError when neither can."""
    python = pil_python()
    if python is None:
        raise RuntimeError('drawing a PNG needs the Python imaging library: install python3-pil '
                           '(tools/install-deps does)')
    if python == sys.executable:
        with open(screen_file, 'rb') as f:
            screen = f.read()
        with open(font_file, 'rb') as f:
            font = f.read()
        image(screen, font).save(png_file)
        return
    result = subprocess.run([python, os.path.abspath(__file__), screen_file, font_file, png_file],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        raise RuntimeError(result.stdout.decode(errors='replace').strip())


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    with open(sys.argv[1], 'rb') as f:
        screen = f.read()
    with open(sys.argv[2], 'rb') as f:
        font = f.read()
    image(screen, font).save(sys.argv[3])


if __name__ == '__main__':
    main()
