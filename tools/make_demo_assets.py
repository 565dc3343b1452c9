#!/usr/bin/env python3
"""Makes the pictures, sounds and settings files of the demo game (demo/) with the standard library only.

Pictures are RGBA PNG files (next to the locations that show them) drawn from a few shapes; sounds are 8-bit mono WAV files made of
tones and noise. Everything is deterministic: running the script again gives the same files.

    python3 tools/make_demo_assets.py [DEMO_FOLDER]
"""
import math
import os
import random
import struct
import subprocess
import sys
import wave
import zlib


# --- pictures -------------------------------------------------------------------------------

class Picture:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = colour
        p = self.px[y * self.w + x]
        if a >= 255:
            p[:] = [r, g, b, 255]
            return
        fa = a / 255.0
        out_a = fa + p[3] / 255.0 * (1 - fa)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = int((c * fa + p[i] * (p[3] / 255.0) * (1 - fa)) / out_a + 0.5)
        p[3] = int(out_a * 255 + 0.5)

    def vgradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(self.w):
                self.px[y * self.w + x] = list(c) + [255]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour, soft=False):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0:
                    if soft:
                        r, g, b, a = colour
                        self.blend(x, y, (r, g, b, int(a * (1.0 - d))))
                    else:
                        self.blend(x, y, colour)

    def erase_ellipse(self, cx, cy, rx, ry):
        for y in range(max(0, int(cy - ry) - 1), min(self.h, int(cy + ry) + 2)):
            for x in range(max(0, int(cx - rx) - 1), min(self.w, int(cx + rx) + 2)):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.px[y * self.w + x] = [0, 0, 0, 0]

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(a), int(b) + 1):
                    self.blend(x, y, colour)

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for p in self.px[y * self.w:(y + 1) * self.w]:
                raw.extend(bytes(p))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def save_button(picture, folder, base):
    """Saves a button's normal picture and its hover (lighter) and pressed (darker, a little lower) ones."""
    picture.save(os.path.join(folder, base + ".png"))
    hover = Picture(picture.w, picture.h)
    pressed = Picture(picture.w, picture.h)
    for i, (r, g, b, a) in enumerate(picture.px):
        hover.px[i] = [min(255, r + 45), min(255, g + 45), min(255, b + 35), a]
        y = i // picture.w + 2
        if y < picture.h:
            pressed.px[y * picture.w + i % picture.w] = [r * 3 // 4, g * 3 // 4, b * 3 // 4, a]
    hover.save(os.path.join(folder, base + "_hover.png"))
    pressed.save(os.path.join(folder, base + "_pressed.png"))


def hall_pictures(folder):
    bg = Picture(800, 600)
    bg.vgradient((120, 80, 50), (80, 50, 30), 0, 420)
    bg.vgradient((70, 45, 30), (40, 25, 15), 420, 600)
    for x in range(0, 800, 80):  # wall panels
        bg.rect(x + 6, 40, x + 74, 400, (0, 0, 0, 28))
    for x in range(0, 800, 100):  # floor boards
        bg.rect(x, 420, x + 3, 600, (20, 10, 5, 120))
    bg.rect(300, 60, 500, 200, (60, 90, 140, 255))  # a window with a night sky
    bg.ellipse(450, 100, 18, 18, (240, 240, 210, 255))
    bg.rect(296, 56, 504, 64, (50, 30, 20, 255))
    bg.rect(296, 196, 504, 204, (50, 30, 20, 255))
    bg.rect(396, 60, 404, 200, (50, 30, 20, 255))
    bg.save(os.path.join(folder, "hall_bg.png"))

    door = Picture(130, 260)
    door.rect(0, 0, 130, 260, (90, 55, 30, 255))
    door.rect(10, 10, 120, 120, (110, 70, 40, 255))
    door.rect(10, 135, 120, 250, (110, 70, 40, 255))
    door.ellipse(105, 135, 8, 8, (220, 190, 80, 255))
    save_button(door, folder, "door")

    trap = Picture(180, 70)
    trap.polygon([(20, 0), (160, 0), (180, 70), (0, 70)], (60, 40, 25, 255))
    for x in (50, 90, 130):
        trap.rect(x, 0, x + 3, 70, (30, 20, 10, 255))
    trap.ellipse(90, 35, 10, 6, (150, 150, 150, 255))
    save_button(trap, folder, "trapdoor")

    lamp = Picture(70, 150)
    lamp.polygon([(10, 0), (60, 0), (70, 40), (0, 40)], (200, 170, 90, 255))
    lamp.rect(32, 40, 38, 140, (60, 60, 60, 255))
    lamp.ellipse(35, 142, 25, 7, (60, 60, 60, 255))
    lamp.save(os.path.join(folder, "lamp.png"))

    glow = Picture(200, 200)
    glow.ellipse(100, 100, 100, 100, (255, 230, 150, 200), soft=True)
    glow.save(os.path.join(folder, "glow.png"))

    key = Picture(60, 24)
    key.ellipse(11, 12, 11, 11, (230, 200, 60, 255))
    key.ellipse(11, 12, 5, 5, (0, 0, 0, 0))
    for x in range(11, 17):
        for y in range(7, 18):
            key.px[y * 60 + x] = [0, 0, 0, 0]
    key.rect(11, 9, 60, 15, (230, 200, 60, 255))
    key.rect(44, 15, 50, 22, (230, 200, 60, 255))
    key.rect(53, 15, 58, 21, (230, 200, 60, 255))
    key.ellipse(11, 12, 5, 5, (0, 0, 0, 0))
    key.save(os.path.join(folder, "key.png"))

    chest = Picture(140, 100)
    chest.rect(0, 30, 140, 100, (120, 70, 30, 255))
    chest.polygon([(0, 30), (10, 0), (130, 0), (140, 30)], (140, 85, 40, 255))
    chest.rect(0, 28, 140, 34, (200, 170, 60, 255))
    chest.rect(62, 26, 78, 50, (200, 170, 60, 255))
    chest.rect(68, 36, 72, 44, (20, 10, 5, 255))
    chest.save(os.path.join(folder, "chest_closed.png"))

    opened = Picture(140, 130)
    opened.polygon([(10, 0), (130, 0), (140, 60), (0, 60)], (140, 85, 40, 255))
    opened.rect(0, 60, 140, 130, (120, 70, 30, 255))
    opened.rect(8, 60, 132, 80, (40, 20, 10, 255))
    for i, c in enumerate([(255, 215, 0), (255, 240, 120), (220, 180, 20)]):
        opened.ellipse(40 + i * 30, 66, 14, 8, c + (255,))
    opened.ellipse(70, 60, 60, 30, (255, 230, 120, 90), soft=True)
    opened.save(os.path.join(folder, "chest_open.png"))


def garden_pictures(folder):
    bg = Picture(800, 600)
    # An evening sky, deep at the top where the goals and the fountain's words stand in pale
    # letters, the sun low behind the box on the wall.
    bg.vgradient((40, 70, 130), (170, 200, 230), 0, 380)
    bg.vgradient((90, 170, 70), (40, 110, 40), 380, 600)
    bg.ellipse(620, 170, 50, 50, (255, 240, 150, 255))
    bg.ellipse(620, 170, 90, 90, (255, 240, 150, 70), soft=True)
    for cx, cy, r in [(150, 120, 40), (200, 110, 50), (250, 125, 35), (480, 160, 30), (520, 150, 40)]:
        bg.ellipse(cx, cy, r, r * 0.6, (255, 255, 255, 220))
    for x, h in [(60, 200), (720, 230)]:  # trees
        bg.rect(x - 10, 380 - h + 80, x + 10, 400, (90, 60, 30, 255))
        bg.ellipse(x, 380 - h + 60, 70, 80, (40, 120, 40, 255))
    bg.save(os.path.join(folder, "garden_bg.png"))

    rng = random.Random(7)
    for name, colour in [("flower_red.png", (220, 50, 60)), ("flower_blue.png", (80, 110, 230))]:
        f = Picture(60, 100)
        f.rect(28, 40, 32, 100, (40, 120, 40, 255))
        f.ellipse(18, 70, 12, 5, (50, 140, 50, 255))
        for i in range(6):
            a = i * math.pi / 3 + rng.random() * 0.2
            f.ellipse(30 + 14 * math.cos(a), 30 + 14 * math.sin(a), 11, 11, colour + (255,))
        f.ellipse(30, 30, 8, 8, (250, 220, 60, 255))
        f.save(os.path.join(folder, name))

    # A pennant for the cloth: stripes, a border and a swallowtail cut.
    banner = Picture(90, 140)
    for i, c in enumerate([(190, 40, 50), (240, 200, 70)] * 4):
        banner.rect(0, i * 18, 90, i * 18 + 18, c + (255,))
    banner.rect(0, 0, 90, 4, (120, 30, 30, 255))
    banner.ellipse(45, 60, 16, 16, (250, 250, 240, 255))
    for y in range(112, 140):
        for x in range(90):
            if abs(x - 45) < (y - 112) * 25 / 29:
                banner.px[y * 90 + x] = [0, 0, 0, 0]
    banner.save(os.path.join(folder, "banner.png"))
    pole = Picture(120, 10)
    pole.rect(4, 2, 116, 8, (110, 75, 40, 255))
    pole.ellipse(4, 5, 4, 4, (200, 170, 60, 255))
    pole.ellipse(115, 5, 4, 4, (200, 170, 60, 255))
    pole.save(os.path.join(folder, "banner_pole.png"))

    # The pond under its distortion: ripples that show the shimmer.
    pond = Picture(240, 90)
    pond.ellipse(120, 45, 120, 45, (40, 90, 150, 255))
    pond.ellipse(120, 45, 104, 36, (60, 120, 180, 255))
    for i, (cx, cy) in enumerate([(70, 35), (150, 50), (110, 28), (180, 38), (90, 60)]):
        pond.ellipse(cx, cy, 22 - i * 2, 4, (170, 210, 240, 200))
        pond.ellipse(cx, cy, 18 - i * 2, 2, (60, 120, 180, 255))
    pond.save(os.path.join(folder, "pond.png"))

    gate = Picture(160, 120)
    gate.polygon([(0, 120), (20, 0), (140, 0), (160, 120)], (110, 110, 120, 255))
    gate.polygon([(30, 120), (45, 25), (115, 25), (130, 120)], (30, 30, 35, 255))
    save_button(gate, folder, "cellar_door")


def cellar_pictures(folder):
    bg = Picture(800, 600)
    bg.vgradient((40, 45, 60), (20, 20, 30))
    for y in range(0, 450, 50):  # stones
        off = 0 if (y // 50) % 2 == 0 else 50
        for x in range(-50 + off, 800, 100):
            bg.rect(x + 3, y + 3, x + 97, y + 47, (70, 70, 85, 120))
    bg.ellipse(400, 80, 260, 120, (255, 220, 150, 40), soft=True)
    bg.save(os.path.join(folder, "cellar_bg.png"))

    barrel = Picture(120, 150)
    barrel.ellipse(60, 75, 60, 75, (110, 70, 35, 255))
    for y in (30, 120):
        barrel.rect(5, y, 115, y + 8, (60, 60, 60, 255))
    barrel.save(os.path.join(folder, "barrel.png"))

    # The arched window: a moonlit field behind, the arch's mask and its stone frame.
    view = Picture(260, 200)
    view.vgradient((15, 20, 60), (60, 70, 120), 0, 130)
    view.ellipse(190, 45, 16, 16, (245, 240, 210, 255))
    for i in range(40):
        x, y = (i * 53) % 260, (i * 37) % 110
        view.blend(x, y, (255, 255, 230, 220))
    view.ellipse(70, 160, 140, 50, (30, 60, 40, 255))
    view.ellipse(210, 170, 120, 45, (25, 50, 35, 255))
    view.rect(0, 170, 260, 200, (25, 50, 35, 255))
    view.save(os.path.join(folder, "window_view.png"))

    def arch(picture, x0, y0, w, h, colour):
        picture.rect(x0, y0 + w // 2, x0 + w, y0 + h, colour)
        picture.ellipse(x0 + w / 2 - 0.5, y0 + w / 2, w / 2, w / 2, colour)

    mask = Picture(140, 180)
    arch(mask, 0, 0, 140, 180, (255, 255, 255, 255))
    mask.save(os.path.join(folder, "window_mask.png"))
    frame = Picture(156, 196)
    arch(frame, 0, 0, 156, 196, (120, 115, 110, 255))
    for y in range(8, 188):
        for x in range(8, 148):
            if mask.px[(y - 8) * 140 + (x - 8)][3] > 0:
                frame.px[y * 156 + x] = [0, 0, 0, 0]
    frame.save(os.path.join(folder, "window_frame.png"))

    # The porthole: water behind the glass, a fish, and the brass rim drawn over the disc.
    water = Picture(160, 160)
    water.vgradient((30, 110, 130), (10, 40, 60))
    for cx, cy, r in [(30, 120, 5), (40, 95, 3), (120, 40, 4), (128, 25, 2), (90, 130, 3)]:
        water.ellipse(cx, cy, r, r, (200, 240, 250, 140))
    for x in range(0, 160, 24):
        water.rect(x, 150, x + 12, 160, (60, 90, 50, 255))
    water.save(os.path.join(folder, "porthole_water.png"))
    fish = Picture(70, 36)
    fish.ellipse(40, 18, 28, 14, (250, 140, 30, 255))  # swimming to the right
    fish.polygon([(18, 18), (0, 4), (0, 32)], (240, 110, 20, 255))
    fish.ellipse(54, 14, 4, 4, (255, 255, 255, 255))
    fish.ellipse(55, 14, 2, 2, (0, 0, 0, 255))
    fish.rect(36, 8, 40, 28, (255, 200, 120, 255))
    fish.save(os.path.join(folder, "fish.png"))
    # The opening is narrower than the disc of radius 80: the brass covers the disc's edge, where
    # the fish comes and goes.
    rim = Picture(184, 184)
    rim.ellipse(91.5, 91.5, 92, 92, (180, 140, 60, 255))
    rim.erase_ellipse(91.5, 91.5, 74, 74)
    for i in range(8):
        a = i * math.pi / 4
        rim.ellipse(91.5 + 83 * math.cos(a), 91.5 + 83 * math.sin(a), 3, 3, (90, 70, 30, 255))
    rim.save(os.path.join(folder, "porthole_rim.png"))


def hall_object_pictures(folder):
    """The cabinet with its sliding drawer and the message pager of the hall."""
    cabinet = Picture(180, 110)
    cabinet.rect(0, 0, 180, 110, (100, 62, 32, 255))
    cabinet.rect(8, 8, 172, 30, (120, 78, 42, 255))
    cabinet.rect(12, 38, 168, 76, (30, 18, 10, 255))  # the drawer's opening
    cabinet.rect(8, 84, 172, 104, (120, 78, 42, 255))
    cabinet.save(os.path.join(folder, "cabinet.png"))

    drawer = Picture(150, 34)
    drawer.rect(0, 0, 150, 34, (150, 100, 55, 255))
    drawer.rect(4, 4, 146, 30, (165, 115, 65, 255))
    drawer.ellipse(75, 17, 12, 6, (220, 190, 80, 255))
    drawer.save(os.path.join(folder, "drawer.png"))

    pager = Picture(260, 120)
    pager.rect(0, 0, 260, 120, (235, 225, 190, 230))
    pager.rect(0, 0, 260, 4, (120, 90, 50, 255))
    pager.rect(0, 116, 260, 120, (120, 90, 50, 255))
    pager.rect(8, 26, 252, 27, (120, 90, 50, 160))
    pager.save(os.path.join(folder, "pager.png"))
    for name, points in [("page_prev.png", [(0, 12), (24, 0), (24, 24)]), ("page_next.png", [(0, 0), (24, 12), (0, 24)])]:
        arrow = Picture(26, 26)
        arrow.polygon(points, (120, 90, 50, 255))
        arrow.save(os.path.join(folder, name))


def garden_object_pictures(folder):
    """The hidden shells of the garden and the strip that lists them."""
    def shell(w, h, colour):
        p = Picture(w, h)
        p.ellipse(w / 2, h * 0.55, w / 2 - 1, h * 0.45, colour + (255,))
        for i in range(5):
            x = w / 2 + (i - 2) * w / 7
            p.polygon([(w / 2, h - 2), (x - 2, h * 0.2), (x + 2, h * 0.2)], (0, 0, 0, 50))
        return p
    shell(46, 36, (150, 170, 120)).save(os.path.join(folder, "shell.png"))
    shell(40, 32, (240, 200, 170)).save(os.path.join(folder, "shell_icon.png"))
    strip = Picture(200, 64)
    strip.rect(0, 0, 200, 64, (40, 30, 20, 150))
    strip.rect(0, 0, 200, 3, (230, 200, 120, 255))
    strip.rect(0, 61, 200, 64, (230, 200, 120, 255))
    strip.save(os.path.join(folder, "strip.png"))


def cellar_object_pictures(folder):
    """The lever on its bent track and the floor hatch it opens."""
    track = Picture(240, 140)
    track.rect(0, 10, 220, 30, (60, 60, 70, 255))
    track.rect(200, 10, 220, 140, (60, 60, 70, 255))
    track.rect(4, 17, 216, 23, (20, 20, 25, 255))
    track.rect(207, 17, 213, 136, (20, 20, 25, 255))
    track.save(os.path.join(folder, "lever_track.png"))
    knob = Picture(40, 40)
    knob.ellipse(20, 20, 19, 19, (180, 40, 30, 255))
    knob.ellipse(15, 14, 6, 5, (240, 140, 120, 255))
    knob.save(os.path.join(folder, "lever_knob.png"))
    closed = Picture(200, 80)
    closed.polygon([(20, 0), (180, 0), (200, 80), (0, 80)], (70, 50, 30, 255))
    for x in (60, 100, 140):
        closed.rect(x, 0, x + 3, 80, (35, 25, 15, 255))
    closed.save(os.path.join(folder, "hatch_closed.png"))
    opened = Picture(200, 80)
    opened.polygon([(20, 0), (180, 0), (200, 80), (0, 80)], (10, 8, 6, 255))
    opened.ellipse(100, 50, 60, 20, (255, 215, 0, 200), soft=True)
    opened.save(os.path.join(folder, "hatch_open.png"))


def tutorial_pictures(gui):
    """The tutorial's panel (a parchment card), its arrow (pointing right) and its highlight (a
    ring: clear inside, opaque black at the rim, soft in between), and the spark of the
    multi-click penalty."""
    panel = Picture(220, 90, (0, 0, 0, 0))
    panel.rect(0, 0, 220, 90, (90, 60, 30, 255))
    panel.rect(3, 3, 217, 87, (236, 220, 180, 255))
    panel.save(os.path.join(gui, "tutorial_panel.png"))
    arrow = Picture(40, 24)
    arrow.polygon([(0, 8), (24, 8), (24, 0), (40, 12), (24, 24), (24, 16), (0, 16)], (250, 200, 60, 255))
    arrow.save(os.path.join(gui, "tutorial_arrow.png"))
    ring = Picture(64, 64, (0, 0, 0, 255))
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 32.0
            ring.px[y * 64 + x] = [0, 0, 0, max(0, min(255, int((d - 0.55) / 0.35 * 255)))]
    ring.save(os.path.join(gui, "tutorial_highlight.png"))
    spark = Picture(48, 48)
    spark.ellipse(24, 24, 23, 23, (255, 120, 60, 230), soft=True)
    spark.ellipse(24, 24, 8, 8, (255, 240, 200, 255))
    spark.save(os.path.join(gui, "multiclick_spark.png"))


def hint_pictures(gui, images, cellar):
    """The hint button (full, hover, pressed, empty), its trail particle and effect, the arrow
    shown over a target with the "hand" cursor, the map close-up with its markers, and the
    cellar's lantern."""
    full = Picture(64, 64)
    full.ellipse(32, 32, 30, 30, (40, 90, 160, 255))
    full.ellipse(32, 28, 12, 14, (255, 240, 150, 255))
    full.rect(27, 42, 37, 52, (200, 200, 210, 255))
    save_button(full, gui, "hint_full")
    empty = Picture(64, 64)
    empty.ellipse(32, 32, 30, 30, (50, 50, 60, 255))
    empty.ellipse(32, 28, 12, 14, (110, 110, 100, 255))
    empty.rect(27, 42, 37, 52, (90, 90, 95, 255))
    empty.save(os.path.join(gui, "hint_empty.png"))
    spark = Picture(16, 16)
    spark.ellipse(8, 8, 8, 8, (255, 250, 200, 255), soft=True)
    spark.save(os.path.join(images, "hint_particle.png"))
    ring = Picture(96, 96)
    ring.ellipse(48, 48, 46, 46, (255, 240, 120, 160), soft=True)
    ring.erase_ellipse(48, 48, 30, 30)
    ring.save(os.path.join(gui, "hint_ring.png"))
    beam = Picture(8, 64)
    beam.rect(2, 0, 6, 64, (255, 240, 150, 170))
    beam.save(os.path.join(gui, "hint_beam.png"))
    hand = Picture(40, 48)
    hand.polygon([(20, 48), (0, 24), (12, 24), (12, 0), (28, 0), (28, 24), (40, 24)], (255, 220, 80, 230))
    hand.save(os.path.join(images, "hand.png"))
    # The arrow over targets of the other cursors: a way on, a way back, a mechanism.
    front = Picture(40, 48)
    front.polygon([(20, 0), (40, 22), (28, 22), (28, 48), (12, 48), (12, 22), (0, 22)], (255, 220, 80, 230))
    front.save(os.path.join(images, "go_front.png"))
    back = Picture(48, 40)
    back.polygon([(0, 20), (22, 0), (22, 12), (48, 12), (48, 28), (22, 28), (22, 40)], (255, 220, 80, 230))
    back.save(os.path.join(images, "go_back.png"))
    gear_picture(0, 40, ((0.0, (255, 220, 80, 230)),)).save(os.path.join(images, "gears.png"))
    board = Picture(420, 300, (0, 0, 0, 0))
    board.rect(0, 0, 420, 300, (210, 190, 140, 255))
    board.rect(6, 6, 414, 294, (235, 220, 175, 255))
    board.polygon([(110, 110), (320, 80), (300, 200)], (200, 180, 130, 255))
    board.save(os.path.join(gui, "map_board.png"))
    marker = Picture(48, 48)
    marker.ellipse(24, 24, 22, 22, (120, 80, 40, 255))
    marker.ellipse(24, 24, 16, 16, (200, 170, 110, 255))
    marker.save(os.path.join(gui, "map_marker.png"))
    task = Picture(20, 20)
    task.polygon([(10, 0), (20, 10), (10, 20), (0, 10)], (220, 40, 30, 255))
    task.save(os.path.join(gui, "map_task.png"))
    here = Picture(24, 30)
    here.ellipse(12, 10, 10, 10, (40, 120, 220, 255))
    here.polygon([(4, 14), (20, 14), (12, 30)], (40, 120, 220, 255))
    here.save(os.path.join(gui, "map_here.png"))
    button = Picture(64, 48)
    button.rect(0, 0, 64, 48, (120, 90, 50, 255))
    button.rect(4, 4, 60, 44, (210, 190, 140, 255))
    button.polygon([(12, 36), (24, 12), (36, 30), (52, 10)], (120, 80, 40, 255))
    save_button(button, gui, "map_btn")
    lantern = Picture(40, 64)
    lantern.rect(14, 0, 26, 6, (60, 60, 60, 255))
    lantern.rect(6, 6, 34, 58, (70, 60, 40, 255))
    lantern.rect(10, 10, 30, 54, (120, 110, 80, 255))
    lantern.save(os.path.join(cellar, "lantern.png"))
    lit = Picture(96, 96)
    lit.ellipse(48, 48, 46, 46, (255, 210, 90, 200), soft=True)
    lit.save(os.path.join(cellar, "lantern_light.png"))


def shared_pictures(folder):
    arrow = Picture(90, 60)
    arrow.polygon([(0, 30), (40, 0), (40, 18), (90, 18), (90, 42), (40, 42), (40, 60)], (250, 250, 250, 200))
    save_button(arrow, folder, "arrow_back")
    up = Picture(60, 90)
    up.polygon([(30, 0), (60, 40), (42, 40), (42, 90), (18, 90), (18, 40), (0, 40)], (250, 250, 250, 200))
    save_button(up, folder, "arrow_up")


def guide_pictures(demo):
    """The guide: its button, its board, page arrows and two screenshots; the frame of the item
    notices and the hall's letter, whose notice shows in it."""
    gui = os.path.join(demo, "gui")
    screens = os.path.join(gui, "guide", "screens")
    os.makedirs(screens, exist_ok=True)
    book = Picture(48, 40)
    book.rect(2, 4, 46, 38, (90, 50, 30, 255))
    book.rect(6, 6, 23, 34, (240, 230, 200, 255))
    book.rect(25, 6, 42, 34, (240, 230, 200, 255))
    for y in (12, 18, 24, 30):
        book.rect(9, y, 20, y + 2, (150, 130, 100, 255))
        book.rect(28, y, 39, y + 2, (150, 130, 100, 255))
    save_button(book, gui, "guide_btn")
    board = Picture(520, 420)
    board.rect(0, 0, 520, 420, (110, 75, 45, 255))
    board.rect(8, 8, 512, 412, (240, 228, 195, 255))
    board.rect(30, 70, 490, 72, (180, 150, 110, 255))
    board.save(os.path.join(gui, "guide_board.png"))
    prev = Picture(36, 32)
    prev.polygon([(0, 16), (36, 0), (36, 32)], (120, 80, 45, 255))
    save_button(prev, gui, "guide_prev")
    nxt = Picture(36, 32)
    nxt.polygon([(36, 16), (0, 0), (0, 32)], (120, 80, 45, 255))
    save_button(nxt, gui, "guide_next")
    first = Picture(36, 32)
    first.rect(0, 0, 6, 32, (120, 80, 45, 255))
    first.polygon([(6, 16), (36, 0), (36, 32)], (120, 80, 45, 255))
    save_button(first, gui, "guide_first")
    # Two small views: the hall with its door and lamp, and the map board.
    hall = Picture(140, 100)
    hall.vgradient((70, 55, 45), (40, 30, 25))
    hall.rect(0, 72, 140, 100, (90, 70, 50, 255))
    hall.rect(100, 22, 124, 72, (120, 80, 45, 255))
    hall.ellipse(60, 50, 8, 10, (255, 220, 120, 255))
    hall.rect(0, 0, 140, 2, (30, 20, 15, 255))
    hall.save(os.path.join(screens, "hall.png"))
    chart = Picture(140, 100, (235, 220, 175, 255))
    chart.polygon([(30, 40), (110, 25), (100, 80)], (200, 180, 130, 255))
    for x, y in ((30, 40), (110, 25), (100, 80)):
        chart.ellipse(x, y, 7, 7, (120, 80, 40, 255))
    chart.save(os.path.join(screens, "map.png"))
    notice = Picture(300, 170)
    notice.rect(0, 0, 300, 170, (60, 45, 30, 235))
    notice.rect(4, 4, 296, 166, (235, 222, 190, 245))
    notice.rect(90, 14, 210, 104, (210, 195, 160, 255))
    notice.save(os.path.join(gui, "notice.png"))
    letter = Picture(44, 30)
    letter.rect(0, 0, 44, 30, (235, 225, 200, 255))
    letter.polygon([(0, 0), (22, 16), (44, 0)], (200, 185, 150, 255))
    letter.ellipse(22, 17, 4, 4, (170, 40, 30, 255))
    letter.save(os.path.join(demo, "locations", "hall", "letter.png"))


def menu_button_picture():
    button = Picture(160, 40, (60, 44, 30, 230))
    button.rect(3, 3, 157, 37, (120, 90, 60, 240))
    return button


def save_menu_button(folder):
    """The menu button's pictures: normal, hover, pressed (save_button) and disabled (faded grey)."""
    button = menu_button_picture()
    save_button(button, folder, "button")
    disabled = Picture(button.w, button.h)
    for i, (r, g, b, a) in enumerate(button.px):
        grey = (r + g + b) // 3
        disabled.px[i] = [grey, grey, grey, a * 2 // 3]
    disabled.save(os.path.join(folder, "button_disabled.png"))


MENU_BUTTON_PICTURES = ("picture", "hover", "pressed", "disabled")


def menu_button_graphics(folder, indent):
    """The four state pictures of a menu button, in the order the button shows them."""
    pad = " " * indent
    return "".join(f'{pad}<graphics name="{name}" source="{folder}button{"" if name == "picture" else "_" + name}.png"/>\n'
                   for name in MENU_BUTTON_PICTURES)


def menu_pictures(folder):
    # Two bands of mist that drift over the title with the cursor.
    for name, alpha, ry in (("mist_far.png", 70, 26), ("mist_near.png", 110, 34)):
        mist = Picture(520, 90)
        for cx in (90, 230, 380):
            mist.ellipse(cx, 45, 120, ry, (235, 240, 250, alpha), soft=True)
        mist.save(os.path.join(folder, name))
    save_menu_button(folder)
    # Opaque: nothing of the title may show through a dialog.
    panel = Picture(400, 300, (24, 22, 30, 255))
    panel.rect(4, 4, 396, 296, (50, 45, 58, 255))
    panel.save(os.path.join(folder, "panel.png"))
    Picture(200, 28, (80, 70, 60, 220)).save(os.path.join(folder, "slot.png"))
    selection = Picture(200, 28)
    selection.rect(0, 0, 200, 3, (250, 210, 120, 255))
    selection.rect(0, 25, 200, 28, (250, 210, 120, 255))
    selection.save(os.path.join(folder, "slot_selected.png"))
    Picture(200, 10, (40, 40, 40, 255)).save(os.path.join(folder, "slider_track.png"))
    Picture(200, 10, (200, 170, 90, 255)).save(os.path.join(folder, "slider_fill.png"))
    Picture(16, 24, (240, 230, 210, 255)).save(os.path.join(folder, "slider_knob.png"))
    frame = Picture(168, 128, (200, 170, 90, 255))
    frame.rect(4, 4, 164, 124, (20, 20, 24, 255))
    frame.save(os.path.join(folder, "preview_frame.png"))
    # The inside of the frame, where a player's game is shown (or nothing).
    Picture(160, 120, (20, 20, 24, 255)).save(os.path.join(folder, "preview_empty.png"))
    # The question before a player is deleted: over the lower part of the players' list, so
    # the marked player and the picture of the game stay in sight.
    ask = Picture(400, 132, (24, 22, 30, 255))
    ask.rect(4, 0, 396, 3, (250, 210, 120, 255))
    ask.rect(4, 6, 396, 128, (50, 45, 58, 255))
    ask.save(os.path.join(folder, "ask_panel.png"))


# Block letters, 5 x 7 cells each, for the few words the demo's pictures show.
LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
}


def letters(picture, text, x, y, cell, colour):
    for ch in text:
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    picture.rect(x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, colour)
        x += 6 * cell


def pause_pictures(folder):
    # The screen dims behind a panel that says the game is paused.
    Picture(800, 600, (10, 12, 20, 170)).save(os.path.join(folder, "pause_dim.png"))
    panel = Picture(340, 130)
    panel.rect(0, 0, 340, 130, (235, 220, 180, 255))
    panel.rect(6, 6, 334, 124, (60, 45, 35, 255))
    letters(panel, "PAUSED", 30, 37, 8, (240, 210, 120, 255))
    panel.save(os.path.join(folder, "pause_panel.png"))


# --- the bitmap font -------------------------------------------------------------------------

# 5 x 7 pixel glyphs, drawn three times their size: a cell of 18 x 24 pixels per character.
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100", ",": "00000 00000 00000 00000 01100 00100 01000",
    "!": "00100 00100 00100 00100 00100 00000 00100", "?": "01110 10001 00001 00010 00100 00000 00100",
    "'": "00100 00100 01000 00000 00000 00000 00000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000", "_": "00000 00000 00000 00000 00000 00000 11111",
}
PIXEL = 3
CELL_W, CELL_H = 6 * PIXEL, 8 * PIXEL


def bitmap_font(folder):
    """A white pixel font page and its BMFont text description (fonts/pixel.fnt)."""
    os.makedirs(folder, exist_ok=True)
    chars = sorted(GLYPHS)
    columns = 16
    page = Picture(columns * CELL_W, ((len(chars) + columns - 1) // columns) * CELL_H)
    lines = ["info face=\"Demo Pixel\" size=24 bold=0 italic=0 padding=0,0,0,0 spacing=0,0",
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (CELL_H + 3, 7 * PIXEL, page.w, page.h),
             "page id=0 file=\"pixel.png\"",
             "chars count=%d" % (len(chars) + 1),
             "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" % (4 * PIXEL)]
    for i, ch in enumerate(chars):
        x0, y0 = (i % columns) * CELL_W, (i // columns) * CELL_H
        for row, bits in enumerate(GLYPHS[ch].split()):
            for col, bit in enumerate(bits):
                if bit == "1":
                    page.rect(x0 + col * PIXEL, y0 + row * PIXEL, x0 + (col + 1) * PIXEL, y0 + (row + 1) * PIXEL,
                              (255, 255, 255, 255))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(ch), x0, y0, 5 * PIXEL, 7 * PIXEL, CELL_W))
    # T and O, A and V sit closer together: kerning in percent of the blank's advance.
    lines += ["kernings count=2", "kerning first=84 second=79 amount=-25", "kerning first=65 second=86 amount=-25"]
    page.save(os.path.join(folder, "pixel.png"))
    write_text(os.path.join(folder, "pixel.fnt"), "\n".join(lines) + "\n")


def text_pictures(folders):
    """The hall's sign board and the cellar's note with its writing field."""
    sign = Picture(240, 100)
    sign.rect(0, 0, 240, 100, (70, 42, 22, 255))
    sign.rect(5, 5, 235, 95, (40, 26, 16, 255))
    for x, y in ((10, 10), (226, 10), (10, 86), (226, 86)):
        sign.ellipse(x + 2, y + 2, 3, 3, (190, 160, 90, 255))
    sign.save(os.path.join(folders["hall"], "sign.png"))

    note = Picture(220, 106)
    note.rect(0, 0, 220, 106, (236, 226, 196, 255))
    for y in range(32, 106, 22):
        note.rect(8, y, 212, y + 1, (190, 180, 160, 255))
    note.ellipse(110, 6, 5, 5, (170, 40, 40, 255))
    note.save(os.path.join(folders["cellar"], "note.png"))
    field = Picture(192, 30)
    field.rect(0, 0, 192, 30, (250, 246, 232, 255))
    field.rect(0, 28, 192, 30, (90, 80, 120, 255))
    field.save(os.path.join(folders["cellar"], "note_field.png"))


def award_pictures(gui, folders):
    """The award, collection and shop screens and panels, their buttons, the cellar's coin and the puzzle location."""
    awards = os.path.join(gui, "awards")
    os.makedirs(awards, exist_ok=True)
    colours = {"award_chest": (200, 150, 60), "award_flowers": (200, 80, 120), "award_cellar": (90, 130, 200)}
    for name, (r, g, b) in colours.items():
        icon = Picture(64, 64)
        icon.ellipse(32, 32, 30, 30, (60, 60, 70, 255))
        icon.ellipse(32, 32, 24, 24, (r, g, b, 255))
        icon.polygon([(32, 14), (38, 28), (52, 28), (41, 37), (45, 51), (32, 42), (19, 51), (23, 37), (12, 28), (26, 28)],
                     (255, 240, 180, 255))
        icon.save(os.path.join(awards, name + ".png"))
    locked = Picture(64, 64)
    locked.ellipse(32, 32, 30, 30, (60, 60, 70, 255))
    locked.ellipse(32, 32, 24, 24, (110, 110, 120, 255))
    locked.save(os.path.join(awards, "locked.png"))
    # The plates of the announcements: an award's or a collection item's, and money's.
    for name, w, h in (("message", 300, 88), ("money", 150, 50)):
        plate = Picture(w, h)
        plate.rect(0, 0, w, h, (40, 30, 20, 235))
        plate.rect(3, 3, w - 3, h - 3, (120, 90, 40, 235))
        plate.rect(6, 6, w - 6, h - 6, (50, 40, 30, 235))
        plate.save(os.path.join(awards, name + ".png"))
    screen = Picture(420, 300)
    screen.rect(0, 0, 420, 300, (30, 25, 40, 240))
    screen.rect(4, 4, 416, 296, (70, 60, 90, 240))
    screen.rect(8, 8, 412, 292, (35, 30, 45, 240))
    screen.save(os.path.join(awards, "screen.png"))
    close = Picture(28, 28)
    close.ellipse(14, 14, 13, 13, (170, 40, 40, 255))
    close.rect(8, 12, 20, 16, (250, 250, 250, 255))
    save_button(close, awards, "close")
    tip = Picture(180, 44)
    tip.rect(0, 0, 180, 44, (250, 246, 220, 240))
    tip.save(os.path.join(awards, "tooltip.png"))
    # The awards screen's tooltip: two lines of how an award is earned and a line of its steps.
    tip = Picture(190, 62)
    tip.rect(0, 0, 190, 62, (250, 246, 220, 240))
    tip.save(os.path.join(awards, "award_tooltip.png"))
    coin = Picture(36, 36)
    coin.ellipse(18, 18, 17, 17, (150, 110, 20, 255))
    coin.ellipse(18, 18, 13, 13, (240, 200, 60, 255))
    coin.save(os.path.join(awards, "coin.png"))
    coin.save(os.path.join(folders["cellar"], "coin.png"))
    lantern = Picture(60, 80)
    lantern.rect(26, 0, 34, 10, (60, 60, 60, 255))
    lantern.rect(12, 10, 48, 72, (60, 60, 60, 255))
    lantern.rect(16, 14, 44, 68, (250, 210, 110, 255))
    lantern.rect(8, 72, 52, 80, (60, 60, 60, 255))
    lantern.save(os.path.join(awards, "lantern.png"))
    sold = Picture(60, 20)
    sold.rect(0, 0, 60, 20, (60, 150, 70, 230))
    sold.save(os.path.join(awards, "sold.png"))
    # The interface's three buttons: a star, a flower and a coin on a round plate.
    for name, (r, g, b) in (("awards_button", (240, 200, 80)), ("collections_button", (220, 90, 130)),
                            ("shop_button", (240, 190, 60))):
        button = Picture(44, 44)
        button.ellipse(22, 22, 21, 21, (40, 40, 50, 220))
        button.ellipse(22, 22, 12, 12, (r, g, b, 255))
        save_button(button, awards, name)
    # The puzzle: a board of four places, a picture cut into four tiles (the bottom right one
    # loose), and the box in the garden that opens it, shut and opened.
    puzzle = os.path.join(os.path.dirname(folders["garden"]), "puzzle")
    os.makedirs(puzzle, exist_ok=True)
    board = Picture(800, 600)
    board.vgradient((40, 50, 40), (20, 30, 25))
    board.rect(250, 150, 550, 450, (90, 70, 50, 255))
    board.rect(256, 156, 544, 444, (140, 110, 80, 255))
    board.rect(400, 300, 540, 440, (70, 52, 36, 255))  # the empty place of the loose tile
    board.save(os.path.join(puzzle, "board.png"))
    # A round emblem over the middle of the picture: each tile holds a quarter of it, so a tile
    # turned the wrong way shows at once.
    whole = Picture(280, 280)
    whole.rect(0, 0, 280, 280, (225, 200, 140, 255))
    whole.ellipse(140, 140, 118, 118, (150, 40, 40, 255))
    whole.ellipse(140, 140, 84, 84, (235, 190, 70, 255))
    whole.ellipse(140, 140, 40, 40, (60, 90, 150, 255))
    whole.polygon([(140, 30), (152, 128), (250, 140), (152, 152), (140, 250), (128, 152), (30, 140), (128, 128)],
                  (250, 240, 210, 255))
    whole.ellipse(210, 210, 14, 14, (60, 120, 70, 255))  # a leaf in the loose tile's corner
    for n, (x0, y0) in enumerate(((0, 0), (140, 0), (0, 140), (140, 140)), 1):
        tile = Picture(140, 140)
        for y in range(140):
            tile.px[y * 140:(y + 1) * 140] = [list(p) for p in whole.px[(y0 + y) * 280 + x0:(y0 + y) * 280 + x0 + 140]]
        for x0b, y0b, x1b, y1b in ((0, 0, 140, 2), (0, 138, 140, 140), (0, 0, 2, 140), (138, 0, 140, 140)):
            tile.rect(x0b, y0b, x1b, y1b, (90, 70, 50, 255))
        tile.save(os.path.join(puzzle, "tile_%d.png" % n))
    box = Picture(70, 50)
    box.rect(0, 0, 70, 50, (110, 80, 50, 255))
    box.rect(4, 4, 66, 46, (170, 130, 80, 255))
    box.rect(31, 0, 39, 50, (110, 80, 50, 255))
    box.save(os.path.join(folders["garden"], "puzzle_box.png"))
    opened = Picture(70, 50)
    opened.polygon([(6, 0), (64, 0), (70, 14), (0, 14)], (170, 130, 80, 255))  # the lid, raised
    opened.rect(0, 14, 70, 50, (110, 80, 50, 255))
    opened.rect(4, 18, 66, 46, (170, 130, 80, 255))
    opened.rect(6, 16, 64, 24, (50, 35, 25, 255))  # the inside
    opened.save(os.path.join(folders["garden"], "puzzle_box_open.png"))


# --- settings -------------------------------------------------------------------------------

CONFIG = """<!-- The demo's configuration: its name (which names the player's folder), the game
     configuration, the pause screen, an 800 x 600 picture, pillar-boxed on wide desktops, and the
     loading screen's scene. -->
<root>
  <project name="Tessaroo Demo" version="1.0"/>
  <application title="demo_title" language="english" game_config="game_config.xml" pause_screen="paused"/>
  <video width="800" height="600" widescreen_default="false"/>
  <loading scene="gui/loading.xml" dotted_progress="dots" gameplay_tips="tips" tips_per_second="4"
           percent_progress="percent"/>
</root>
"""

STRINGS = """<?xml version="1.0" encoding="UTF-8"?>
<strings>
  <string id="demo_title" english="Tessaroo demo"/>
  <string id="award_chest" english="Chest opener"/>
  <string id="award_chest_tooltip" english="Open the old chest in the hall."/>
  <string id="award_flowers" english="Gardener"/>
  <string id="award_flowers_tooltip" english="Find both flowers of the garden."/>
  <string id="award_cellar" english="Down below"/>
  <string id="award_cellar_tooltip" english="Go down into the cellar."/>
  <string id="demo_collections_title" english="The garden's flowers"/>
  <string id="demo_collections_note" english="Pick the red flower and the blue one in the garden: each one picked is kept here."/>
  <string id="sound_card_not_found" english="No sound device was found. The game plays without sound."/>
  <string id="game_already_running" english="The game is already running for the player folder&#10;%s&#10;Play on in the open game, or close it first."/>
  <string id="demo_sign" english="WELCOME TO&lt;br/&gt;&lt;font color=FFD060FF&gt;THE OLD MANOR&lt;/font&gt;"/>
  <string id="demo_caption" english="Light the lamp, find the key and open the chest."/>
  <string id="demo_caption_done" english="The chest is open. Light the cellar's lantern."/>
  <string id="demo_cabinet_dark" english="Too dark to see into the cabinet."/>
  <string id="demo_cabinet_lit" english="The lamplight falls on the cabinet."/>
  <string id="demo_visits" english="Visits to the hall: _$visits"/>
  <string id="demo_note" english="Sign the visitors' book:"/>
  <string id="demo_note_signed" english="Signed for this visit."/>
  <string id="demo_note_empty" english="Type a name first:"/>
  <string id="demo_lever_gauge" english="Lever: %d%%"/>
  <string id="demo_pager_lamp" english="The lamp works again."/>
  <string id="demo_pager_chest" english="You opened the old chest!"/>
  <string id="demo_chest_locked" english="Locked: use the key on it, from the strip at the top."/>
  <string id="demo_chest_coins" english="Old coins, rusted fast to the bottom of the chest."/>
  <string id="demo_pager_butler" english="from the butler"/>
  <string id="demo_pager_empty" english="No notes yet."/>
  <string id="demo_tip_lamp" english="Tip: lamps light up dark corners."/>
  <string id="demo_tip_drag" english="Tip: some things can be dragged along."/>
  <string id="demo_tip_back" english="Tip: arrows lead back where you came from."/>
  <string id="percent_load_format" english="Loading %d %%"/>
  <string id="prefs_save_failed" english="Your progress could not be saved in the player folder&#10;%s&#10;Check that the folder exists, can be written and has room. The game goes on."/>
  <string id="prefs_save_failed_folder" english="Your progress could not be saved: a folder stands where its file belongs&#10;%s&#10;Move or rename that folder. The game goes on."/>
  <string id="prefs_set_aside" english="The saved players could not be read. They were set aside as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_check_failed" english="The saved players failed the check of their file and were kept as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_other_version" english="The saved players were written by another version of the game and were kept as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_check_failed_previous" english="The saved players failed the check of their file and were kept as&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_not_kept" english="The saved players could not be used, and no copy of them could be kept in the player folder&#10;%s&#10;The game starts without them."/>
  <string id="prefs_set_aside_previous" english="The saved players could not be read. They were set aside as&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_set_aside_both" english="Neither the saved players nor their copy from before their last save could be used.&#10;They were set aside as&#10;%s&#10;and&#10;%s&#10;The game starts without them."/>
  <string id="prefs_set_aside_copy_not_kept" english="The saved players could not be read and were set aside as&#10;%s&#10;Their copy from before their last save could not be used,&#10;and no copy of them could be kept in the player folder&#10;%s&#10;The game starts without them."/>
  <string id="prefs_missing_previous" english="The file of the saved players is missing from the player folder&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_folder_previous" english="The saved players could not be read: a folder stands where their file belongs&#10;%s&#10;The game starts with the copy from before their last save.&#10;Move or rename that folder: until then your progress cannot be saved."/>
  <string id="prefs_folder" english="The saved players could not be read: a folder stands where their file belongs&#10;%s&#10;The game starts without them.&#10;Move or rename that folder: until then your progress cannot be saved."/>
  <string id="prefs_not_kept_previous" english="The saved players could not be used, and no copy of them could be kept in the player folder&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_other_version_previous" english="The saved players were written by another version of the game and were kept as&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_missing_copy_set_aside" english="The file of the saved players is missing from the player folder&#10;%s&#10;Their copy from before their last save could not be used and was set aside as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_empty_previous" english="The file of the saved players was found empty in the player folder&#10;%s&#10;The game starts with the copy from before their last save."/>
  <string id="prefs_empty_copy_set_aside" english="The file of the saved players was found empty in the player folder&#10;%s&#10;Their copy from before their last save could not be used and was set aside as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_folder_copy_set_aside" english="The saved players could not be read: a folder stands where their file belongs&#10;%s&#10;Their copy from before their last save could not be used and was set aside as&#10;%s&#10;The game starts without them.&#10;Move or rename that folder: until then your progress cannot be saved."/>
  <string id="prefs_folder_copy_not_kept" english="The saved players could not be read: a folder stands where their file belongs&#10;%s&#10;Their copy from before their last save could not be used,&#10;and no copy of it could be kept in the player folder&#10;%s&#10;The game starts without them.&#10;Move or rename that folder: until then your progress cannot be saved."/>
  <string id="prefs_kept_copy_not_kept" english="The saved players could not be used and were kept as&#10;%s&#10;Their copy from before their last save could not be used,&#10;and no copy of them could be kept in the player folder&#10;%s&#10;The game starts without them."/>
  <string id="prefs_not_kept_copy_set_aside" english="The saved players could not be used, and no copy of them could be kept in the player folder&#10;%s&#10;Their copy from before their last save could not be used either and was set aside as&#10;%s&#10;The game starts without them."/>
  <string id="prefs_missing_previous_no_players" english="The file of the saved players is missing from the player folder&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_empty_previous_no_players" english="The file of the saved players was found empty in the player folder&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_folder_previous_no_players" english="The saved players could not be read: a folder stands where their file belongs&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them.&#10;Move or rename that folder: until then your progress cannot be saved."/>
  <string id="prefs_set_aside_previous_no_players" english="The saved players could not be read. They were set aside as&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_check_failed_previous_no_players" english="The saved players failed the check of their file and were kept as&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_other_version_previous_no_players" english="The saved players were written by another version of the game and were kept as&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_not_kept_previous_no_players" english="The saved players could not be used, and no copy of them could be kept in the player folder&#10;%s&#10;Their copy from before their last save holds no players.&#10;The game starts without them."/>
  <string id="prefs_kept_earlier" english="A start of the game that did not finish set saved players aside as&#10;%s&#10;They stay there; the game does not read them."/>
  <string id="prefs_kept_earlier_too" english="A start of the game that did not finish also set saved players aside as&#10;%s"/>
  <string id="demo_goal_lamp" english="Light the lamp"/>
  <string id="demo_goal_lamp_full" english="Light the lamp in the hall"/>
  <string id="demo_goal_lamp_done" english="The lamp is lit"/>
  <string id="demo_goal_key" english="Find the key"/>
  <string id="demo_goal_key_full" english="Find the key in the hall"/>
  <string id="demo_goal_key_done" english="The key is found"/>
  <string id="demo_goal_chest" english="Open the chest"/>
  <string id="demo_goal_chest_full" english="Open the chest with the key"/>
  <string id="demo_goal_chest_done" english="The chest is open"/>
  <string id="demo_goal_lantern" english="Light the lantern"/>
  <string id="demo_goal_lantern_full" english="Light the lantern in the cellar"/>
  <string id="demo_goal_lantern_done" english="The lantern is lit"/>
  <string id="demo_hall_note" english="The lamp's dimmer is the slider below it, to the left. Close this note with the red button."/>
  <string id="demo_menu_play" english="Play"/>
  <string id="demo_menu_profiles" english="Players"/>
  <string id="demo_menu_options" english="Options"/>
  <string id="demo_menu_quit" english="Quit"/>
  <string id="demo_menu_new_player" english="Who is playing? Type a name:"/>
  <string id="demo_menu_name_rule" english="Letters and digits only."/>
  <string id="demo_menu_name_needed" english="Please type a name."/>
  <string id="demo_menu_name_taken" english="That name is taken."/>
  <string id="demo_menu_ok" english="Ok"/>
  <string id="demo_menu_cancel" english="Cancel"/>
  <string id="demo_menu_close" english="Close"/>
  <string id="demo_menu_select" english="Select"/>
  <string id="demo_menu_delete" english="Delete"/>
  <string id="demo_menu_delete_ask" english="Delete the marked player and the whole game?"/>
  <string id="demo_menu_yes" english="Yes"/>
  <string id="demo_menu_no" english="No"/>
  <string id="demo_menu_new" english="New"/>
  <string id="demo_menu_window" english="Window"/>
  <string id="demo_menu_fullscreen" english="Fullscreen"/>
  <string id="demo_menu_sound" english="Sound"/>
  <string id="demo_menu_music" english="Music"/>
  <string id="demo_menu_brightness" english="Brightness"/>
  <string id="demo_menu_extras" english="Extras"/>
  <string id="demo_menu_credits" english="Credits"/>
  <string id="demo_menu_back" english="Back"/>
  <string id="demo_menu_resume" english="Resume"/>
  <string id="demo_menu_main" english="Main menu"/>
  <string id="demo_button_awards" english="Awards"/>
  <string id="demo_button_collections" english="Collections"/>
  <string id="demo_button_shop" english="Shop"/>
  <string id="demo_button_hint" english="Hint"/>
  <string id="demo_button_map" english="Map"/>
  <string id="demo_button_guide" english="Guide"/>
  <string id="demo_button_diary" english="Diary"/>
  <string id="demo_button_menu" english="Menu"/>
  <string id="demo_button_skip" english="Skip"/>
  <string id="demo_map_go_hall" english="Go to the hall"/>
  <string id="demo_map_go_garden" english="Go to the garden"/>
  <string id="demo_map_go_cellar" english="Go to the cellar"/>
  <string id="demo_map_here" english="You are here"/>
  <string id="wing" english="the east wing"/>
  <string id="pairs_room" english="the parlour"/>
  <string id="ho_screen" english="the rooms to play again"/>
  <string id="mg_screen" english="the puzzles to play again"/>
  <string id="demo_card_pairs_locked" english="The parlour: solve it behind the east wing's first door, and its card opens here."/>
  <string id="demo_card_pairs_open" english="The parlour: click its card to play it again."/>
  <string id="demo_card_arms_locked" english="The coat-of-arms wall: solve it behind the red shield in the hall, and its card opens here."/>
  <string id="demo_card_arms_open" english="The coat-of-arms wall: click its card to play it again."/>
  <string id="workshop" english="the workshop"/>
  <string id="pairs_room_pick_3" english="Find 3 pairs: click two alike"/>
  <string id="pairs_room_pick_2" english="Find 2 pairs: click two alike"/>
  <string id="pairs_room_pick_1" english="Find the last pair: click both"/>
  <string id="demo_pairs_miss" english="Those two are not a pair."/>
  <string id="demo_pairs_final" english="Last, click the one without a pair:"/>
  <string id="inv_glass" english="Lens"/>
  <string id="inv_tube" english="Brass tube"/>
  <string id="inv_spyglass" english="Spyglass"/>
  <string id="ability_lens" english="Magnifier"/>
  <string id="demo_maker_title" english="A spyglass: lens and tube"/>
  <string id="demo_maker_make" english="Make"/>
  <string id="demo_star_seen" english="Through the spyglass, a star shines in the window!"/>
  <string id="demo_inscription" english="It reads: made here, by the clockmaker."/>
  <string id="demo_tab_journal" english="Journal"/>
  <string id="demo_tab_bestiary" english="Bestiary"/>
  <string id="demo_diary_empty" english="Nothing is written here yet. The notes you find on your way are kept in this journal."/>
  <string id="demo_diary_page_note" english="Found on the grass of the garden: a red flower and a blue one grow there. Pick both for the collection and the gardener sends an award."/>
  <string id="demo_diary_page_door" english="The brown door at the bottom right of the hall opens on the study. Find what its list names; the casket keeps a medal."/>
  <string id="demo_diary_narrative_note" english="The note is the butler's, who lit the hearth every night. His clip of the fire is below."/>
  <string id="demo_beast_moth" english="Moth: it circles the lamp of the east wing."/>
  <string id="demo_beast_bat" english="Bat: it sleeps in the workshop's rafters."/>
  <string id="demo_beast_unknown" english="Not found yet."/>
  <string id="demo_extras_wallpaper" english="Wallpaper"/>
  <string id="demo_extras_calendar" english="With calendar"/>
  <string id="demo_extras_music" english="Keep track"/>
  <string id="demo_extras_track_1" english="Manor theme"/>
  <string id="demo_extras_track_2" english="Garden chime"/>
  <string id="demo_extras_note" english="(mp3)"/>
  <string id="DOCUMENTS" english="Documents"/>
  <string id="WALLPAPER_SET" english="The wallpaper is on your desktop. A copy is in %s."/>
  <string id="WALLPAPER_FAILED" english="The desktop did not take the wallpaper. The picture is at %s; set it from your desktop's settings."/>
  <string id="MUSIC_SAVE" english="The track was copied to %s."/>
  <string id="demo_credits_engine" english="Engine"/>
  <string id="demo_credits_art" english="Pictures"/>
  <string id="demo_credits_players" english="Thanks for playing"/>
  <string id="demo_credits_name_1" english="The Tessaroo team"/>
  <string id="demo_credits_name_2" english="Its many helpers"/>
  <string id="demo_credits_name_3" english="The asset script"/>
  <string id="demo_credits_you" english="You"/>
  <string id="january" english="January"/>
  <string id="february" english="February"/>
  <string id="march" english="March"/>
  <string id="april" english="April"/>
  <string id="may" english="May"/>
  <string id="june" english="June"/>
  <string id="july" english="July"/>
  <string id="august" english="August"/>
  <string id="september" english="September"/>
  <string id="october" english="October"/>
  <string id="november" english="November"/>
  <string id="december" english="December"/>
  <string id="monday" english="Monday"/>
  <string id="tuesday" english="Tuesday"/>
  <string id="wednesday" english="Wednesday"/>
  <string id="thursday" english="Thursday"/>
  <string id="friday" english="Friday"/>
  <string id="saturday" english="Saturday"/>
  <string id="sunday" english="Sunday"/>
  <string id="demo_calendar_first_day" english="1"/>
  <string id="games" english="the games room"/>
  <string id="demo_games_caption" english="The games room: click a door to play the board behind it."/>
  <string id="demo_stones_caption" english="Click a stone, then a lit place its arrow leads to. Each stone wants the place of its colour."/>
  <string id="demo_dstones_caption" english="Click a stone, then the lit place its arrow leads to. Each coloured place wants its stone once; a stone that has served crumbles away."/>
  <string id="demo_rings_caption" english="Click an arrow to turn its ring one place. Turn the rings until every ball lies on its colour."/>
  <string id="demo_ring_vault_caption" english="The vault's lock: the same two rings, the balls in another order. Click an arrow to turn its ring; once every ball lies on its colour, the vault opens."/>
  <string id="demo_pawns_caption" english="Click a pawn to lift it, another to put it there and lift that one, then the empty chip. Make the hands, the lines between the pawns, run round the square."/>
  <string id="demo_planar_caption" english="Click a pawn to lift it, another to put it there and lift that one, then the empty chip. Swap until no two hands, the lines between the pawns, cross."/>
  <string id="demo_staged_caption_1" english="Click a tile to take it and a frame to hang it there. The sun goes by the gold mark, the moon by the white one."/>
  <string id="demo_staged_caption_2" english="Now hang the gilded sun and moon in the frames below."/>
  <string id="demo_lock_caption" english="Drag the blocks along their length until the red block slides out through the gold gap on the right."/>
  <string id="demo_painting_caption" english="Click the brush on the shelf to take it, then rub the dust off the picture with it. The bar below fills as it comes clean; a right-click puts the brush down."/>
  <string id="demo_painting_won" english="The painting is clean! The brush is put away."/>
  <string id="demo_jigsaw_caption" english="Click a part to take it, click the round button to turn it, then click its cell to put it in. Each part upright in its own cell makes the picture whole."/>
  <string id="demo_games_solved" english="Solved"/>
  <string id="demo_stones_won" english="Every stone lies on its place!"/>
  <string id="demo_dstones_won" english="Every place has been served!"/>
  <string id="demo_rings_won" english="Every ball lies on its colour!"/>
  <string id="demo_ring_vault_won" english="The vault's lock springs open!"/>
  <string id="demo_pawns_won" english="The hands run round the square!"/>
  <string id="demo_planar_won" english="No two hands cross any more!"/>
  <string id="demo_staged_won" english="The gilded sun and moon hang below!"/>
  <string id="demo_jigsaw_won" english="The picture is whole again!"/>
  <string id="book" english="Book"/>
  <string id="candle" english="Candle"/>
  <string id="keys_02" english="Two keys"/>
  <string id="keys_01" english="One key"/>
  <string id="keys_00" english="Two keys"/>
  <string id="hammer" english="Hammer"/>
  <string id="demo_study_hammer" english="The hammer is in hand: click the loose nail to drive it in."/>
  <string id="demo_shed_caption" english="Click the things whose shapes stand in the row below."/>
  <string id="demo_shed_hammer" english="The hammer is in hand: click the crate to knock its lid off."/>
  <string id="demo_study_casket_shut" english="The casket is locked: it opens once the list is done."/>
  <string id="demo_study_nail" english="A loose nail: the hammer would drive it in."/>
  <string id="demo_shed_crate_shut" english="The crate's lid is nailed down: the hammer knocks it off."/>
  <string id="demo_study_casket" english="Everything on the list is found. Only the casket is left: open it."/>
  <string id="demo_study_caption" english="Click each thing that the list below names."/>
  <string id="demo_study_done" english="The study is done: its medal hangs in the hall now."/>
  <string id="demo_shed_done" english="Every shape of the row is found, the lantern last: the shed is done."/>
  <string id="unique_medal" english="Medal"/>
  <string id="hall" english="the hall"/>
  <string id="garden" english="the garden"/>
  <string id="study" english="the study"/>
  <string id="cellar" english="the cellar"/>
  <string id="m3_cellar" english="the gem board"/>
  <string id="demo_to_gem_board" english="To the gem board"/>
  <string id="demo_to_hall" english="To the hall"/>
  <string id="demo_to_garden" english="To the garden"/>
  <string id="demo_to_wing" english="To the east wing"/>
  <string id="demo_to_replay_rooms" english="To the rooms to play again"/>
  <string id="demo_to_replay_puzzles" english="To the puzzles to play again"/>
  <string id="demo_to_games_room" english="To the games room"/>
  <string id="demo_to_cellar" english="To the cellar"/>
  <string id="demo_m3_won" english="The board is won!"/>
  <string id="demo_m3_goal" english="Click a gem, then one beside it: the two swap. Line up three or more alike. Collect three rubies and three ambers: the row above counts them."/>
  <string id="arms" english="the coat-of-arms wall"/>
  <string id="demo_arms_caption" english="Hang each shield over the stone of its colour. Drag a shield onto another frame: the one hanging there comes onto the cursor; click a frame to hang it."/>
  <string id="demo_arms_won" english="The crest is whole again!"/>
  <string id="demo_lock_won" english="The box's lock springs open!"/>
  <string id="LOCATION_TOOLTIP" english="To %s"/>
  <string id="inv_key" english="Old key"/>
  <string id="inv_coin" english="Coins"/>
  <string id="demo_wrong_item" english="That is of no use here."/>
  <string id="demo_intro_1" english="Welcome home, at last. The old manor has waited for you."/>
  <string id="demo_intro_2" english="The key to the chest lies somewhere in this hall."/>
  <string id="demo_intro_advance" english="Click or press Space for the next line; Escape skips the whole scene."/>
  <string id="demo_cutscene_next" english="Next"/>
  <string id="demo_cutscene_skip" english="Skip all"/>
  <string id="demo_old_man_1" english="Who goes there? Mind the steps."/>
  <string id="demo_old_man_2" english="The lantern wants a light, and so do I."/>
  <string id="demo_old_man_lit" english="A light at last! Thank you kindly."/>
  <string id="demo_found_letter" english="You found a letter."/>
  <string id="inv_letter" english="Letter"/>
  <string id="demo_teleport" english="Something waits in"/>
  <string id="demo_teleport_go" english="Go there"/>
  <string id="demo_teleport_stay" english="Stay"/>
  <string id="demo_hint_nothing" english="No hint here just now"/>
  <string id="demo_lever_tip" english="Pull it along the track to the end"/>
  <string id="demo_lever_done" english="The hatch in the floor springs open!"/>
  <string id="demo_lever_spent" english="The hatch is open already."/>
  <string id="demo_calendar_tip" english="A day is ringed in red on it: the 5th of March."/>
  <string id="demo_calendar_steps" english="Turns of the calendar"/>
  <string id="demo_cellar_chest_locked" english="The chest is locked: the calendar opens it."/>
  <string id="demo_cellar_gold" english="Fool's gold: it crumbles at a touch."/>
  <string id="demo_hatch_open" english="Steps lead down, but rubble blocks them: no way on."/>
  <string id="demo_lantern_not_yet" english="Open the hall's chest first."/>
  <string id="demo_lantern" english="The lantern is lit. The demo is finished!"/>
  <string id="demo_shop_lantern" english="Lantern"/>
  <string id="demo_shop_lantern_price" english="5 coins"/>
  <string id="demo_shop_buy_for" english="Buy it for"/>
  <string id="demo_shop_coins" english="coins"/>
  <string id="demo_shop_too_few" english="You have too few coins: the lantern costs 5."/>
  <string id="demo_shop_bought" english="Bought: the lantern is in your inventory, the strip at the top."/>
  <string id="demo_shop_awards" english="Your awards: each lights up once it is won."/>
  <string id="demo_shop_award_chest" english="Chest opener: open the old chest in the hall."/>
  <string id="demo_shop_award_flowers" english="Gardener: find both flowers of the garden."/>
  <string id="demo_shop_award_cellar" english="Down below: go down into the cellar."/>
  <string id="inv_lantern" english="Lantern"/>
  <string id="demo_lantern_more" english="Thank you for playing. The manor stays open: look around for what is left."/>
  <string id="demo_puzzle_caption" english="Drag the loose tile into the empty place, then click it to turn it until the picture is whole."/>
  <string id="demo_puzzle_done" english="The picture is whole: the box's lid clicks open."/>
  <string id="demo_fountain_wants" english="It wants a coin: take one from the strip at the top."/>
  <string id="demo_gate_barred" english="Bars hold the gate shut: the wheel beside it lifts them."/>
  <string id="demo_gate_open" english="The bars lift: the way down to the cellar is open!"/>
  <string id="demo_gate_wheel" english="Drag the wheel round in a circle to turn it."/>
  <string id="demo_fountain_paid" english="Splash! The coin sinks to the bottom."/>
  <string id="demo_tut_lamp" english="The hall is dark."/>
  <string id="demo_tut_lamp_do" english="Click the lamp"/>
  <string id="demo_tut_chest" english="The key opens the chest."/>
  <string id="demo_tut_chest_do" english="Take the key or look at the chest"/>
  <string id="multiclick_start" english="Too many clicks! Wait a moment."/>
</strings>
"""

# A game may name a page to open once when it ends; the demo names none, so quitting opens nothing.
PUBLISHER = """<!-- A "url" here would be opened once when the game ends; the demo opens no page. -->
<settings/>
"""

PAUSE_SCREEN = """<!-- Shown while the window is in the background (windowed only). -->
<root>
  <paused name="pause_screen">
    <graphics name="dim" source="gui/pause_dim.png"/>
    <object name="panel">
      <transform><position x="230" y="235"/></transform>
      <graphics name="picture" source="gui/pause_panel.png"/>
    </object>
  </paused>
</root>
"""


def write_text(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def make_settings(demo):
    assets = os.path.join(demo, "assets")
    gui = os.path.join(assets, "gui")
    os.makedirs(gui, exist_ok=True)
    write_text(os.path.join(assets, "config.xml"), CONFIG)
    write_text(os.path.join(assets, "strings.xml"), STRINGS)
    write_text(os.path.join(demo, "publisher_settings.xml"), PUBLISHER)
    write_text(os.path.join(gui, "pause_screen.xml"), PAUSE_SCREEN)
    pause_pictures(gui)


# --- sounds ---------------------------------------------------------------------------------

RATE = 11025


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(max(0, min(255, int(128 + s * 110))) for s in samples))


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.6, attack=0.01, release=0.2):
    n = int(seconds * RATE)
    return [volume * envelope(i, n, attack, release) * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


def make_sounds(demo):
    # Sound files live below the game's "assets/" folder, where the sound loader looks.
    sfx = os.path.join(demo, "assets", "sfx")
    os.makedirs(sfx, exist_ok=True)
    rng = random.Random(1)
    write_wav(os.path.join(sfx, "click.wav"), tone(880, 0.08, 0.5, 0.002, 0.05))
    write_wav(os.path.join(sfx, "pickup.wav"), tone(660, 0.08, 0.5, 0.002, 0.04) + tone(990, 0.12, 0.5, 0.002, 0.08))
    n = int(0.5 * RATE)
    noise, last = [], 0.0
    for i in range(n):  # a low rumble: filtered noise
        last = last * 0.95 + (rng.random() * 2 - 1) * 0.05
        noise.append(last * 6 * envelope(i, n, 0.05, 0.3))
    write_wav(os.path.join(sfx, "door.wav"), noise)
    chest = []
    for f in (523, 659, 784, 1047):
        chest += tone(f, 0.15, 0.45, 0.005, 0.1)
    write_wav(os.path.join(sfx, "chest.wav"), chest)
    chirp = []
    for k in range(3):
        m = int(0.07 * RATE)
        chirp += [0.4 * envelope(i, m, 0.005, 0.03) * math.sin(2 * math.pi * (2400 + 1200 * i / m) * i / RATE)
                  for i in range(m)]
        chirp += [0.0] * int(0.05 * RATE)
    write_wav(os.path.join(sfx, "birds.wav"), chirp)
    rustle, last = [], 0.0
    n = int(0.35 * RATE)
    for i in range(n):  # a soft hiss: noise, lightly filtered, in two swells
        last = last * 0.6 + (rng.random() * 2 - 1) * 0.4
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * 6 * i / RATE)
        rustle.append(last * 0.8 * swell * envelope(i, n, 0.03, 0.15))
    write_wav(os.path.join(sfx, "rustle.wav"), rustle)
    write_wav(os.path.join(sfx, "drip.wav"), tone(1400, 0.05, 0.4, 0.001, 0.04) + tone(700, 0.1, 0.2, 0.001, 0.08))

    music = os.path.join(demo, "assets", "music")
    os.makedirs(music, exist_ok=True)
    melody = [392, 440, 494, 587, 494, 440, 392, 330, 349, 392, 440, 392, 349, 330, 294, 330]
    theme = []
    for i, f in enumerate(melody):
        note = tone(f, 0.35, 0.25, 0.02, 0.15)
        bass = tone(f / 2 if i % 4 == 0 else f / 2 * 1.5, 0.35, 0.12, 0.02, 0.2)
        theme += [a + b for a, b in zip(note, bass)]
    write_wav(os.path.join(music, "theme.wav"), theme)


def media_object_pictures(folders):
    """The hall's fireplace (its fire is a clip made by tools/makeclip), the garden's fountain (its
    spray is a particle effect) and the garden bird's body and wing, which an animation set moves."""
    fireplace = Picture(180, 130)
    fireplace.rect(0, 0, 180, 130, (120, 112, 104, 255))
    for y in range(0, 130, 20):
        for x in range(-20 if y % 40 else 0, 180, 40):
            fireplace.rect(x + 1, y + 1, x + 39, y + 19, (138, 128, 118, 255))
    fireplace.rect(0, 0, 180, 12, (90, 70, 50, 255))  # the mantel
    fireplace.rect(32, 30, 148, 130, (18, 12, 10, 255))  # the hearth the fire plays in
    fireplace.save(os.path.join(folders["hall"], "fireplace.png"))

    fountain = Picture(120, 110)
    fountain.ellipse(60, 92, 58, 16, (150, 150, 160, 255))
    fountain.ellipse(60, 88, 50, 11, (90, 140, 190, 255))  # the water in the basin
    fountain.rect(54, 20, 66, 86, (160, 160, 170, 255))
    fountain.ellipse(60, 20, 16, 6, (170, 170, 180, 255))
    fountain.save(os.path.join(folders["garden"], "fountain.png"))
    # A coin's splash on the basin's water, left of the spout: rings and a few drops.
    splash = Picture(56, 28)
    for rx, ry, a in ((24, 7, 170), (16, 5, 210)):
        splash.ellipse(28, 20, rx, ry, (235, 245, 255, a))
        splash.erase_ellipse(28, 20, rx - 3, ry - 2)
    splash.ellipse(28, 20, 7, 2, (240, 250, 255, 240))
    for x, y in ((16, 8), (28, 3), (40, 7)):
        splash.ellipse(x, y, 2, 3, (235, 245, 255, 230))
    splash.save(os.path.join(folders["garden"], "fountain_splash.png"))

    body = Picture(64, 40)
    body.ellipse(30, 22, 26, 14, (110, 80, 50, 255))
    body.ellipse(54, 14, 9, 9, (120, 88, 56, 255))  # the head
    body.polygon([(61, 12), (64, 15), (60, 17)], (230, 170, 40, 255))  # the beak
    body.ellipse(56, 12, 1.5, 1.5, (10, 10, 10, 255))
    body.polygon([(6, 18), (0, 10), (0, 28)], (90, 64, 40, 255))  # the tail
    body.save(os.path.join(folders["garden"], "bird_body.png"))

    wing = Picture(40, 20)
    wing.polygon([(0, 4), (38, 0), (30, 12), (4, 18)], (80, 56, 34, 255))
    wing.polygon([(4, 6), (30, 3), (26, 9)], (140, 110, 70, 255))
    wing.save(os.path.join(folders["garden"], "bird_wing.png"))


# --- start-up: splash screens, the loading screen and the title location --------------------

BRANDING = """<!-- Played at start-up: the studio's card (a click, Space or Escape skips it) with a chime, then
     the demo's card. -->
<root>
  <splash image="branding/studio.png" sound="pickup" skip="1" fadeintime="0.3" showtime="1.0"
          fadeouttime="0.3" volume="0.8">
    <fadeincolor r="20" g="24" b="40" a="255"/>
    <fadeoutcolor r="0" g="0" b="0" a="255"/>
  </splash>
  <splash image="branding/demo.png" fadeintime="0.2" showtime="0.4" fadeouttime="0.2">
    <fadeincolor r="40" g="30" b="20" a="255"/>
    <fadeoutcolor r="0" g="0" b="0" a="255"/>
  </splash>
</root>
"""

LOADING = """<!-- The loading screen: dots that fill with the progress, three tips in turn and the percentage.
     The screen is told when loading is complete, and then lets the game go on. -->
<root>
  <object name="loading">
    <graphics name="background" source="gui/loading_bg.png"/>
    <event type="OnMessage">
      <if condition="$loading_complete">
        <action type="CallFunction" function="FinishLoading"/>
      </if>
    </event>
    <object name="dots">
      <transform><position x="352" y="330"/></transform>
      <graphics name="dot0" source="gui/loading_dot.png" pos_x="0" pos_y="0"/>
      <graphics name="dot1" source="gui/loading_dot.png" pos_x="26" pos_y="0"/>
      <graphics name="dot2" source="gui/loading_dot.png" pos_x="52" pos_y="0"/>
      <graphics name="dot3" source="gui/loading_dot.png" pos_x="78" pos_y="0"/>
    </object>
    <!-- Wide enough that each tip stands on one line. -->
    <object name="tips">
      <transform><position x="100" y="470"/></transform>
      <object name="tip_lamp">
        <graphics name="text" type="text" text="demo_tip_lamp" size="18" width="600" height="30" halign="center"/>
      </object>
      <object name="tip_drag">
        <graphics name="text" type="text" text="demo_tip_drag" size="18" width="600" height="30" halign="center"/>
      </object>
      <object name="tip_back">
        <graphics name="text" type="text" text="demo_tip_back" size="18" width="600" height="30" halign="center"/>
      </object>
    </object>
    <object name="percent">
      <transform><position x="300" y="380"/></transform>
      <graphics name="text" type="text" text="" size="20" width="200" height="30" halign="center">
        <color r="240" g="210" b="120"/>
      </graphics>
    </object>
  </object>
</root>
"""

def panel_cover(name, width, height, indent):
    """The first child of a dialog: it takes the clicks on the bare panel, which would otherwise
    press every control of the dialog (a press on an object goes on to its children)."""
    pad = " " * indent
    return f'{pad}<object name="{name}_cover"><area x="0" y="0" w="{width}" h="{height}" relative="true"/></object>\n'


def menu_label(text, size, indent):
    pad = " " * indent
    return (f'{pad}<graphics name="label" type="text" text="{text}" size="{size}" width="160" height="40" halign="center" valign="center">\n'
            f'{pad}  <color r="250" g="235" b="200"/>\n'
            f'{pad}</graphics>\n')


def menu_button(name, x, y, text, events, size=18, indent=4):
    """A button of the menu: its state pictures, its label and its events (already indented XML)."""
    pad = " " * indent
    return (f'{pad}<object type="button" name="{name}" cursor="hand">\n'
            f'{pad}  <transform><position x="{x}" y="{y}"/></transform>\n'
            + menu_button_graphics("", indent + 2)
            + menu_label(text, size, indent + 2) + events +
            f'{pad}</object>\n')


def menu_click(actions, indent):
    """An OnMouseClick event with these actions (one line each)."""
    pad = " " * indent
    return f'{pad}<event type="OnMouseClick">\n' + "".join(f"{pad}  {a}\n" for a in actions) + f"{pad}</event>\n"


def show(name, visible=True):
    value = "" if visible else ' value="false"'
    return f'<action type="ShowObject" object="{name}"{value} fade_time="0"/>'


def call(function):
    return f'<action type="CallFunction" function="{function}"/>'


def menu_slot(name, y):
    return (f'        <object name="{name}" cursor="hand">\n'
            f'          <transform><position x="20" y="{y}"/></transform>\n'
            '          <graphics name="back" source="slot.png"/>\n'
            '          <graphics name="selection" source="slot_selected.png" visible="false"/>\n'
            '          <graphics name="player_name" type="text" text="" size="16" width="200" height="28" valign="center">\n'
            '            <color r="250" g="235" b="200"/>\n'
            '          </graphics>\n'
            f'          <event type="OnMouseClick">{call("ClickOnProfileSlot")}</event>\n'
            '        </object>\n')


def menu_slider(name, y, text, function):
    """A volume slider of the options dialog with its caption on the left."""
    return (f'      <graphics name="{name}_label" type="text" text="{text}" size="16" width="140" height="24">\n'
            f'        <transform><position x="20" y="{y - 6}"/></transform>\n'
            '        <color r="250" g="235" b="200"/>\n'
            '      </graphics>\n'
            f'      <object type="slider" name="{name}" cursor="hand" min_position="0" max_position="200">\n'
            f'        <transform><position x="170" y="{y}"/></transform>\n'
            '        <graphics name="track" source="slider_track.png"/>\n'
            '        <graphics name="fill" source="slider_fill.png"/>\n'
            '        <graphics name="fill_hover" source="slider_fill.png"/>\n'
            '        <graphics name="knob" source="slider_knob.png"><transform><position x="0" y="-7"/></transform></graphics>\n'
            f'        <event type="OnSliderMoves">{call(function)}</event>\n'
            '      </object>\n')


def extras_dialog_xml():
    """The extras page: concept art, wallpapers (set plain or with a calendar page), a music
    track to copy, the two confirmations, and the notice of a wallpaper the desktop refused."""
    set_shown = ['<if condition="$wallpaper_set">', "  " + show("wallpaper_set_dlg"), "</if>",
                 '<if condition="$wallpaper_failed">', "  " + show("wallpaper_failed_dlg"), "</if>"]
    arrow = ('      <object name="%s" cursor="hand">\n'
             '        <transform><position x="%d" y="%d"/></transform>\n'
             '        <graphics name="picture" source="%s"/>\n'
             '        <event type="OnMouseClick">%s</event>\n'
             '      </object>\n')
    track = ('        <object name="%s"%s>\n'
             '          <transform><position x="0" y="%d"/></transform>\n'
             '          <graphics name="text" type="text" text="%s" size="18" width="140" height="30" halign="center">\n'
             '            <color r="250" g="235" b="200"/>\n'
             '          </graphics>\n'
             '        </object>\n')
    confirmation = ('    <object name="%s" visible="false" modal="true">\n'
                    '      <transform><position x="200" y="200"/></transform>\n'
                    '      <graphics name="panel" source="panel.png"/>\n'
                    '      <object name="%s_cover"><area x="0" y="0" w="400" h="300" relative="true"/></object>\n'
                    '      <graphics name="text" type="text" text="" size="18" width="360" height="120" halign="center" valign="center">\n'
                    '        <transform><position x="20" y="40"/></transform>\n'
                    '        <color r="250" g="235" b="200"/>\n'
                    '      </graphics>\n'
                    + "%s" +
                    '    </object>\n')
    return (
        """
    <!-- Extras: concept art, wallpapers for the desktop and a music track to keep. -->
    <object name="extras_dlg" visible="false" modal="true">
      <transform><position x="80" y="90"/></transform>
      <graphics name="panel" source="extras_panel.png"/>
"""
        + panel_cover("extras_dlg", 640, 420, 6)
        + """      <object name="concept_arts">
        <transform><position x="20" y="40"/></transform>
        <graphics name="art1" source="concept1.png"/>
        <graphics name="art2" source="concept2.png" visible="false"/>
        <graphics name="art3" source="concept3.png" visible="false"/>
      </object>
"""
        + arrow % ("art_prev", 20, 170, "arrow_left.png", call("PrevConceptArt"))
        + arrow % ("art_next", 144, 170, "arrow_right.png", call("NextConceptArt"))
        + """      <object name="wallpapers">
        <transform><position x="240" y="40"/></transform>
        <graphics name="wp1" source="wp1_thumb.png"/>
        <graphics name="wp2" source="wp2_thumb.png" visible="false"/>
      </object>
"""
        + arrow % ("wp_prev", 240, 140, "arrow_left.png", call("PrevWallpaper"))
        + arrow % ("wp_next", 364, 140, "arrow_right.png", call("NextWallpaper"))
        + menu_button("wallpaper_btn", 240, 190, "demo_extras_wallpaper",
                      menu_click([call("SetWallpaper")] + set_shown, 8), 16, 6)
        + menu_button("calendar_btn", 240, 240, "demo_extras_calendar",
                      menu_click(['<action type="SetFlag" flag="$wp_calendar"/>', call("SetWallpaper"),
                                  '<action type="SetFlag" flag="$wp_calendar" value="false"/>'] + set_shown, 8), 16, 6)
        + """      <!-- Two children a track: the first visible one chooses it. -->
      <object name="music">
        <transform><position x="460" y="60"/></transform>
"""
        + track % ("track1", "", 0, "demo_extras_track_1") + track % ("track1_note", "", 30, "demo_extras_note")
        + track % ("track2", ' visible="false"', 0, "demo_extras_track_2")
        + track % ("track2_note", ' visible="false"', 30, "demo_extras_note")
        + """      </object>
"""
        + arrow % ("track_prev", 460, 130, "arrow_left.png",
                   "".join([show(n, v) for n, v in (("track2", False), ("track2_note", False), ("track1", True), ("track1_note", True))]))
        + arrow % ("track_next", 564, 130, "arrow_right.png",
                   "".join([show(n, v) for n, v in (("track1", False), ("track1_note", False), ("track2", True), ("track2_note", True))]))
        + menu_button("music_btn", 450, 190, "demo_extras_music",
                      menu_click([call("SaveMusic"), '<if condition="$music_save">', "  " + show("music_save_dlg"), "</if>"], 8), 16, 6)
        + menu_button("extras_close_btn", 240, 360, "demo_menu_ok", menu_click([show("extras_dlg", False)], 8), 16, 6)
        + """    </object>
"""
        + confirmation % ("wallpaper_set_dlg", "wallpaper_set_dlg", menu_button("wallpaper_ok_btn", 120, 220, "demo_menu_ok",
                                                           menu_click([show("wallpaper_set_dlg", False)], 8), 16, 6))
        + confirmation % ("music_save_dlg", "music_save_dlg", menu_button("music_ok_btn", 120, 220, "demo_menu_ok",
                                                        menu_click([show("music_save_dlg", False)], 8), 16, 6))
        + confirmation % ("wallpaper_failed_dlg", "wallpaper_failed_dlg",
                          menu_button("wallpaper_failed_ok_btn", 120, 220, "demo_menu_ok",
                                      menu_click([show("wallpaper_failed_dlg", False)], 8), 16, 6)))


# The name dialog's Ok: in the middle of the panel alone, or left of Cancel beside it.
OK_ALONE = '<action type="SetTransform" object="ok_btn" prop_type="position" x="120" y="220"/>'
OK_BESIDE_CANCEL = '<action type="SetTransform" object="ok_btn" prop_type="position" x="20" y="220"/>'


def name_dialog_scripts():
    """What Ok or Return does in the new-player dialog (create the profile; once made the
    dialog goes), how the dialog tells a refused name, and how Cancel or Escape leave it for
    the players' list (only where the dialog was opened from there)."""
    # Ok goes back to the middle with Cancel gone, where a first run shows it alone.
    closed = [show(name, False) for name in ("player_name", "cancel_btn", "name_needed", "name_taken", "new_player_dlg")] + [
        OK_ALONE]
    created = ['<if condition="$player_exist and not $invalid_player_name">'] + ["  " + a for a in closed] + ["</if>"]
    told = ['<if condition="$invalid_player_name and not $dublicate_player_name">',
            "  " + show("name_needed"),
            "  <else>" + show("name_needed", False) + "</else>",
            "</if>",
            '<if condition="$dublicate_player_name">',
            "  " + show("name_taken"),
            "  <else>" + show("name_taken", False) + "</else>",
            "</if>"]
    cancelled = closed + [show("profiles_dlg"), call("OpenProfilesDialog")]
    return created, told, cancelled


def delete_question_xml():
    """Delete in the players' list asks first. The question covers the whole list, so that no
    other player can be marked while it is open; No stands where Delete was, so a double click
    on Delete keeps the player."""
    return ('      <object name="delete_ask" visible="false">\n'
            + panel_cover("delete_ask", 400, 300, 8)
            + '        <graphics name="panel" source="ask_panel.png"><transform><position x="0" y="168"/></transform></graphics>\n'
            '        <graphics name="text" type="text" text="demo_menu_delete_ask" size="18" width="360" height="48" halign="center" valign="center">\n'
            '          <transform><position x="20" y="178"/></transform>\n'
            '          <color r="250" g="235" b="200"/>\n'
            '        </graphics>\n'
            + menu_button("delete_no_btn", 20, 236, "demo_menu_no", menu_click([show("delete_ask", False)], 10), 16, 8)
            + menu_button("delete_yes_btn", 220, 236, "demo_menu_yes",
                          menu_click([show("delete_ask", False), call("ProfileDelete")], 10), 16, 8)
            + '      </object>\n')


def main_menu_xml():
    """The title location, a main menu (see the comment at its top)."""
    created, told, cancelled = name_dialog_scripts()
    # A line of the new-player dialog: the name rule, and the two refusals (shown when asked).
    line = ('      <object name="%s"%s>\n'
            '        <transform><position x="0" y="%d"/></transform>\n'
            '        <graphics name="text" type="text" text="%s" size="%d" width="400" height="24" halign="center" valign="center">\n'
            '          <color r="%d" g="%d" b="%d"/>\n'
            '        </graphics>\n'
            '      </object>\n')
    rule = line % ("name_rule", "", 132, "demo_menu_name_rule", 14, 200, 190, 170)
    message = lambda name, text: line % (name, ' visible="false"', 164, text, 16, 250, 190, 150)
    return (
        """<!-- The title location, a main menu: two bands of mist that drift with the cursor (the
     "main_menu" block of game_config.xml), Play, Players, Options and Quit, the new-player
     dialog of a first run, the profiles dialog with three slots and the options dialog. Every
     dialog and message box is modal: while it shows it takes every click, and one beside it
     reaches nothing behind. -->
<root>
  <object name="main_menu">
    <graphics name="background" source="title_bg.png" enabled="false"/>
    <object name="layers">
      <object name="mist_far"><graphics name="picture" source="mist_far.png"/></object>
      <object name="mist_near"><graphics name="picture" source="mist_near.png"/></object>
    </object>
    <!-- The current player's name. -->
    <object name="profiles_open">
      <transform><position x="300" y="340"/></transform>
      <graphics name="player_name" type="text" text="" size="18" width="200" height="28" halign="center">
        <color r="250" g="230" b="170"/>
      </graphics>
    </object>
"""
        + menu_button("play_btn", 320, 380, "demo_menu_play",
                      menu_click(['<action type="PlaySound" sound_id="door"/>', call("Play")], 6))
        + menu_button("profiles_btn", 320, 428, "demo_menu_profiles",
                      menu_click([show("delete_ask", False), show("profiles_dlg"), call("OpenProfilesDialog")], 6))
        + menu_button("options_btn", 320, 476, "demo_menu_options",
                      menu_click([show("options_dlg"), call("OpenOptionsDialog")], 6))
        + menu_button("quit_btn", 320, 524, "demo_menu_quit", menu_click([call("ExitGame")], 6))
        + menu_button("extras_btn", 140, 524, "demo_menu_extras", menu_click([show("extras_dlg")], 6))
        + menu_button("credits_btn", 500, 524, "demo_menu_credits",
                      menu_click(['<action type="GotoLocation" location="credits"/>'], 6))
        + """
    <!-- Shown while there is no profile (or the preferences were not trusted), and by New in
         the players' list. Enter or Ok creates the profile named in the box; Cancel or Escape
         go back to the list, where there is one. Ok stands alone in the middle, and moves left
         beside Cancel while that shows. -->
    <object name="new_player_dlg" visible="false" modal="true">
      <transform><position x="200" y="150"/></transform>
      <graphics name="panel" source="panel.png"/>
"""
        + panel_cover("new_player_dlg", 400, 300, 6)
        + """      <graphics name="title" type="text" text="demo_menu_new_player" size="18" width="400" height="40" halign="center" valign="center">
        <transform><position x="0" y="30"/></transform>
        <color r="250" g="235" b="200"/>
      </graphics>
      <!-- The text starts inside the field, where the caret of the empty box stands. -->
      <object type="editbox" name="player_name" visible="false">
        <transform><position x="108" y="100"/></transform>
        <graphics name="field" source="slot.png"><transform><position x="-8" y="0"/></transform></graphics>
        <text width="184" height="28" size="18" valign="center"/>
        <color r="255" g="240" b="200"/>
        <edit max_length="12"/>
      </object>
"""
        + rule + message("name_needed", "demo_menu_name_needed") + message("name_taken", "demo_menu_name_taken")
        + menu_button("ok_btn", 120, 220, "demo_menu_ok", menu_click([call("ProfileNew")] + told + created, 8), indent=6)
        + menu_button("cancel_btn", 220, 220, "demo_menu_cancel", menu_click(cancelled, 8), indent=6)
          .replace('name="cancel_btn"', 'name="cancel_btn" visible="false"')
        + f"""      <event type="OnStart">
        <if condition="$new_player_dlg or $invalid_preferences">
          {show("new_player_dlg")}
          {show("player_name")}
        </if>
      </event>
      <event type="OnMessage">
        <if condition="$create_new_player">
          {call("ProfileNew")}
"""
        + "".join(f"          {line}\n" for line in created)
        + """        </if>
"""
        + "".join(f"        {line}\n" for line in told)
        + """        <if condition="$cancel_new_player and cancel_btn.visible">
"""
        + "".join(f"          {line}\n" for line in cancelled)
        + """        </if>
      </event>
    </object>

    <!-- Three slots; a click selects one, then select or delete it; new opens the name box; close
         leaves the list as it was opened. -->
    <object name="profiles_dlg" visible="false" modal="true">
      <transform><position x="200" y="120"/></transform>
      <graphics name="panel" source="panel.png"/>
"""
        + panel_cover("profiles_dlg", 400, 300, 6)
        + """      <object name="profiles_slots">
"""
        + menu_slot("slot_a", 40) + menu_slot("slot_b", 80) + menu_slot("slot_c", 120)
        + """      </object>
      <!-- Where the current player's game stands. -->
      <object name="preview_holder">
        <object name="preview_container">
          <transform><position x="228" y="36"/></transform>
          <area x="4" y="4" w="160" h="120" relative="true"/>
          <graphics name="frame" source="preview_frame.png"/>
          <graphics name="preview" source="preview_empty.png"><transform><position x="4" y="4"/></transform></graphics>
        </object>
      </object>
"""
        + menu_button("select_btn", 20, 180, "demo_menu_select",
                      menu_click([call("ProfileSelect"), show("profiles_dlg", False)], 8), 16, 6)
        + """      <!-- Out of the list without a choice: the player who was current stays current (a click on
           a slot only marks it; Select makes it current). -->
"""
        + menu_button("profiles_close_btn", 220, 180, "demo_menu_close", menu_click([show("profiles_dlg", False)], 8), 16, 6)
        + menu_button("delete_btn", 20, 230, "demo_menu_delete", menu_click([show("delete_ask")], 8), 16, 6)
        + menu_button("new_btn", 220, 230, "demo_menu_new",
                      menu_click([show("profiles_dlg", False), show("new_player_dlg"), show("player_name"), show("cancel_btn"),
                                  OK_BESIDE_CANCEL, show("name_needed", False), show("name_taken", False)], 8), 16, 6)
        + delete_question_xml()
        + f"""      <event type="OnShow"><action type="CallFunction" function="OpenResetDialog" object="preview_holder"/></event>
    </object>

    <!-- Volumes and brightness act at once; the display button shows the mode it switches to. -->
    <object name="options_dlg" visible="false" modal="true">
      <transform><position x="200" y="150"/></transform>
      <graphics name="panel" source="panel.png"/>
"""
        + panel_cover("options_dlg", 400, 300, 6)
        + """      <graphics name="title" type="text" text="demo_menu_options" size="18" width="400" height="40" halign="center" valign="center">
        <color r="250" g="235" b="200"/>
      </graphics>
"""
        + menu_slider("sound_vol", 60, "demo_menu_sound", "OptionsSoundVolume")
        + menu_slider("music_vol", 100, "demo_menu_music", "OptionsMusicVolume")
        + menu_slider("brightness_vol", 140, "demo_menu_brightness", "OptionsBrightnessVolume")
        + "      <!-- In fullscreen: to a window (which may not fit the desktop: then it stays). -->\n"
        + menu_button("fullscreen_btn", 20, 200, "demo_menu_window",
                      menu_click([show("fullscreen_btn", False), show("window_btn"), call("OptionsFullscreen")], 8)
                      + f"""        <event type="OnFail">
          {show("window_btn", False)}
          {show("fullscreen_btn")}
        </event>
""", 16, 6)
        + "      <!-- In a window: to fullscreen. -->\n"
        + menu_button("window_btn", 20, 200, "demo_menu_fullscreen",
                      menu_click([show("window_btn", False), show("fullscreen_btn"), call("OptionsWindow")], 8), 16, 6)
        + menu_button("close_btn", 220, 200, "demo_menu_ok",
                      menu_click([call("CloseOptionsDialog"), show("options_dlg", False)], 8), 16, 6)
        + """    </object>
"""
        + extras_dialog_xml()
        + """  </object>
</root>
""")


# --- extras and credits ----------------------------------------------------------------------

# A silent MPEG-1 layer III frame (128 kbit/s, 44.1 kHz): the music page's tracks are only
# copied, never played, so a quarter second of silence stands for each.
SILENT_MP3_FRAME = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)


def extras_pictures(demo):
    """Concept art, wallpaper thumbnails and arrows of the menu's extras page; the wallpapers
    themselves (made JPEG by build/makejpeg when it is built); two music tracks."""
    menu = os.path.join(demo, "locations", "main_menu")
    for i, (back, ink) in enumerate([((70, 90, 120, 255), (240, 220, 160, 255)),
                                     ((110, 70, 60, 255), (250, 230, 200, 255)),
                                     ((60, 100, 70, 255), (230, 240, 200, 255))], 1):
        card(160, 120, "ART", 6, back, ink).save(os.path.join(menu, "concept%d.png" % i))
    # Opaque, as every dialog over the title: nothing of the menu may show through.
    panel = Picture(640, 420, (24, 22, 30, 255))
    panel.rect(4, 4, 636, 416, (52, 46, 60, 255))
    panel.save(os.path.join(menu, "extras_panel.png"))
    for name, points in (("arrow_left.png", [(30, 4), (30, 32), (6, 18)]), ("arrow_right.png", [(6, 4), (6, 32), (30, 18)])):
        arrow = Picture(36, 36, (60, 44, 30, 230))
        arrow.polygon(points, (240, 220, 160, 255))
        arrow.save(os.path.join(menu, name))

    wp = os.path.join(demo, "assets", "extras", "wp")
    os.makedirs(wp, exist_ok=True)
    made = []
    for number, (top, bottom) in enumerate([((40, 60, 110), (200, 150, 110)), ((20, 70, 50), (170, 200, 120))], 1):
        for suffix, (w, h) in (("", (640, 480)), ("_wide", (640, 360))):
            picture = Picture(w, h)
            picture.vgradient(top, bottom)
            letters(picture, "MANOR", w // 2 - 87, h // 2 - 21, 6, (250, 230, 170, 255))
            if suffix == "":
                thumb = Picture(160, 90)
                thumb.vgradient(top, bottom)
                letters(thumb, "MANOR", 38, 34, 3, (250, 230, 170, 255))
                thumb.save(os.path.join(menu, "wp%d_thumb.png" % number))
            source = os.path.join(wp, "%d%s.png" % (number, suffix))
            picture.save(source)
            made += [source, source[:-4] + ".jpg"]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    tools = [os.path.join(root, folder, "makejpeg") for folder in ("build", "build-asan")]
    tool = next((t for t in tools if os.path.exists(t)), None)
    if tool:
        subprocess.run([tool] + made, check=True)
    else:
        print("makejpeg is not built: the wallpapers stay PNG files in %s" % wp)

    music = os.path.join(demo, "assets", "extras", "music")
    os.makedirs(music, exist_ok=True)
    for track in (1, 2):
        with open(os.path.join(music, "track_%d.mp3" % track), "wb") as f:
            f.write(SILENT_MP3_FRAME * (8 + track))


def calendar_xml():
    """The calendar page drawn over a wallpaper, laid out for a 1920 x 1080 picture: the month's
    caption, the weekday letters and 42 day cells of 100 x 80 (the engine places them), the
    year."""
    months = ["january", "february", "march", "april", "may", "june", "july", "august", "september",
              "october", "november", "december"]
    caption = ('        <object name="m%d" visible="false"><graphics name="text" type="text" text="%s" size="64"'
               ' width="700" height="100"><color r="250" g="230" b="170"/></graphics></object>\n')
    day = ('        <object name="d%d"><graphics name="text" type="text" text="" size="40" width="100" height="60"'
           ' halign="center"><color r="220" g="210" b="190"/></graphics></object>\n')
    cell = ('        <object name="c%d"><graphics name="text" type="text" text="" size="48" width="100" height="80"'
            ' halign="center" valign="center"><color r="255" g="250" b="240"/></graphics></object>\n')
    return ("""<!-- The calendar page of a calendar wallpaper (laid out for 1920 x 1080; the engine scales the
     container to the picture): the month's caption, the weekday letters, the day cells and the
     year. The second wallpaper gets a warmer panel. -->
<root>
  <object name="calendar">
    <object name="back"><graphics name="picture"/></object>
    <object name="container">
      <object name="page">
        <transform><position x="1120" y="120"/></transform>
        <graphics name="panel" source="extras/calendar/calendar_panel.png"/>
        <graphics name="warm" source="extras/calendar/calendar_warm.png" visible="false"/>
        <event type="OnMessage">
          <if condition="$wp_id_2"><action type="ShowGraphics" graphics="warm"/></if>
        </event>
      </object>
      <object name="sheet">
        <transform><position x="1150" y="140"/></transform>
        <object name="months">
""" + "".join(caption % (i + 1, m) for i, m in enumerate(months)) + """        </object>
        <object name="days">
""" + "".join(day % i for i in range(7)) + """        </object>
        <object name="grid">
""" + "".join(cell % i for i in range(42)) + """        </object>
        <object name="year">
          <transform><position x="500" y="10"/></transform>
          <graphics name="text" type="text" text="" size="48" width="200" height="80" halign="right">
            <color r="250" g="230" b="170"/>
          </graphics>
        </object>
      </object>
    </object>
  </object>
</root>
""")


CREDITS_CONTENT = """<!-- The credits: two blocks of sections; member names are string ids, one member is a picture.
     Narrow enough to rise beside the Back button in the bottom right corner. -->
<root>
  <settings>
    <graphics_text type="text" size="26" width="400" height="40" halign="center" valign="center">
      <color r="250" g="210" b="120"/>
    </graphics_text>
    <graphics_text type="text" size="20" width="400" height="30" halign="center" valign="center">
      <color r="240" g="240" b="240"/>
    </graphics_text>
    <graphics source="extras/credits/logo.png"/>
    <block_indent value="70"/>
    <section_indent value="30"/>
    <member_indent value="6"/>
    <first_member_indent value="50"/>
    <back_section source="extras/credits/band.png"/>
  </settings>
  <block name="demo_credits_made">
    <section name="demo_credits_engine" template_id="0">
      <member name="demo_credits_name_1" template_id="1"/>
      <member name="demo_credits_name_2" template_id="1"/>
    </section>
    <section name="demo_credits_art" template_id="0">
      <member name="demo_credits_name_3" template_id="1"/>
      <member name="logo" graphics_id="1"/>
    </section>
  </block>
  <block name="demo_credits_thanks">
    <section name="demo_credits_players" template_id="0">
      <member name="demo_credits_you" template_id="1"/>
    </section>
  </block>
</root>
"""

CREDITS_LOCATION = """<!-- The credits: the content rises slowly over a dark sky, from the start on every visit;
     once it has passed, or at Back, the menu comes back. -->
<root>
  <object name="credits">
    <graphics name="background" source="credits_bg.png" enabled="false"/>
    <object name="credits_content">
      <transform><position x="400" y="620"/></transform>
      <event type="OnEnterLocation"><action type="StartTransform" object="credits_content" source="credits_moves.xml" id="roll"/></event>
      <event type="OnTransformEnd"><action type="GotoLocation" location="main_menu"/></event>
    </object>
    <object type="button" name="back_btn" cursor="hand">
      <transform><position x="620" y="540"/></transform>
      <graphics name="picture" source="button.png"/>
      <graphics name="hover" source="button_hover.png"/>
      <graphics name="pressed" source="button_pressed.png"/>
      <graphics name="disabled" source="button_disabled.png"/>
      <graphics name="label" type="text" text="demo_menu_back" size="18" width="160" height="40" halign="center" valign="center">
        <color r="250" g="235" b="200"/>
      </graphics>
      <event type="OnMouseClick"><action type="GotoLocation" location="main_menu"/></event>
    </object>
  </object>
</root>
"""

CREDITS_MOVES = """<!-- The credits rise from below the screen until their last line has left its top, in a
     little over 21 seconds; then the title comes back. -->
<root>
  <objects>
    <object id="roll">
      <Transform>
        <Position>
          <key time="0" x="400" y="620"/>
          <key time="21.7" x="400" y="-446"/>
        </Position>
      </Transform>
    </object>
  </objects>
</root>
"""


def make_extras(demo):
    extras_pictures(demo)
    calendar = os.path.join(demo, "extras", "calendar")
    os.makedirs(calendar, exist_ok=True)
    write_text(os.path.join(calendar, "calendar.xml"), calendar_xml())
    Picture(820, 760, (20, 20, 30, 170)).save(os.path.join(calendar, "calendar_panel.png"))
    Picture(820, 760, (120, 60, 20, 120)).save(os.path.join(calendar, "calendar_warm.png"))
    credits = os.path.join(demo, "extras", "credits")
    os.makedirs(credits, exist_ok=True)
    write_text(os.path.join(credits, "credits.xml"), CREDITS_CONTENT)
    card(120, 60, "DEMO", 3, (60, 44, 30, 255), (250, 230, 170, 255)).save(os.path.join(credits, "logo.png"))
    Picture(420, 40, (250, 210, 120, 40)).save(os.path.join(credits, "band.png"))
    location = os.path.join(demo, "locations", "credits")
    os.makedirs(location, exist_ok=True)
    write_text(os.path.join(location, "credits.xml"), CREDITS_LOCATION)
    write_text(os.path.join(location, "credits_moves.xml"), CREDITS_MOVES)
    save_menu_button(location)
    sky = Picture(800, 600)
    sky.vgradient((10, 12, 30), (30, 30, 60))
    sky.save(os.path.join(location, "credits_bg.png"))


def card(width, height, text, cell, back, ink):
    picture = Picture(width, height)
    picture.rect(0, 0, width, height, back)
    picture.rect(6, 6, width - 6, height - 6, tuple(min(255, c + 30) for c in back[:3]) + (255,))
    text_width = len(text) * 6 * cell - cell
    letters(picture, text, (width - text_width) // 2, (height - 7 * cell) // 2, cell, ink)
    return picture


def make_start_up(demo):
    branding = os.path.join(demo, "branding")
    gui = os.path.join(demo, "gui")
    title = os.path.join(demo, "locations", "main_menu")
    for folder in (branding, gui, title):
        os.makedirs(folder, exist_ok=True)
    card(440, 160, "TESSAROO", 6, (30, 40, 70, 255), (240, 210, 120, 255)).save(os.path.join(branding, "studio.png"))
    card(300, 140, "DEMO", 8, (70, 50, 30, 255), (250, 240, 210, 255)).save(os.path.join(branding, "demo.png"))
    write_text(os.path.join(branding, "settings.xml"), BRANDING)

    back = Picture(800, 600)
    back.vgradient((18, 22, 36), (40, 44, 70))
    letters(back, "LOADING", 274, 220, 6, (220, 200, 150, 255))
    back.save(os.path.join(gui, "loading_bg.png"))
    dot = Picture(20, 20)
    dot.ellipse(10, 10, 9, 9, (240, 210, 120, 255))
    dot.save(os.path.join(gui, "loading_dot.png"))
    write_text(os.path.join(gui, "loading.xml"), LOADING)

    sky = Picture(800, 600)
    sky.vgradient((60, 70, 110), (150, 120, 100))
    sky.rect(200, 230, 600, 600, (90, 70, 60, 255))
    sky.polygon([(180, 230), (400, 120), (620, 230)], (70, 50, 45, 255))
    letters(sky, "MANOR", 250, 40, 10, (250, 230, 170, 255))
    sky.save(os.path.join(title, "title_bg.png"))
    write_text(os.path.join(title, "main_menu.xml"), main_menu_xml())
def widget_pictures(folders, gui):
    """The hall's dimmer slider and note frame, the garden's gate wheel and bars, the cellar's calendar, chest and bar."""
    hall, garden, cellar = folders["hall"], folders["garden"], folders["cellar"]
    track = Picture(160, 12)
    track.rect(0, 2, 160, 10, (40, 30, 20, 255))
    track.save(os.path.join(hall, "dimmer_track.png"))
    fill = Picture(160, 12)
    fill.rect(0, 3, 160, 9, (250, 210, 90, 255))
    fill.save(os.path.join(hall, "dimmer_fill.png"))
    hot = Picture(160, 12)
    hot.rect(0, 3, 160, 9, (255, 240, 150, 255))
    hot.save(os.path.join(hall, "dimmer_fill_hover.png"))
    knob = Picture(14, 24)
    knob.rect(0, 0, 14, 24, (90, 60, 35, 255))
    knob.rect(3, 3, 11, 21, (200, 160, 90, 255))
    knob.save(os.path.join(hall, "dimmer_knob.png"))
    pin = Picture(40, 40)
    pin.polygon([(4, 6), (36, 2), (38, 36), (2, 38)], (240, 230, 200, 255))
    pin.ellipse(20, 8, 4, 4, (200, 40, 40, 255))
    for y in (16, 22, 28):
        pin.rect(8, y, 32, y + 2, (120, 100, 80, 255))
    pin.save(os.path.join(hall, "note_pin.png"))

    # The note frame's style: 16 x 16 pieces around a paper background.
    style = os.path.join(gui, "note_frame")
    os.makedirs(style, exist_ok=True)
    edge, light = (110, 70, 40, 255), (170, 120, 70, 255)
    corner = Picture(16, 16)
    corner.rect(0, 0, 16, 16, edge)
    corner.ellipse(8, 8, 4, 4, light)
    corner.save(os.path.join(style, "corner.png"))
    horizontal = Picture(16, 16)
    horizontal.rect(0, 0, 16, 16, edge)
    horizontal.rect(0, 6, 16, 10, light)
    horizontal.save(os.path.join(style, "edge_h.png"))
    vertical = Picture(16, 16)
    vertical.rect(0, 0, 16, 16, edge)
    vertical.rect(6, 0, 10, 16, light)
    vertical.save(os.path.join(style, "edge_v.png"))
    Picture(16, 16, (245, 235, 205, 255)).save(os.path.join(style, "back.png"))
    close = Picture(20, 20)
    close.ellipse(10, 10, 9.5, 9.5, (180, 40, 35, 255))
    for i in range(-5, 6):
        close.rect(10 + i - 1, 10 + i - 1, 10 + i + 1, 10 + i + 1, (250, 240, 230, 255))
        close.rect(10 + i - 1, 10 - i - 1, 10 + i + 1, 10 - i + 1, (250, 240, 230, 255))
    save_button(close, style, "close")

    # The gate's bars and the wheel that lifts them: a notch marks where it stands.
    bars = Picture(160, 120)
    for x in range(36, 130, 16):
        bars.rect(x, 22, x + 6, 120, (50, 50, 55, 255))
    bars.rect(30, 30, 134, 36, (50, 50, 55, 255))
    bars.rect(30, 80, 134, 86, (50, 50, 55, 255))
    bars.save(os.path.join(garden, "gate_bars.png"))
    wheel = Picture(80, 80)
    wheel.ellipse(39.5, 39.5, 39, 39, (120, 80, 40, 255))
    wheel.ellipse(39.5, 39.5, 30, 30, (160, 110, 60, 255))
    for a in range(0, 360, 60):
        r = math.radians(a)
        for t in range(0, 30):
            wheel.rect(int(39.5 + t * math.sin(r)) - 2, int(39.5 - t * math.cos(r)) - 2,
                       int(39.5 + t * math.sin(r)) + 2, int(39.5 - t * math.cos(r)) + 2, (90, 60, 30, 255))
    wheel.rect(36, 0, 44, 12, (230, 200, 60, 255))  # the notch, up when the wheel stands at 0
    wheel.ellipse(39.5, 39.5, 7, 7, (230, 200, 60, 255))
    wheel.save(os.path.join(garden, "wheel.png"))
    mark = Picture(16, 12)
    mark.polygon([(0, 0), (16, 0), (8, 12)], (230, 200, 60, 255))
    mark.save(os.path.join(garden, "wheel_mark.png"))

    # The cellar's calendar board with its two buttons, a small chest and the bar of steps.
    board = Picture(200, 96)
    board.rect(0, 0, 200, 96, (230, 220, 190, 255))
    board.rect(0, 0, 200, 22, (160, 40, 35, 255))
    board.rect(0, 94, 200, 96, (120, 90, 50, 255))
    board.save(os.path.join(cellar, "calendar.png"))
    for name, points in [("next_day", [(0, 0), (28, 11), (0, 22)]), ("next_month", [(0, 0), (14, 11), (0, 22), (14, 0), (28, 11), (14, 22)])]:
        button = Picture(30, 24)
        button.rect(0, 0, 30, 24, (90, 70, 50, 255))
        button.polygon(points[:3], (240, 220, 160, 255))
        if len(points) > 3:
            button.polygon(points[3:], (240, 220, 160, 255))
        save_button(button, cellar, name)
    chest = Picture(90, 64)
    chest.rect(0, 20, 90, 64, (120, 70, 30, 255))
    chest.polygon([(0, 20), (8, 0), (82, 0), (90, 20)], (140, 85, 40, 255))
    chest.rect(40, 16, 50, 34, (200, 170, 60, 255))
    chest.save(os.path.join(cellar, "small_chest.png"))
    opened = Picture(90, 64)
    opened.rect(0, 20, 90, 64, (120, 70, 30, 255))
    opened.rect(6, 20, 84, 32, (40, 20, 10, 255))
    opened.ellipse(45, 26, 26, 8, (255, 215, 0, 255))
    opened.save(os.path.join(cellar, "small_chest_open.png"))
    back = Picture(160, 14)
    back.rect(0, 0, 160, 14, (30, 30, 40, 220))
    back.save(os.path.join(cellar, "bar_back.png"))
    front = Picture(160, 14)
    front.rect(0, 0, 160, 14, (80, 170, 90, 255))
    front.save(os.path.join(cellar, "bar_front.png"))


def hammer_picture():
    hammer = Picture(70, 30)
    hammer.rect(0, 12, 52, 19, (150, 100, 55, 255))  # the handle
    hammer.rect(50, 0, 62, 30, (120, 124, 132, 255))  # the head
    hammer.rect(62, 4, 70, 26, (100, 104, 110, 255))
    return hammer


def study_pictures(demo, folder, hall):
    """The study, a hidden-object room: its objects, its doors, the list strip, the stroke that
    strikes a found line through and the flight of a picked object."""
    bg = Picture(800, 600)
    bg.vgradient((70, 84, 96), (46, 56, 66), 0, 430)
    bg.vgradient((84, 60, 40), (52, 36, 24), 430, 600)
    bg.rect(60, 90, 260, 380, (60, 42, 28, 255))  # a bookcase
    for y in (150, 220, 290):
        bg.rect(64, y, 256, y + 6, (92, 64, 40, 255))
    bg.rect(270, 350, 480, 366, (110, 76, 46, 255))  # the table the casket stands on
    bg.rect(286, 366, 298, 440, (90, 62, 38, 255))
    bg.rect(452, 366, 464, 440, (90, 62, 38, 255))
    bg.save(os.path.join(folder, "study_bg.png"))

    book = Picture(64, 44)
    book.rect(0, 6, 64, 44, (140, 36, 36, 255))
    book.rect(4, 0, 60, 8, (235, 225, 200, 255))
    book.rect(28, 12, 36, 40, (220, 180, 60, 255))
    book.save(os.path.join(folder, "book.png"))
    candle = Picture(26, 64)
    candle.rect(6, 18, 20, 64, (240, 232, 210, 255))
    candle.ellipse(13, 9, 5, 9, (255, 190, 60, 255))
    candle.ellipse(13, 11, 2, 4, (255, 250, 200, 255))
    candle.save(os.path.join(folder, "candle.png"))
    key = Picture(44, 20)
    key.ellipse(8, 10, 8, 8, (210, 170, 60, 255))
    key.erase_ellipse(8, 10, 3, 3)
    key.rect(14, 8, 44, 12, (210, 170, 60, 255))
    key.rect(34, 12, 38, 18, (210, 170, 60, 255))
    key.rect(40, 12, 44, 16, (210, 170, 60, 255))
    key.save(os.path.join(folder, "study_key.png"))
    hammer_picture().save(os.path.join(folder, "hammer.png"))
    nail_out = Picture(24, 34)
    nail_out.rect(4, 0, 20, 4, (170, 170, 176, 255))
    nail_out.rect(10, 4, 14, 34, (150, 150, 156, 255))
    nail_out.save(os.path.join(folder, "nail_out.png"))
    nail_in = Picture(24, 34)
    nail_in.rect(4, 28, 20, 32, (170, 170, 176, 255))
    nail_in.save(os.path.join(folder, "nail_in.png"))
    casket = Picture(90, 54)
    casket.rect(0, 10, 90, 54, (120, 70, 30, 255))
    casket.rect(0, 0, 90, 14, (140, 84, 38, 255))
    casket.rect(40, 14, 50, 26, (220, 180, 60, 255))
    casket.save(os.path.join(folder, "casket.png"))
    medal = Picture(36, 44)
    medal.polygon([(10, 0), (26, 0), (22, 16), (14, 16)], (60, 80, 180, 255))
    medal.ellipse(18, 28, 15, 15, (235, 190, 60, 255))
    medal.ellipse(18, 28, 9, 9, (250, 220, 110, 255))
    medal.save(os.path.join(folder, "medal.png"))
    door = Picture(90, 130)
    door.rect(0, 0, 90, 130, (90, 60, 36, 255))
    door.rect(8, 8, 82, 122, (120, 82, 48, 255))
    door.ellipse(72, 70, 5, 5, (220, 190, 80, 255))
    save_button(door, folder, "study_door")
    save_button(door, hall, "study_door")
    small = Picture(30, 37)
    small.polygon([(8, 0), (22, 0), (19, 13), (11, 13)], (60, 80, 180, 255))
    small.ellipse(15, 24, 12, 12, (235, 190, 60, 255))
    small.save(os.path.join(hall, "study_medal.png"))

    gui = os.path.join(demo, "gui")
    # The list strip ends short of the map and hint buttons in the bottom right corner.
    strip = Picture(608, 40)
    strip.rect(0, 0, 608, 40, (30, 24, 18, 200))
    strip.rect(0, 0, 608, 2, (200, 160, 90, 255))
    strip.save(os.path.join(gui, "ho_list.png"))
    # The stroke through a found word: as wide as the list's longest word ("Two keys"), so that
    # it runs only a little past the short ones.
    stroke = Picture(64, 6)
    for x in range(64):
        wave = int(1.5 + 1.2 * math.sin(x * 0.35))
        stroke.rect(x, wave, x + 1, wave + 3, (200, 40, 30, 255))
    stroke.save(os.path.join(gui, "ho_stroke.png"))
    effects = os.path.join(demo, "assets", "effects")
    os.makedirs(effects, exist_ok=True)
    write_text(os.path.join(effects, "ho_pick.xml"), HO_PICK_EFFECT)


# The flight of a picked object to its line: one second along the curve the scene gives it.
HO_PICK_EFFECT = """<!-- A picked object's flight to its line of the hidden-object list. -->
<root duration="1.0" spin="0"/>
"""


# --- the garden shed, a hidden-object room played by forms ------------------------------------

def outline(picture, colour=(250, 240, 210, 255), width=2):
    """The edge of a picture's opaque shape: a form to find in the row of forms."""
    out = Picture(picture.w, picture.h)
    solid = [p[3] > 0 for p in picture.px]
    for y in range(picture.h):
        for x in range(picture.w):
            if not solid[y * picture.w + x]:
                continue
            edge = False
            for dx in range(-width, width + 1):
                for dy in range(-width, width + 1):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < picture.w and 0 <= ny < picture.h) or not solid[ny * picture.w + nx]:
                        edge = True
            if edge:
                out.blend(x, y, colour)
    return out


def shed_pictures(demo, garden):
    """The shed: two flowerpots, a rake, a watering can and a lantern in a crate that the hammer
    knocks open; the outlines of the four forms, the frame behind each slot of the row, the door
    from the garden and back, and the flight of a picked object to its form."""
    folder = os.path.join(demo, "locations", "shed")
    os.makedirs(folder, exist_ok=True)
    bg = Picture(800, 600)
    bg.vgradient((96, 72, 50), (70, 52, 36), 0, 440)
    bg.vgradient((60, 46, 32), (40, 30, 22), 440, 600)
    for x in range(0, 800, 80):  # planks
        bg.rect(x, 0, x + 3, 440, (56, 40, 28, 255))
    bg.rect(560, 296, 780, 306, (120, 88, 56, 255))  # a shelf
    bg.rect(150, 330, 360, 344, (130, 96, 60, 255))  # the workbench
    bg.rect(160, 344, 172, 440, (110, 80, 50, 255))
    bg.rect(338, 344, 350, 440, (110, 80, 50, 255))
    bg.save(os.path.join(folder, "shed_bg.png"))

    pot = Picture(44, 40)
    pot.polygon([(2, 8), (42, 8), (34, 40), (10, 40)], (190, 96, 60, 255))
    pot.rect(0, 2, 44, 10, (210, 112, 70, 255))
    pot.save(os.path.join(folder, "pot.png"))
    rake = Picture(40, 150)
    rake.rect(18, 0, 23, 130, (150, 110, 70, 255))
    rake.rect(2, 128, 38, 134, (120, 124, 132, 255))
    for x in range(3, 38, 6):
        rake.rect(x, 134, x + 2, 150, (120, 124, 132, 255))
    rake.save(os.path.join(folder, "rake.png"))
    can = Picture(70, 48)
    can.rect(14, 12, 52, 48, (70, 130, 90, 255))
    can.polygon([(52, 30), (70, 6), (70, 12), (56, 40)], (70, 130, 90, 255))
    can.ellipse(33, 10, 14, 8, (60, 110, 76, 255))
    can.erase_ellipse(33, 10, 9, 4)
    can.save(os.path.join(folder, "can.png"))
    lantern = Picture(36, 50)
    lantern.rect(6, 10, 30, 44, (60, 60, 64, 255))
    lantern.rect(10, 14, 26, 40, (255, 210, 110, 255))
    lantern.ellipse(18, 6, 8, 6, (60, 60, 64, 255))
    lantern.erase_ellipse(18, 6, 4, 3)
    lantern.rect(4, 44, 32, 50, (60, 60, 64, 255))
    lantern.save(os.path.join(folder, "lantern.png"))
    crate = Picture(96, 70)
    crate.rect(0, 0, 96, 70, (140, 100, 56, 255))
    crate.rect(4, 4, 92, 66, (110, 76, 42, 255))
    crate.save(os.path.join(folder, "crate.png"))
    lid = Picture(96, 70)
    lid.rect(0, 0, 96, 70, (150, 108, 60, 255))
    for y in (8, 30, 52):
        lid.rect(0, y, 96, y + 10, (126, 88, 48, 255))
    lid.polygon([(0, 0), (12, 0), (96, 62), (96, 70), (84, 70), (0, 8)], (126, 88, 48, 255))
    lid.save(os.path.join(folder, "crate_lid.png"))
    hammer_picture().save(os.path.join(folder, "shed_hammer.png"))
    for name, picture in (("pots", pot), ("rake", rake), ("can", can), ("lantern", lantern)):
        outline(picture).save(os.path.join(folder, "form_" + name + ".png"))

    door = Picture(90, 110)
    door.polygon([(0, 30), (45, 0), (90, 30)], (120, 60, 40, 255))
    door.rect(8, 30, 82, 110, (150, 110, 70, 255))
    door.rect(28, 54, 62, 110, (80, 56, 36, 255))
    save_button(door, garden, "shed_door")
    back = Picture(80, 60)
    back.polygon([(0, 30), (34, 0), (34, 18), (80, 18), (80, 42), (34, 42), (34, 60)], (230, 210, 160, 255))
    save_button(back, folder, "shed_back")

    # The frame is drawn behind each of the row's four places, one slot's width (36 and the gap
    # of 24, where a form's count stands beside it) apart: side by side they make one tray. It
    # has rims at the top and bottom only, for the forms slide along the row toward its middle
    # as found ones leave and stop between the places; a border between places would cut
    # through them.
    frame = Picture(60, 44)
    frame.rect(0, 0, 60, 44, (20, 16, 12, 160))
    frame.rect(0, 0, 60, 2, (200, 160, 90, 255))
    frame.rect(0, 42, 60, 44, (200, 160, 90, 255))
    frame.save(os.path.join(demo, "gui", "form_frame.png"))
    effects = os.path.join(demo, "assets", "effects")
    os.makedirs(effects, exist_ok=True)
    write_text(os.path.join(effects, "form_pick.xml"), FORM_PICK_EFFECT)


# A picked object's flight to its form in the row: half a second along the curve the scene gives it.
FORM_PICK_EFFECT = """<!-- A picked object's flight to its form in the row of a room played by forms. -->
<root duration="0.6" spin="0"/>
"""


# --- the sliding-block puzzle ----------------------------------------------------------------

def lock_pictures(demo):
    """The sliding-block puzzle reached from the garden: its room, the garden's box that leads
    there, the blocks of one to three cells (60 pixels a cell) lying either way, the red main
    block, and the interface's skip and reset buttons."""
    folder = os.path.join(demo, "locations", "lock")
    os.makedirs(folder, exist_ok=True)
    bg = Picture(800, 600)
    bg.vgradient((60, 48, 70), (30, 24, 40))
    bg.rect(240, 140, 500, 400, (20, 16, 26, 255))
    bg.rect(250, 150, 490, 390, (90, 80, 60, 255))
    for k in range(1, 4):
        bg.rect(250 + 60 * k, 150, 251 + 60 * k, 390, (70, 60, 45, 255))
        bg.rect(250, 150 + 60 * k, 490, 151 + 60 * k, (70, 60, 45, 255))
    bg.rect(490, 210, 520, 270, (230, 200, 90, 255))
    bg.save(os.path.join(folder, "lock_bg.png"))

    def block(w, h, colour, name):
        b = Picture(w, h)
        b.rect(2, 2, w - 2, h - 2, (30, 20, 10, 255))
        b.rect(4, 4, w - 4, h - 4, colour)
        b.rect(6, 6, w - 6, 12, tuple(min(255, c + 40) for c in colour[:3]) + (255,))
        b.save(os.path.join(folder, name))

    for cells in (1, 2, 3):
        word = ("uno", "double", "triple")[cells - 1]
        block(60 * cells, 60, (150, 120, 80, 255), word + "_h.png")
        block(60, 60 * cells, (150, 120, 80, 255), word + "_v.png")
    block(120, 60, (190, 50, 40, 255), "main_block.png")

    box = Picture(90, 90)
    box.rect(0, 10, 90, 90, (70, 50, 35, 255))
    box.rect(6, 16, 84, 84, (120, 90, 60, 255))
    box.rect(30, 40, 60, 60, (200, 170, 60, 255))
    save_button(box, os.path.join(demo, "locations", "garden"), "lock_box")
    # The same box once its lock is open: the lid stands up behind it, the inside shows dark
    # over the rim and the gold hasp hangs down.
    box = Picture(90, 90)
    box.rect(4, 0, 86, 16, (95, 70, 48, 255))
    box.rect(10, 4, 80, 12, (120, 90, 60, 255))
    box.rect(0, 16, 90, 90, (70, 50, 35, 255))
    box.rect(6, 22, 84, 38, (22, 16, 12, 255))
    box.rect(6, 38, 84, 84, (120, 90, 60, 255))
    box.rect(40, 38, 50, 66, (200, 170, 60, 255))
    box.rect(38, 62, 52, 70, (200, 170, 60, 255))
    save_button(box, os.path.join(demo, "locations", "garden"), "lock_box_open")

    gui = os.path.join(demo, "gui")
    # The skip: two arrows forward, green when charged, grey when not.
    for name, back, ink in (("skip.png", (60, 140, 70, 255), (240, 240, 220, 255)),
                            ("skip_empty.png", (60, 60, 60, 255), (140, 140, 140, 255))):
        skip = Picture(70, 40)
        skip.rect(0, 0, 70, 40, back)
        skip.polygon([(14, 8), (34, 20), (14, 32)], ink)
        skip.polygon([(36, 8), (56, 20), (36, 32)], ink)
        skip.save(os.path.join(gui, name))
    reset = Picture(70, 40)
    reset.rect(0, 0, 70, 40, (120, 70, 50, 255))
    letters(reset, "RESET", 3, 12, 2, (240, 230, 210, 255))
    save_button(reset, gui, "reset")


def match_three_pictures(demo):
    """The board room below the cellar: its form (one pixel per cell), the cell pieces, three chip
    kinds and an item, frost, dirt, the hint arrow, the goal slots and the cellar's door to it."""
    folder = os.path.join(demo, "locations", "m3_cellar")
    os.makedirs(folder, exist_ok=True)
    # 6 x 6: white plain, red 200 frost twice, red 50 frost once, blue 255 dirt once, blue 150
    # dirt twice. No hole: an empty framed cell would read as a place to fill.
    form = Picture(6, 6, (255, 255, 255, 255))
    for (x, y), colour in {(4, 1): (200, 0, 0), (1, 4): (50, 0, 0), (3, 3): (0, 0, 255),
                           (5, 5): (0, 0, 150)}.items():
        form.px[y * 6 + x] = list(colour) + [255]
    form.save(os.path.join(folder, "m3_form.png"))

    bg = Picture(800, 600)
    bg.vgradient((30, 34, 48), (14, 14, 22))
    bg.ellipse(400, 300, 330, 260, (255, 220, 150, 30), soft=True)
    bg.save(os.path.join(folder, "m3_bg.png"))
    tile = Picture(64, 64, (58, 52, 64, 255))
    tile.rect(2, 2, 62, 62, (72, 66, 80, 255))
    tile.save(os.path.join(folder, "m3_cell.png"))
    Picture(6, 64, (120, 96, 60, 255)).save(os.path.join(folder, "m3_side.png"))
    Picture(64, 6, (120, 96, 60, 255)).save(os.path.join(folder, "m3_edge.png"))
    Picture(6, 6, (150, 120, 70, 255)).save(os.path.join(folder, "m3_corner.png"))
    for name, colour in (("m3_ruby", (210, 40, 60)), ("m3_amber", (240, 170, 30)), ("m3_jade", (40, 180, 110))):
        chip = Picture(48, 48)
        chip.ellipse(24, 24, 21, 21, colour + (255,))
        chip.ellipse(17, 15, 7, 5, (255, 255, 255, 140), soft=True)
        chip.save(os.path.join(folder, name + ".png"))
    key = Picture(48, 48)
    key.ellipse(15, 24, 10, 10, (230, 200, 80, 255))
    key.erase_ellipse(15, 24, 4, 4)
    key.rect(24, 21, 44, 27, (230, 200, 80, 255))
    key.rect(36, 27, 40, 34, (230, 200, 80, 255))
    key.save(os.path.join(folder, "m3_key.png"))
    ring = Picture(48, 48)
    ring.ellipse(24, 24, 23, 23, (255, 255, 255, 200))
    ring.erase_ellipse(24, 24, 20, 20)
    ring.save(os.path.join(folder, "m3_selected.png"))
    dot = Picture(48, 48)
    dot.ellipse(24, 24, 5, 5, (255, 255, 255, 160))
    dot.save(os.path.join(folder, "m3_possible.png"))
    ice = Picture(64, 64, (170, 220, 255, 150))
    ice.rect(6, 6, 58, 10, (240, 250, 255, 200))
    ice.save(os.path.join(folder, "m3_frozen.png"))
    Picture(64, 64, (190, 230, 255, 80)).save(os.path.join(folder, "m3_melted.png"))
    # Mud lies over the chip (the board keeps dirt on top): splashes round the rim leave the chip
    # to be seen, a second layer smears over it too.
    splashes = ((10, 12, 9, 7), (52, 10, 8, 6), (8, 50, 7, 9), (54, 52, 9, 8), (32, 4, 10, 4), (4, 30, 4, 9),
                (60, 30, 4, 8), (30, 60, 11, 4))
    mud = Picture(64, 64)
    for cx, cy, rx, ry in splashes:
        mud.ellipse(cx, cy, rx, ry, (110, 72, 34, 235))
    mud.save(os.path.join(folder, "m3_dirt.png"))
    mud2 = Picture(64, 64, (80, 52, 24, 120))
    for cx, cy, rx, ry in splashes:
        mud2.ellipse(cx, cy, rx + 3, ry + 3, (70, 45, 20, 245))
    mud2.ellipse(24, 30, 9, 6, (70, 45, 20, 200))
    mud2.ellipse(40, 38, 7, 5, (70, 45, 20, 200))
    mud2.save(os.path.join(folder, "m3_dirt2.png"))
    # The hint's arrow shows a swap: heads at both ends, upright at rotation 0 (direction 0 is up).
    arrow = Picture(24, 44)
    arrow.polygon([(12, 0), (24, 12), (16, 12), (16, 32), (24, 32), (12, 44), (0, 32), (8, 32), (8, 12), (0, 12)],
                  (255, 240, 120, 230))
    arrow.save(os.path.join(folder, "m3_hint.png"))
    # The plate of the won board's message.
    plate = Picture(320, 64, (40, 28, 18, 225))
    plate.rect(3, 3, 317, 61, (70, 50, 30, 235))
    plate.rect(0, 0, 320, 3, (220, 180, 90, 255))
    plate.rect(0, 61, 320, 64, (220, 180, 90, 255))
    plate.save(os.path.join(folder, "m3_won.png"))
    Picture(384, 384, (0, 0, 0, 1)).save(os.path.join(folder, "m3_blocker.png"))
    slot = Picture(64, 48, (20, 20, 30, 180))
    slot.save(os.path.join(demo, "gui", "m3_slot.png"))
    # The goal row's width, which the shown slots are centred in.
    Picture(384, 4, (0, 0, 0, 1)).save(os.path.join(demo, "gui", "m3_goals.png"))
    door = Picture(80, 110, (60, 40, 25, 255))
    door.rect(6, 6, 74, 110, (90, 60, 35, 255))
    door.ellipse(62, 60, 4, 4, (220, 190, 90, 255))
    door.save(os.path.join(demo, "locations", "cellar", "m3_door.png"))


def inventory_pictures(demo):
    """The inventory strip at the top of the screen: its band, a slot, the two scroll arrows, the
    coin item, the location tooltip's band, and the hall's purse of coins."""
    gui = os.path.join(demo, "gui")
    band = Picture(336, 64, (30, 24, 18, 190))
    band.rect(0, 61, 336, 64, (200, 160, 90, 255))
    band.save(os.path.join(gui, "inv_panel.png"))
    slot = Picture(52, 52, (60, 48, 34, 200))
    slot.rect(3, 3, 49, 49, (24, 18, 12, 220))
    slot.save(os.path.join(gui, "inv_slot.png"))
    left = Picture(22, 40)
    left.polygon([(0, 20), (22, 0), (22, 40)], (240, 220, 170, 230))
    save_button(left, gui, "inv_left")
    right = Picture(22, 40)
    right.polygon([(0, 0), (22, 20), (0, 40)], (240, 220, 170, 230))
    save_button(right, gui, "inv_right")
    coin = Picture(36, 36)
    coin.ellipse(18, 18, 17, 17, (200, 150, 30, 255))
    coin.ellipse(18, 18, 13, 13, (240, 200, 70, 255))
    coin.rect(16, 10, 20, 26, (200, 150, 30, 255))
    coin.save(os.path.join(gui, "inv_coin.png"))
    Picture(8, 8, (255, 240, 200, 40)).save(os.path.join(gui, "tooltip_band.png"))
    # The dark band under the name of where a door leads, as wide as its box: the pale words
    # stay readable over pale paper and lit doors. Its ends fade out.
    plate = Picture(260, 22)
    for x in range(260):
        fade = min(1.0, min(x + 1, 260 - x) / 40.0)
        plate.rect(x, 0, x + 1, 22, (24, 18, 12, int(200 * fade)))
    plate.save(os.path.join(gui, "label_plate.png"))
    purse = Picture(40, 40)
    purse.ellipse(20, 26, 18, 14, (120, 70, 40, 255))
    purse.rect(12, 6, 28, 16, (140, 85, 50, 255))
    purse.ellipse(26, 28, 6, 6, (240, 200, 70, 255))
    purse.save(os.path.join(demo, "locations", "hall", "coin_purse.png"))


def intro_media(demo):
    """The intro cutscene's two pictures (the manor, the key), the butler's two spoken lines and the
    old man's two in the cellar, murmured as rising and falling tones, and the cellar's grate."""
    folder = os.path.join(demo, "gui", "intro")
    os.makedirs(folder, exist_ok=True)
    manor = Picture(80, 80, (40, 50, 80, 255))
    manor.polygon([(10, 40), (40, 12), (70, 40)], (150, 60, 50, 255))
    manor.rect(16, 40, 64, 74, (190, 170, 130, 255))
    manor.rect(34, 54, 46, 74, (90, 60, 35, 255))
    manor.ellipse(62, 16, 8, 8, (250, 240, 200, 255))
    manor.save(os.path.join(folder, "manor.png"))
    key = Picture(80, 80, (40, 30, 25, 255))
    key.ellipse(24, 40, 14, 14, (230, 200, 60, 255))
    key.ellipse(24, 40, 6, 6, (40, 30, 25, 255))
    key.rect(36, 37, 72, 43, (230, 200, 60, 255))
    key.rect(60, 43, 66, 52, (230, 200, 60, 255))
    key.save(os.path.join(folder, "key.png"))
    sfx = os.path.join(demo, "assets", "sfx")
    os.makedirs(sfx, exist_ok=True)
    for name, base in (("intro_vo_1", 170), ("intro_vo_2", 150), ("old_man_1", 110), ("old_man_2", 95)):
        line = []
        for i in range(12):
            line += tone(base + 40 * math.sin(i * 1.3), 0.16, 0.35, 0.02, 0.06)
            line += [0.0] * int(RATE * 0.04)
        write_wav(os.path.join(sfx, name + ".wav"), line)
    # The cellar's grate, through which the old man speaks.
    grate = Picture(60, 60, (70, 60, 50, 255))
    grate.rect(4, 4, 56, 56, (25, 20, 18, 255))
    for x in range(10, 54, 10):
        grate.rect(x, 4, x + 4, 56, (150, 120, 70, 255))
    grate.save(os.path.join(demo, "locations", "cellar", "grate.png"))


# --- the coat-of-arms wall -----------------------------------------------------------------

def arms_pictures(demo):
    """The coat-of-arms wall reached from the hall: a stone wall with three frames (140 x 180,
    from x 150, 330 and 510 at y 170), the three shields that hang in them, the crest board
    behind them, and the hall's small crest that leads there."""
    folder = os.path.join(demo, "locations", "arms")
    os.makedirs(folder, exist_ok=True)
    bg = Picture(800, 600)
    bg.vgradient((96, 92, 88), (58, 54, 50))
    for row in range(0, 600, 40):
        shift = 0 if (row // 40) % 2 == 0 else 40
        for x in range(-shift, 800, 80):
            bg.rect(x, row, x + 2, row + 40, (48, 44, 40, 255))
        bg.rect(0, row, 800, row + 2, (48, 44, 40, 255))
    # Each frame with the stone of the shield that belongs in it below: red, blue, green.
    for x, stone in ((150, (180, 40, 36, 255)), (330, (40, 70, 170, 255)), (510, (40, 130, 60, 255))):
        bg.rect(x, 170, x + 140, 350, (70, 46, 30, 255))
        bg.rect(x + 6, 176, x + 134, 344, (40, 30, 24, 255))
        bg.ellipse(x + 70, 372, 16, 11, (30, 24, 20, 255))
        bg.ellipse(x + 70, 372, 13, 8, stone)
    bg.save(os.path.join(folder, "arms_bg.png"))
    board = Picture(520, 40)
    board.rect(0, 0, 520, 40, (120, 84, 40, 255))
    board.rect(4, 4, 516, 36, (160, 120, 60, 255))
    board.save(os.path.join(folder, "crest_board.png"))
    for name, colour, mark in (("shield_red", (180, 40, 36, 255), (240, 210, 90, 255)),
                               ("shield_blue", (40, 70, 170, 255), (235, 235, 235, 255)),
                               ("shield_green", (40, 130, 60, 255), (240, 210, 90, 255))):
        shield = Picture(80, 100)
        outline = [(0, 0), (80, 0), (80, 55), (40, 100), (0, 55)]
        shield.polygon(outline, (30, 24, 20, 255))
        shield.polygon([(4, 4), (76, 4), (76, 53), (40, 94), (4, 53)], colour)
        shield.rect(34, 12, 46, 70, mark)
        shield.rect(16, 30, 64, 40, mark)
        shield.save(os.path.join(folder, name + ".png"))
    crest = Picture(44, 56)
    crest.polygon([(0, 0), (44, 0), (44, 30), (22, 56), (0, 30)], (30, 24, 20, 255))
    crest.polygon([(3, 3), (41, 3), (41, 29), (22, 51), (3, 29)], (180, 40, 36, 255))
    crest.rect(19, 8, 25, 38, (240, 210, 90, 255))
    save_button(crest, os.path.join(demo, "locations", "hall"), "arms_door")


# --- the games room -------------------------------------------------------------------------
# A room behind a door of the hall with one door per board: stones, destroyable stones, ring
# balls, pawns on chips, planar pawns, the staged coat of arms, the rotating-parts jigsaw and a
# vault whose rings the custom-minigame state hosts. The boards stay off the demo's main path.

GAME_GOLD = (230, 190, 60, 255)
GAME_RED = (200, 60, 50, 255)
GAME_BLUE = (60, 100, 200, 255)
GAME_GREEN = (60, 160, 80, 255)
# The ring balls by type: 1 gold, 2 red, 3 blue.
BALL_COLOURS = {1: GAME_GOLD, 2: GAME_RED, 3: GAME_BLUE}


def game_board_bg(top, bottom):
    """A board's room: a gradient with a dark table in the middle."""
    bg = Picture(800, 600)
    bg.vgradient(top, bottom)
    bg.rect(60, 90, 740, 510, (0, 0, 0, 60))
    bg.rect(70, 100, 730, 500, (0, 0, 0, 40))
    return bg


def ring(picture, cx, cy, r, width, colour):
    """An outline circle."""
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            d = math.hypot(x - cx, y - cy)
            if r - width <= d <= r:
                picture.blend(x, y, colour)


def thick_line(picture, x0, y0, x1, y1, width, colour):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    picture.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)


def arrow_line(picture, x0, y0, x1, y1, colour, head=14):
    """A one-way link: a line with a head at its end."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1.0
    ux, uy = dx / length, dy / length
    thick_line(picture, x0, y0, x1 - ux * head, y1 - uy * head, 6, colour)
    picture.polygon([(x1, y1), (x1 - ux * head * 1.6 - uy * head, y1 - uy * head * 1.6 + ux * head),
                     (x1 - ux * head * 1.6 + uy * head, y1 - uy * head * 1.6 - ux * head)], colour)


def stone_picture(colour):
    stone = Picture(80, 80)
    stone.ellipse(40, 42, 30, 30, (20, 16, 12, 160))
    stone.ellipse(40, 40, 28, 28, colour)
    stone.ellipse(32, 31, 10, 8, tuple(min(255, c + 60) for c in colour[:3]) + (255,))
    return stone


def place_ring(colour):
    """A place's highlight: a bright ring of 80 pixels."""
    highlight = Picture(80, 80)
    ring(highlight, 40, 40, 39, 6, colour)
    return highlight


def stones_pictures(folder):
    """The stones board: places at (230, 330), (360, 150) and (490, 330), one-way links 0 -> 2,
    2 -> 1, 1 -> 0; place 0 wants the red stone, place 1 the blue one."""
    bg = game_board_bg((60, 70, 60), (30, 36, 30))
    centres = [(270, 370), (400, 190), (530, 370)]
    for (ax, ay), (bx, by) in ((centres[0], centres[2]), (centres[2], centres[1]), (centres[1], centres[0])):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        arrow_line(bg, ax + ux * 48, ay + uy * 48, bx - ux * 48, by - uy * 48, (200, 190, 150, 255))
    for (cx, cy), mark in zip(centres, (GAME_RED, GAME_BLUE, (120, 120, 110, 255))):
        bg.ellipse(cx, cy, 40, 40, (30, 26, 22, 255))
        ring(bg, cx, cy, 40, 5, mark)
    bg.save(os.path.join(folder, "stones_bg.png"))
    place_ring((250, 230, 120, 255)).save(os.path.join(folder, "place_lit.png"))
    stone_picture(GAME_RED).save(os.path.join(folder, "stone_red.png"))
    stone_picture(GAME_BLUE).save(os.path.join(folder, "stone_blue.png"))
    place_ring((255, 255, 255, 255)).save(os.path.join(folder, "stone_selected.png"))


def dstones_pictures(folder):
    """The destroyable stones: places 1, 0, 2 in a row from x 160, links 1 -> 0 -> 2; place 2
    wants the red stone, which goes once it has served; place 0 then wants the blue one."""
    bg = game_board_bg((70, 60, 50), (36, 30, 24))
    row = [(200, 290), (400, 290), (600, 290)]  # places 1, 0, 2
    for (ax, ay), (bx, by) in ((row[0], row[1]), (row[1], row[2])):
        arrow_line(bg, ax + 48, ay, bx - 48, by, (200, 190, 150, 255))
    for (cx, cy), mark in zip(row, ((120, 120, 110, 255), GAME_BLUE, GAME_RED)):
        bg.ellipse(cx, cy, 40, 40, (30, 26, 22, 255))
        ring(bg, cx, cy, 40, 5, mark)
    bg.save(os.path.join(folder, "dstones_bg.png"))


# The corners of the two ring squares: ring A from (300, 200), ring B from (400, 200), 100 a side.
RING_A = [(300, 200), (400, 200), (400, 300), (300, 300)]
RING_B = [(400, 200), (500, 200), (500, 300), (400, 300)]


def rings_pictures(folder):
    """The ring balls: two rings of four slots sharing two, each slot marked with the colour it
    wants (ring A 1122, ring B 1332), the balls of the three colours and the turning buttons."""
    bg = game_board_bg((40, 50, 70), (20, 24, 36))
    for centre in ((350, 250), (450, 250)):
        ring(bg, centre[0], centre[1], 74, 6, (150, 140, 120, 255))
    wanted = {RING_A[0]: 1, RING_A[1]: 1, RING_A[2]: 2, RING_A[3]: 2, RING_B[1]: 3, RING_B[2]: 3}
    for (x, y), kind in wanted.items():
        bg.ellipse(x, y, 34, 34, BALL_COLOURS[kind])
        bg.ellipse(x, y, 28, 28, (24, 24, 30, 255))
    bg.save(os.path.join(folder, "rings_bg.png"))
    for kind, colour in BALL_COLOURS.items():
        ball = Picture(52, 52)
        ball.ellipse(26, 27, 24, 24, (10, 10, 10, 160))
        ball.ellipse(26, 26, 23, 23, colour)
        ball.ellipse(19, 18, 7, 6, (255, 255, 240, 200))
        ball.save(os.path.join(folder, "ball_%d.png" % kind))
    for name, left in (("turn_left", True), ("turn_right", False)):
        button = Picture(50, 40)
        button.rect(0, 0, 50, 40, (90, 80, 70, 255))
        button.rect(3, 3, 47, 37, (150, 130, 100, 255))
        tip = 10 if left else 40
        back = 34 if left else 16
        button.polygon([(tip, 20), (back, 8), (back, 32)], (250, 240, 210, 255))
        save_button(button, folder, name)


def pawn_picture(colour):
    pawn = Picture(48, 48)
    pawn.ellipse(24, 26, 22, 22, (10, 10, 10, 150))
    pawn.ellipse(24, 24, 21, 21, colour)
    pawn.ellipse(24, 16, 8, 8, tuple(min(255, c + 60) for c in colour[:3]) + (255,))
    return pawn


def pawns_pictures(folder):
    """The pawn boards: four chips at the corners of a 200-pixel square from (250, 170); the
    pawns, the hands between them (a line 200 long that the boards stretch and turn) and the
    mark of a pawn whose hands cross another's."""
    bg = game_board_bg((70, 50, 60), (36, 24, 30))
    for x, y in ((250, 170), (450, 170), (450, 370), (250, 370)):
        bg.ellipse(x, y, 34, 34, (40, 30, 26, 255))
        ring(bg, x, y, 34, 4, (200, 180, 130, 255))
    bg.save(os.path.join(folder, "pawns_bg.png"))
    for name, colour in (("pawn_1", GAME_RED), ("pawn_2", GAME_GOLD), ("pawn_3", GAME_GREEN), ("pawn_4", GAME_BLUE)):
        pawn_picture(colour).save(os.path.join(folder, name + ".png"))
    line = Picture(200, 8)
    line.rect(0, 2, 200, 6, (240, 220, 170, 220))
    line.save(os.path.join(folder, "hands.png"))
    crossed = Picture(56, 56)
    ring(crossed, 28, 28, 27, 4, (240, 60, 40, 255))
    crossed.save(os.path.join(folder, "crossed.png"))


def staged_tile(back, emblem, gilded):
    tile = Picture(120, 120)
    tile.rect(0, 0, 120, 120, (200, 170, 70, 255) if gilded else (40, 30, 24, 255))
    tile.rect(6, 6, 114, 114, back)
    emblem(tile)
    return tile


def staged_pictures(folder):
    """The staged coat of arms: two frames above (at x 220 and 460, y 130) where the sun and the
    moon must first change places, and two below (y 330) where their gilded forms then hang."""
    bg = game_board_bg((80, 76, 70), (44, 40, 36))
    for x, y in ((220, 130), (460, 130), (220, 330), (460, 330)):
        bg.rect(x - 8, y - 8, x + 128, y + 128, (90, 60, 36, 255))
        bg.rect(x, y, x + 120, y + 120, (30, 24, 20, 255))
    # Small signs beside the frames: the sun left, the moon right. The ringed signs of the gilded
    # ones below are pictures of their own, shown once the second stage wants those frames.
    for x, y, colour in ((190, 190, GAME_GOLD), (610, 190, (230, 230, 240, 255))):
        bg.ellipse(x, y, 10, 10, colour)
    bg.save(os.path.join(folder, "staged_bg.png"))
    for name, colour in (("mark_sun_gilded.png", GAME_GOLD), ("mark_moon_gilded.png", (230, 230, 240, 255))):
        mark = Picture(36, 36)
        mark.ellipse(18, 18, 10, 10, colour)
        ring(mark, 18, 18, 15, 3, (200, 170, 70, 255))
        mark.save(os.path.join(folder, name))

    def sun(tile):
        tile.ellipse(60, 60, 26, 26, GAME_GOLD)
        for k in range(8):
            a = k * math.pi / 4
            thick_line(tile, 60 + math.cos(a) * 32, 60 + math.sin(a) * 32, 60 + math.cos(a) * 46,
                       60 + math.sin(a) * 46, 6, GAME_GOLD)

    def moon(tile):
        tile.ellipse(60, 60, 34, 34, (230, 230, 240, 255))
        tile.ellipse(76, 50, 30, 30, (30, 40, 80, 255))

    staged_tile((60, 110, 180, 255), sun, False).save(os.path.join(folder, "sun.png"))
    staged_tile((30, 40, 80, 255), moon, False).save(os.path.join(folder, "moon.png"))
    staged_tile((60, 110, 180, 255), sun, True).save(os.path.join(folder, "sun_gilded.png"))
    staged_tile((30, 40, 80, 255), moon, True).save(os.path.join(folder, "moon_gilded.png"))


def jigsaw_pictures(folder):
    """The rotating-parts jigsaw: a picture of 200 x 100 (a house by a tree) cut into two
    parts of 100, the two cells centred at (350, 200) and (450, 200), and the turning button."""
    bg = game_board_bg((60, 60, 80), (30, 30, 44))
    bg.rect(296, 146, 504, 254, (90, 70, 50, 255))
    bg.rect(300, 150, 500, 250, (24, 20, 30, 255))
    bg.rect(399, 150, 401, 250, (90, 70, 50, 255))
    bg.save(os.path.join(folder, "jigsaw_bg.png"))
    whole = Picture(200, 100)
    whole.vgradient((120, 170, 230), (190, 220, 245), 0, 70)
    whole.vgradient((80, 150, 70), (50, 110, 40), 70, 100)
    whole.ellipse(30, 22, 12, 12, (250, 230, 120, 255))
    whole.rect(45, 45, 95, 80, (200, 120, 80, 255))
    whole.polygon([(40, 46), (70, 22), (100, 46)], (150, 50, 40, 255))
    whole.rect(64, 58, 76, 80, (90, 60, 40, 255))
    whole.rect(130, 50, 140, 82, (100, 70, 40, 255))
    whole.ellipse(135, 40, 24, 22, (40, 120, 50, 255))
    whole.ellipse(175, 62, 14, 10, (250, 250, 250, 255))
    for name, x0 in (("a_item", 0), ("b_item", 100)):
        part = Picture(100, 100)
        for y in range(100):
            for x in range(100):
                part.px[y * 100 + x] = list(whole.px[y * 200 + x0 + x])
        part.rect(0, 0, 100, 2, (40, 30, 20, 255))
        part.rect(0, 98, 100, 100, (40, 30, 20, 255))
        part.rect(0, 0, 2, 100, (40, 30, 20, 255))
        part.rect(98, 0, 100, 100, (40, 30, 20, 255))
        part.save(os.path.join(folder, name + ".png"))
    turn = Picture(80, 60)
    turn.rect(0, 0, 80, 60, (90, 80, 70, 255))
    turn.rect(3, 3, 77, 57, (150, 130, 100, 255))
    ring(turn, 40, 30, 18, 5, (250, 240, 210, 255))
    turn.rect(40, 8, 62, 28, (150, 130, 100, 255))
    turn.polygon([(42, 4), (54, 12), (42, 20)], (250, 240, 210, 255))
    save_button(turn, folder, "turn")


def games_room_door(draw):
    """A door of the games room: a wooden frame round a small picture of its board."""
    door = Picture(150, 170)
    door.rect(0, 0, 150, 170, (100, 66, 36, 255))
    door.rect(8, 8, 142, 162, (36, 40, 36, 255))
    draw(door)
    return door


def games_room_pictures(demo):
    """The games room with its eight doors, the hall's door there, and every board's pictures."""
    folder = os.path.join(demo, "locations", "games")
    os.makedirs(folder, exist_ok=True)
    bg = Picture(800, 600)
    bg.vgradient((50, 80, 60), (30, 50, 36), 0, 520)
    bg.vgradient((70, 45, 30), (40, 25, 15), 520, 600)
    for x in range(0, 800, 80):
        bg.rect(x + 6, 70, x + 74, 500, (0, 0, 0, 24))
    bg.save(os.path.join(folder, "games_bg.png"))

    def icon_stones(p):
        for (x, y), c in (((45, 110), GAME_BLUE), ((75, 55), GAME_RED), ((105, 110), (120, 120, 110, 255))):
            p.ellipse(x, y, 16, 16, c)

    def icon_dstones(p):
        for x, c in ((35, (120, 120, 110, 255)), (75, GAME_RED), (115, GAME_BLUE)):
            p.ellipse(x, 85, 15, 15, c)

    def icon_rings(p, balls=(1, 1, 3, 2, 2, 3)):
        ring(p, 60, 85, 30, 4, (150, 140, 120, 255))
        ring(p, 90, 85, 30, 4, (150, 140, 120, 255))
        for (x, y), kind in zip(((39, 64), (75, 64), (111, 64), (39, 106), (75, 106), (111, 106)), balls):
            p.ellipse(x, y, 9, 9, BALL_COLOURS[kind])

    def icon_vault(p):
        p.rect(20, 30, 130, 140, (90, 90, 100, 255))
        p.rect(26, 36, 124, 134, (50, 50, 60, 255))
        icon_rings(p, (2, 3, 1, 1, 2, 3))

    def icon_pawns(p):
        for (x, y), c in zip(((40, 50), (110, 50), (110, 120), (40, 120)), (GAME_GOLD, GAME_RED, GAME_GREEN, GAME_BLUE)):
            p.ellipse(x, y, 13, 13, c)
        thick_line(p, 40, 50, 110, 120, 3, (240, 220, 170, 255))
        thick_line(p, 110, 50, 40, 120, 3, (240, 220, 170, 255))

    def icon_planar(p):
        for (x, y), c in zip(((40, 50), (110, 50), (110, 120), (40, 120)), (GAME_RED, GAME_GOLD, GAME_GREEN, GAME_BLUE)):
            p.ellipse(x, y, 13, 13, c)
        thick_line(p, 40, 50, 110, 50, 3, (240, 220, 170, 255))
        thick_line(p, 40, 50, 110, 120, 3, (240, 220, 170, 255))
        thick_line(p, 110, 50, 40, 120, 3, (240, 220, 170, 255))

    def icon_staged(p):
        for x, y, c in ((30, 30, (60, 110, 180, 255)), (80, 30, (30, 40, 80, 255)), (30, 90, (200, 170, 70, 255)),
                        (80, 90, (200, 170, 70, 255))):
            p.rect(x, y, x + 40, y + 50, c)
        p.ellipse(50, 55, 10, 10, GAME_GOLD)
        p.ellipse(100, 55, 11, 11, (230, 230, 240, 255))

    def icon_jigsaw(p):
        p.rect(25, 60, 75, 110, (120, 170, 230, 255))
        p.rect(77, 60, 127, 110, (80, 150, 70, 255))
        p.polygon([(30, 80), (50, 64), (70, 80)], (150, 50, 40, 255))
        p.ellipse(102, 80, 14, 12, (40, 120, 50, 255))

    for name, draw in (("to_stones", icon_stones), ("to_dstones", icon_dstones), ("to_rings", icon_rings),
                       ("to_vault", icon_vault), ("to_pawns", icon_pawns), ("to_planar", icon_planar),
                       ("to_staged", icon_staged), ("to_jigsaw", icon_jigsaw)):
        save_button(games_room_door(draw), folder, name)

    # The hall's way there: a small green door with a die on it.
    door = Picture(60, 90)
    door.rect(0, 0, 60, 90, (60, 40, 24, 255))
    door.rect(5, 5, 55, 90, (50, 110, 70, 255))
    door.rect(16, 24, 44, 52, (240, 235, 220, 255))
    for x, y in ((22, 30), (30, 38), (38, 46)):
        door.rect(x - 2, y - 2, x + 3, y + 3, (30, 30, 30, 255))
    door.ellipse(48, 60, 3, 3, (220, 190, 80, 255))
    save_button(door, os.path.join(demo, "locations", "hall"), "games_door")

    boards = ("stones", "dstones", "rings", "pawns", "staged", "jigsaw")
    paths = {name: os.path.join(demo, "locations", name) for name in boards}
    for path in paths.values():
        os.makedirs(path, exist_ok=True)
    stones_pictures(paths["stones"])
    dstones_pictures(paths["dstones"])
    rings_pictures(paths["rings"])
    pawns_pictures(paths["pawns"])
    staged_pictures(paths["staged"])
    jigsaw_pictures(paths["jigsaw"])


def painting_pictures(demo):
    """The dusty painting: its small picture on the cellar wall, and the close-up where the
    brush rubs the dust away (a wall, a frame, the landscape under an opaque layer of dust
    without a transparent margin, the brush on a shelf and the bar of how much is clean)."""
    folder = os.path.join(demo, "locations", "painting")
    os.makedirs(folder, exist_ok=True)
    small = Picture(100, 80, (150, 110, 40, 255))
    small.rect(8, 8, 92, 72, (118, 112, 100, 255))
    small.ellipse(50, 40, 30, 20, (140, 132, 118, 255), soft=True)
    small.save(os.path.join(demo, "locations", "cellar", "painting_small.png"))
    bg = Picture(800, 600)
    bg.vgradient((58, 50, 46), (30, 26, 24))
    for y in range(0, 600, 40):
        bg.rect(0, y, 800, y + 2, (24, 20, 18, 255))
    bg.rect(560, 470, 760, 486, (96, 66, 40, 255))
    bg.save(os.path.join(folder, "painting_bg.png"))
    frame = Picture(300, 220, (170, 125, 45, 255))
    frame.rect(8, 8, 292, 212, (200, 160, 70, 255))
    frame.rect(22, 22, 278, 198, (90, 60, 25, 255))
    frame.save(os.path.join(folder, "painting_frame.png"))
    art = Picture(240, 160)
    art.vgradient((90, 150, 220), (200, 225, 240), 0, 100)
    art.vgradient((70, 140, 60), (40, 90, 35), 100, 160)
    art.ellipse(190, 35, 18, 18, (255, 230, 120, 255))
    art.ellipse(60, 112, 90, 30, (60, 120, 50, 255))
    art.rect(120, 80, 170, 115, (210, 190, 160, 255))
    art.polygon([(112, 80), (145, 55), (178, 80)], (170, 50, 40, 255))
    art.rect(140, 95, 152, 115, (100, 60, 30, 255))
    art.save(os.path.join(folder, "painting_art.png"))
    # The small picture once cleaned: the landscape in the frame.
    clean = Picture(100, 80, (150, 110, 40, 255))
    for y in range(64):
        for x in range(84):
            clean.px[(8 + y) * 100 + 8 + x] = list(art.px[(y * 160 // 64) * 240 + x * 240 // 84])
    clean.save(os.path.join(demo, "locations", "cellar", "painting_small_clean.png"))
    # Opaque everywhere: every pixel of the dust counts toward the share to rub away.
    dust = Picture(240, 160, (122, 114, 100, 255))
    rng = random.Random(36)
    for _ in range(60):
        x, y = rng.randrange(240), rng.randrange(160)
        shade = rng.randrange(95, 150)
        dust.ellipse(x, y, rng.randrange(6, 22), rng.randrange(4, 14), (shade, shade - 8, shade - 20, 120), soft=True)
    dust.save(os.path.join(folder, "painting_dust.png"))
    brush = Picture(60, 90)
    brush.rect(24, 0, 36, 56, (140, 90, 50, 255))
    brush.rect(14, 52, 46, 62, (170, 170, 180, 255))
    brush.polygon([(14, 62), (46, 62), (52, 90), (8, 90)], (60, 45, 30, 255))
    brush.save(os.path.join(folder, "brush.png"))
    Picture(240, 14, (90, 200, 110, 255)).save(os.path.join(folder, "progress_full.png"))
    Picture(240, 14, (50, 50, 56, 255)).save(os.path.join(folder, "progress_empty.png"))


def diary_pictures(demo):
    """The diary: its button (a closed book with a clasp), the open book of the close-up, the
    marker of its open tab, two pages, a narrative slip, and the garden's note whose page flies
    into the book."""
    gui = os.path.join(demo, "gui")
    os.makedirs(os.path.join(gui, "diary"), exist_ok=True)
    book = Picture(44, 48)
    book.rect(4, 2, 42, 46, (60, 35, 70, 255))
    book.rect(2, 2, 8, 46, (40, 20, 50, 255))
    book.rect(14, 12, 36, 20, (210, 180, 90, 255))
    book.rect(38, 20, 44, 28, (210, 180, 90, 255))
    save_button(book, gui, "diary/book")
    dot = Picture(16, 16)
    dot.ellipse(8, 8, 7, 7, (230, 60, 40, 255))
    dot.ellipse(8, 8, 3, 3, (255, 220, 120, 255))
    dot.save(os.path.join(gui, "diary", "notifier.png"))
    board = Picture(520, 400)
    board.rect(0, 0, 520, 400, (60, 35, 70, 255))
    board.rect(12, 12, 256, 388, (238, 226, 196, 255))
    board.rect(264, 12, 508, 388, (238, 226, 196, 255))
    board.rect(256, 12, 264, 388, (150, 120, 90, 255))
    board.save(os.path.join(gui, "diary", "board.png"))
    # The marker of the open tab: a band of darker paper behind its name, ruled below, ending
    # above the first line of a page.
    tab = Picture(100, 21)
    tab.rect(0, 0, 100, 18, (222, 196, 146, 255))
    tab.rect(0, 18, 100, 21, (120, 80, 50, 255))
    tab.save(os.path.join(gui, "diary", "tab_open.png"))
    # A page: ink lines and a small drawing (a flower on the first, a door on the second).
    for name, drawing in (("page1", "flower"), ("page2", "door")):
        page = Picture(220, 340)
        for y in range(20, 200, 22):
            page.rect(10, y, 210, y + 2, (120, 100, 80, 255))
        if drawing == "flower":
            page.rect(108, 260, 112, 330, (70, 120, 60, 255))
            page.ellipse(110, 250, 22, 22, (200, 60, 70, 255))
            page.ellipse(110, 250, 8, 8, (240, 210, 80, 255))
        else:
            page.rect(70, 230, 150, 330, (110, 75, 45, 255))
            page.rect(78, 238, 142, 330, (80, 55, 35, 255))
            page.ellipse(132, 285, 4, 4, (210, 180, 90, 255))
        page.save(os.path.join(gui, "diary", name + ".png"))
    # The narrative slip: three lines 20 apart, the spacing of its words.
    slip = Picture(220, 80)
    slip.rect(0, 0, 220, 80, (250, 240, 170, 255))
    for y in (22, 42, 62):
        slip.rect(8, y, 212, y + 2, (90, 80, 140, 255))
    slip.save(os.path.join(gui, "diary", "narrative.png"))
    # The fire clip's thumbnail: a hearth with flames.
    thumb = Picture(64, 48)
    thumb.rect(0, 0, 64, 48, (50, 40, 35, 255))
    thumb.rect(2, 2, 62, 46, (25, 18, 15, 255))
    thumb.ellipse(32, 30, 14, 14, (220, 110, 30, 255))
    thumb.ellipse(32, 34, 7, 9, (250, 210, 80, 255))
    thumb.save(os.path.join(gui, "diary", "thumb_fire.png"))
    note = Picture(36, 28)
    note.polygon([(0, 4), (34, 0), (36, 24), (2, 28)], (245, 238, 215, 255))
    for y in (8, 13, 18):
        note.rect(6, y, 28, y + 1, (110, 90, 70, 255))
    note.save(os.path.join(demo, "locations", "garden", "note.png"))


# --- the in-game menu ------------------------------------------------------------------------

def ingame_menu_pictures(gui):
    """The interface's menu button (44 x 44, three bars on a dark round plate), which opens the
    in-game menu; the menu itself is drawn with the title's panel, buttons and sliders."""
    button = Picture(44, 44)
    button.ellipse(22, 22, 21, 21, (40, 30, 24, 255))
    button.ellipse(22, 22, 18, 18, (96, 70, 44, 255))
    for y in (13, 20, 27):
        button.rect(11, y, 33, y + 4, (250, 235, 200, 255))
    save_button(button, gui, "menu_btn")


# --- the east wing: the pairs room, the replay screens, the workshop and the bestiary ----------

def wing_sign(picture, x, y, kind):
    """A small sign above a door of the wing: what lies behind it."""
    picture.rect(x, y, x + 50, y + 34, (200, 180, 130, 255))
    picture.rect(x + 2, y + 2, x + 48, y + 32, (60, 44, 30, 255))
    ink = (240, 220, 150, 255)
    if kind == "pairs":
        for cx in (x + 16, x + 34):
            picture.rect(cx - 6, y + 10, cx + 6, y + 24, ink)
    elif kind == "ho":
        picture.ellipse(x + 22, y + 16, 9, 9, ink)
        picture.ellipse(x + 22, y + 16, 5, 5, (60, 44, 30, 255))
        picture.rect(x + 29, y + 22, x + 40, y + 26, ink)
    elif kind == "mg":
        picture.polygon([(x + 14, y + 7), (x + 36, y + 7), (x + 36, y + 18), (x + 25, y + 28), (x + 14, y + 18)], ink)
    else:
        picture.rect(x + 10, y + 14, x + 40, y + 20, ink)
        picture.rect(x + 22, y + 8, x + 28, y + 28, ink)


def wing_door_picture(kind, colour):
    door = Picture(110, 200)
    door.polygon([(0, 40), (20, 10), (55, 0), (90, 10), (110, 40), (110, 200), (0, 200)], (50, 36, 26, 255))
    door.polygon([(8, 44), (26, 18), (55, 9), (84, 18), (102, 44), (102, 200), (8, 200)], colour)
    door.rect(54, 60, 56, 200, (40, 30, 22, 255))
    door.ellipse(88, 120, 5, 5, (220, 190, 90, 255))
    wing_sign(door, 30, 70, kind)
    return door


def creature(picture, cx, cy, span, body, wing):
    """A moth or a bat: two wings and a body."""
    picture.polygon([(cx, cy), (cx - span, cy - span // 2), (cx - span + 4, cy + span // 3)], wing)
    picture.polygon([(cx, cy), (cx + span, cy - span // 2), (cx + span - 4, cy + span // 3)], wing)
    picture.ellipse(cx, cy, max(2, span // 6), max(4, span // 3), body)


def wing_pictures(demo):
    """The east wing off the hall (its arched door in the hall), with four doors: the pairs room,
    the two replay screens and the workshop; a moth by the wall lamp. The pairs room's things,
    the screens' cards, the workshop's parts, magnifier, inscription and bat, and the interface's
    item maker, ability panel and bestiary pages."""
    hall = os.path.join(demo, "locations", "hall")
    folders = {name: os.path.join(demo, "locations", name)
               for name in ("wing", "pairs_room", "ho_screen", "mg_screen", "workshop")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    gui = os.path.join(demo, "gui", "wing")
    os.makedirs(gui, exist_ok=True)

    arch = Picture(64, 96)
    arch.polygon([(0, 24), (12, 6), (32, 0), (52, 6), (64, 24), (64, 96), (0, 96)], (40, 30, 22, 255))
    arch.polygon([(5, 26), (15, 11), (32, 5), (49, 11), (59, 26), (59, 96), (5, 96)], (46, 86, 70, 255))
    arch.rect(31, 20, 33, 96, (30, 50, 40, 255))
    arch.ellipse(50, 60, 3, 3, (220, 190, 90, 255))
    save_button(arch, hall, "wing_door")

    # The wing: a long blue-grey corridor, four doors in a row, a wall lamp between them.
    bg = Picture(800, 600)
    bg.vgradient((86, 92, 110), (50, 54, 66), 0, 430)
    bg.vgradient((70, 56, 44), (40, 32, 26), 430, 600)
    for x in range(0, 800, 100):
        bg.rect(x, 0, x + 3, 430, (60, 64, 78, 255))
    bg.rect(0, 426, 800, 432, (30, 24, 20, 255))
    bg.rect(392, 150, 408, 200, (60, 50, 40, 255))
    bg.ellipse(400, 140, 18, 14, (255, 230, 150, 255))
    bg.ellipse(400, 140, 60, 50, (255, 230, 150, 60), soft=True)
    bg.save(os.path.join(folders["wing"], "wing_bg.png"))
    for kind, colour in (("pairs", (120, 60, 50, 255)), ("ho", (70, 70, 120, 255)),
                         ("mg", (60, 100, 70, 255)), ("workshop", (110, 90, 50, 255))):
        save_button(wing_door_picture(kind, colour), folders["wing"], kind + "_door")
    # The pairs room's door once the room is solved: shut, two planks across it.
    closed = wing_door_picture("pairs", (84, 46, 40, 255))
    for y in (90, 140):
        closed.polygon([(0, y), (110, y - 14), (110, y + 4), (0, y + 18)], (140, 104, 62, 255))
    closed.save(os.path.join(folders["wing"], "pairs_door_closed.png"))
    moth = Picture(36, 24)
    creature(moth, 18, 12, 16, (90, 70, 50, 255), (200, 180, 140, 255))
    moth.save(os.path.join(folders["wing"], "moth.png"))

    # The pairs room: a parlour with a shelf and a table; cups, candles and books in twos, and
    # one vase.
    bg = Picture(800, 600)
    bg.vgradient((120, 70, 70), (80, 44, 44), 0, 400)
    bg.vgradient((74, 50, 34), (44, 30, 20), 400, 600)
    bg.rect(60, 180, 740, 192, (70, 46, 30, 255))
    bg.rect(120, 380, 680, 400, (90, 60, 36, 255))
    bg.rect(140, 400, 160, 520, (70, 46, 30, 255))
    bg.rect(640, 400, 660, 520, (70, 46, 30, 255))
    bg.save(os.path.join(folders["pairs_room"], "pairs_bg.png"))
    cup = Picture(40, 48)
    cup.polygon([(2, 8), (38, 8), (32, 46), (8, 46)], (230, 230, 240, 255))
    cup.rect(6, 12, 34, 16, (60, 90, 170, 255))
    cup.ellipse(20, 8, 18, 5, (200, 200, 215, 255))
    cup.save(os.path.join(folders["pairs_room"], "cup.png"))
    candle = Picture(20, 64)
    candle.rect(4, 16, 16, 64, (240, 232, 200, 255))
    candle.ellipse(10, 8, 5, 8, (255, 200, 60, 255))
    candle.save(os.path.join(folders["pairs_room"], "candle.png"))
    book = Picture(56, 36)
    book.rect(0, 0, 56, 36, (40, 90, 60, 255))
    book.rect(4, 4, 52, 32, (60, 130, 90, 255))
    book.rect(0, 14, 56, 18, (220, 190, 90, 255))
    book.save(os.path.join(folders["pairs_room"], "book.png"))
    vase = Picture(44, 72)
    vase.ellipse(22, 46, 20, 24, (60, 120, 170, 255))
    vase.rect(14, 4, 30, 30, (60, 120, 170, 255))
    vase.rect(10, 0, 34, 6, (40, 90, 140, 255))
    vase.save(os.path.join(folders["pairs_room"], "vase.png"))
    place = Picture(64, 64)
    place.rect(0, 0, 64, 64, (250, 240, 210, 60))
    place.save(os.path.join(gui, "pair_place.png"))

    # The replay screens: a dark stage and a card per scene or minigame, grey while locked.
    for name, back, card_colour in (("ho_screen", (60, 30, 50), (200, 170, 120)),
                                    ("mg_screen", (30, 50, 60), (150, 190, 170))):
        bg = Picture(800, 600)
        bg.vgradient(back, tuple(c // 2 for c in back))
        for x in range(0, 800, 40):
            bg.rect(x, 0, x + 20, 600, back + (90,))
        bg.save(os.path.join(folders[name], "screen_bg.png"))
    for name, folder, draw in (("pairs_card", "ho_screen", "cups"), ("arms_card", "mg_screen", "shield")):
        for look, tint in (("", 1.0), ("_locked", 0.35)):
            card = Picture(160, 120)
            card.rect(0, 0, 160, 120, tuple(int(c * tint) for c in (220, 200, 160)) + (255,))
            card.rect(6, 6, 154, 114, tuple(int(c * tint) for c in (90, 60, 50)) + (255,))
            ink = tuple(int(c * tint) for c in (240, 220, 150)) + (255,)
            if draw == "cups":
                for cx in (55, 105):
                    card.polygon([(cx - 16, 40), (cx + 16, 40), (cx + 11, 84), (cx - 11, 84)], ink)
            else:
                card.polygon([(50, 30), (110, 30), (110, 62), (80, 92), (50, 62)], ink)
            card.save(os.path.join(folders[folder], draw + look + ".png"))

    # The workshop: a bench under a round window, the parts of a spyglass, a magnifier, the
    # small writing on the wall and a bat in the rafters.
    bg = Picture(800, 600)
    bg.vgradient((100, 84, 60), (60, 48, 34), 0, 420)
    bg.vgradient((60, 44, 30), (34, 24, 16), 420, 600)
    for x in range(0, 800, 160):
        bg.rect(x, 60, x + 160, 72, (60, 40, 26, 255))
    bg.ellipse(620, 200, 70, 70, (40, 40, 60, 255))
    bg.ellipse(620, 200, 62, 62, (20, 24, 56, 255))
    bg.rect(160, 380, 560, 400, (110, 74, 40, 255))
    bg.rect(180, 400, 200, 520, (80, 54, 30, 255))
    bg.rect(520, 400, 540, 520, (80, 54, 30, 255))
    bg.save(os.path.join(folders["workshop"], "workshop_bg.png"))
    glass = Picture(36, 36)
    glass.ellipse(18, 18, 17, 17, (200, 170, 90, 255))
    glass.ellipse(18, 18, 13, 13, (170, 210, 240, 255))
    glass.ellipse(13, 12, 4, 4, (255, 255, 255, 200))
    glass.save(os.path.join(folders["workshop"], "glass.png"))
    tube = Picture(70, 24)
    tube.rect(0, 4, 70, 20, (180, 140, 60, 255))
    tube.rect(0, 2, 8, 22, (150, 110, 40, 255))
    tube.rect(62, 2, 70, 22, (150, 110, 40, 255))
    tube.save(os.path.join(folders["workshop"], "tube.png"))
    spyglass = Picture(70, 30)
    spyglass.polygon([(0, 8), (50, 4), (50, 26), (0, 22)], (180, 140, 60, 255))
    spyglass.rect(50, 2, 70, 28, (150, 110, 40, 255))
    spyglass.ellipse(66, 15, 3, 10, (170, 210, 240, 255))
    spyglass.save(os.path.join(folders["workshop"], "spyglass.png"))
    lens = Picture(44, 44)
    lens.rect(26, 26, 40, 32, (110, 70, 40, 255))
    lens.polygon([(26, 24), (30, 22), (42, 36), (38, 40)], (110, 70, 40, 255))
    lens.ellipse(18, 18, 15, 15, (200, 170, 90, 255))
    lens.ellipse(18, 18, 11, 11, (190, 225, 245, 255))
    lens.save(os.path.join(folders["workshop"], "magnifier.png"))
    lens.save(os.path.join(gui, "ability_lens.png"))
    writing = Picture(60, 16)
    for i in range(0, 60, 6):
        writing.rect(i, 6 + (i // 6) % 3, i + 4, 9 + (i // 6) % 3, (40, 30, 20, 255))
    writing.save(os.path.join(folders["workshop"], "inscription.png"))
    star = Picture(40, 40)
    star.polygon([(20, 0), (25, 15), (40, 20), (25, 25), (20, 40), (15, 25), (0, 20), (15, 15)], (255, 240, 160, 255))
    star.save(os.path.join(folders["workshop"], "star.png"))
    bat = Picture(40, 24)
    creature(bat, 20, 12, 18, (30, 24, 30, 255), (50, 40, 50, 255))
    bat.save(os.path.join(folders["workshop"], "bat.png"))

    # The interface: the item maker's board, the tooltip's clear margin, the ability panel's
    # plate and the bestiary's pages, found and not yet found.
    board = Picture(360, 220)
    board.rect(0, 0, 360, 220, (70, 50, 34, 255))
    board.rect(6, 6, 354, 214, (150, 120, 80, 255))
    for x in (40, 140):
        board.rect(x, 50, x + 80, 130, (110, 84, 54, 255))
    board.rect(260, 50, 340, 130, (200, 180, 120, 255))
    board.polygon([(228, 80), (248, 90), (228, 100)], (70, 50, 34, 255))
    board.save(os.path.join(gui, "maker_board.png"))
    Picture(8, 8).save(os.path.join(gui, "tooltip_pad.png"))
    plate = Picture(56, 56)
    plate.rect(0, 0, 56, 56, (40, 34, 50, 200))
    plate.rect(2, 2, 54, 54, (80, 70, 100, 200))
    plate.save(os.path.join(gui, "ability_plate.png"))
    # The abilities' tab: the plate with the magnifier on it, as the panel looks over it.
    tab = Picture(56, 56)
    tab.px = [list(p) for p in plate.px]
    for y in range(lens.h):
        for x in range(lens.w):
            tab.blend(6 + x, 6 + y, tuple(lens.px[y * lens.w + x]))
    tab.save(os.path.join(gui, "ability_tab.png"))
    for name, size in (("moth", 40), ("bat", 44)):
        for look in ("found", "locked"):
            page = Picture(220, 160)
            page.rect(0, 0, 220, 160, (236, 226, 196, 255))
            page.rect(4, 4, 216, 156, (246, 238, 214, 255))
            body, wing = ((90, 70, 50, 255), (200, 180, 140, 255)) if name == "moth" else ((30, 24, 30, 255), (60, 50, 60, 255))
            if look == "locked":
                body = wing = (150, 140, 120, 255)
            creature(page, 110, 80, size, body, wing)
            page.save(os.path.join(gui, "bestiary_%s_%s.png" % (name, look)))


# --- cursors --------------------------------------------------------------------------------

def cursor_dib(picture):
    """A 32-bit picture as a cursor file holds it: a DIB header of twice the height, the colours
    bottom row first, then the transparency mask."""
    w, h = picture.w, picture.h
    dib = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    for y in range(h - 1, -1, -1):
        for r, g, b, a in picture.px[y * w:(y + 1) * w]:
            dib += bytes((b, g, r, a))
    stride = (w + 31) // 32 * 4
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if picture.px[y * w + x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        dib += bytes(row)
    return dib


def cur_file(picture, hot_x, hot_y):
    """A ".cur" file of one picture with its hot spot."""
    dib = cursor_dib(picture)
    return (struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", picture.w, picture.h, 0, 0, hot_x, hot_y, len(dib), 22)
            + dib)


def riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def ani_file(frames, hot_x, hot_y, jiffies):
    """An ".ani" file that shows the pictures in turn, each for the given sixtieths of a second."""
    anih = struct.pack("<9I", 36, len(frames), len(frames), 0, 0, 0, 0, jiffies, 1)
    icons = b"fram" + b"".join(riff_chunk(b"icon", cur_file(f, hot_x, hot_y)) for f in frames)
    body = b"ACON" + riff_chunk(b"anih", anih) + riff_chunk(b"LIST", icons)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def outlined(points, fill):
    """A 32 x 32 picture of a polygon with a dark rim, as cursors are drawn to show on any
    background."""
    picture = Picture(32, 32)
    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, 1), (-1, 1), (1, -1)):
        picture.polygon([(x + dx, y + dy) for x, y in points], (20, 14, 8, 255))
    picture.polygon(points, fill)
    return picture


GEAR_WITH_RIM = ((1.5, (20, 14, 8, 255)), (0.0, (200, 190, 170, 255)))


def gear_picture(turn, size=32, layers=GEAR_WITH_RIM):
    """A gear of eight teeth turned by turn eighths of a tooth, size pixels square; each layer is
    (how much wider than the gear, colour), drawn in turn (a dark rim under the gear)."""
    picture = Picture(size, size)
    k = size / 32.0
    c = size / 2.0
    for rim, colour in layers:
        for i in range(8):
            a = (i + turn / 4.0) * math.pi / 4
            tooth = [(c + math.cos(a + d) * r, c + math.sin(a + d) * r)
                     for d, r in ((-0.2, 14 * k + rim), (0.2, 14 * k + rim), (0.35, 8 * k), (-0.35, 8 * k))]
            picture.polygon(tooth, colour)
        picture.ellipse(c - 0.5, c - 0.5, 10 * k + rim, 10 * k + rim, colour)
    picture.erase_ellipse(c - 0.5, c - 0.5, 4 * k, 4 * k)
    return picture


# The demo's cursors: name, picture, hot spot. The rooms name "hand" over things to take or
# use, "go_front" and "go_back" over ways on and back, "gears" over mechanisms; "arrow" is the
# default.
CURSORS = [
    ("arrow", lambda: outlined([(1, 1), (1, 24), (7, 18), (12, 28), (16, 26), (11, 17), (19, 17)], (250, 245, 230, 255)),
     1, 1),
    ("hand", lambda: outlined([(10, 1), (14, 1), (14, 12), (26, 13), (27, 24), (22, 30), (10, 30), (4, 20), (6, 17),
                               (10, 20)], (250, 220, 180, 255)), 12, 1),
    ("go_front", lambda: outlined([(16, 1), (29, 14), (21, 14), (21, 30), (11, 30), (11, 14), (3, 14)],
                                  (120, 220, 120, 255)), 16, 1),
    ("go_back", lambda: outlined([(1, 16), (14, 3), (14, 11), (30, 11), (30, 21), (14, 21), (14, 29)],
                                 (240, 200, 90, 255)), 1, 16),
    ("gears", lambda: gear_picture(0), 16, 16),
]

CURSORS_XML = """<!-- The demo's cursor set: a still picture (".cur") per cursor, with its hot spot; the
     gears over a mechanism turn (an ".ani" shown as their animation). Made by
     tools/make_demo_assets.py. -->
<root default_cursor="arrow">
{cursors}</root>
"""


def make_cursors(demo):
    folder = os.path.join(demo, "gui", "cursors")
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, draw, hot_x, hot_y in CURSORS:
        with open(os.path.join(folder, name + ".cur"), "wb") as f:
            f.write(cur_file(draw(), hot_x, hot_y))
        attrs = f'id="{name}" source="gui/cursors/{name}" hotspot_x="{hot_x}" hotspot_y="{hot_y}"'
        if name == "gears":
            lines.append(f'  <cursor {attrs} loop="true">\n    <frame source="gui/cursors/gears_turning"/>\n  </cursor>\n')
        else:
            lines.append(f"  <cursor {attrs}/>\n")
    with open(os.path.join(folder, "gears_turning.ani"), "wb") as f:
        f.write(ani_file([gear_picture(t) for t in range(4)], 16, 16, 8))
    write_text(os.path.join(folder, "cursors.xml"), CURSORS_XML.format(cursors="".join(lines)))


BRIGHTNESS_XML = """<!-- The player's brightness over the finished frame: the white layer above 50, the black one
     at 50 and below, more opaque the farther the option is from 50 (the game configuration's
     "brightness_mask"). Each is a small square stretched over the 800 x 600 picture. -->
<root>
  <object name="brightness">
    <graphics name="white" source="gui/brightness_white.png"><transform><scale x="50" y="37.5"/></transform></graphics>
    <graphics name="black" source="gui/brightness_black.png"><transform><scale x="50" y="37.5"/></transform></graphics>
  </object>
</root>
"""


def brightness_overlay(gui):
    Picture(16, 16, (255, 255, 255, 255)).save(os.path.join(gui, "brightness_white.png"))
    Picture(16, 16, (0, 0, 0, 255)).save(os.path.join(gui, "brightness_black.png"))
    write_text(os.path.join(gui, "brightness.xml"), BRIGHTNESS_XML)


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo")
    folders = {name: os.path.join(demo, "locations", name) for name in ("hall", "garden", "cellar", "main_menu", "study")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    os.makedirs(os.path.join(demo, "gui"), exist_ok=True)
    hall_pictures(folders["hall"])
    garden_pictures(folders["garden"])
    cellar_pictures(folders["cellar"])
    hall_object_pictures(folders["hall"])
    garden_object_pictures(folders["garden"])
    cellar_object_pictures(folders["cellar"])
    media_object_pictures(folders)
    shared_pictures(os.path.join(demo, "gui"))
    os.makedirs(os.path.join(demo, "images"), exist_ok=True)
    hint_pictures(os.path.join(demo, "gui"), os.path.join(demo, "images"), folders["cellar"])
    tutorial_pictures(os.path.join(demo, "gui"))
    menu_pictures(folders["main_menu"])
    brightness_overlay(os.path.join(demo, "gui"))
    make_sounds(demo)
    make_settings(demo)
    bitmap_font(os.path.join(demo, "fonts"))
    text_pictures(folders)
    make_start_up(demo)
    widget_pictures(folders, os.path.join(demo, "gui"))
    award_pictures(os.path.join(demo, "gui"), folders)
    study_pictures(demo, folders["study"], folders["hall"])
    shed_pictures(demo, folders["garden"])
    lock_pictures(demo)
    arms_pictures(demo)
    games_room_pictures(demo)
    match_three_pictures(demo)
    inventory_pictures(demo)
    intro_media(demo)
    painting_pictures(demo)
    make_extras(demo)
    guide_pictures(demo)
    diary_pictures(demo)
    ingame_menu_pictures(os.path.join(demo, "gui"))
    wing_pictures(demo)
    make_cursors(demo)


if __name__ == "__main__":
    main()
