"""The enemies that are not walking robots, as prefabs, and the spawners that send them.

Every enemy kind reads at a glance as what it is and as an enemy: graphite hulls with red
lights and markings (the player's forms are cobalt and white). Each has its health (a bar over
it, or a hit flash on the spaceships), its gun and its explosion:

- EnemyDrone: a quad-rotor with spinning rotors and a gun under its belly; a flying pursuer.
- EnemyPursuer: a swept-wing jet with twin cannons that hunts the flying forms over the roofs.
- WaterEnemy: a shark-like swimmer with a dorsal fin that follows its path through the basin,
  rising to the surface and diving again, until the dolphin comes near.
- EnemyCrocodile: an armoured crocodile with a cannon in its jaws that prowls the quay.
- EnemyShipRaider, EnemyShipGunship, EnemyShipInterceptor: the three enemy spaceships.
- EnemyShot: the glowing bolt they all fire.

`spawners(map)` builds the scene's EnemySpawners object from a map's line-ups (see
maps/harbour.py, ENEMY_WAVES).
"""
import math

from . import doc, traffic
from .doc import obj, shape, box

HULL = "#3a3d44"
HULL_DARK = "#24262b"
RED = "#d6343f"
RED_GLOW = [0.9, 0.1, 0.08, 1]
STEEL = "#8c929c"
# Out in space a graphite hull is lost against the black: the enemy ships are light gunmetal,
# so they stand out from the sky and the asteroids with their red lights.
SHIP_HULL = "#a4aab4"
SHIP_TRIM = "#6a7079"
ENEMY_LAYER = 9
SHOT = "prefabs/EnemyShot"
EXPLOSION = "prefabs/EnemyExplosion"
# What an enemy's shot can hit: everything but enemies, bullets, pickups and "Ignore Raycast".
SHOT_MASK = ~((1 << 2) | (1 << 9) | (1 << 11) | (1 << 12))


def health_bar(height, width=1.6):
    """The bar over an enemy: a dark back and the red fill that is its health."""
    return obj("HealthBar", (0, height, 0), children=[
        box("BG", "#101114", (0, 0, 0), (width + 0.1, 0.22, 0.05)),
        obj("FG", (0, 0, -0.035), scale=(width, 0.14, 0.04), components=[
            {"type": "MeshRenderer", "primitive": "Box", "material": {"_MainColor": "#e0262e", "_EmissionColor": "#a01010"}},
            {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 1, "raycastTarget": False},
            {"type": "HealthBarFill", "width": width}]),
    ])


def gun(name, position, muzzle_speed=55.0, barrel=0.9, fire_rate=2.0):
    """A barrel pointing forward (+z) with the launcher at its muzzle. The flying enemies pull
    the trigger at their own pace (fireDelay); the swimmers pull it all the time and the gun's
    fire rate keeps their pace."""
    return obj(name, position, components=[
        {"type": "ProjectileLauncher", "poolName": "EnemyShots", "projectile": SHOT, "preload": 0, "fireRate": fire_rate,
         "muzzleSpeed": muzzle_speed, "ownerTag": "Enemy", "spread": 1.5},
        {"type": "AudioSource", "clip": "gun_shot", "playOnAwake": False, "volume": 0.5},
    ], children=[
        shape("Barrel", "Cylinder", HULL_DARK, (0, 0, -barrel / 2), (0.16, barrel / 2, 0.16), rotation=(90, 0, 0)),
        shape("MuzzleGlow", "Sphere", RED, (0, 0, 0.02), (0.14, 0.14, 0.14), emission=RED_GLOW),
    ])


def root(name, components, children):
    return {"root": obj(name, tag="Enemy", layer=ENEMY_LAYER, components=components, children=children)}


def enemy_health(max_health, bar=True):
    c = {"type": "EnemyHealthManager", "MaxHealth": max_health, "ExplosionParticles": EXPLOSION}
    if bar:
        c["HeathBar"] = "HealthBar/FG"
    return c


def pursuit(speed, hover, fire_delay, detection=20.0):
    return {"type": "FlyingAIPathfinding", "movementSpeed": speed, "rotationalDamp": 0.9, "detectionDistance": detection,
            "rayCastOffset": 0.3, "distanceFromPlayer": hover, "fireDelay": fire_delay}


