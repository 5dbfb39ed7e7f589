"""The harbour city of robot 0 ("GamePlayDolphin"): a 300 m x 300 m city of grey streets and pale
pavements with buildings of muted colours, a harbour whose water surface is at y -239.4 with the
land 1.2 m above it, and the six war levels played in it."""
import math
import random

from .. import props
from ..doc import obj, mesh, shape, box, GLASS
from ..enemies import level_waves, water_loops, shore_paths
from ..gameplay import WATER_Y, GROUND_Y, GROUND_LAYER, water_volume, slipway

SCENE = "GamePlayDolphin"
ROBOT = 0

QUAY_Z = 70.0             # the land ends here; the harbour basin lies north of it
HALF = 150.0              # the world is 300 m x 300 m around the origin

# The city's colours.
WHITE = "#eeeeee"
ASPHALT = "#44474f"
PAVEMENT = "#a9a8a1"
CONCRETE = "#8f8d86"
GRASS = "#5f7f4f"
BUILDING_COLOURS = ["#8a8f98", "#a39e93", "#7d8b95", "#b0a89a", "#6f7a84", "#9a8f86", "#8c9488", "#a2978a", "#77828c"]

rng = random.Random(7)

# --- the world -------------------------------------------------------------------------------

# Streets: avenues run east-west, streets north-south.
AVENUES_Z = [-110.0, -40.0, 30.0]
STREETS_X = [-110.0, -30.0, 50.0, 120.0]
STREET_W = 12.0
LAND_MIN_Z = -HALF
# Traffic drives the avenues from wall to wall, one lane each way; the cross streets carry
# none, so no two cars ever meet at a crossing.
TRAFFIC_STREETS = [("Avenue%d" % i, (-HALF + 1, z), (HALF - 1, z), STREET_W) for i, z in enumerate(AVENUES_Z)]


def spans(cuts, lo, hi, width):
    """The intervals between the streets at `cuts` inside [lo, hi]."""
    edges = [lo]
    for c in cuts:
        edges += [c - width / 2, c + width / 2]
    edges.append(hi)
    return [(edges[i], edges[i + 1]) for i in range(0, len(edges), 2) if edges[i + 1] - edges[i] > 4]


# Open places kept free of buildings: the level arenas, the market square and the harbour apron.
PLAZAS = {
    ("x", -104.0, "z", -34.0): "park",     # west park
    ("x", -24.0, "z", -34.0): "square",    # market square (level 2)
    ("x", 56.0, "z", -104.0): "yard",      # tower court (level 3)
}


