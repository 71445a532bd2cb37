#!/usr/bin/env python3
"""Writes the resident program's artwork: the tray icon (107), the ten frames of its busy animation
(138 to 147) and the five menu bitmaps (130 to 134). Run it from this folder after changing a picture;
its output is committed, so the build needs no Python.

The icons hold a 16 x 16 and a 32 x 32 image (32-bit with alpha and an AND mask, which every Windows
since XP draws). The menu bitmaps are 13 x 13 (the size of a menu check mark), 24-bit, on a magenta key colour
that the program replaces with the menu's own background colour when it builds the menu."""

import math
import struct

KEY = (255, 0, 255)
SAMPLES = 4  # supersampling per axis: smooth edges without an image library


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(dst, src):
    """src (r, g, b, a) over dst (r, g, b, a), straight alpha 0..1."""
    sa, da = src[3], dst[3]
    out = sa + da * (1 - sa)
    if out <= 0:
        return (0, 0, 0, 0)
    rgb = tuple((src[i] * sa + dst[i] * da * (1 - sa)) / out for i in range(3))
    return rgb + (out,)


def capsule(px, py, ax, ay, bx, by, radius):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    dx, dy = px - (ax + vx * t), py - (ay + vy * t)
    return dx * dx + dy * dy <= radius * radius


