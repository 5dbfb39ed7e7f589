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