def world():
    rng.seed(7)  # the same city each time it is built
    kids = []
    # The land: one slab whose top is the ground the forms stand on.
    land_depth = QUAY_Z - LAND_MIN_Z
    kids.append(box("Land", ASPHALT, (0, GROUND_Y - 1.5, (QUAY_Z + LAND_MIN_Z) / 2), (2 * HALF, 3, land_depth),
                    collider=True, layer=GROUND_LAYER))

    # Blocks: pale pavement slabs between the streets, with buildings, parks or squares on them.
    blocks = []
    for (x0, x1) in spans(STREETS_X, -HALF, HALF, STREET_W):
        for (z0, z1) in spans(AVENUES_Z, LAND_MIN_Z, AVENUES_Z[-1] - STREET_W / 2 + 0.001, STREET_W):
            blocks.append((x0, x1, z0, z1))
    block_objs = []
    building_objs = []
    tree_objs = []
    for i, (x0, x1, z0, z1) in enumerate(blocks):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kind = "city"
        for (ax, px, az, pz), k in PLAZAS.items():
            if abs(x0 - px) < 1 and abs(z0 - pz) < 1:
                kind = k
        colour = GRASS if kind == "park" else PAVEMENT
        block_objs.append(box("Block%d" % i, colour, (cx, GROUND_Y + 0.06, cz), (x1 - x0, 0.12, z1 - z0),
                              collider=True, layer=GROUND_LAYER))
        if kind == "park":
            for t in range(10):
                tx = rng.uniform(x0 + 5, x1 - 5)
                tz = rng.uniform(z0 + 5, z1 - 5)
                tree_objs += tree("ParkTree%d_%d" % (i, t), tx, tz)
            continue
        if kind == "square":
            block_objs.append(shape("Fountain", "Cylinder", CONCRETE, (cx, GROUND_Y + 0.5, cz), (10, 0.5, 10), collider=True))
            block_objs.append(shape("FountainWater", "Cylinder", "#4f9cc8", (cx, GROUND_Y + 0.72, cz), (9, 0.3, 9)))
            block_objs.append(shape("FountainColumn", "Cylinder", WHITE, (cx, GROUND_Y + 2.0, cz), (1.2, 1.5, 1.2)))
            continue
        if kind == "yard":
            building_objs.append(building("Tower%d" % i, cx, cz, 16, 16, 46, BUILDING_COLOURS[4]))
            continue
        # Up to four buildings, leaving a 3 m pavement to the street.
        nx = 2 if x1 - x0 > 40 else 1
        nz = 2 if z1 - z0 > 40 else 1
        cw, cd = (x1 - x0 - 6) / nx, (z1 - z0 - 6) / nz
        for a in range(nx):
            for b in range(nz):
                w = cw - rng.uniform(4, 10)
                d = cd - rng.uniform(4, 10)
                if w < 6 or d < 6:
                    continue
                bx = x0 + 3 + cw * (a + 0.5)
                bz = z0 + 3 + cd * (b + 0.5)
                h = rng.choice([8, 12, 14, 18, 22, 26, 32, 38])
                building_objs.append(building("Building%d_%d%d" % (i, a, b), bx, bz, w, d, h, rng.choice(BUILDING_COLOURS)))
    kids.append(obj("Blocks", children=block_objs))
    kids.append(obj("Buildings", children=building_objs))

    # Streets: lane dashes on the asphalt of the land slab.
    dashes = []
    for z in AVENUES_Z:
        for x in range(-145, 146, 10):
            if all(abs(x - sx) > STREET_W / 2 + 1 for sx in STREETS_X):
                dashes.append(box("DashA%d_%d" % (z, x), "#e8e8e0", (x, GROUND_Y + 0.01, z), (3, 0.02, 0.25)))
    for x in STREETS_X:
        for z in range(-145, int(AVENUES_Z[-1]), 10):
            if all(abs(z - az) > STREET_W / 2 + 1 for az in AVENUES_Z):
                dashes.append(box("DashS%d_%d" % (x, z), "#e8e8e0", (x, GROUND_Y + 0.01, z), (0.25, 0.02, 3)))
    kids.append(obj("StreetMarkings", children=dashes))

    # Trees along the harbour avenue, clear of the streets and of the places the player starts.
    keep_clear = [(lv[2][0], lv[2][1]) for lv in LEVELS] + [lv[4] for lv in LEVELS]
    for t, x in enumerate(range(-140, 141, 20)):
        z = AVENUES_Z[-1] + STREET_W / 2 + 2.5
        if all(abs(x - sx) > STREET_W / 2 + 2 for sx in STREETS_X) and all(math.hypot(x - px, z - pz) > 12 for px, pz in keep_clear):
            tree_objs += tree("AvenueTree%d" % t, x, z)
    kids.append(obj("Trees", children=tree_objs))

    # Street lamps on the pavements of the avenues, lit at night, clear of the crossings.
    lamp_points = []
    for z in AVENUES_Z:
        for x in range(-135, 136, 15):
            if all(abs(x - sx) > STREET_W / 2 + 3 for sx in STREETS_X):
                # Alternating sides, each lamp leaning out over the road.
                side = 1 if (x + 135) % 30 else -1
                lamp_points.append((x, z + side * (STREET_W / 2 + 0.8), 180 if side > 0 else 0))
    # And along the quay, where the first level starts.
    lamp_points += [(x, QUAY_Z - 3.0, 180) for x in range(-140, 141, 24) if abs(x - PIER_X) > PIER_W]
    kids.append(obj("StreetLamps", children=props.lamps_along("Lamp", lamp_points, GROUND_Y)))

    # Ramps, for the car and the bike: on the cross streets, where no traffic runs.
    ramps = [
        box("RampWest", "#c8a040", (STREETS_X[0], GROUND_Y + 0.9, -5), (8, 0.4, 10), rotation=(-10, 0, 0), collider=True, layer=GROUND_LAYER),
        box("RampEast", "#c8a040", (STREETS_X[3], GROUND_Y + 0.9, -75), (8, 0.4, 10), rotation=(-10, 0, 0), collider=True, layer=GROUND_LAYER),
    ]
    kids.append(obj("Ramps", children=ramps))

    # The city's edge on land: a concrete wall.
    walls = [
        box("WallWest", CONCRETE, (-HALF - 0.5, GROUND_Y + 2, (QUAY_Z + LAND_MIN_Z) / 2), (1, 4, land_depth), collider=True),
        box("WallEast", CONCRETE, (HALF + 0.5, GROUND_Y + 2, (QUAY_Z + LAND_MIN_Z) / 2), (1, 4, land_depth), collider=True),
        box("WallSouth", CONCRETE, (0, GROUND_Y + 2, LAND_MIN_Z - 0.5), (2 * HALF + 2, 4, 1), collider=True),
    ]
    kids.append(obj("Walls", children=walls))
    kids.append(harbour())
    return obj("World", children=kids)