def minimap_item():
    return {"type": "MinimapItem", "icon": "dot", "colour": [1.0, 0.2, 0.2, 1.0]}


def kinematic():
    return {"type": "Rigidbody", "isKinematic": True, "useGravity": False}


# --- flying enemies ---------------------------------------------------------------------------

def enemy_drone():
    kids = [box("Body", HULL, (0, 0, 0), (1.5, 0.5, 1.7)),
            box("Stripe", RED, (0, 0.26, 0), (0.4, 0.04, 1.72)),
            box("Eye", RED, (0, 0.02, 0.86), (0.8, 0.16, 0.05), emission=RED_GLOW),
            box("Skid", HULL_DARK, (0, -0.45, 0), (1.2, 0.08, 0.2))]
    for i, (x, z) in enumerate([(-1.3, 1.3), (1.3, 1.3), (-1.3, -1.3), (1.3, -1.3)]):
        kids.append(box("Arm%d" % i, HULL_DARK, (x / 2, 0, z / 2), (0.18, 0.12, 1.9), rotation=(0, 45 if x * z > 0 else -45, 0)))
        kids.append(shape("Hub%d" % i, "Cylinder", HULL_DARK, (x, 0.1, z), (0.28, 0.1, 0.28)))
        # The rotor: two blades and a faint disc, turning fast.
        kids.append(obj("Rotor%d" % i, (x, 0.2, z), components=[{"type": "Spinner", "degreesPerSecond": 1440 if i % 2 else -1440}],
                        children=[box("BladeA", STEEL, (0, 0, 0), (1.5, 0.03, 0.16)),
                                  box("BladeB", STEEL, (0, 0, 0), (0.16, 0.03, 1.5)),
                                  shape("Disc", "Cylinder", [0.8, 0.82, 0.86, 0.25], (0, 0, 0), (1.5, 0.01, 1.5))]))
    kids.append(gun("Gun", (0, -0.42, 0.7)))
    kids.append(health_bar(1.3))
    return root("EnemyDrone", [kinematic(), {"type": "BoxCollider", "size": [3.0, 0.9, 3.0]},
                               pursuit(10.0, 30.0, 3.0), enemy_health(400), minimap_item()], kids)


def enemy_pursuer():
    kids = [shape("Fuselage", "Capsule", HULL, (0, 0, 0), (0.8, 2.2, 0.8), rotation=(90, 0, 0)),
            shape("Nose", "Cone", RED, (0, 0, 2.55), (0.55, 0.6, 0.55), rotation=(90, 0, 0)),
            box("Canopy", RED, (0, 0.38, 0.9), (0.45, 0.25, 1.0), emission=[0.5, 0.05, 0.05, 1]),
            box("WingL", HULL_DARK, (-1.6, 0, -0.5), (2.8, 0.1, 1.3), rotation=(0, 30, 0)),
            box("WingR", HULL_DARK, (1.6, 0, -0.5), (2.8, 0.1, 1.3), rotation=(0, -30, 0)),
            box("TipL", RED, (-2.9, 0, -1.2), (0.25, 0.12, 0.8), emission=RED_GLOW),
            box("TipR", RED, (2.9, 0, -1.2), (0.25, 0.12, 0.8), emission=RED_GLOW),
            box("Fin", HULL_DARK, (0, 0.6, -1.8), (0.1, 1.0, 0.9), rotation=(-25, 0, 0)),
            shape("Exhaust", "Cylinder", "#ff7a3a", (0, 0, -2.3), (0.5, 0.1, 0.5), rotation=(90, 0, 0), emission=[1.0, 0.4, 0.1, 1]),
            gun("GunL", (-0.9, -0.2, 1.0), 70.0), gun("GunR", (0.9, -0.2, 1.0), 70.0),
            health_bar(1.6, 1.8)]
    return root("EnemyPursuer", [kinematic(), {"type": "BoxCollider", "size": [5.6, 1.2, 5.0]},
                                 pursuit(16.0, 32.0, 2.0, 24.0), enemy_health(600), minimap_item()], kids)


# --- water and shore enemies ------------------------------------------------------------------

