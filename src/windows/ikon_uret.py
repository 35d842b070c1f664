#!/usr/bin/env python3
"""Draws the program icon (an end mill cutting a slot in a block) and writes ikon.ico.

Standard library only, so it runs anywhere python3 does. The output is deterministic:
run it again after changing the drawing and commit the new ikon.ico with it.

    python3 ikon_uret.py [--cikti ikon.ico] [--onizleme klasor]

--onizleme also writes one PNG per size into that folder, for looking at the result.
"""

import argparse
import math
import os
import struct
import zlib

BOYUTLAR = (16, 24, 32, 48, 64, 128, 256)

ZEMIN_UST = (43, 93, 138)
ZEMIN_ALT = (23, 54, 84)
CELIK = (206, 214, 222)
PARCA_UST = (247, 170, 92)
PARCA = (226, 128, 40)

# Geometry in units of the icon's side, y growing downwards.
KENAR = 0.035          # transparent margin around the rounded square
KOSE = 0.19            # corner radius of the rounded square
ORTA = 0.5             # tool axis
SAP_YARI = 0.105       # shank half-width
SAP_UST, SAP_ALT = 0.07, 0.40
AGIZ_YARI = 0.125      # fluted part half-width
AGIZ_ALT = 0.735       # tool tip
PARCA_UST_Y, PARCA_ALT_Y = 0.62, 0.86
PARCA_SOL, PARCA_SAG = 0.12, 0.88
KANAL_ALT = 0.735      # floor of the slot the tool has cut so far


def yuvarlak_kare_icinde(x, y):
    a, b = KENAR, 1.0 - KENAR
    if not (a <= x <= b and a <= y <= b):
        return False
    kx = min(max(x, a + KOSE), b - KOSE)
    ky = min(max(y, a + KOSE), b - KOSE)
    return (x - kx) ** 2 + (y - ky) ** 2 <= KOSE * KOSE


def karistir(r1, r2, t):
    return tuple(p + (q - p) * t for p, q in zip(r1, r2))


def golgele(renk, x, yari):
    # A cylinder lit from the upper left: bright left of the axis, darker at the right rim.
    t = max(-1.0, min(1.0, (x - ORTA) / yari))
    f = 0.62 + 0.45 * math.sqrt(max(0.0, 1.0 - t * t)) - 0.18 * t
    return tuple(min(255.0, c * f) for c in renk)


def ornek(x, y, helis_adimi):
    """Colour of one sample point, or None where the icon is transparent."""
    if not yuvarlak_kare_icinde(x, y):
        return None
    renk = karistir(ZEMIN_UST, ZEMIN_ALT, y)

    # The block, with the slot that the tool has already cut on its left.
    if PARCA_SOL <= x <= PARCA_SAG and PARCA_UST_Y <= y <= PARCA_ALT_Y:
        kanal = x <= ORTA and y <= KANAL_ALT
        if not kanal:
            renk = PARCA_UST if y <= PARCA_UST_Y + 0.035 and x > ORTA else PARCA
            if x <= ORTA and y <= KANAL_ALT + 0.025:
                renk = PARCA_UST

    # Shank.
    if abs(x - ORTA) <= SAP_YARI and SAP_UST <= y <= SAP_ALT:
        renk = golgele(CELIK, x, SAP_YARI)

    # Fluted cutting part: helical flutes as slanted dark bands.
    if abs(x - ORTA) <= AGIZ_YARI and SAP_ALT <= y <= AGIZ_ALT:
        faz = ((x - ORTA) * 0.9 + y) / helis_adimi
        renk = golgele(CELIK, x, AGIZ_YARI)
        if faz - math.floor(faz) < 0.38:
            renk = tuple(c * 0.55 for c in renk)
    return renk


def ciz(boyut):
    """RGBA rows, top row first, straight (not premultiplied) alpha."""
    n = 4 if boyut <= 128 else 3
    helis_adimi = 0.2 if boyut < 32 else 0.12
    satirlar = []
    for py in range(boyut):
        satir = bytearray()
        for px in range(boyut):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    renk = ornek((px + (sx + 0.5) / n) / boyut, (py + (sy + 0.5) / n) / boyut, helis_adimi)
                    if renk is not None:
                        r += renk[0]
                        g += renk[1]
                        b += renk[2]
                        a += 1.0
            if a:
                satir += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                satir += bytes(4)
        satirlar.append(bytes(satir))
    return satirlar


def png(boyut, satirlar):
    def parca(tur, veri):
        return struct.pack(">I", len(veri)) + tur + veri + struct.pack(">I", zlib.crc32(tur + veri))

    ham = b"".join(b"\x00" + s for s in satirlar)
    return (b"\x89PNG\r\n\x1a\n"
            + parca(b"IHDR", struct.pack(">IIBBBBB", boyut, boyut, 8, 6, 0, 0, 0))
            + parca(b"IDAT", zlib.compress(ham, 9))
            + parca(b"IEND", b""))


def dib(boyut, satirlar):
    # A 32-bit BGRA bitmap, bottom row first, followed by the 1-bit AND mask that
    # Windows still expects (set where the pixel is fully transparent).
    maske_satiri = (boyut + 31) // 32 * 4
    baslik = struct.pack("<IiiHHIIiiII", 40, boyut, 2 * boyut, 1, 32, 0,
                         boyut * boyut * 4 + maske_satiri * boyut, 0, 0, 0, 0)
    pikseller = bytearray()
    maske = bytearray()
    for s in reversed(satirlar):
        for i in range(0, len(s), 4):
            r, g, b, a = s[i:i + 4]
            pikseller += bytes((b, g, r, a))
        bitler = bytearray(maske_satiri)
        for x in range(boyut):
            if s[4 * x + 3] == 0:
                bitler[x // 8] |= 0x80 >> (x % 8)
        maske += bitler
    return baslik + bytes(pikseller) + bytes(maske)


def ico(resimler):
    # Bitmaps below 256 pixels for every loader; PNG at 256, as Windows Vista introduced.
    dizin = struct.pack("<HHH", 0, 1, len(resimler))
    veri = b""
    konum = 6 + 16 * len(resimler)
    for boyut, icerik in resimler:
        kenar = 0 if boyut == 256 else boyut
        dizin += struct.pack("<BBBBHHII", kenar, kenar, 0, 0, 1, 32, len(icerik), konum + len(veri))
        veri += icerik
    return dizin + veri


def main():
    arg = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arg.add_argument("--cikti", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "ikon.ico"))
    arg.add_argument("--onizleme")
    secenek = arg.parse_args()

    resimler = []
    for boyut in BOYUTLAR:
        satirlar = ciz(boyut)
        resimler.append((boyut, png(boyut, satirlar) if boyut == 256 else dib(boyut, satirlar)))
        if secenek.onizleme:
            os.makedirs(secenek.onizleme, exist_ok=True)
            with open(os.path.join(secenek.onizleme, f"ikon_{boyut}.png"), "wb") as f:
                f.write(png(boyut, satirlar))
    with open(secenek.cikti, "wb") as f:
        f.write(ico(resimler))


if __name__ == "__main__":
    main()
