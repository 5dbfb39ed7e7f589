"""The submarine base, robot 2's scene ("GamePlaySubmrine"): a naval base split by a canal that
runs north into the submarine basin, crossed by two raised bridges the water form swims under.
Barracks and workshops stand in rows west of the canal; the east bank holds the parade ground,
the fuel depot, the control tower and the helipad; submarines lie at the docks of the basin.
The land lies 1.2 m above the water at y -239.4."""
import math
import random

from .. import props
from ..doc import obj, shape, box
from ..enemies import level_waves, water_loops, shore_paths
from ..gameplay import WATER_Y, GROUND_Y, level_rows, slipway

SCENE = "GamePlaySubmrine"
ROBOT = 2

HALF = 150.0
CANAL = 12.0        # the canal runs between x -12 and 12
BASIN_Z = 80.0      # the land ends here; the basin lies north of it
APRON_Z = 40.0      # the dock apron between the buildings and the basin
BRIDGES_Z = [-60.0, 10.0]
BRIDGE_W = 10.0
BRIDGE_H = 3.2      # the deck's height over the land: room for the water form under it
RAMP = 14.0
# The slipway where the robot wades into the basin: on the west apron, north of the first
# level's start.
SLIP_X, SLIP_W, SLIP_LEN = -100.0, 10.0, 14.0

CONCRETE = "#9a9a92"
APRON = "#85857d"
COLOURS = ["#7f8a78", "#8c8f86", "#6f7a70", "#9a9a8e", "#7a8290", "#86806f"]

_LEVELS = [
    ("Dock patrol", "Intruders on the west docks. Destroy 4 robots by the submarine pens.", (-100, 56), (-45, 60), 2, None),
    ("Canal bridge", "Cross the canal bridge and destroy 6 robots before the time runs out.", (-60, -10), (42, 12), 3, (1, 30)),
    # The parade ground starts facing the open way south, not the workshop across the line to it.
    ("Parade ground", "Shooting robots hold the parade ground. Destroy 6 robots.", (112, -30, (99, -72)), (80, -95), 3, None),
    ("Fuel depot", "Robots close in on the fuel depot. Destroy 8 enemies before they reach the tanks.", (58, 30), (112, 58), 4, None),
    ("Workshop raid", "Clear the workshops: destroy 10 enemies before the clock runs out.", (-122, -66), (-72, 6), 5, (2, 30)),
    ("Last dive", "The last wave lands by the south gate. Destroy 12 enemies to free the base.", (-30, -122), (-98, -124), 6, None),
]
LEVELS, ARENAS = level_rows(_LEVELS)

rng = random.Random(23)