def water_enemy():
    kids = [shape("Body", "Sphere", HULL, (0, 0, 0), (1.5, 1.1, 4.6)),
            shape("Belly", "Sphere", STEEL, (0, -0.3, 0.2), (1.2, 0.6, 3.8)),
            box("Fin", RED, (0, 0.95, -0.3), (0.14, 1.3, 1.2), rotation=(-35, 0, 0)),
            box("Tail", HULL_DARK, (0, 0.2, -2.5), (0.14, 1.4, 0.8), rotation=(20, 0, 0)),
            box("FinL", HULL_DARK, (-0.9, -0.3, 0.7), (1.1, 0.08, 0.5), rotation=(0, -20, -25)),
            box("FinR", HULL_DARK, (0.9, -0.3, 0.7), (1.1, 0.08, 0.5), rotation=(0, 20, 25)),
            box("EyeL", RED, (-0.45, 0.25, 1.7), (0.14, 0.14, 0.3), emission=RED_GLOW),
            box("EyeR", RED, (0.45, 0.25, 1.7), (0.14, 0.14, 0.3), emission=RED_GLOW),
            box("Jaw", HULL_DARK, (0, -0.25, 2.1), (0.8, 0.2, 0.7)),
            gun("Gun", (0, -0.2, 2.4), 45.0, 0.5, 0.6),
            health_bar(2.0, 2.0)]
    return root("WaterEnemy", [kinematic(), {"type": "BoxCollider", "size": [1.7, 1.4, 5.0]},
                               {"type": "PathMover", "speed": 7.0, "loop": True, "playOnStart": True, "faceMovement": True},
                               {"type": "Dolphin_Enemy_AI", "stoppingDistance": 14.0, "MoveSpeed": 9.0, "launcher": "Gun"},
                               enemy_health(500), minimap_item()], kids)


def enemy_crocodile():
    kids = [box("Body", HULL, (0, 0.5, 0), (1.6, 0.75, 3.8)),
            box("Belly", STEEL, (0, 0.2, 0), (1.4, 0.15, 3.6)),
            box("Plates", RED, (0, 0.95, -0.2), (0.35, 0.18, 3.2), emission=[0.4, 0.04, 0.04, 1]),
            box("Head", HULL, (0, 0.55, 2.4), (1.2, 0.45, 1.3)),
            box("Jaw", HULL_DARK, (0, 0.26, 2.8), (1.1, 0.2, 1.7)),
            box("Snout", HULL, (0, 0.55, 3.5), (0.85, 0.34, 0.9)),
            box("EyeL", RED, (-0.38, 0.85, 2.3), (0.2, 0.14, 0.2), emission=RED_GLOW),
            box("EyeR", RED, (0.38, 0.85, 2.3), (0.2, 0.14, 0.2), emission=RED_GLOW),
            box("Tail1", HULL, (0, 0.45, -2.5), (1.0, 0.5, 1.4)),
            box("Tail2", HULL, (0, 0.38, -3.6), (0.6, 0.35, 1.2)),
            box("Tail3", RED, (0, 0.33, -4.5), (0.3, 0.25, 0.8)),
            gun("Gun", (0, 0.5, 4.0), 45.0, 0.6, 0.5),
            health_bar(2.0, 2.0)]
    for i, (x, z) in enumerate([(-0.9, 1.2), (0.9, 1.2), (-0.9, -1.2), (0.9, -1.2)]):
        kids.append(box("Leg%d" % i, HULL_DARK, (x, 0.18, z), (0.42, 0.36, 0.55)))
    return root("EnemyCrocodile", [kinematic(), {"type": "BoxCollider", "size": [1.8, 1.2, 6.2], "center": [0, 0.6, 0]},
                                   {"type": "PathMover", "speed": 4.0, "loop": True, "playOnStart": True, "faceMovement": True},
                                   {"type": "Dolphin_Enemy_AI", "stoppingDistance": 9.0, "MoveSpeed": 5.0, "launcher": "Gun"},
                                   enemy_health(600), minimap_item()], kids)


# --- enemy spaceships -------------------------------------------------------------------------

def hit_flash(scale):
    """A bright shell round the hull, shown for a moment on every hit."""
    return shape("HitFlash", "Sphere", [1.0, 0.9, 0.8, 0.35], (0, 0, 0), scale, emission=[1.0, 0.8, 0.6, 1], active=False)


