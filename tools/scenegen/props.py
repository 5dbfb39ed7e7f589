"""Scenery shared by the maps: buildings with rows of windows, trees, palms, rocks and street
lamps, and the pieces of them that light up at night.

What glows only at night (lit windows, the lamps' heads and the pools of light under them) is
collected in LIT while a map builds its world; the gameplay builder puts it under
"World/NightLights", which the environment shows in the Night look only."""
import random

from .doc import obj, shape, box, GLASS

LIT = []
# Lit windows are picked with a generator of their own, so lighting the city at night moves
# no building of a map that draws its layout from its own generator.
_rng = random.Random(11)

WINDOW_GLOW = ["#ffd98a", "#ffe7b0", "#fff2cf", "#ffcf7a"]
LAMP_GLOW = [1.0, 0.82, 0.45, 1]


def reset():
    """Starts a map's world: no lights collected yet, the same windows lit on every run."""
    LIT.clear()
    _rng.seed(11)


def building(name, x, z, w, d, h, colour, base, roof="#5d6169", floor=3.6, lit_share=0.45):
    """A block of a building standing on `base`: its body, a dark band of windows a little proud
    of every face on each floor, a roof slab, a box of plant on tall roofs, and at night some
    of its windows lit."""
    parts = [box("Body", colour, (0, h / 2, 0), (w, h, d))]
    for f in range(1, int(h / floor)):
        y = f * floor - 1.0
        parts.append(box("Windows%d" % f, GLASS, (0, y, 0), (w + 0.08, 1.3, d + 0.08)))
        # A lit stretch of this floor on one face or two: where someone is at home.
        for face in range(4):
            if _rng.random() >= lit_share:
                continue
            along = w if face < 2 else d
            span = along * _rng.uniform(0.2, 0.6)
            offset = _rng.uniform(-(along - span) / 2, (along - span) / 2)
            if face < 2:
                sign = 1 if face == 0 else -1
                px, pz, size = x + offset, z + sign * (d / 2 + 0.06), (span, 1.1, 0.04)
            else:
                sign = 1 if face == 2 else -1
                px, pz, size = x + sign * (w / 2 + 0.06), z + offset, (0.04, 1.1, span)
            glow = _rng.choice(WINDOW_GLOW)
            LIT.append(box("%sLit%d_%d" % (name, f, face), glow, (px, base + y, pz), size, emission=_hex(glow, 1.0)))
    parts.append(box("Roof", roof, (0, h + 0.2, 0), (w + 0.4, 0.4, d + 0.4)))
    if h >= 22:
        parts.append(box("RoofBox", "#6b6f76", (w * 0.2, h + 1.4, -d * 0.15), (w * 0.3, 2.0, d * 0.3)))
    return obj(name, (x, base, z), components=[{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, d]}],
               children=parts)


def tree(name, x, z, ground, crown="#2d7a3e"):
    return [
        shape(name + "Trunk", "Cylinder", "#6b4a2f", (x, ground + 1.0, z), (0.5, 1.0, 0.5)),
        shape(name + "Crown", "Cone", crown, (x, ground + 3.6, z), (3.2, 3.8, 3.2)),
    ]


def palm(name, x, z, ground, lean=8):
    """A palm: a leaning trunk and a crown of drooping fronds."""
    fronds = [box("Frond%d" % i, "#3f8f3a", (0, 0, 1.4), (0.9, 0.08, 2.8), rotation=(18, i * 60, 0)) for i in range(6)]
    return [
        shape(name + "Trunk", "Cylinder", "#8a6a44", (x, ground + 3.0, z), (0.45, 3.0, 0.45), rotation=(0, 0, lean)),
        obj(name + "Crown", (x - 0.42 * lean / 8 * 5, ground + 6.1, z), children=fronds),
    ]


def rock(name, x, z, y, size, colour="#7b756b", collider=False):
    return shape(name, "Sphere", colour, (x, y, z), (size * 1.3, size * 0.8, size), collider=collider)


def street_lamp(name, x, z, ground, heading=0):
    """A street lamp: the pole and its arm stand all day; the glowing head and the pool of
    light on the ground under it join the night's lights."""
    import math
    ax, az = math.sin(math.radians(heading)), math.cos(math.radians(heading))
    hx, hz = x + ax * 1.2, z + az * 1.2
    LIT.append(box(name + "Glow", "#fff0c8", (hx, ground + 5.72, hz), (0.55, 0.14, 0.35), emission=LAMP_GLOW))
    LIT.append(shape(name + "Halo", "Sphere", [1.0, 0.85, 0.55, 0.18], (hx, ground + 5.6, hz), (1.6, 1.3, 1.6),
                     emission=[0.8, 0.6, 0.3, 1]))
    LIT.append(shape(name + "Pool", "Cylinder", [1.0, 0.85, 0.5, 0.4], (hx, ground + 0.05, hz), (8, 0.02, 8),
                     emission=[0.75, 0.55, 0.25, 1]))
    return [
        shape(name + "Pole", "Cylinder", "#3a3d44", (x, ground + 3.0, z), (0.22, 3.0, 0.22)),
        box(name + "Arm", "#3a3d44", ((x + hx) / 2, ground + 5.95, (z + hz) / 2), (0.12, 0.12, 1.4), rotation=(0, heading, 0)),
        box(name + "Head", "#50545c", (hx, ground + 5.85, hz), (0.6, 0.2, 0.4)),
    ]


def lamps_along(prefix, points, ground):
    """Street lamps at (x, z, heading) points."""
    kids = []
    for i, (x, z, heading) in enumerate(points):
        kids += street_lamp("%s%d" % (prefix, i), x, z, ground, heading)
    return kids


def _hex(colour, strength):
    c = colour.lstrip("#")
    return [round(int(c[i:i + 2], 16) / 255 * strength, 3) for i in (0, 2, 4)] + [1]
