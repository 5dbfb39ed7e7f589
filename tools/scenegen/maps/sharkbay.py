"""Shark bay, robot 1's scene ("GamePlayShark"): a fishing town on the south shore of a deep
bay, between a green headland with a lighthouse in the west and a boat yard on the eastern
point. Three wooden piers reach into the bay, whose reefs break the surface; the land lies
1.2 m above the water at y -239.4. The six war levels are fought on the waterfront, the
headlands and in the town's square and park."""
import random

from .. import props
from ..doc import obj, shape, box
from ..enemies import level_waves, water_loops, shore_paths
from ..gameplay import WATER_Y, GROUND_Y, level_rows, slipway

SCENE = "GamePlayShark"
ROBOT = 1

HALF = 150.0
SHORE_Z = -10.0                 # the town's waterfront; the bay lies north of it
WEST_EDGE, WEST_END = -70.0, 110.0   # the west headland: x < -70, up to z 110
EAST_EDGE, EAST_END = 80.0, 70.0     # the east point: x > 80, up to z 70
TOWN_Z = -30.0                  # the town ends here; the promenade runs to the shore
STREETS_X = [-95.0, -30.0, 30.0, 95.0]
STREETS_Z = [-110.0, -62.0]
STREET_W = 10.0
# Traffic drives the two cross-town streets from wall to wall, one lane each way.
TRAFFIC_STREETS = [("Street%d" % i, (-HALF + 1, z), (HALF - 1, z), STREET_W) for i, z in enumerate(STREETS_Z)]
PIERS = [(-40.0, 7.0, 40.0), (15.0, 7.0, 32.0), (60.0, 8.0, 44.0)]  # x, width, length
# The slipway where the robot wades into the bay: on the waterfront just north-east of the
# first level's start, between the west and the middle pier.
SLIP_X, SLIP_W, SLIP_LEN = -25.0, 10.0, 14.0

SAND = "#d8c38e"
GRASS = "#6d8a4f"
PROMENADE = "#b3aa98"
COLOURS = ["#d9c7a7", "#c98b6b", "#e0d2b8", "#9fb7c4", "#d7a9a0", "#b9c9a5", "#e6e0cf", "#c9b07a"]

# The levels: title, instruction, spawn (x, z), objective (x, z), kill target, count-down.
_LEVELS = [
    ("Pier patrol", "Robots raid the fish market. Destroy 4 of them on the waterfront.", (-40, -20), (20, -44), 2, None),
    ("Lighthouse point", "Run to the lighthouse point and destroy 6 robots before the time runs out.", (-85, -20), (-108, 40), 3, (1, 30)),
    ("Village square", "Shooting robots hold the village square. Destroy 6 robots.", (62, -92), (0, -86), 3, None),
    ("Boat yard", "Robots raid the boat yard on the east point. Destroy 8 enemies.", (112, -40), (115, 30), 4, None),
    ("Cliff path", "Clear the cliff path above the reef: destroy 10 enemies before the clock runs out.", (-112, -40), (-105, 78), 5, (2, 30)),
    ("Shark's jaw", "The last wave lands in the west park. Destroy 12 enemies to free the bay.", (-62, -124), (-118, -124), 6, None),
]
LEVELS, ARENAS = level_rows(_LEVELS)

rng = random.Random(17)