def rounded_square(px, py, inset, radius):
    lo, hi = inset, 1 - inset
    cx = min(max(px, lo + radius), hi - radius)
    cy = min(max(py, lo + radius), hi - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 and lo <= px <= hi and lo <= py <= hi


def in_polygon(px, py, points):
    inside = False
    for i in range(len(points)):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % len(points)]
        if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def render(size, layers):
    """layers: functions (x, y) -> (r, g, b, a) or None, x and y in 0..1, painted in order."""
    image = []
    for row in range(size):
        line = []
        for col in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (col + (sx + 0.5) / SAMPLES) / size
                    y = (row + (sy + 0.5) / SAMPLES) / size
                    pixel = (0.0, 0.0, 0.0, 0.0)
                    for layer in layers:
                        src = layer(x, y)
                        if src:
                            pixel = over(pixel, src)
                    # premultiplied accumulation, so edges do not darken
                    acc[0] += pixel[0] * pixel[3]
                    acc[1] += pixel[1] * pixel[3]
                    acc[2] += pixel[2] * pixel[3]
                    acc[3] += pixel[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = tuple(acc[i] / acc[3] for i in range(3))
            else:
                rgb = (0, 0, 0)
            line.append(tuple(int(round(c)) for c in rgb) + (int(round(alpha * 255)),))
        image.append(line)
    return image


# --- The tray icon: a teal tile with a white pen stroke and an ink drop -------------------------------

TEAL_TOP = (38, 150, 170)
TEAL_BOTTOM = (20, 92, 128)


def tile(x, y):
    if not rounded_square(x, y, 0.04, 0.22):
        return None
    return mix(TEAL_TOP, TEAL_BOTTOM, y) + (1.0,)


def tile_edge(x, y):
    if rounded_square(x, y, 0.04, 0.22) and not rounded_square(x, y, 0.10, 0.17):
        return (12, 60, 84, 0.55)
    return None


def pen(x, y):
    # the pen's body from upper right to lower left, its nib darker
    if capsule(x, y, 0.74, 0.22, 0.40, 0.56, 0.095):
        return (255, 255, 255, 1.0)
    if in_polygon(x, y, [(0.33, 0.50), (0.46, 0.63), (0.24, 0.73)]):
        return (235, 242, 245, 1.0)
    return None


def ink(x, y):
    if (x - 0.25) ** 2 + (y - 0.78) ** 2 <= 0.055 ** 2:
        return (255, 196, 64, 1.0)
    return None


def stroke(x, y):
    # the written line under the pen
    if capsule(x, y, 0.36, 0.80, 0.78, 0.80, 0.035):
        return (255, 255, 255, 0.85)
    return None


def idle_layers():
    return [tile, tile_edge, stroke, pen, ink]


def busy_layers(frame):
    """Frame 0..9: an amber dot runs round the tile, with two fading dots behind it."""
    layers = [tile, tile_edge, stroke, pen]
    for trail, strength in ((0, 1.0), (1, 0.55), (2, 0.25)):
        angle = 2 * math.pi * ((frame - trail) % 10) / 10 - math.pi / 2
        cx, cy = 0.5 + 0.33 * math.cos(angle), 0.5 + 0.33 * math.sin(angle)

        def dot(x, y, cx=cx, cy=cy, strength=strength):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 0.10 ** 2:
                return (255, 176, 32, strength)
            return None

        layers.append(dot)
    return layers


def icon_image(size, layers):
    pixels = render(size, layers)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for col, p in enumerate(row):
            if p[3] == 0:
                bits[col // 8] |= 0x80 >> (col % 8)
        mask += bits
    return header + colour + bytes(mask)


def write_icon(path, layers):
    images = [(size, icon_image(size, layers)) for size in (16, 32)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


# --- Menu bitmaps, 13 x 13 on the key colour -----------------------------------------------------------

def write_bitmap(path, layers, size=13):
    pixels = render(size, layers)
    row_bytes = (size * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for p in row:
            # flatten onto the key colour; mostly opaque edges keep their own colour so that the key
            # never bleeds into a drawn pixel
            if p[3] < 96:
                rgb = KEY
            else:
                rgb = (p[0], p[1], p[2])
            line += bytes((rgb[2], rgb[1], rgb[0]))
        line += bytes(row_bytes - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def templates_layers():  # 130: a sheet with lines of text
    def sheet(x, y):
        if in_polygon(x, y, [(0.18, 0.06), (0.64, 0.06), (0.84, 0.26), (0.84, 0.94), (0.18, 0.94)]):
            edge = x < 0.25 or x > 0.77 or y > 0.87 or y < 0.13 or (x - 0.64) > (y - 0.06) - 0.09
            return (70, 90, 110, 1.0) if edge else (255, 255, 255, 1.0)
        return None

    def lines(x, y):
        for ly in (0.36, 0.52, 0.68):
            if capsule(x, y, 0.32, ly, 0.70, ly, 0.04):
                return (38, 150, 170, 1.0)
        return None
    return [sheet, lines]


def dictionary_layers():  # 131: a closed book
    def book(x, y):
        if 0.16 <= x <= 0.84 and 0.08 <= y <= 0.92:
            if x < 0.28:
                return (20, 92, 128, 1.0)
            if y > 0.80:
                return (240, 240, 232, 1.0)
            return (38, 150, 170, 1.0)
        return None

    def label(x, y):
        if 0.40 <= x <= 0.74 and 0.24 <= y <= 0.36:
            return (255, 255, 255, 1.0)
        return None
    return [book, label]


def help_layers():  # 132: a question mark in a circle
    def disc(x, y):
        if (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.44 ** 2:
            return (38, 120, 200, 1.0)
        return None

    # the hook: an arc over the top from the left to the lower right, then the stem down
    arc = []
    for i in range(9):
        angle = math.radians(180 + i * 30)  # 180 (left) over 270 (top) to 420 (lower right)
        arc.append((0.5 + 0.15 * math.cos(angle), 0.36 + 0.15 * math.sin(angle)))
    arc.append((0.5, 0.58))

    def mark(x, y):
        for (ax, ay), (bx, by) in zip(arc, arc[1:]):
            if capsule(x, y, ax, ay, bx, by, 0.06):
                return (255, 255, 255, 1.0)
        if (x - 0.5) ** 2 + (y - 0.77) ** 2 <= 0.07 ** 2:
            return (255, 255, 255, 1.0)
        return None
    return [disc, mark]


def welcome_layers():  # 133: a star
    def star(x, y):
        points = []
        for i in range(10):
            radius = 0.46 if i % 2 == 0 else 0.2
            angle = -math.pi / 2 + i * math.pi / 5
            points.append((0.5 + radius * math.cos(angle), 0.54 + radius * math.sin(angle)))
        if in_polygon(x, y, points):
            return (250, 180, 30, 1.0)
        return None
    return [star]


def settings_layers():  # 134: three sliders
    def tracks(x, y):
        for ty in (0.22, 0.5, 0.78):
            if capsule(x, y, 0.12, ty, 0.88, ty, 0.05):
                return (110, 120, 132, 1.0)
        return None

    def knobs(x, y):
        for kx, ky in ((0.32, 0.22), (0.68, 0.5), (0.45, 0.78)):
            if abs(x - kx) <= 0.12 and abs(y - ky) <= 0.14:
                return (38, 150, 170, 1.0)
        return None
    return [tracks, knobs]


if __name__ == '__main__':
    write_icon('Tray.ico', idle_layers())
    for frame in range(10):
        write_icon('Busy%d.ico' % frame, busy_layers(frame))
    write_bitmap('Templates.bmp', templates_layers())
    write_bitmap('Dictionary.bmp', dictionary_layers())
    write_bitmap('Help.bmp', help_layers())
    write_bitmap('Welcome.bmp', welcome_layers())
    write_bitmap('Settings.bmp', settings_layers())