def building(name, x, z, w, d, h, colour):
    return props.building(name, x, z, w, d, h, colour, GROUND_Y + 0.12)


def tree(name, x, z):
    return props.tree(name, x, z, GROUND_Y)


SLIP_X = -10.0
SLIP_W = 10.0
SLIP_LEN = 14.0
PIER_X = -60.0
PIER_W = 8.0
PIER_LEN = 40.0


def harbour():
    kids = []
    # The basin and the open sea beyond it, to the horizon.
    kids.append(obj("Water", (0, WATER_Y, QUAY_Z + 180), scale=(90, 1, 36), tag="Water", layer="Water",
                    components=[mesh("Plane", "#2c6f9b", [0.02, 0.08, 0.14, 1])]))
    # The water itself, from the quay to the sea's northern limit, its top at the surface.
    sea_end = 2 * HALF + 60
    kids.append(water_volume("WaterVolume", (0, WATER_Y - 4, (QUAY_Z + 0.5 + sea_end) / 2), (2 * HALF + 20, 8, sea_end - QUAY_Z - 0.5)))
    # The sea bed, seen from the water form's camera below the surface.
    kids.append(box("SeaBed", "#23455a", (0, WATER_Y - 8, QUAY_Z + 40), (2 * HALF, 1, 80)))
    # Quay wall: stone from below the water up to the ground, with a kerb.
    # Quay wall: stone from below the water up to the ground, with a kerb; open at the slipway.
    s0, s1 = SLIP_X - SLIP_W / 2, SLIP_X + SLIP_W / 2
    for side, (x0, x1) in (("West", (-HALF, s0)), ("East", (s1, HALF))):
        kids.append(box("QuayWall" + side, "#8b8478", ((x0 + x1) / 2, GROUND_Y - 2.0, QUAY_Z + 0.5), (x1 - x0, 4.4, 1), collider=True))
        kids.append(box("QuayKerb" + side, "#b9b2a4", ((x0 + x1) / 2, GROUND_Y + 0.1, QUAY_Z + 0.3), (x1 - x0, 0.2, 0.6)))
    # The slipway: a ramp from the quay down into the basin. The robot wades in here (and is
    # offered the dolphin), the crocodile walks in and out of the water.
    kids += slipway(SLIP_X, QUAY_Z, SLIP_W, SLIP_LEN)
    # Harbour apron: concrete between the avenue and the quay.
    apron_z0 = AVENUES_Z[-1] + STREET_W / 2
    kids.append(box("Apron", "#9c9a92", (0, GROUND_Y + 0.04, (apron_z0 + QUAY_Z) / 2), (2 * HALF, 0.08, QUAY_Z - apron_z0),
                    collider=True, layer=GROUND_LAYER))
    # A pier out into the basin, on pillars.
    pier_mid = QUAY_Z + PIER_LEN / 2
    kids.append(box("Pier", "#8a6a4a", (PIER_X, GROUND_Y - 0.35, pier_mid), (PIER_W, 0.7, PIER_LEN), collider=True, layer=GROUND_LAYER))
    for i in range(5):
        for side in (-1, 1):
            kids.append(shape("PierPillar%d%s" % (i, "L" if side < 0 else "R"), "Cylinder", "#5a4632",
                              (PIER_X + side * (PIER_W / 2 - 0.6), WATER_Y - 1.5, QUAY_Z + 4 + i * 8.5), (0.6, 1.6, 0.6)))
    # Mooring bollards along the quay.
    for i, x in enumerate(range(-130, 131, 26)):
        if abs(x - PIER_X) > PIER_W:
            kids.append(shape("Bollard%d" % i, "Cylinder", "#3a3d44", (x, GROUND_Y + 0.4, QUAY_Z - 1.2), (0.5, 0.4, 0.5)))
    # Boats moored in the basin.
    for i, (x, z, colour) in enumerate([(-20, 92, "#c94f3d"), (25, 100, "#e6e2d6"), (80, 88, "#3e7a5a"), (-105, 104, "#d9a441")]):
        kids.append(obj("Boat%d" % i, (x, WATER_Y, z), (0, rng.uniform(-20, 20), 0),
                        components=[{"type": "BoxCollider", "center": [0, 0.6, 0], "size": [4, 2.4, 11]}], children=[
                            box("Hull", colour, (0, 0.3, 0), (4, 1.6, 11)),
                            box("Deck", "#d8d2c4", (0, 1.15, 0), (3.6, 0.1, 10.4)),
                            box("Cabin", WHITE, (0, 2.0, -1.5), (2.8, 1.6, 4)),
                            box("Windscreen", GLASS, (0, 2.3, 0.55), (2.6, 0.7, 0.1)),
                        ]))
    # Containers stacked on the apron east of the pier, and a gantry crane over them.
    colours = ["#b5523b", "#3b6fb5", "#3f8f5a", "#c7913a", "#7a5aa0", "#8d8d8d"]
    n = 0
    for row in range(3):
        for col in range(5):
            stack = rng.randint(1, 3)
            for level in range(stack):
                x = 70 + col * 7
                z = 44 + row * 3.2
                kids.append(box("Container%d" % n, rng.choice(colours), (x, GROUND_Y + 1.3 + level * 2.6, z), (6.1, 2.6, 2.5),
                                collider=True))
                n += 1
    crane = [
        box("LegA", "#d8b13a", (-10, 12, -3), (1.2, 24, 1.2)), box("LegB", "#d8b13a", (10, 12, -3), (1.2, 24, 1.2)),
        box("LegC", "#d8b13a", (-10, 12, 12), (1.2, 24, 1.2)), box("LegD", "#d8b13a", (10, 12, 12), (1.2, 24, 1.2)),
        box("Beam", "#d8b13a", (0, 24.5, 4.5), (22, 1.6, 1.6)), box("Boom", "#d8b13a", (0, 25.5, 14), (1.6, 1.2, 34)),
        box("Cab", WHITE, (0, 22.8, 4.5), (3, 2, 2.5)),
    ]
    # Each of its four legs stands in the way of what walks or drives through the yard.
    kids.append(obj("Crane", (84, GROUND_Y, 50), components=[
        {"type": "BoxCollider", "center": [x, 12, z], "size": [1.2, 24, 1.2]} for x in (-10, 10) for z in (-3, 12)], children=crane))
    # A lighthouse on the breakwater far out.
    # Solid: the water form and the swimmers go round it, not through it.
    kids.append(obj("Breakwater", (70, WATER_Y, 138), children=[
        box("Mole", "#7d776d", (0, 0.4, 0), (70, 2.0, 6), collider=True),
        shape("Lighthouse", "Cylinder", WHITE, (30, 7, 0), (3, 6, 3), collider=True),
        shape("Stripe", "Cylinder", "#c94f3d", (30, 8, 0), (3.05, 1, 3.05)),
        shape("Lamp", "Sphere", "#fff3b0", (30, 13.8, 0), (2.2, 2.2, 2.2), emission=[1, 0.9, 0.5, 1]),
    ]))

    # The barrier that keeps the robot on foot out of the water (removed while in the water):
    # railings along the quay and round the pier, each with a collider taller than the robot.
    rails = []

    def rail(name, x0, x1, z0, z1, y=GROUND_Y):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        sx, sz = max(abs(x1 - x0), 0.2), max(abs(z1 - z0), 0.2)
        rails.append(obj(name, (cx, y, cz), components=[{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [sx, 3, sz]}],
                         children=[box("Bar", "#d0d4da", (0, 1.05, 0), (sx, 0.1, sz)),
                                   box("Bar2", "#d0d4da", (0, 0.6, 0), (sx, 0.08, sz))]))
    gap0, gap1 = PIER_X - PIER_W / 2, PIER_X + PIER_W / 2
    rail("RailQuayWest", -HALF, gap0, QUAY_Z - 0.2, QUAY_Z - 0.2)
    rail("RailQuayMiddle", gap1, SLIP_X - SLIP_W / 2, QUAY_Z - 0.2, QUAY_Z - 0.2)
    rail("RailQuayEast", SLIP_X + SLIP_W / 2, HALF, QUAY_Z - 0.2, QUAY_Z - 0.2)
    rail("RailPierWest", gap0 + 0.2, gap0 + 0.2, QUAY_Z, QUAY_Z + PIER_LEN)
    rail("RailPierEast", gap1 - 0.2, gap1 - 0.2, QUAY_Z, QUAY_Z + PIER_LEN)
    rail("RailPierEnd", gap0, gap1, QUAY_Z + PIER_LEN - 0.2, QUAY_Z + PIER_LEN - 0.2)
    kids.append(obj("WaterBoundary", children=rails))
    # Where the water form swims: its limits on the open sea.
    kids.append(obj("SeaLimits", children=[
        obj("North", (0, WATER_Y, 2 * HALF + 60), components=[{"type": "BoxCollider", "size": [2 * HALF + 40, 20, 2]}]),
        obj("West", (-HALF - 10, WATER_Y, QUAY_Z + 120), components=[{"type": "BoxCollider", "size": [2, 20, 240]}]),
        obj("East", (HALF + 10, WATER_Y, QUAY_Z + 120), components=[{"type": "BoxCollider", "size": [2, 20, 240]}]),
    ]))
    return obj("Harbour", children=kids)