def world():
    rng.seed(17)
    kids = [
        props.slab("TownLand", PROMENADE, -HALF, HALF, -HALF, SHORE_Z, GROUND_Y),
        props.slab("WestHeadland", GRASS, -HALF, WEST_EDGE, SHORE_Z, WEST_END, GROUND_Y),
        props.slab("EastPoint", SAND, EAST_EDGE, HALF, SHORE_Z, EAST_END, GROUND_Y),
    ]
    area = (-HALF, HALF, -HALF, TOWN_Z)
    blocks, buildings, marks, open_blocks = props.town("Town", area, STREETS_X, STREETS_Z, STREET_W, COLOURS, [6, 8, 9, 11, 14],
                                                       GROUND_Y, rng, clear=ARENAS, roof="#8a4b3a", floor=3.2)
    kids += [obj("Blocks", children=blocks), obj("Buildings", children=buildings), obj("StreetMarkings", children=marks)]
    kids.append(market())
    kids.append(obj("Square", children=square(0, -86)))
    trees = []
    for i in range(14):
        x, z = rng.uniform(-145, -100), rng.uniform(-145, -117)  # in the park, off the street north of it
        if props.clear_of(x, z, ARENAS, 3):
            trees += props.tree("ParkTree%d" % i, x, z, GROUND_Y + 0.12, crown="#3b7a3a")
    for i in range(18):
        x, z = rng.uniform(-145, -78), rng.uniform(0, 105)
        if props.clear_of(x, z, ARENAS, 3):
            trees += props.tree("HeadlandPine%d" % i, x, z, GROUND_Y, crown="#2d6a3a")
    kids.append(obj("Trees", children=trees))
    lamps = props.street_lamp_points(area, STREETS_X, STREETS_Z, STREET_W)
    lamps += [(x, SHORE_Z - 2.0, 180) for x in range(-66, 79, 18) if all(abs(x - px) > w for px, w, _l in PIERS + [(SLIP_X, SLIP_W, 0)])]
    kids.append(obj("StreetLamps", children=props.lamps_along("Lamp", lamps, GROUND_Y)))
    kids.append(lighthouse(-128, 96))
    kids.append(boat_yard())
    kids.append(bay())
    kids.append(obj("Walls", children=[
        props.barrier("WallWest", -HALF - 0.5, (WEST_END - HALF) / 2, 1, WEST_END + HALF, GROUND_Y + 2, colour="#8f8d86"),
        props.barrier("WallEast", HALF + 0.5, (EAST_END - HALF) / 2, 1, EAST_END + HALF, GROUND_Y + 2, colour="#8f8d86"),
        props.barrier("WallSouth", 0, -HALF - 0.5, 2 * HALF + 2, 1, GROUND_Y + 2, colour="#8f8d86"),
    ]))
    return obj("World", children=kids)


def market():
    """The fish market on the waterfront: a long hall under a striped roof."""
    x, z = 62, -40
    stripes = [box("Stripe%d" % i, "#d6343f" if i % 2 == 0 else "#eeeeee", (-11 + i * 2.75, 6.4, 0), (2.75, 0.4, 11)) for i in range(9)]
    return obj("FishMarket", (x, GROUND_Y, z), components=[{"type": "BoxCollider", "center": [0, 3, 0], "size": [24, 6, 10]}], children=[
        box("Hall", "#e6e0cf", (0, 3, 0), (24, 6, 10)), box("Doors", "#3a3d44", (0, 1.6, 5.02), (6, 3.2, 0.1))] + stripes + [
        box("Sign", "#2b6fe0", (0, 7.4, 5.2), (8, 1.4, 0.2)), box("Fish", "#bfc6cc", (0, 7.4, 5.32), (3, 0.7, 0.1))])


def square(x, z):
    """The village square's statue: a shark leaping from a round basin."""
    base = GROUND_Y + 0.12
    return [
        shape("Basin", "Cylinder", "#8f8d86", (x, base + 0.5, z), (9, 0.5, 9), collider=True),
        shape("BasinWater", "Cylinder", "#4f9cc8", (x, base + 0.72, z), (8, 0.3, 8)),
        shape("SharkBody", "Sphere", "#7d8a96", (x, base + 3.2, z), (1.4, 1.3, 4.2), rotation=(-35, 0, 0)),
        box("SharkFin", "#6a7682", (x, base + 4.4, z + 0.3), (0.15, 1.2, 1.0), rotation=(-35, 0, 0)),
        box("SharkTail", "#6a7682", (x, base + 1.6, z - 1.9), (0.15, 1.4, 0.8), rotation=(-35, 0, 0)),
    ]


