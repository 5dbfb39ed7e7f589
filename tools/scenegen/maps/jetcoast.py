"""The jet-ski coast, robot 3's scene ("GamePlayJetSki"): a beach town of pastel houses and a
hotel tower on the west, a promenade of palms, a wide sand beach with huts, umbrellas and a
lifeguard tower, a jetty into the sea and three islands offshore. The land lies 1.2 m above the
water at y -239.4. The six war levels are fought on the promenade, the beach, the jetty's end
and in the town's squares."""
import random

from .. import props
from ..doc import obj, shape, box
from ..enemies import level_waves, water_loops, shore_paths
from ..gameplay import WATER_Y, GROUND_Y, level_rows, slipway

SCENE = "GamePlayJetSki"
ROBOT = 3

HALF = 150.0
TOWN_X = 22.0       # the town ends here; the promenade runs to x 30
BEACH_X = 30.0      # the sand from here to the water's edge
SHORE_X = 52.0      # the water's edge; the sea lies east of it
STREETS_X = [-110.0, -62.0, -16.0]
STREETS_Z = [-92.0, -30.0, 30.0, 92.0]
STREET_W = 10.0
# Traffic drives the town's three long streets from the south wall to the north wall, one lane
# each way; the short cross streets end at the promenade and carry none.
TRAFFIC_STREETS = [("Street%d" % i, (x, -HALF + 1), (x, HALF - 1), STREET_W) for i, x in enumerate(STREETS_X)]
JETTY_Z, JETTY_W, JETTY_LEN = 0.0, 6.0, 46.0
# The slipway where the robot wades into the sea: on the beach, east of the first level's start.
SLIP_Z, SLIP_W, SLIP_LEN = -70.0, 10.0, 14.0
ISLANDS = [(104, -72, 18), (118, 52, 24), (86, 122, 12)]

SAND = "#e3cf98"
PROMENADE = "#c9c2b0"
COLOURS = ["#f2d7b6", "#e8b4a0", "#b8e0d2", "#f6e7a1", "#d4c4f0", "#f0c2c2", "#f4f1ea", "#a8d0e6"]

_LEVELS = [
    ("Beach patrol", "Robots storm the beach. Destroy 4 of them by the lifeguard tower.", (26, -70), (40, -12), 2, None),
    ("Promenade run", "Run down the promenade and destroy 6 robots before the time runs out.", (26, -10), (36, 70), 3, (1, 30)),
    ("Market square", "Shooting robots hold the town's market square. Destroy 6 robots.", (-10, -60), (-86, -60), 3, None),
    ("Hotel court", "Robots guard the hotel tower. Destroy 8 enemies round its court.", (-40, 10), (-86, 62), 4, None),
    # The old town starts looking down the lane between two blocks that its way runs along.
    ("Old town", "Clear the old town's lanes: destroy 10 enemies before the clock runs out.", (-40, -120, (-80, -123.6)), (-128, -120), 5, (2, 30)),
    ("Sunset stand", "The last wave lands on the north beach. Destroy 12 enemies to free the coast.", (26, 100), (40, 126), 6, None),
]
LEVELS, ARENAS = level_rows(_LEVELS)

rng = random.Random(31)


def world():
    rng.seed(31)
    kids = [props.slab("TownLand", PROMENADE, -HALF, BEACH_X, -HALF, HALF, GROUND_Y),
            props.slab("Beach", SAND, BEACH_X, SHORE_X, -HALF, HALF, GROUND_Y)]
    area = (-HALF, TOWN_X, -HALF, HALF)
    blocks, buildings, marks, _ = props.town("Town", area, STREETS_X, STREETS_Z, STREET_W, COLOURS, [6, 7, 9, 11, 13], GROUND_Y, rng,
                                             clear=ARENAS + [(-40, 100, 14)], roof="#c0704a", floor=3.2, pavement="#d8d0bc")
    buildings.append(props.building("HotelTower", -40, 100, 18, 18, 44, "#f4f1ea", GROUND_Y + 0.12, roof="#4d8fb0"))
    kids += [obj("Blocks", children=blocks), obj("Buildings", children=buildings), obj("StreetMarkings", children=marks)]
    palms = []
    for i, z in enumerate(range(-140, 141, 14)):
        if props.clear_of(TOWN_X + 4, z, ARENAS, 2):
            palms += props.palm("PromenadePalm%d" % i, TOWN_X + 4, z, GROUND_Y, lean=6 + (i % 3) * 3)
    for i in range(10):
        x, z = rng.uniform(BEACH_X + 3, SHORE_X - 4), rng.uniform(-140, 140)
        if props.clear_of(x, z, ARENAS, 3) and abs(z - JETTY_Z) > 8 and abs(z - SLIP_Z) > SLIP_W:
            palms += props.palm("BeachPalm%d" % i, x, z, GROUND_Y, lean=rng.choice([-10, 8, 12]))
    kids.append(obj("Palms", children=palms))
    kids.append(beach())
    lamps = props.street_lamp_points(area, STREETS_X, STREETS_Z, STREET_W)
    lamps += [(TOWN_X + 7, z, 90) for z in range(-135, 136, 18)]
    kids.append(obj("StreetLamps", children=props.lamps_along("Lamp", lamps, GROUND_Y)))
    kids.append(sea())
    kids.append(obj("Walls", children=[
        props.barrier("WallWest", -HALF - 0.5, 0, 1, 2 * HALF, GROUND_Y + 2, colour="#c9c2b0"),
        props.barrier("WallNorth", (SHORE_X - HALF) / 2, HALF + 0.5, SHORE_X + HALF + 1, 1, GROUND_Y + 2, colour="#c9c2b0"),
        props.barrier("WallSouth", (SHORE_X - HALF) / 2, -HALF - 0.5, SHORE_X + HALF + 1, 1, GROUND_Y + 2, colour="#c9c2b0"),
    ]))
    return obj("World", children=kids)