def world():
    rng.seed(23)
    kids = [props.slab("WestBank", CONCRETE, -HALF, -CANAL, -HALF, BASIN_Z, GROUND_Y),
            props.slab("EastBank", CONCRETE, CANAL, HALF, -HALF, BASIN_Z, GROUND_Y),
            box("WestApron", APRON, ((-HALF - CANAL) / 2, GROUND_Y + 0.04, (APRON_Z + BASIN_Z) / 2), (HALF - CANAL, 0.08, BASIN_Z - APRON_Z),
                collider=True, layer="Ground"),
            box("EastApron", APRON, ((HALF + CANAL) / 2, GROUND_Y + 0.04, (APRON_Z + BASIN_Z) / 2), (HALF - CANAL, 0.08, BASIN_Z - APRON_Z),
                collider=True, layer="Ground")]
    # No building stands on a bridge's ramps or where they meet the bank.
    ramps = [(side * (CANAL + 8 + RAMP / 2), z, RAMP / 2 + 3) for side in (-1, 1) for z in BRIDGES_Z]
    west = (-HALF, -CANAL - 6, -HALF, APRON_Z)
    east = (CANAL + 6, HALF, -HALF, -40)
    wb, wbld, wm, _ = props.town("West", west, [-100.0, -55.0], [-100.0, -30.0], 10.0, COLOURS, [6, 8, 10, 12], GROUND_Y, rng,
                                 clear=ARENAS + ramps, roof="#4d5560", pavement="#a3a39a")
    eb, ebld, em, _ = props.town("East", east, [60.0, 110.0], [-110.0], 10.0, COLOURS, [6, 8, 10], GROUND_Y, rng,
                                 clear=ARENAS + ramps, roof="#4d5560", pavement="#a3a39a")
    kids += [obj("Blocks", children=wb + eb), obj("Buildings", children=wbld + ebld), obj("StreetMarkings", children=wm + em)]
    lamps = props.street_lamp_points(west, [-100.0, -55.0], [-100.0, -30.0], 10.0) + props.street_lamp_points(east, [60.0, 110.0], [-110.0], 10.0)
    lamps += [(x, BASIN_Z - 3, 180) for x in range(-140, 141, 24) if abs(x) > CANAL + 4]
    lamps += [(side * (CANAL + 2.5), z, 90 if side < 0 else 270) for side in (-1, 1) for z in range(-140, 71, 30)]
    kids.append(obj("StreetLamps", children=props.lamps_along("Lamp", lamps, GROUND_Y)))
    kids.append(east_bank())
    kids.append(obj("Bridges", children=[p for i, z in enumerate(BRIDGES_Z) for p in bridge("Bridge%d" % i, z)]))
    kids.append(obj("Pens", children=[pen("Pen0", -134), pen("Pen1", 134)]))
    kids.append(basin())
    kids.append(obj("Walls", children=[
        props.barrier("WallWest", -HALF - 0.5, (BASIN_Z - HALF) / 2, 1, BASIN_Z + HALF, GROUND_Y + 2, colour="#6f6f68"),
        props.barrier("WallEast", HALF + 0.5, (BASIN_Z - HALF) / 2, 1, BASIN_Z + HALF, GROUND_Y + 2, colour="#6f6f68"),
        props.barrier("WallSouthWest", (-HALF - CANAL) / 2, -HALF - 0.5, HALF - CANAL + 1, 1, GROUND_Y + 2, colour="#6f6f68"),
        props.barrier("WallSouthEast", (HALF + CANAL) / 2, -HALF - 0.5, HALF - CANAL + 1, 1, GROUND_Y + 2, colour="#6f6f68"),
        # The canal's lock gate closes its south end.
        box("LockGate", "#5a5f66", (0, WATER_Y + 1, -HALF - 0.5), (2 * CANAL, 6, 1.2), collider=True),
    ]))
    return obj("World", children=kids)


def bridge(name, z):
    """A raised road bridge over the canal with a ramp down to each bank."""
    top = GROUND_Y + BRIDGE_H
    half = CANAL + 8
    slope = math.degrees(math.atan2(BRIDGE_H, RAMP))
    length = math.hypot(BRIDGE_H, RAMP)
    parts = [box(name + "Deck", "#6b6f76", (0, top - 0.2, z), (2 * half, 0.4, BRIDGE_W), collider=True, layer="Ground")]
    for side in (-1, 1):
        parts.append(box(name + "Ramp%s" % ("W" if side < 0 else "E"), "#6b6f76", (side * (half + RAMP / 2), GROUND_Y + BRIDGE_H / 2 - 0.15, z),
                         (length, 0.4, BRIDGE_W), rotation=(0, 0, -side * slope), collider=True, layer="Ground"))
        parts.append(box(name + "Parapet%s" % ("S" if side < 0 else "N"), "#c8a040", (0, top + 0.5, z + side * (BRIDGE_W / 2 - 0.2)), (2 * half, 1.0, 0.3),
                         collider=True))
    for x in (-CANAL - 1, CANAL + 1):
        parts.append(box(name + "Pier%d" % x, "#6b6f76", (x, WATER_Y + 1, z), (1.5, BRIDGE_H + 2, BRIDGE_W - 1)))
    return parts


def pen(name, x):
    """A submarine pen: a concrete hall on the basin's edge, open to the water."""
    z = APRON_Z + 18
    return obj(name, (x, GROUND_Y, z), components=[{"type": "BoxCollider", "center": [0, 7, 0], "size": [20, 14, 20]}], children=[
        box("Hall", "#7d7f7a", (0, 7, 0), (20, 14, 20)), box("Door", "#2a2f3a", (0, 5, 10.05), (14, 10, 0.2)),
        box("Roof", "#5d6169", (0, 14.4, 0), (21, 0.8, 21)), box("Number", "#eeeeee", (6, 11.5, 10.15), (3, 2, 0.1))])