def lighthouse(x, z):
    return obj("Lighthouse", (x, GROUND_Y, z), components=[{"type": "BoxCollider", "center": [0, 9, 0], "size": [5, 18, 5]}], children=[
        shape("Tower", "Cylinder", "#eeeeee", (0, 9, 0), (5, 9, 5)),
        shape("Band1", "Cylinder", "#c94f3d", (0, 6, 0), (5.05, 1.2, 5.05)),
        shape("Band2", "Cylinder", "#c94f3d", (0, 13, 0), (5.05, 1.2, 5.05)),
        shape("Gallery", "Cylinder", "#3a3d44", (0, 18.3, 0), (6.4, 0.3, 6.4)),
        shape("Lamp", "Sphere", "#fff3b0", (0, 19.8, 0), (2.6, 2.6, 2.6), emission=[1, 0.9, 0.5, 1]),
        shape("Cap", "Cone", "#c94f3d", (0, 21.8, 0), (3.4, 1.6, 3.4)),
    ])


def boat_yard():
    """The east point: boat sheds, boats up on cradles and a slipway into the bay."""
    kids = []
    for i, (x, z) in enumerate([(130, -30), (130, 0), (98, 50)]):
        kids.append(props.building("Shed%d" % i, x, z, 18, 14, 8, ["#7d8b95", "#a39e93", "#9a8f86"][i], GROUND_Y, roof="#4d5560", lit_share=0.2))
    for i, (x, z, colour) in enumerate([(100, 10, "#c94f3d"), (140, 40, "#3e7a5a"), (96, -20, "#d9a441")]):
        kids.append(obj("Cradle%d" % i, (x, GROUND_Y, z), components=[{"type": "BoxCollider", "center": [0, 1.6, 0], "size": [4, 3.2, 10]}],
                        children=[box("Stand", "#5a4632", (0, 0.5, 0), (3, 1, 8)), box("Hull", colour, (0, 1.9, 0), (3.6, 1.6, 10)),
                                  box("Deck", "#d8d2c4", (0, 2.75, 0), (3.2, 0.1, 9.4))]))
    kids.append(box("Slipway", "#8f8d86", (EAST_EDGE + 6, GROUND_Y - 0.6, EAST_END - 4), (8, 0.3, 14), rotation=(0, 0, 8)))
    return obj("BoatYard", children=kids)