# --- levels ------------------------------------------------------------------------------------

LEVELS = [
    # title, instruction, spawn (x, z, heading), objective marker (x, z), bike spot (x, z), kill target, count-down.
    # A war level is won at twice its kill target (50 points a kill against 100 a target).
    ("Harbour patrol", "Clear the harbour: destroy 4 enemy robots by the container yard.",
     (-40, 48, 90), (60, 50), (-40, 60), 2, None),
    ("Market square", "Reach the market square and destroy 6 robots before the time runs out.",
     (-80, 40, 120), (10, -20), (-66, 44), 3, (1, 30)),
    ("Tower court", "Shooting robots guard the tower court. Destroy 6 robots.",
     (20, -40, 90), (68, -56), (20, -29), 3, None),
    ("Drone alley", "Robots sweep the avenue. Destroy 8 enemies; take to the air if you must.",
     (-100, -40, 90), (15, -40), (-100, -29), 4, None),
    ("Container yard", "Retake the container yard: destroy 10 enemies before the clock runs out.",
     (10, 40, 90), (84, 60), (10, 52), 5, (2, 30)),
    ("Last stand", "Their last wave lands in the west park. Destroy 12 enemies to free the city.",
     (-30, -20, 270), (-75, -2), (-30, -38), 6, None),
]
LEVEL_KILLS = [lv[5] for lv in LEVELS]