def east_bank():
    kids = []
    # The fuel depot: tanks in a bunded yard.
    for i, (x, z) in enumerate([(136, 10), (136, -14), (116, -14)]):
        kids.append(shape("Tank%d" % i, "Cylinder", "#c8c8c0", (x, GROUND_Y + 5, z), (14, 5, 14), collider=True))
        kids.append(shape("TankTop%d" % i, "Cylinder", "#a8a8a0", (x, GROUND_Y + 10.2, z), (13, 0.2, 13)))
    # The control tower with its radar.
    kids.append(obj("ControlTower", (40, GROUND_Y, -18), components=[{"type": "BoxCollider", "center": [0, 12, 0], "size": [7, 24, 7]}], children=[
        box("Shaft", "#8c8f86", (0, 10, 0), (6, 20, 6)), box("Cab", "#39434f", (0, 21.5, 0), (9, 3, 9)),
        box("CabRoof", "#5d6169", (0, 23.2, 0), (9.6, 0.4, 9.6)), shape("Mast", "Cylinder", "#3a3d44", (0, 25, 0), (0.3, 1.6, 0.3)),
        box("Radar", "#d0d4da", (0, 26.6, 0), (6, 1.2, 0.3), rotation=(0, 30, 0))]))
    # The helipad and a parked helicopter.
    kids.append(shape("Helipad", "Cylinder", "#3a3d44", (92, GROUND_Y + 0.06, 4), (18, 0.06, 18)))
    kids.append(box("HelipadH", "#eeeeee", (92, GROUND_Y + 0.13, 4), (1.2, 0.02, 8)))
    kids.append(box("HelipadBar", "#eeeeee", (92, GROUND_Y + 0.13, 4), (5, 0.02, 1.2)))
    # The parade ground's flag.
    kids.append(shape("FlagPole", "Cylinder", "#d0d4da", (96, GROUND_Y + 6, -116), (0.3, 6, 0.3)))
    kids.append(box("Flag", "#22a86b", (97.6, GROUND_Y + 11, -116), (3, 1.8, 0.06)))
    return obj("EastBankYard", children=kids)


def submarine(name, x, z, heading):
    return obj(name, (x, WATER_Y, z), (0, heading, 0), components=[{"type": "BoxCollider", "center": [0, 0, 0], "size": [4, 3, 30]}], children=[
        shape("Hull", "Capsule", "#2a2f3a", (0, -0.2, 0), (4, 15, 4), rotation=(90, 0, 0)),
        box("Sail", "#2a2f3a", (0, 2.6, 4), (1.8, 3.4, 6)), box("Planes", "#2a2f3a", (0, 3.2, 4.5), (5.5, 0.2, 1.6)),
        box("Rudder", "#2a2f3a", (0, 1.4, -14), (0.3, 2.6, 2.4)), box("Stripe", "#c8a040", (0, 1.85, 0), (1.2, 0.05, 18))])