def bay():
    kids = props.water(WATER_Y, [(WEST_EDGE, EAST_EDGE, SHORE_Z, WEST_END), (-HALF - 10, HALF + 10, WEST_END, 260),
                                 (EAST_EDGE, HALF + 10, EAST_END, WEST_END)], sea_colour="#2a7a9a")
    # The quay wall, open where the slipway runs down into the bay.
    s0, s1 = SLIP_X - SLIP_W / 2, SLIP_X + SLIP_W / 2
    for side, (x0, x1) in (("West", (WEST_EDGE, s0)), ("East", (s1, EAST_EDGE))):
        kids.append(box("QuayWall" + side, "#8b8478", ((x0 + x1) / 2, GROUND_Y - 2.0, SHORE_Z + 0.5), (x1 - x0, 4.4, 1), collider=True))
    kids += slipway(SLIP_X, SHORE_Z, SLIP_W, SLIP_LEN)
    for i, (x, w, length) in enumerate(PIERS):
        kids += props.pier("Pier%d" % i, x - w / 2, x + w / 2, SHORE_Z, SHORE_Z + length, GROUND_Y, WATER_Y)
    # The reefs: rocks breaking the surface and coral below it.
    for i, (x, z, n) in enumerate([(-20, 60, 6), (30, 85, 5), (-45, 95, 4), (55, 20, 4), (5, 125, 6)]):
        for r in range(n):
            rx, rz = x + rng.uniform(-9, 9), z + rng.uniform(-9, 9)
            kids.append(props.rock("Reef%d_%d" % (i, r), rx, rz, WATER_Y + rng.uniform(-0.6, 0.5), rng.uniform(1.5, 3.5)))
            kids.append(shape("Coral%d_%d" % (i, r), "Cone", rng.choice(["#e07a8a", "#f09a5a", "#c070c0"]),
                              (rx + 1.5, WATER_Y - 2.5, rz + 1), (1.2, 2.0, 1.2)))
    for i, (x, z, colour) in enumerate([(-28, 18, "#c94f3d"), (34, 24, "#e6e2d6"), (72, 38, "#3e7a5a"), (-55, 40, "#d9a441")]):
        kids.append(props.boat("Boat%d" % i, x, z, WATER_Y, rng.uniform(-25, 25), colour))
    g = GROUND_Y
    rails = []
    edges = [WEST_EDGE] + sorted(e for x, w, _l in PIERS + [(SLIP_X, SLIP_W, 0)] for e in (x - w / 2, x + w / 2)) + [EAST_EDGE]
    for i in range(0, len(edges), 2):
        rails.append(props.rail("RailShore%d" % i, edges[i], edges[i + 1], SHORE_Z - 0.2, SHORE_Z - 0.2, g))
    for i, (x, w, length) in enumerate(PIERS):
        x0, x1, z1 = x - w / 2 + 0.2, x + w / 2 - 0.2, SHORE_Z + length - 0.2
        rails += [props.rail("RailPier%dW" % i, x0, x0, SHORE_Z, SHORE_Z + length, g), props.rail("RailPier%dE" % i, x1, x1, SHORE_Z, SHORE_Z + length, g),
                  props.rail("RailPier%dEnd" % i, x0, x1, z1, z1, g)]
    rails += [props.rail("RailWestHeadland", WEST_EDGE - 0.2, WEST_EDGE - 0.2, SHORE_Z, WEST_END, g),
              props.rail("RailWestEnd", -HALF, WEST_EDGE, WEST_END - 0.2, WEST_END - 0.2, g),
              props.rail("RailEastPoint", EAST_EDGE + 0.2, EAST_EDGE + 0.2, SHORE_Z, EAST_END, g),
              props.rail("RailEastEnd", EAST_EDGE, HALF, EAST_END - 0.2, EAST_END - 0.2, g)]
    kids.append(obj("WaterBoundary", children=rails))
    kids.append(props.sea_limits(HALF, 260, WEST_END, EAST_END, WATER_Y))
    return obj("Bay", children=kids)


START = _LEVELS[0][2]
BIKE_PICKUP = LEVELS[0][4]
# Where the robot comes ashore after the water form: on the promenade by the middle pier.
WATER_TRANSFORM_POINT = (0, SHORE_Z - 8, 180)
WATER_BOUNDARY = "World/Bay/WaterBoundary"
SUN = (50, 20, 0)
CENTRE = (0, 0)
ENVIRONMENT = {"fog": True, "fogColor": "#c8dbe6", "fogDensity": 0.005, "skyTop": "#2f6ccc", "skyHorizon": "#bfdcef",
               "skyBottom": "#8a96a3", "ambient": "#5f6a78"}

FINAL_TITLE = "BAY FREED!"
FINAL_SUBTITLE = "You cleared all six levels of shark bay."
LOADING_TIP = "Tip: the reefs hide the water robots; fly over the bay to spot them."
# The bike offer's line (the ride's length goes in).
BIKE_OFFER = "Race along the bay road and the piers for %d seconds."

# Water creatures circle the reefs, clear of the piers and the moored boats; crocodiles prowl
# the promenade, and up and down the lane of the boat yard between its cradles and sheds.
ENEMY_WAVES = level_waves(LEVELS, GROUND_Y,
                          water_loops([(-20, 45), (30, 70), (-45, 80), (50, 100), (5, 110), (-10, 150), (60, 130)], WATER_Y),
                          shore_paths([(x, SHORE_Z - 5) for x in range(-60, 71, 30)], GROUND_Y)
                          + shore_paths([(112, z) for z in (-25, 10, 45)], GROUND_Y, dx=0, dz=20))