def beach():
    """Huts, umbrellas and towels on the sand, and the lifeguard's tower."""
    kids = []
    colours = ["#d6343f", "#2b8fe0", "#f0a020", "#2fb36a", "#eeeeee"]
    for i in range(16):
        x, z = rng.uniform(BEACH_X + 4, SHORE_X - 5), rng.uniform(-140, 140)
        if not props.clear_of(x, z, ARENAS, 2) or abs(z - JETTY_Z) < 6 or abs(z - SLIP_Z) < SLIP_W:
            continue
        c = rng.choice(colours)
        kids += [shape("UmbrellaPole%d" % i, "Cylinder", "#eeeeee", (x, GROUND_Y + 1.3, z), (0.1, 1.3, 0.1)),
                 shape("Umbrella%d" % i, "Cone", c, (x, GROUND_Y + 2.8, z), (3.2, 0.6, 3.2)),
                 box("Towel%d" % i, rng.choice(colours), (x + 1.5, GROUND_Y + 0.02, z + 0.5), (1, 0.03, 2), rotation=(0, rng.uniform(-30, 30), 0))]
    for i, z in enumerate([-128, -100, 44, 140]):
        kids.append(obj("Hut%d" % i, (BEACH_X + 3, GROUND_Y, z), components=[{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [4, 3, 4]}],
                        children=[box("Walls", ["#f4f1ea", "#a8d0e6", "#f6e7a1", "#f0c2c2"][i], (0, 1.4, 0), (4, 2.8, 4)),
                                  box("Roof", "#8a6a44", (0, 3.0, 0), (4.6, 0.3, 4.6)), box("Door", "#2b6fe0", (1.0, 1.1, 2.02), (1.0, 2.0, 0.05))]))
    kids.append(obj("LifeguardTower", (SHORE_X - 8, GROUND_Y, -34), components=[{"type": "BoxCollider", "center": [0, 2.5, 0], "size": [3, 5, 3]}],
                    children=[box("LegA", "#eeeeee", (-1.2, 1.8, -1.2), (0.2, 3.6, 0.2)), box("LegB", "#eeeeee", (1.2, 1.8, -1.2), (0.2, 3.6, 0.2)),
                              box("LegC", "#eeeeee", (-1.2, 1.8, 1.2), (0.2, 3.6, 0.2)), box("LegD", "#eeeeee", (1.2, 1.8, 1.2), (0.2, 3.6, 0.2)),
                              box("Cabin", "#d6343f", (0, 4.4, 0), (3, 1.6, 3)), box("Roof", "#eeeeee", (0, 5.4, 0), (3.4, 0.3, 3.4))]))
    return obj("BeachLife", children=kids)


