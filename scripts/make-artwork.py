#!/usr/bin/python3
"""Draws the orb's artwork and writes it as resources/quorin-engine.jpg.

The picture is a glowing "engine": a hot core, turbine vanes and orbit rings in
the editor's palette (pink, cyan and violet on near-black), with the subject
kept inside the centre disc that the orb shows (about 71 % of the width).

The file is encoded in one fixed form: baseline JPEG, JFIF 1.01 with aspect-only
density 1x1, one sRGB ICC v4 display profile (built here from scratch) in one
APP2 segment, 4:2:0 with two quantisation tables, the four standard Huffman
tables, one interleaved scan, no restart interval, no EXIF and no comment.
The script checks that form before it writes anything.

Only Debian-packaged tools: python3 and python3-pil.
    /usr/bin/python3 scripts/make-artwork.py [output.jpg]
The output is committed; the build never runs this script.
"""

import hashlib
import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SIZE = 1080
SUPER = 2  # line work is drawn at twice the size and scaled down for smooth edges
CENTRE = SIZE / 2

BACKGROUND = (10, 10, 15)
PINK = (255, 0, 127)
CYAN = (0, 229, 255)
VIOLET = (127, 0, 255)

JPEG_QUALITY = 97


# ---------------------------------------------------------------------------
# ICC v4 sRGB display profile, written field by field
# ---------------------------------------------------------------------------

D50 = (0.9642, 1.0, 0.8249)  # the profile connection space's illuminant


def s15fixed16(value):
    return struct.pack(">i", int(round(value * 65536.0)))


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(a, v):
    return [sum(a[i][k] * v[k] for k in range(3)) for i in range(3)]