def ship(name, health, speed, hover, fire_delay, size, parts):
    return root(name, [kinematic(), {"type": "BoxCollider", "size": list(size)},
                       pursuit(speed, hover, fire_delay, 30.0),
                       {"type": "SpaceShipHeath", "MaxHealth": health, "Currenthalth": health,
                        "ExplosionParticle": [EXPLOSION, "prefabs/RocketExplosion"], "HitFlash": "HitFlash"},
                       minimap_item()], parts + [hit_flash((size[0] * 1.1, size[1] * 1.6, size[2] * 1.1))])


def ship_raider():
    return ship("EnemyShipRaider", 80, 32.0, 32.0, 2.5, (6.0, 1.4, 5.0), [
        box("Hull", SHIP_HULL, (0, 0, 0), (1.8, 0.7, 3.8)),
        shape("Nose", "Cone", RED, (0, 0, 2.3), (0.9, 0.8, 0.6), rotation=(90, 0, 0)),
        box("WingL", SHIP_TRIM, (-2.0, 0, -0.6), (2.6, 0.12, 1.8), rotation=(0, 35, 0)),
        box("WingR", SHIP_TRIM, (2.0, 0, -0.6), (2.6, 0.12, 1.8), rotation=(0, -35, 0)),
        box("StripeL", RED, (-2.2, 0.08, -0.7), (1.8, 0.04, 0.3), rotation=(0, 35, 0), emission=RED_GLOW),
        box("StripeR", RED, (2.2, 0.08, -0.7), (1.8, 0.04, 0.3), rotation=(0, -35, 0), emission=RED_GLOW),
        box("Cockpit", RED, (0, 0.45, 0.6), (0.8, 0.3, 1.2), emission=[0.5, 0.05, 0.05, 1]),
        shape("Engine", "Sphere", "#ff7a3a", (0, 0, -2.0), (0.8, 0.5, 0.3), emission=[1.0, 0.45, 0.1, 1]),
        gun("Gun", (0, -0.3, 2.4), 80.0)])


def ship_gunship():
    return ship("EnemyShipGunship", 160, 27.0, 36.0, 1.6, (7.0, 2.2, 7.0), [
        box("Hull", SHIP_HULL, (0, 0, 0), (3.0, 1.4, 5.5)),
        box("Deck", SHIP_TRIM, (0, 0.8, -0.5), (2.2, 0.4, 3.0)),
        box("Bridge", RED, (0, 1.15, 0.6), (1.2, 0.4, 1.0), emission=[0.5, 0.05, 0.05, 1]),
        box("PodL", SHIP_TRIM, (-2.6, -0.2, -0.4), (1.2, 1.0, 4.2)),
        box("PodR", SHIP_TRIM, (2.6, -0.2, -0.4), (1.2, 1.0, 4.2)),
        shape("GlowL", "Sphere", "#ff7a3a", (-2.6, -0.2, -2.6), (0.9, 0.8, 0.3), emission=[1.0, 0.45, 0.1, 1]),
        shape("GlowR", "Sphere", "#ff7a3a", (2.6, -0.2, -2.6), (0.9, 0.8, 0.3), emission=[1.0, 0.45, 0.1, 1]),
        box("Band", RED, (0, 0, 2.2), (3.05, 0.3, 0.3), emission=RED_GLOW),
        gun("GunL", (-2.6, -0.2, 2.0), 70.0, 1.2), gun("GunR", (2.6, -0.2, 2.0), 70.0, 1.2)])