def island(i, x, z, r):
    kids = [shape("Island%d" % i, "Cylinder", SAND, (x, GROUND_Y - 1.5, z), (2 * r, 1.5, 2 * r), collider=True, layer="Ground"),
            shape("Island%dGrass" % i, "Cylinder", "#6d9a4f", (x, GROUND_Y + 0.05, z), (1.4 * r, 0.06, 1.4 * r))]
    for p in range(max(2, r // 5)):
        px, pz = x + rng.uniform(-r / 2, r / 2), z + rng.uniform(-r / 2, r / 2)
        kids += props.palm("Island%dPalm%d" % (i, p), px, pz, GROUND_Y, lean=rng.choice([-9, 7, 12]))
    kids.append(props.rock("Island%dRock" % i, x + r * 0.8, z - r * 0.5, WATER_Y + 0.3, 3.0))
    return kids


def sea():
    kids = props.water(WATER_Y, [(SHORE_X, 270, -HALF - 10, HALF + 10)], sea_colour="#2a86a8", bed_colour="#3a6a6a")
    for i, (x, z, r) in enumerate(ISLANDS):
        kids += island(i, x, z, r)
    kids += props.pier("Jetty", SHORE_X, SHORE_X + JETTY_LEN, JETTY_Z - JETTY_W / 2, JETTY_Z + JETTY_W / 2, GROUND_Y, WATER_Y)
    # The jet skis and boats of the beach, riding at their moorings.
    for i, (x, z, c) in enumerate([(60, 14, "#f0a020"), (64, -16, "#d6343f"), (72, 18, "#2b8fe0")]):
        kids.append(obj("JetSki%d" % i, (x, WATER_Y, z), (0, rng.uniform(-40, 40), 0), children=[
            box("Hull", c, (0, 0.3, 0), (1.2, 0.6, 3.0)), box("Seat", "#1e2026", (0, 0.75, -0.3), (0.6, 0.3, 1.2)),
            box("Bars", "#3a3d44", (0, 1.0, 0.6), (0.9, 0.08, 0.08))]))
    kids += slipway(SHORE_X, SLIP_Z, SLIP_W, SLIP_LEN, east=True, colour="#b9a878")
    kids.append(props.boat("Boat0", 90, -20, WATER_Y, 30, "#e6e2d6"))
    g = GROUND_Y
    rails = [props.rail("RailBeachFarSouth", SHORE_X - 0.2, SHORE_X - 0.2, -HALF, SLIP_Z - SLIP_W / 2, g),
             props.rail("RailBeachSouth", SHORE_X - 0.2, SHORE_X - 0.2, SLIP_Z + SLIP_W / 2, JETTY_Z - JETTY_W / 2, g),
             props.rail("RailBeachNorth", SHORE_X - 0.2, SHORE_X - 0.2, JETTY_Z + JETTY_W / 2, HALF, g),
             props.rail("RailJettyS", SHORE_X, SHORE_X + JETTY_LEN, JETTY_Z - JETTY_W / 2 + 0.2, JETTY_Z - JETTY_W / 2 + 0.2, g),
             props.rail("RailJettyN", SHORE_X, SHORE_X + JETTY_LEN, JETTY_Z + JETTY_W / 2 - 0.2, JETTY_Z + JETTY_W / 2 - 0.2, g),
             props.rail("RailJettyEnd", SHORE_X + JETTY_LEN - 0.2, SHORE_X + JETTY_LEN - 0.2, JETTY_Z - JETTY_W / 2, JETTY_Z + JETTY_W / 2, g)]
    kids.append(obj("WaterBoundary", children=rails))
    kids.append(obj("SeaLimits", children=[
        props.barrier("East", 270, 0, 2, 2 * HALF + 40, WATER_Y, 20),
        props.barrier("North", (SHORE_X + 270) / 2, HALF + 10, 270 - SHORE_X, 2, WATER_Y, 20),
        props.barrier("South", (SHORE_X + 270) / 2, -HALF - 10, 270 - SHORE_X, 2, WATER_Y, 20),
    ]))
    return obj("Coast", children=kids)


START = _LEVELS[0][2]
BIKE_PICKUP = LEVELS[0][4]
# Where the robot comes ashore after the water form: on the beach by the jetty.
WATER_TRANSFORM_POINT = (SHORE_X - 8, JETTY_Z - 10, 270)
WATER_BOUNDARY = "World/Coast/WaterBoundary"
SUN = (44, 110, 0)
CENTRE = (0, 0)
ENVIRONMENT = {"fog": True, "fogColor": "#cfe3ee", "fogDensity": 0.0045, "skyTop": "#2a70d6", "skyHorizon": "#c4e2f4",
               "skyBottom": "#8fa0ad", "ambient": "#66707e"}

FINAL_TITLE = "COAST CLEAR!"
FINAL_SUBTITLE = "You cleared all six levels of the jet-ski coast."
LOADING_TIP = "Tip: the islands are out of the robots' reach; fly there to catch your breath."
# The bike offer's line (the ride's length goes in).
BIKE_OFFER = "Ride the beach promenade for %d seconds."

# Water creatures circle the islands, off their shores, and the jetty; crocodiles prowl the beach.
ENEMY_WAVES = level_waves(LEVELS, GROUND_Y,
                          water_loops([(x + r + 16, z) for x, z, r in ISLANDS] + [(110, 0), (80, -120), (160, 100)], WATER_Y),
                          shore_paths([(BEACH_X + 10, z) for z in (-120, -60, 40, 100)], GROUND_Y, dx=0, dz=14))