def basin():
    kids = props.water(WATER_Y, [(-CANAL, CANAL, -HALF, BASIN_Z), (-HALF - 10, HALF + 10, BASIN_Z, 260)], sea_colour="#2b5f7d", bed_colour="#1f3a4a")
    for i, (x, z, h) in enumerate([(-70, 102, 0), (-40, 104, 0), (50, 100, 10), (95, 112, -8)]):
        kids.append(submarine("Submarine%d" % i, x, z, h))
    # The quay wall, open where the slipway runs down into the basin.
    s0, s1 = SLIP_X - SLIP_W / 2, SLIP_X + SLIP_W / 2
    for side, (x0, x1) in (("West", (-HALF, s0)), ("East", (s1, HALF))):
        kids.append(box("QuayWall" + side, "#7d776d", ((x0 + x1) / 2, GROUND_Y - 2.0, BASIN_Z + 0.5), (x1 - x0, 4.4, 1), collider=True))
    kids += slipway(SLIP_X, BASIN_Z, SLIP_W, SLIP_LEN, colour="#85857d")
    for side in (-1, 1):
        kids.append(box("CanalWall%s" % ("W" if side < 0 else "E"), "#7d776d", (side * (CANAL + 0.5), GROUND_Y - 2.0, (BASIN_Z - HALF) / 2),
                        (1, 4.4, BASIN_Z + HALF), collider=True))
    for i, x in enumerate([-120, -20, 30, 130]):
        kids += props.pier("Dock%d" % i, x - 3, x + 3, BASIN_Z, BASIN_Z + 30, GROUND_Y, WATER_Y, planks="#7d7f7a", posts="#4d5560")
    g = GROUND_Y
    rails = []
    docks = [(x - 3, x + 3) for x in [-120, -20, 30, 130]]
    gaps = sorted(docks + [(SLIP_X - SLIP_W / 2, SLIP_X + SLIP_W / 2)])
    for side, (x0, x1) in (("W", (-HALF, -CANAL)), ("E", (CANAL, HALF))):
        edges = [x0] + [e for a, b in gaps if x0 < a < x1 for e in (a, b)] + [x1]
        for i in range(0, len(edges), 2):
            rails.append(props.rail("RailBasin%s%d" % (side, i), edges[i], edges[i + 1], BASIN_Z - 0.2, BASIN_Z - 0.2, g))
    for i, (a, b) in enumerate(docks):
        rails += [props.rail("RailDock%dW" % i, a + 0.2, a + 0.2, BASIN_Z, BASIN_Z + 30, g), props.rail("RailDock%dE" % i, b - 0.2, b - 0.2, BASIN_Z, BASIN_Z + 30, g),
                  props.rail("RailDock%dEnd" % i, a, b, BASIN_Z + 29.8, BASIN_Z + 29.8, g)]
    # Along the canal, open where the bridges' ramps come down.
    cuts = [-HALF] + [e for z in BRIDGES_Z for e in (z - BRIDGE_W / 2, z + BRIDGE_W / 2)] + [BASIN_Z]
    for side in (-1, 1):
        for i in range(0, len(cuts), 2):
            x = side * (CANAL + 0.2)
            rails.append(props.rail("RailCanal%s%d" % ("W" if side < 0 else "E", i), x, x, cuts[i], cuts[i + 1], g))
    kids.append(obj("WaterBoundary", children=rails))
    kids.append(props.sea_limits(HALF, 260, BASIN_Z, BASIN_Z, WATER_Y))
    return obj("Basin", children=kids)


START = _LEVELS[0][2]
BIKE_PICKUP = LEVELS[0][4]
# Where the robot comes ashore after the water form: on the west apron by the canal mouth.
WATER_TRANSFORM_POINT = (-CANAL - 10, BASIN_Z - 8, 180)
WATER_BOUNDARY = "World/Basin/WaterBoundary"
SUN = (46, -60, 0)
CENTRE = (0, 0)
ENVIRONMENT = {"fog": True, "fogColor": "#c0ccd6", "fogDensity": 0.006, "skyTop": "#2b5fb8", "skyHorizon": "#b4cbe0",
               "skyBottom": "#838c96", "ambient": "#5b6470"}

FINAL_TITLE = "BASE RETAKEN!"
FINAL_SUBTITLE = "You cleared all six levels of the submarine base."
LOADING_TIP = "Tip: the water form swims under the canal bridges, out of the robots' sight."
# The bike offer's line (the ride's length goes in).
BIKE_OFFER = "Tear across the base and its canal bridges for %d seconds."

# Water creatures patrol the canal in long narrow loops between its walls, and the basin clear
# of the docks and the moored submarines; crocodiles prowl the dock aprons.
ENEMY_WAVES = level_waves(LEVELS, GROUND_Y,
                          water_loops([(0, -100), (0, -20), (0, 50)], WATER_Y, across=CANAL / 2, along=20)
                          + water_loops([(-100, 130), (0, 130), (70, 140)], WATER_Y),
                          shore_paths([(x, BASIN_Z - 6) for x in (-120, -80, -40, 40, 80, 120)], GROUND_Y))