def mat_inv(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def xyz_from_xy(x, y):
    return [x / y, 1.0, (1.0 - x - y) / y]


def srgb_colourants():
    """Returns (chad, [red, green, blue] XYZ columns adapted to D50)."""
    primaries = [xyz_from_xy(0.64, 0.33), xyz_from_xy(0.30, 0.60), xyz_from_xy(0.15, 0.06)]
    white_d65 = xyz_from_xy(0.3127, 0.3290)
    p = [[primaries[j][i] for j in range(3)] for i in range(3)]  # columns are primaries
    scale = mat_vec(mat_inv(p), white_d65)
    rgb_to_xyz_d65 = [[p[i][j] * scale[j] for j in range(3)] for i in range(3)]

    bradford = [[0.8951, 0.2664, -0.1614],
                [-0.7502, 1.7135, 0.0367],
                [0.0389, -0.0685, 1.0296]]
    src = mat_vec(bradford, white_d65)
    dst = mat_vec(bradford, list(D50))
    gain = [[dst[0] / src[0], 0, 0], [0, dst[1] / src[1], 0], [0, 0, dst[2] / src[2]]]
    chad = mat_mul(mat_inv(bradford), mat_mul(gain, bradford))
    rgb_to_xyz_d50 = mat_mul(chad, rgb_to_xyz_d65)
    columns = [[rgb_to_xyz_d50[i][j] for i in range(3)] for j in range(3)]
    return chad, columns


def tag_xyz(xyz):
    return b"XYZ " + bytes(4) + b"".join(s15fixed16(v) for v in xyz)


def tag_mluc(text):
    utf16 = text.encode("utf-16-be")
    record = b"en" + b"US" + struct.pack(">II", len(utf16), 28)
    return b"mluc" + bytes(4) + struct.pack(">II", 1, 12) + record + utf16


def tag_srgb_curve():
    # Parametric curve type 3: Y = (aX + b)^g for X >= d, else cX.
    g, a, b, c, d = 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045
    return (b"para" + bytes(4) + struct.pack(">HH", 3, 0)
            + b"".join(s15fixed16(v) for v in (g, a, b, c, d)))


def tag_sf32(matrix):
    return b"sf32" + bytes(4) + b"".join(s15fixed16(matrix[i][j]) for i in range(3) for j in range(3))


def pad4(data):
    return data + bytes(-len(data) % 4)


def build_icc_profile():
    chad, (red, green, blue) = srgb_colourants()
    curve = tag_srgb_curve()
    # (signature, data); equal data objects are stored once and shared, as the
    # format allows, so the three tone curves cost one element.
    tags = [(b"desc", tag_mluc("sRGB")),
            (b"cprt", tag_mluc("No copyright, use freely")),
            (b"wtpt", tag_xyz(D50)),
            (b"chad", tag_sf32(chad)),
            (b"rXYZ", tag_xyz(red)),
            (b"gXYZ", tag_xyz(green)),
            (b"bXYZ", tag_xyz(blue)),
            (b"rTRC", curve),
            (b"gTRC", curve),
            (b"bTRC", curve)]

    offset = 128 + 4 + 12 * len(tags)
    table = struct.pack(">I", len(tags))
    body = b""
    placed = {}
    for signature, data in tags:
        if data not in placed:
            placed[data] = offset + len(body)
            body += pad4(data)
        table += signature + struct.pack(">II", placed[data], len(data))

    size = 128 + len(table) + len(body)
    header = (struct.pack(">I", size)
              + bytes(4)                            # preferred CMM: none
              + bytes((4, 0x30, 0, 0))              # version 4.3
              + b"mntr" + b"RGB " + b"XYZ "         # display class, RGB data, XYZ PCS
              + struct.pack(">6H", 2026, 1, 1, 0, 0, 0)
              + b"acsp"
              + bytes(4)                            # primary platform: none
              + bytes(4)                            # flags: not embedded-only, independent
              + bytes(4) + bytes(4)                 # device manufacturer and model
              + bytes(8)                            # device attributes: reflective, glossy
              + struct.pack(">I", 0)                # rendering intent: perceptual
              + b"".join(s15fixed16(v) for v in D50)
              + bytes(4)                            # creator: none
              + bytes(16)                           # profile ID, filled in below
              + bytes(28))                          # reserved
    assert len(header) == 128
    profile = bytearray(header + table + body)

    # The profile ID is the MD5 of the whole profile with the flags, the
    # rendering intent and the ID itself zeroed.
    digest = bytearray(profile)
    digest[44:48] = bytes(4)
    digest[64:68] = bytes(4)
    digest[84:100] = bytes(16)
    profile[84:100] = hashlib.md5(bytes(digest)).digest()
    return bytes(profile)


# ---------------------------------------------------------------------------
# The picture
# ---------------------------------------------------------------------------

def scaled(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def radial_mask(size, inner, outer, power=1.0):
    """An L image: 255 inside `inner`, falling to 0 at `outer`, around the centre."""
    mask = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(mask)
    c = size / 2
    steps = 240
    for k in range(steps + 1):
        radius = outer - (outer - inner) * k / steps
        t = 1.0 - (radius - inner) / (outer - inner) if outer > inner else 1.0
        draw.ellipse((c - radius, c - radius, c + radius, c + radius), fill=int(round(255 * t ** power)))
    return mask.filter(ImageFilter.GaussianBlur(2))


def glow_layer(colour, inner, outer, power=1.0):
    layer = Image.new("RGB", (SIZE, SIZE), colour)
    black = Image.new("RGB", (SIZE, SIZE), (0, 0, 0))
    return Image.composite(layer, black, radial_mask(SIZE, inner, outer, power))


def draw_line_work(rng):
    """Rings, orbit arcs and turbine vanes, drawn large; returns an RGB image."""
    big = SIZE * SUPER
    c = big / 2
    art = Image.new("RGB", (big, big), (0, 0, 0))
    draw = ImageDraw.Draw(art)

    def circle(radius, colour, width, start=0.0, end=360.0):
        r = radius * SUPER
        box = (c - r, c - r, c + r, c + r)
        draw.arc(box, start, end, fill=colour, width=int(width * SUPER))

    # Outer housing: a thick violet ring with segmented cyan bands.
    circle(372, scaled(VIOLET, 0.85), 5)
    circle(356, scaled(CYAN, 0.55), 2)
    for k in range(36):
        start = k * 10.0 + 1.5
        circle(340, scaled(CYAN if k % 3 else PINK, 0.9), 7, start, start + 6.0)
    for k in range(120):
        start = k * 3.0
        circle(322, scaled(VIOLET, 0.6), 3, start, start + 1.2)

    # Turbine vanes: curved blades between the hub and the housing.
    vanes = 28
    for k in range(vanes):
        base = 2.0 * math.pi * k / vanes
        points = []
        for step in range(41):
            t = step / 40.0
            radius = 120 + t * 185
            angle = base + 0.9 * t * t
            points.append((c + math.cos(angle) * radius * SUPER, c + math.sin(angle) * radius * SUPER))
        colour = mix(PINK, VIOLET, (k % 4) / 3.0)
        draw.line(points, fill=scaled(colour, 0.9), width=int(3 * SUPER), joint="curve")
        draw.line(points, fill=mix(colour, (255, 255, 255), 0.45), width=int(1 * SUPER))

    # Hub rings.
    circle(118, scaled(CYAN, 0.95), 4)
    circle(100, scaled(PINK, 0.8), 2)
    for k in range(16):
        start = k * 22.5 + 4
        circle(84, scaled(CYAN, 0.8), 5, start, start + 12)

    # Orbit arcs: thin tilted ellipses crossing the engine.
    for k, colour in enumerate((CYAN, PINK, VIOLET, CYAN)):
        tilt = math.radians(25 + 45 * k)
        rx, ry = (395 - 12 * k) * SUPER, (140 + 30 * k) * SUPER
        points = []
        for step in range(361):
            t = math.radians(step)
            x, y = rx * math.cos(t), ry * math.sin(t)
            points.append((c + x * math.cos(tilt) - y * math.sin(tilt),
                           c + x * math.sin(tilt) + y * math.cos(tilt)))
        draw.line(points, fill=scaled(colour, 0.7), width=int(2 * SUPER))

    # Sparks on the orbits and around the housing.
    for _ in range(420):
        radius = rng.uniform(60, 400)
        angle = rng.uniform(0, 2 * math.pi)
        x = c + math.cos(angle) * radius * SUPER
        y = c + math.sin(angle) * radius * SUPER
        s = rng.uniform(0.6, 2.6) * SUPER
        colour = mix(rng.choice((PINK, CYAN, VIOLET)), (255, 255, 255), rng.uniform(0.2, 0.8))
        draw.ellipse((x - s, y - s, x + s, y + s), fill=colour)

    return art.resize((SIZE, SIZE), Image.LANCZOS)


def draw_stars(rng):
    stars = Image.new("RGB", (SIZE, SIZE), (0, 0, 0))
    draw = ImageDraw.Draw(stars)
    for _ in range(900):
        x, y = rng.uniform(0, SIZE), rng.uniform(0, SIZE)
        s = rng.choice((0.5, 0.5, 0.8, 1.2))
        level = rng.uniform(0.25, 0.9)
        colour = scaled(mix((255, 255, 255), rng.choice((CYAN, VIOLET, PINK)), 0.4), level)
        draw.ellipse((x - s, y - s, x + s, y + s), fill=colour)
    return stars


def grain(rng, sigma):
    """Fine luminance grain around zero, as two images to add and subtract."""
    # Drawn from the seeded generator so that the script gives the same file every run.
    values = bytes(max(0, min(255, int(round(128 + rng.gauss(0.0, sigma))))) for _ in range(SIZE * SIZE))
    noise = Image.frombytes("L", (SIZE, SIZE), values)
    up = noise.point(lambda v: max(0, v - 128)).convert("RGB")
    down = noise.point(lambda v: max(0, 128 - v)).convert("RGB")
    return up, down


def draw_picture():
    rng = random.Random(0x0E7B)

    picture = Image.new("RGB", (SIZE, SIZE), BACKGROUND)

    # Nebula: broad glows, violet outside, pink and cyan nearer the core.
    for colour, inner, outer, power in ((scaled(VIOLET, 0.55), 60, 540, 1.6),
                                        (scaled(PINK, 0.35), 40, 380, 1.8),
                                        (scaled(CYAN, 0.30), 20, 250, 2.0)):
        picture = ImageChops.add(picture, glow_layer(colour, inner, outer, power))

    picture = ImageChops.add(picture, draw_stars(rng))

    lines = draw_line_work(rng)
    bloom = lines.filter(ImageFilter.GaussianBlur(10))
    halo = lines.filter(ImageFilter.GaussianBlur(28))
    picture = ImageChops.add(picture, halo)
    picture = ImageChops.add(picture, bloom)
    picture = ImageChops.screen(picture, lines)

    # The core: white-hot centre fading through cyan into the hub.
    picture = ImageChops.screen(picture, glow_layer((200, 245, 255), 0, 150, 2.2))
    picture = ImageChops.screen(picture, glow_layer((255, 255, 255), 8, 60, 1.5))

    # Darken the corners so the picture sinks into the editor's background.
    edge = radial_mask(SIZE, 380, 770, 1.0)
    picture = Image.composite(picture, Image.new("RGB", (SIZE, SIZE), BACKGROUND), edge)

    up, down = grain(rng, 22)
    picture = ImageChops.subtract(ImageChops.add(picture, up), down)
    return picture


# ---------------------------------------------------------------------------
# Encoding and the check of the file's form
# ---------------------------------------------------------------------------

def encode(picture, icc):
    out = io.BytesIO()
    picture.save(out, "JPEG", quality=JPEG_QUALITY, subsampling=2, optimize=False,
                 progressive=False, icc_profile=icc)
    return out.getvalue()


def segments(data):
    """Yields (marker, payload) up to and including the scan; then ("data", n) and ("EOI", b"")."""
    assert data[:2] == b"\xff\xd8", "no start of image"
    yield 0xD8, b""
    pos = 2
    while True:
        assert data[pos] == 0xFF, "marker expected at %d" % pos
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        payload = data[pos + 4:pos + 2 + length]
        yield marker, payload
        pos += 2 + length
        if marker == 0xDA:
            break
    assert data[-2:] == b"\xff\xd9", "no end of image"
    entropy = data[pos:-2]
    # Inside entropy-coded data every FF is stuffed (FF 00); restart markers would be FF D0-D7.
    for i in range(len(entropy) - 1):
        if entropy[i] == 0xFF:
            assert entropy[i + 1] == 0x00, "marker inside the scan at %d" % (pos + i)
    yield "data", len(entropy)
    yield 0xD9, b""


def check_form(data, icc):
    seq = list(segments(data))
    names = [m for m, _ in seq]
    expected = [0xD8, 0xE0, 0xE2, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, "data", 0xD9]
    assert names == expected, "segment order %r" % names
    payload = dict(enumerate(p for _, p in seq))

    jfif = payload[1]
    assert jfif[:5] == b"JFIF\0" and jfif[5:7] == b"\x01\x01", "JFIF 1.01"
    assert jfif[7] == 0 and jfif[8:12] == b"\x00\x01\x00\x01", "aspect-only density 1x1"
    assert jfif[12:14] == b"\x00\x00" and len(jfif) == 14, "no thumbnail"

    app2 = payload[2]
    assert app2[:14] == b"ICC_PROFILE\0\x01\x01" and app2[14:] == icc, "one ICC chunk"

    for index, table_id in ((3, 0), (4, 1)):
        dqt = payload[index]
        assert len(dqt) == 65 and dqt[0] == table_id, "8-bit quantisation table %d" % table_id

    sof = payload[5]
    height, width = struct.unpack(">HH", sof[1:5])
    assert sof[0] == 8 and (width, height) == (SIZE, SIZE) and sof[5] == 3
    assert sof[6:15] == bytes((1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1)), "4:2:0, Y on table 0, chroma on 1"

    huffman = [payload[i][0] for i in range(6, 10)]
    assert huffman == [0x00, 0x10, 0x01, 0x11], "DC0, AC0, DC1, AC1"

    sos = payload[10]
    assert sos == bytes((3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0)), "one interleaved baseline scan"

    # The profile must read back through an independent colour engine.
    from PIL import ImageCms
    profile = ImageCms.ImageCmsProfile(io.BytesIO(icc))
    assert ImageCms.getProfileDescription(profile).strip() == "sRGB"
    transform = ImageCms.buildTransform(ImageCms.createProfile("sRGB"), profile, "RGB", "RGB")
    probe = Image.new("RGB", (4, 1))
    probe.putdata([(255, 0, 127), (0, 229, 255), (127, 0, 255), (128, 128, 128)])
    for a, b in zip(probe.getdata(), ImageCms.applyTransform(probe, transform).getdata()):
        assert max(abs(x - y) for x, y in zip(a, b)) <= 2, "profile is not sRGB: %r -> %r" % (a, b)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "quorin-engine.jpg")
    icc = build_icc_profile()
    data = encode(draw_picture(), icc)
    check_form(data, icc)
    with open(target, "wb") as f:
        f.write(data)
    print("%s: %d bytes, ICC profile %d bytes" % (target, len(data), len(icc)))


if __name__ == "__main__":
    main()
