"""Scenery shared by the maps: buildings with rows of windows, trees, palms, rocks and street
lamps, and the pieces of them that light up at night.

What glows only at night (lit windows, the lamps' heads and the pools of light under them) is
collected in LIT while a map builds its world; the gameplay builder puts it under
"World/NightLights", which the environment shows in the Night look only."""
import math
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


# A tree stops whoever runs into it: the trunk by a capsule of its own size, and the lower,
# wide part of the crown, which a 3 m robot's head and shoulders reach, by a capsule inside the
# cone (in the cone's unit space: radius 0.3 and height 0.7 under its middle, about 1 m wide
# and from 1.7 m to 4.4 m above the ground).
TRUNK_COLLIDER = {"type": "CapsuleCollider", "center": [0, 0, 0], "radius": 0.5, "height": 2.0}
CROWN_COLLIDER = {"type": "CapsuleCollider", "center": [0, -0.15, 0], "radius": 0.3, "height": 0.7}


def tree(name, x, z, ground, crown="#2d7a3e"):
    trunk = shape(name + "Trunk", "Cylinder", "#6b4a2f", (x, ground + 1.0, z), (0.5, 1.0, 0.5))
    top = shape(name + "Crown", "Cone", crown, (x, ground + 3.6, z), (3.2, 3.8, 3.2))
    trunk["components"].append(dict(TRUNK_COLLIDER))
    top["components"].append(dict(CROWN_COLLIDER))
    return [trunk, top]


def palm(name, x, z, ground, lean=8):
    """A palm: a leaning trunk and a crown of drooping fronds."""
    fronds = [box("Frond%d" % i, "#3f8f3a", (0, 0, 1.4), (0.9, 0.08, 2.8), rotation=(18, i * 60, 0)) for i in range(6)]
    trunk = shape(name + "Trunk", "Cylinder", "#8a6a44", (x, ground + 3.0, z), (0.45, 3.0, 0.45), rotation=(0, 0, lean))
    trunk["components"].append(dict(TRUNK_COLLIDER))  # the fronds hang high, over a robot's head
    return [
        trunk,
        # The crown sits on the trunk's top, which the lean about z carries toward -x.
        obj(name + "Crown", (x - 3.0 * math.sin(math.radians(lean)), ground + 3.0 + 3.0 * math.cos(math.radians(lean)), z), children=fronds),
    ]


def rock(name, x, z, y, size, colour="#7b756b", collider=False):
    return shape(name, "Sphere", colour, (x, y, z), (size * 1.3, size * 0.8, size), collider=collider)


def street_lamp(name, x, z, ground, heading=0):
    """A street lamp: the pole and its arm stand all day; the glowing head and the pool of
    light on the ground under it join the night's lights."""
    ax, az = math.sin(math.radians(heading)), math.cos(math.radians(heading))
    hx, hz = x + ax * 1.2, z + az * 1.2
    LIT.append(box(name + "Glow", "#fff0c8", (hx, ground + 5.72, hz), (0.55, 0.14, 0.35), emission=LAMP_GLOW))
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


# --- ground, water and shores ------------------------------------------------------------------