def ship_interceptor():
    # A small, fast arrowhead: a pod with a red eye and two forward-swept blades.
    return ship("EnemyShipInterceptor", 40, 38.0, 28.0, 2.0, (5.0, 1.0, 4.6), [
        shape("Core", "Sphere", SHIP_HULL, (0, 0, 0), (1.4, 1.0, 2.2)),
        shape("Eye", "Sphere", RED, (0, 0.1, 1.0), (0.7, 0.5, 0.4), emission=RED_GLOW),
        box("BladeL", SHIP_TRIM, (-1.6, 0, 0.2), (2.6, 0.12, 0.9), rotation=(0, -28, 8)),
        box("BladeR", SHIP_TRIM, (1.6, 0, 0.2), (2.6, 0.12, 0.9), rotation=(0, 28, -8)),
        box("EdgeL", RED, (-2.6, 0.05, 0.85), (0.8, 0.14, 0.2), rotation=(0, -28, 8), emission=RED_GLOW),
        box("EdgeR", RED, (2.6, 0.05, 0.85), (0.8, 0.14, 0.2), rotation=(0, 28, -8), emission=RED_GLOW),
        box("Spine", STEEL, (0, 0.55, -0.4), (0.2, 0.3, 1.6)),
        shape("Engine", "Sphere", "#ff7a3a", (0, 0, -1.2), (0.6, 0.45, 0.3), emission=[1.0, 0.45, 0.1, 1]),
        gun("Gun", (0, -0.4, 1.2), 90.0, 0.6)])


# --- the shot ---------------------------------------------------------------------------------

def enemy_shot():
    return {"root": obj("EnemyShot", layer=11, components=[
        {"type": "Projectile", "damage": 3, "tagFilter": ["Player"], "ignoreTags": ["Enemy"], "handleHits": True,
         "projectileTag": "EnemyShot", "lifetime": 2.5, "radius": 0.2, "hitMask": SHOT_MASK, "impactEffect": "prefabs/BulletImpact"},
    ], children=[
        shape("Bolt", "Capsule", "#ff5a4a", (0, 0, 0), (0.2, 0.5, 0.2), rotation=(90, 0, 0), emission=[1.0, 0.25, 0.15, 1]),
        shape("Glow", "Sphere", [1.0, 0.4, 0.3, 0.35], (0, 0, 0), (0.55, 0.55, 0.9), emission=[1.0, 0.3, 0.2, 1]),
    ])}


PREFABS = {
    "EnemyDrone": enemy_drone,
    "EnemyPursuer": enemy_pursuer,
    "WaterEnemy": water_enemy,
    "EnemyCrocodile": enemy_crocodile,
    "EnemyShipRaider": ship_raider,
    "EnemyShipGunship": ship_gunship,
    "EnemyShipInterceptor": ship_interceptor,
    "EnemyShot": enemy_shot,
    "TrafficWreck": traffic.wreck_prefab,
}


# --- spawners ---------------------------------------------------------------------------------

# The handler's spawner objects, in the order the scene lists them; only the robot spawner is
# awake when a level starts on foot; the handler wakes the others with the forms.
SPAWNER_NAMES = ["RobotEnemySpawner", "DroneEnemySpawner", "WaterEnemySpawner", "FlyingEnemySpawner", "CrocodileEnemySpawner"]


def spawn_point(name, point):
    """A spawn point at (x, y, z); with a path, its first child holds the waypoints in order.
    The map data gives the waypoints where they are in the world; in the document a child's
    position is the offset from its point."""
    x, y, z = point["at"]
    kids = None
    if point.get("path"):
        kids = [obj("Path", children=[obj("Waypoint%d" % (i + 1), (round(wx - x, 3), round(wy - y, 3), round(wz - z, 3)))
                                      for i, (wx, wy, wz) in enumerate(point["path"])])]
    return obj(name, (x, y, z), children=kids)


# The room each kind needs round its middle, a little more than its collider's reach, and how
# far its middle is over its spawn point (a walker's point is on the ground).
ROOM = {"EnemyDrone": (2.5, 0.0), "EnemyPursuer": (3.3, 0.0), "WaterEnemy": (1.0, 0.0), "EnemyCrocodile": (0.9, 1.0)}


def in_the_open(points, prefab, solids, where):
    """The spawn points of a wave, clear of the world's solids. A point in the air that a ring
    round a level put inside a building moves to the nearest open spot at its height, so that
    the drone does not fly out of a wall; a loop or a path is the map's own drawing, and one
    that runs through a pier or a shed is a mistake in the map data, reported here."""
    room, lift = ROOM.get(prefab, (1.0, 0.0))
    placed = []
    for i, p in enumerate(points):
        up = lambda q: (q[0], q[1] + lift, q[2])
        if not p.get("path"):
            spot = solids.open_spot(up(p["at"]), room)
            if spot is None:
                raise ValueError("%s point %d at %s has no open spot near it" % (where, i + 1, p["at"]))
            placed.append(dict(p, at=(spot[0], spot[1] - lift, spot[2])))
            continue
        legs = [p["at"]] + list(p["path"]) + [p["path"][0]]
        for a, b in zip(legs, legs[1:]):
            if solids.leg_blocked(up(a), up(b), room):
                raise ValueError("%s point %d: the leg from %s to %s runs into something solid" % (where, i + 1, a, b))
        placed.append(p)
    return placed


