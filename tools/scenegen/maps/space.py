"""The space arena of "GameplaySpaceship": a round sector of space round a ringed planet, with
an asteroid field to weave through, the player's ship at its southern edge and the enemy
ships' entry points on a ring round the middle. Six levels with rising kill targets."""
import math
import random

from ..doc import obj, shape

SCENE = "GameplaySpaceship"
ROBOT = 0  # the HUD and panels wear robot 0's colours

ARENA_RADIUS = 420.0       # the ship is turned back at this distance from the middle
ARENA_HEIGHT = (-160.0, 160.0)
SHIP_START = (0.0, 0.0, -220.0)  # facing north, toward the middle

# title, instruction, kill target. A level is won at twice its kill target in points (50 a
# kill against 100 a target), so level 1 asks for 4 ships.
LEVELS = [
    ("First contact", "Shoot down 4 enemy ships.", 2),
    ("Scouts", "Their scouts are coming: shoot down 6 ships.", 3),
    ("Raiders", "Raiders among the rocks: shoot down 8 ships.", 4),
    ("Gunships", "Gunships join the fight: shoot down 10 ships.", 5),
    ("The swarm", "Hold out against the swarm: shoot down 16 ships.", 8),
    # The one level long enough to see the fleet grow: one more ship at a time after 20 kills.
    ("Last fleet", "Their last fleet is here, and it grows as you fight. Shoot down 24 ships to win the sector.", 12),
]

# The player's hull, in enemy bolts of 3: five ships firing all round bring a ship of 100 down in
# under a minute, too soon for the long last level; 300 lasts a turning fight of about three.
SHIP_HULL = 300

# Enemy ships alive at the start; one more every 20 kills, up to nine.
SHIPS_ALIVE = 5
SHIP_PREFABS = ["EnemyShipRaider", "EnemyShipInterceptor", "EnemyShipGunship"]

FINAL_TITLE = "SECTOR CLEARED!"
FINAL_SUBTITLE = "You cleared all six levels of the spaceship mode."
LOADING_TIP = "Tip: keep turning - a ship that flies straight is an easy target."
ENVIRONMENT = {"fog": False, "skyTop": "#02030a", "skyHorizon": "#0b1030", "skyBottom": "#020208", "ambient": "#3a4058"}
SUN = (20, -60, 0)


def entry_points():
    """Where enemy ships come in: twelve points on a ring round the middle, at mixed heights."""
    pts = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        r = 170 + 40 * (i % 3)
        pts.append((round(r * math.sin(a), 2), (-30, 10, 40)[i % 3], round(r * math.cos(a), 2)))
    return pts


def world():
    """Star field, the ringed planet, a distant moon and the asteroid field."""
    rng = random.Random(7)
    kids = []
    stars = []
    for i in range(260):
        # Uniform directions on a far sphere, drawn as tiny glowing points.
        z = rng.uniform(-1, 1)
        a = rng.uniform(0, 2 * math.pi)
        s = math.sqrt(1 - z * z)
        d = 900
        size = rng.choice([0.9, 1.2, 1.6, 2.4])
        tint = rng.choice([[1, 1, 1, 1], [0.8, 0.88, 1, 1], [1, 0.92, 0.8, 1]])
        stars.append(shape("Star%d" % i, "Sphere", tint, (d * s * math.cos(a), d * z, d * s * math.sin(a)), (size, size, size),
                           emission=tint))
    kids.append(obj("StarField", children=stars))
    kids.append(obj("Planet", (260, -120, 520), children=[
        shape("Globe", "Sphere", "#c0703a", (0, 0, 0), (300, 300, 300), emission=[0.25, 0.1, 0.04, 1]),
        shape("Band", "Sphere", "#e0a060", (0, 20, 0), (302, 40, 302), emission=[0.3, 0.16, 0.06, 1]),
        shape("Ring", "Cylinder", [0.85, 0.75, 0.6, 0.55], (0, 0, 0), (520, 0.6, 520), rotation=(12, 0, 8)),
        shape("Haze", "Sphere", [1.0, 0.7, 0.45, 0.12], (0, 0, 0), (318, 318, 318)),
    ]))
    kids.append(shape("Moon", "Sphere", "#9aa3b4", (-420, 160, 380), (60, 60, 60), emission=[0.12, 0.13, 0.16, 1]))
    rocks = []
    for i in range(48):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(60, 330)
        x, z = r * math.sin(a), r * math.cos(a)
        if math.hypot(x - SHIP_START[0], z - SHIP_START[2]) < 45:
            continue  # the ship starts in the clear
        y = rng.uniform(-60, 60)
        size = rng.uniform(4, 16)
        colour = rng.choice(["#6b625a", "#7a7168", "#59534e", "#857b70"])
        rocks.append(obj("Asteroid%d" % i, (x, y, z), (rng.uniform(0, 360), rng.uniform(0, 360), 0),
                         components=[{"type": "SphereCollider", "radius": 0.5 * size}],
                         children=[shape("Rock", "Sphere", colour, (0, 0, 0), (size, size * rng.uniform(0.6, 0.9), size * 0.8)),
                                   shape("Crater", "Sphere", "#4a4440", (0.25 * size, 0.2 * size, 0), (0.4 * size, 0.3 * size, 0.4 * size))]))
    kids.append(obj("Asteroids", children=rocks))
    return obj("Space", children=kids)