# Where the forms' cameras and the minimap start (x, z), before the player is placed.
START = (-40, 40)
# Where the bike waits to be bought (x, z) until a level puts it on its spot.
BIKE_PICKUP = (-40, 52)
# Where the robot comes ashore after the water form: on the quay by the pier (x, z, heading).
WATER_TRANSFORM_POINT = (PIER_X + 12, QUAY_Z - 6, 180)
# The railings that keep the robot on foot out of the water (removed while in the water).
WATER_BOUNDARY = "World/Harbour/WaterBoundary"
SUN = (48, -35, 0)
CENTRE = (0, 0)  # what the ridge on the horizon stands round
ENVIRONMENT = {"fog": True, "fogColor": "#c3d2e0", "fogDensity": 0.0055, "skyTop": "#2a64c8", "skyHorizon": "#b9d4ee",
               "skyBottom": "#8a96a3", "ambient": "#5d6678"}

FINAL_TITLE = "CITY FREED!"
FINAL_SUBTITLE = "You cleared all six levels of the harbour city."
LOADING_TIP = "Tip: the water form is faster than any enemy robot in the harbour."
# The bike offer's line (the ride's length goes in).
BIKE_OFFER = "Speed through the harbour city for %d seconds."

# --- enemy line-ups ----------------------------------------------------------------------------
# One spawner per enemy kind; the handler wakes the one that suits the form the player takes,
# and a level that starts in a form (drone mode, flying mode, crocodile mode) meets that kind
# from its start. Each war level has spawn points of its own round its start and its objective,
# and the spawners pick those that lie in their distance band round the player, so the waves
# come wherever the level is played. Heights are absolute (the land lies at GROUND_Y).

# Water creatures patrol the basin, in and beyond the breakwater's shelter and clear of it;
# crocodiles prowl the quay apron between the bollards, along it past the crane's legs.
ENEMY_WAVES = level_waves(LEVELS, GROUND_Y,
                          water_loops([(-120, 100), (-80, 125), (-40, 150), (0, 100), (40, 112), (80, 165), (120, 100)], WATER_Y),
                          shore_paths([(x, QUAY_Z - 5) for x in range(-120, 121, 30)], GROUND_Y, dz=0))
