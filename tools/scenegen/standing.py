"""Where a robot can stand on a map: on its ground and clear of anything solid. Read from the
map's own world document, so that a level's line-up never puts a robot inside a container stack,
a building or the water, where it would have no path anywhere and stand still all level."""
import math

# The robot's body, from just above the ground to over its head, and the room it needs round it.
BODY = (0.3, 2.9)
CLEARANCE = 1.2


def _boxes(o, origin, yaw, ground_y, out_solid, out_ground):
    """Collects the footprints (x0, z0, x1, z1) of the non-trigger box colliders under `o`."""
    p = o.get("position", [0, 0, 0])
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    pos = (origin[0] + c * p[0] + s * p[2], origin[1] + p[1], origin[2] - s * p[0] + c * p[2])
    rot = o.get("rotation", [0, 0, 0])
    own_yaw = yaw + rot[1]
    tilted = abs(rot[0]) > 1e-6 or abs(rot[2]) > 1e-6
    scale = o.get("scale", [1, 1, 1])
    for comp in o.get("components", []):
        if comp.get("type") != "BoxCollider" or comp.get("isTrigger"):
            continue
        centre = comp.get("center", [0, 0, 0])
        size = comp.get("size", [1, 1, 1])
        half = [abs(size[k] * scale[k]) / 2 for k in range(3)]
        cc, cs = math.cos(math.radians(own_yaw)), math.sin(math.radians(own_yaw))
        lx, ly, lz = (centre[k] * scale[k] for k in range(3))
        cx, cy, cz = pos[0] + cc * lx + cs * lz, pos[1] + ly, pos[2] - cs * lx + cc * lz
        # The footprint of the turned box: its corners' extent.
        ex = abs(cc) * half[0] + abs(cs) * half[2]
        ez = abs(cs) * half[0] + abs(cc) * half[2]
        footprint = (cx - ex, cz - ez, cx + ex, cz + ez)
        bottom, top = cy - half[1], cy + half[1]
        if o.get("layer") in ("Ground", 10) or tilted:
            if abs(top - ground_y) < 0.5:
                out_ground.append(footprint)
            elif bottom < ground_y + BODY[1] and top > ground_y + BODY[0] + 0.5:
                out_solid.append(footprint)
        elif bottom < ground_y + BODY[1] and top > ground_y + BODY[0]:
            out_solid.append(footprint)
    for child in o.get("children", []):
        _boxes(child, pos, own_yaw, ground_y, out_solid, out_ground)


class Standing:
    def __init__(self, world, ground_y):
        self.solid, self.ground = [], []
        _boxes(world, (0, 0, 0), 0, ground_y, self.solid, self.ground)

    def clear(self, x, z):
        """Whether a robot can stand at (x, z): on the ground, with room round it."""
        inside = lambda f, m: f[0] + m < x < f[2] - m and f[1] + m < z < f[3] - m
        return any(inside(f, CLEARANCE) for f in self.ground) and not any(inside(f, -CLEARANCE) for f in self.solid)


# --- what an enemy in the air or in the water runs into --------------------------------------

SOLID_LAYERS = (None, 0, "Default", 10, "Ground")
# Buildings and props alone, without the ground's kerbs and slabs that a low rim may brush.
BUILDING_LAYERS = (None, 0, "Default")


def _rotation(euler):
    """The rotation matrix of Euler angles in degrees, applied z, then x, then y."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return _mul(ry, _mul(rx, rz))


def _mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def _apply(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def _solid_boxes(o, origin, basis, out, layers=SOLID_LAYERS):
    """Collects the world-space bounds (lo, hi) of the non-trigger box colliders under `o` that
    stand in the way (those on `layers`: buildings, props and the ground's raised parts);
    `basis` carries the parents' rotation and scale."""
    p = o.get("position", [0, 0, 0])
    offset = _apply(basis, p)
    pos = tuple(origin[k] + offset[k] for k in range(3))
    scale = o.get("scale", [1, 1, 1])
    turned = _mul(basis, _rotation(o.get("rotation", [0, 0, 0])))
    own = tuple(tuple(turned[i][j] * scale[j] for j in range(3)) for i in range(3))
    if o.get("layer") in layers:
        for comp in o.get("components", []):
            if comp.get("type") != "BoxCollider" or comp.get("isTrigger"):
                continue
            centre = comp.get("center", [0, 0, 0])
            half = [s / 2 for s in comp.get("size", [1, 1, 1])]
            corners = [_apply(own, (centre[0] + a * half[0], centre[1] + b * half[1], centre[2] + c * half[2]))
                       for a in (-1, 1) for b in (-1, 1) for c in (-1, 1)]
            out.append((tuple(pos[k] + min(q[k] for q in corners) for k in range(3)),
                        tuple(pos[k] + max(q[k] for q in corners) for k in range(3))))
    for child in o.get("children", []):
        _solid_boxes(child, pos, own, out, layers)


class Solids:
    """The solid boxes of a map's world, for the enemies that fly or swim into a level: where a
    drone can appear without flying out of a wall and where a swimmer's loop runs clear of the
    piers and quays. A turned box counts by its bounds, which errs on the side of room."""

    def __init__(self, world, layers=SOLID_LAYERS):
        self.boxes = []
        identity = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
        _solid_boxes(world, (0, 0, 0), identity, self.boxes, layers)

    def blocked(self, centre, radius):
        """Whether a sphere at `centre` touches a solid box."""
        for lo, hi in self.boxes:
            d2 = sum(max(lo[k] - centre[k], 0, centre[k] - hi[k]) ** 2 for k in range(3))
            if d2 < radius * radius:
                return True
        return False

    def leg_blocked(self, a, b, radius):
        """Whether a sphere moving from `a` to `b` touches a solid box on the way."""
        length = math.dist(a, b)
        steps = max(1, int(math.ceil(length / (radius * 0.5))))
        return any(self.blocked(tuple(a[k] + (b[k] - a[k]) * i / steps for k in range(3)), radius) for i in range(steps + 1))

    def open_spot(self, at, radius, reach=24.0, step=2.0):
        """The nearest spot at the same height round `at` where a sphere of `radius` is clear of
        everything solid, searched in rings `step` apart; None if there is none within `reach`."""
        if not self.blocked(at, radius):
            return at
        r = step
        while r <= reach:
            n = max(8, int(2 * math.pi * r / step))
            for i in range(n):
                a = 2 * math.pi * i / n
                spot = (round(at[0] + r * math.sin(a), 2), at[1], round(at[2] + r * math.cos(a), 2))
                if not self.blocked(spot, radius):
                    return spot
            r += step
        return None
