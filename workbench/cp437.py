"""Code page 437, the character set of the DOS text screen, as Unicode.

TO_UNICODE[b] is the glyph that the screen shows for the byte b: the
control range 00h-1Fh and 7Fh show as the pictures the video card draws
for them (byte 00h shows as a blank cell and maps to U+0000 here).
"""

TO_UNICODE = (
    '\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼'  # 00
    '►◄↕‼¶§▬↨↑↓→←∟↔▲▼'  # 10
    ' !"#$%&\'()*+,-./'  # 20
    '0123456789:;<=>?'  # 30
    '@ABCDEFGHIJKLMNO'  # 40
    'PQRSTUVWXYZ[\\]^_'  # 50
    '`abcdefghijklmno'  # 60
    'pqrstuvwxyz{|}~⌂'  # 70
    'ÇüéâäàåçêëèïîìÄÅ'  # 80
    'ÉæÆôöòûùÿÖÜ¢£¥₧ƒ'  # 90
    'áíóúñÑªº¿⌐¬½¼¡«»'  # A0
    '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'  # B0
    '└┴┬├─┼╞╟╚╔╩╦╠═╬╧'  # C0
    '╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀'  # D0
    'αßΓπΣσµτΦΘΩδ∞φε∩'  # E0
    '≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0'  # F0
)
assert len(TO_UNICODE) == 256

FROM_UNICODE = {ch: code for code, ch in enumerate(TO_UNICODE)}
# Look-alikes that text editors produce for the same glyphs.
FROM_UNICODE.setdefault('β', 0xE1)
FROM_UNICODE.setdefault('μ', 0xE6)
# Control characters typed as themselves.
for _code in list(range(0x20)) + [0x7F]:
    FROM_UNICODE.setdefault(chr(_code), _code)


def encode(text):
    """Bytes for a Unicode text; raises ValueError for a character with no
    code page 437 byte."""
    out = bytearray()
    for ch in text:
        code = FROM_UNICODE.get(ch)
        if code is None:
            raise ValueError('no code page 437 byte for %r (U+%04X)' % (ch, ord(ch)))
        out.append(code)
    return bytes(out)


def glyph(code):
    """The character to print for a screen byte (a NUL cell is a blank)."""
    return ' ' if code == 0 else TO_UNICODE[code]