def slab(name, colour, x0, x1, z0, z1, top, depth=3.0, layer="Ground"):
    """Land between x0..x1 and z0..z1 whose top is at `top`: what the forms stand on."""
    return box(name, colour, ((x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2), (x1 - x0, depth, z1 - z0), collider=True, layer=layer)


def water_volume(name, centre, size):
    """The water as the forms feel it: a trigger tagged "Water" whose top is the surface. The
    robot standing in it is offered the dolphin, the drone crashes into it, and a form that
    must stay dry sinks in it and loses the level."""
    return obj(name, centre, scale=size, tag="Water", layer="Water",
               components=[{"type": "BoxCollider", "isTrigger": True}, {"type": "Water_Check"}])


def water(water_y, areas, sea_colour="#2c6f9b", bed_colour="#23455a"):
    """The sea: a surface to the horizon (under the land where there is land), and over each
    (x0, x1, z0, z1) of `areas` the swimmable volume and the sea bed seen from below."""
    kids = [obj("Water", (0, water_y, 0), scale=(90, 1, 90), tag="Water", layer="Water",
                components=[{"type": "MeshRenderer", "primitive": "Plane",
                             "material": {"_MainColor": sea_colour, "_EmissionColor": [0.02, 0.08, 0.14, 1]}}])]
    for i, (x0, x1, z0, z1) in enumerate(areas):
        cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
        kids.append(water_volume("WaterVolume%d" % i, (cx, water_y - 3, cz), (w, 6, d)))
        kids.append(box("SeaBed%d" % i, bed_colour, (cx, water_y - 8, cz), (w, 1, d)))
    return kids


def rail(name, x0, x1, z0, z1, ground):
    """A railing along a shore, its collider taller than the robot: keeps the robot on foot out
    of the water (the water form's change removes the railings while it swims)."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    sx, sz = max(abs(x1 - x0), 0.2), max(abs(z1 - z0), 0.2)
    return obj(name, (cx, ground, cz), components=[{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [sx, 3, sz]}],
               children=[box("Bar", "#d0d4da", (0, 1.05, 0), (sx, 0.1, sz)), box("Bar2", "#d0d4da", (0, 0.6, 0), (sx, 0.08, sz))])


def barrier(name, x, z, sx, sz, y, height=4.0, colour=None):
    """A wall at the world's edge (seen when it has a colour) or an unseen limit of the sea."""
    comps = [{"type": "BoxCollider", "size": [sx, height, sz]}]
    if colour:
        return box(name, colour, (x, y, z), (sx, height, sz), collider=True)
    return obj(name, (x, y, z), components=comps)


def sea_limits(half, north, west_from, east_from, water_y):
    """The unseen limits of a sea that opens to the north: a wall across it at `north`, and one
    down each side from where the land ends (`west_from`, `east_from`) to that wall."""
    return obj("SeaLimits", children=[
        barrier("North", 0, north, 2 * half + 40, 2, water_y, 20),
        barrier("West", -half - 10, (west_from + north) / 2, 2, north - west_from, water_y, 20),
        barrier("East", half + 10, (east_from + north) / 2, 2, north - east_from, water_y, 20),
    ])


def pier(name, x0, x1, z0, z1, ground, water_y, planks="#8a6a4a", posts="#5a4632"):
    """A wooden pier over the water on posts, its deck level with the land."""
    kids = [box(name, planks, ((x0 + x1) / 2, ground - 0.35, (z0 + z1) / 2), (x1 - x0, 0.7, z1 - z0), collider=True, layer="Ground")]
    long_x = (x1 - x0) > (z1 - z0)
    n = max(2, int(max(x1 - x0, z1 - z0) / 8))
    for i in range(n):
        t = (i + 0.5) / n
        for side in (0, 1):
            if long_x:
                px, pz = x0 + t * (x1 - x0), (z0 + 0.6) if side == 0 else (z1 - 0.6)
            else:
                px, pz = (x0 + 0.6) if side == 0 else (x1 - 0.6), z0 + t * (z1 - z0)
            kids.append(shape("%sPost%d_%d" % (name, i, side), "Cylinder", posts, (px, water_y - 1.5, pz), (0.6, 1.6, 0.6)))
    return kids


def boat(name, x, z, water_y, heading, colour, cabin="#eeeeee"):
    return obj(name, (x, water_y, z), (0, heading, 0), components=[{"type": "BoxCollider", "center": [0, 0.6, 0], "size": [4, 2.4, 11]}],
               children=[box("Hull", colour, (0, 0.3, 0), (4, 1.6, 11)), box("Deck", "#d8d2c4", (0, 1.15, 0), (3.6, 0.1, 10.4)),
                         box("Cabin", cabin, (0, 2.0, -1.5), (2.8, 1.6, 4)), box("Windscreen", GLASS, (0, 2.3, 0.55), (2.6, 0.7, 0.1))])


def town(prefix, area, streets_x, streets_z, street_w, colours, heights, base, rng, keep_open=(), floor=3.6, pavement="#a9a8a1",
         roof="#5d6169", clear=()):
    """A grid of blocks between the streets of `area` (x0, x1, z0, z1): a pavement slab on each,
    with up to four buildings on it unless the block is listed in `keep_open` as
    {(x0, z0) of the block: what it holds instead ("open" leaves it bare)}. No building stands
    within the circles of `clear` [(x, z, radius)]: the arenas the levels are fought in. Returns
    (blocks, buildings, lane markings, {kind: [(x0, x1, z0, z1)]} of the open blocks)."""
    x0, x1, z0, z1 = area

    def spans(cuts, lo, hi):
        edges = [lo]
        for c in cuts:
            edges += [c - street_w / 2, c + street_w / 2]
        edges.append(hi)
        return [(edges[i], edges[i + 1]) for i in range(0, len(edges), 2) if edges[i + 1] - edges[i] > 4]

    blocks, buildings, marks, open_blocks = [], [], [], {}
    n = 0
    for bx0, bx1 in spans(streets_x, x0, x1):
        for bz0, bz1 in spans(streets_z, z0, z1):
            n += 1
            blocks.append(box("%sBlock%d" % (prefix, n), pavement, ((bx0 + bx1) / 2, base + 0.06, (bz0 + bz1) / 2),
                              (bx1 - bx0, 0.12, bz1 - bz0), collider=True, layer="Ground"))
            kind = next((k for (px, pz), k in dict(keep_open).items() if abs(bx0 - px) < 1 and abs(bz0 - pz) < 1), None)
            if kind:
                open_blocks.setdefault(kind, []).append((bx0, bx1, bz0, bz1))
                continue
            nx = 2 if bx1 - bx0 > 40 else 1
            nz = 2 if bz1 - bz0 > 40 else 1
            cw, cd = (bx1 - bx0 - 6) / nx, (bz1 - bz0 - 6) / nz
            for a in range(nx):
                for b in range(nz):
                    w, d = cw - rng.uniform(3, 8), cd - rng.uniform(3, 8)
                    h, colour = rng.choice(heights), rng.choice(colours)
                    cx, cz = bx0 + 3 + cw * (a + 0.5), bz0 + 3 + cd * (b + 0.5)
                    if w < 6 or d < 6 or any(_rect_distance(cx, cz, w, d, ax, az) < r for ax, az, r in clear):
                        continue
                    buildings.append(building("%sBuilding%d_%d%d" % (prefix, n, a, b), cx, cz, w, d, h, colour, base + 0.12,
                                              roof=roof, floor=floor))
    for z in streets_z:
        for x in range(int(x0) + 5, int(x1) - 4, 10):
            if all(abs(x - sx) > street_w / 2 + 1 for sx in streets_x):
                marks.append(box("%sDashA%d_%d" % (prefix, z, x), "#e8e8e0", (x, base + 0.01, z), (3, 0.02, 0.25)))
    for x in streets_x:
        for z in range(int(z0) + 5, int(z1) - 4, 10):
            if all(abs(z - sz) > street_w / 2 + 1 for sz in streets_z):
                marks.append(box("%sDashS%d_%d" % (prefix, x, z), "#e8e8e0", (x, base + 0.01, z), (0.25, 0.02, 3)))
    return blocks, buildings, marks, open_blocks


def _rect_distance(cx, cz, w, d, x, z):
    """How far (x, z) lies from the rectangle of size w x d centred on (cx, cz)."""
    dx = max(abs(x - cx) - w / 2, 0)
    dz = max(abs(z - cz) - d / 2, 0)
    return (dx * dx + dz * dz) ** 0.5


def clear_of(x, z, clear, margin=0.0):
    """Whether (x, z) lies outside every circle of `clear`."""
    return all(((x - ax) ** 2 + (z - az) ** 2) ** 0.5 > r + margin for ax, az, r in clear)


def street_lamp_points(area, streets_x, streets_z, street_w, spacing=15):
    """Lamps along both kinds of street of a town, alternating sides, clear of the crossings."""
    x0, x1, z0, z1 = area
    pts = []
    for z in streets_z:
        for i, x in enumerate(range(int(x0) + 8, int(x1) - 7, spacing)):
            if all(abs(x - sx) > street_w / 2 + 3 for sx in streets_x):
                side = 1 if i % 2 else -1
                pts.append((x, z + side * (street_w / 2 + 0.8), 180 if side > 0 else 0))
    for x in streets_x:
        for i, z in enumerate(range(int(z0) + 8, int(z1) - 7, spacing * 2)):
            if all(abs(z - sz) > street_w / 2 + 3 for sz in streets_z):
                side = 1 if i % 2 else -1
                pts.append((x + side * (street_w / 2 + 0.8), z, 270 if side > 0 else 90))
    return pts