def spawners(waves, solids=None):
    """The EnemySpawners object from a map's line-ups: {spawner name: wave} where a wave gives
    the prefab, the distance band, the wave size and the spawn points (see maps/harbour.py).
    With the world's `solids` (standing.Solids), every point is kept in the open."""
    kids = []
    for name in SPAWNER_NAMES:
        wave = waves.get(name)
        active = name == "RobotEnemySpawner"
        if not wave:
            kids.append(obj(name, active=active))
            continue
        wave_points = wave["points"]
        if solids is not None:
            wave_points = in_the_open(wave_points, wave["prefab"], solids, name)
        points = [spawn_point("Point%d" % (i + 1), p) for i, p in enumerate(wave_points)]
        kids.append(obj(name, active=active, components=[{
            "type": "DroneEnemySpawner", "minRange": wave["minRange"], "maxRange": wave["maxRange"],
            "SpawnPoints": "EnemySpawners/%s/SpawnPoints" % name, "DroneObject": "prefabs/" + wave["prefab"],
            "SpawnRange": wave.get("SpawnRange", 3)}], children=[obj("SpawnPoints", children=points)]))
    return obj("EnemySpawners", children=kids)


def level_waves(levels, ground_y, water_points, shore_points):
    """The line-ups of a map from its level table: drones hanging over the streets a wave's
    flight from each level's start and objective, pursuers of the flying forms coming in over
    the roofs, and the map's own water loops and shore paths for the swimmers and crocodiles."""
    drones, flying = [], []
    for (_title, _text, spawn, mark, _bike, _kills, _timed) in levels:
        start = (spawn[0], spawn[1])
        drones += ring_points(start, 48, ground_y + 12, 5, 0.5) + ring_points(mark, 30, ground_y + 12, 3)
        flying += ring_points(start, 70, ground_y + 34, 5) + ring_points(mark, 45, ground_y + 30, 2, 0.25)
    return {
        "DroneEnemySpawner": {"prefab": "EnemyDrone", "minRange": 25, "maxRange": 90, "points": drones},
        "FlyingEnemySpawner": {"prefab": "EnemyPursuer", "minRange": 40, "maxRange": 140, "points": flying},
        "WaterEnemySpawner": {"prefab": "WaterEnemy", "minRange": 25, "maxRange": 220, "points": water_points},
        "CrocodileEnemySpawner": {"prefab": "EnemyCrocodile", "minRange": 25, "maxRange": 160, "points": shore_points},
    }


def water_loops(places, water_y, across=14.0, along=14.0):
    """Loops for the water creatures at (x, z) places, `across` metres to each side and `along`
    metres ahead and behind (narrow ones fit a canal): they dive two metres and surface again."""
    pts = []
    for x, z in places:
        path = [(x - across, water_y - 2.0, z), (x, water_y, z + along), (x + across, water_y - 2.0, z), (x, water_y, z - along)]
        pts.append({"at": (x, water_y - 1.0, z - along), "path": path})
    return pts


def shore_paths(places, ground_y, dx=12, dz=-3):
    """Paths for the crocodiles prowling a shore: from each (x, z) place to and fro."""
    return [{"at": (x, ground_y, z), "path": [(x - dx, ground_y, z), (x + dx, ground_y, z + dz)]} for x, z in places]


def ring_points(centre, radius, height, count, phase=0.0):
    """Spawn points on a circle round a place: (x, z) centre, at a fixed height."""
    cx, cz = centre
    pts = []
    for i in range(count):
        a = 2 * math.pi * (i + phase) / count
        pts.append({"at": (round(cx + radius * math.sin(a), 2), height, round(cz + radius * math.cos(a), 2))})
    return pts


# --- writing ----------------------------------------------------------------------------------

def write_prefabs(check=False):
    return doc.write_prefabs(PREFABS, "enemy prefabs", check)
