"""The endless run, "Endless Mode": a five-lane road of recycled patches through a city, over a
bridge and through a tunnel, with traffic, coins, bolts, magnets, fuel stations, checkpoints,
ramp trucks with roll triggers, a helicopter on every patch, the HUD with every bar, and the
pause and failure panels. One vehicle per player index, in that robot's colours.

`build()` returns the scene document.
"""
import random

from . import settings
from . import traffic as street_traffic
from .doc import (obj, safe_layer, mesh, shape, box, rect, image, text, label, call, show, button, card,
                  PRIMARY, SECONDARY, DANGER, GLASS, TARGET)

LANES = [-7.0, -3.5, 0.0, 3.5, 7.0]   # lane centre lines, left to right
ROAD_Y = 0.0
CAR_Y = 0.6                            # the vehicles' body centre above the road
PATCH = 120.0                          # length of one road patch
PATCHES = 4
HALF_ROAD = 9.5

GC = "GameController"
CTRL = "GameplayController"
HUD = "Canvas/HUD/"
PANELS = "Canvas/Panels/"

# Each player's vehicle: body, dark trim and accent, in that robot's palette.
VEHICLE_COLOURS = [
    ("#2f6fde", "#1f4fa8", "#eeeeee"),  # cobalt blue and white
    ("#c8283a", "#7a1622", "#3a3d44"),  # crimson and graphite
    ("#22a05a", "#157040", "#9aa4ae"),  # emerald and steel
    ("#f0a020", "#a86a10", "#33363c"),  # amber and charcoal
]

# The looks of the road along the run; each patch picks one whenever it comes round again.
CITY, BRIDGE, TUNNEL = "City", "Bridge", "Tunnel"
# Fog colours of the stretches (City 0, Desert 1, Beach 2, Forest 3, Bridge 4).
FOG = ["#c3d2e0", "#e2d2b0", "#cfe4ec", "#b8ccb0", "#aebfd6"]

R = random.Random(15)


def lane_x(i):
    return LANES[i]


# --- the vehicles -------------------------------------------------------------------------------

def particles(name, colour, end, count=20, speed=3.0, lifetime=0.6, loop=False, size=0.5, position=(0, 0.5, 0), play=False):
    return obj(name, position, components=[{
        "type": "ParticleBurst", "count": count, "speed": speed, "spread": 60, "lifetime": lifetime, "size": size,
        "endSize": size * 0.3, "color": colour, "endColor": end, "gravity": 0.0, "playOnAwake": play, "loop": loop, "seed": 3}])


def car_body(name, main, dark, accent, active):
    wheels = [shape("Wheel%d" % i, "Cylinder", "#1e2026", (x, -0.18, z), (0.8, 0.14, 0.8), rotation=(0, 0, 90))
              for i, (x, z) in enumerate([(-1.0, 1.4), (1.0, 1.4), (-1.0, -1.3), (1.0, -1.3)])]
    return obj(name, active=active, children=[
        box("Chassis", main, (0, 0.05, 0), (2.1, 0.6, 4.3)),
        box("Stripe", accent, (0, 0.36, 0), (0.5, 0.03, 4.32)),
        box("Cabin", dark, (0, 0.62, -0.35), (1.7, 0.55, 2.0)),
        box("Windscreen", GLASS, (0, 0.62, 0.68), (1.6, 0.45, 0.06), rotation=(-20, 0, 0)),
        box("LampL", "#fff6c0", (-0.7, 0.1, 2.16), (0.45, 0.16, 0.04), emission=[1, 0.95, 0.7, 1]),
        box("LampR", "#fff6c0", (0.7, 0.1, 2.16), (0.45, 0.16, 0.04), emission=[1, 0.95, 0.7, 1]),
        box("TailL", "#ff3030", (-0.7, 0.1, -2.16), (0.4, 0.14, 0.04), emission=[1, 0.1, 0.1, 1]),
        box("TailR", "#ff3030", (0.7, 0.1, -2.16), (0.4, 0.14, 0.04), emission=[1, 0.1, 0.1, 1]),
        box("Spoiler", dark, (0, 0.55, -2.05), (1.9, 0.08, 0.4)),
    ] + wheels)


def vehicle(index):
    """The player's vehicle of one player index: three bodies (the change-player pickup cycles
    them), the booster's sound, three pairs of folded wings for the flying phase, the effects."""
    main, dark, accent = VEHICLE_COLOURS[index]
    # The second and third bodies swap the colours round, so a change shows at once.
    bodies = [car_body("Body0", main, dark, accent, True), car_body("Body1", accent, main, dark, False),
              car_body("Body2", dark, accent, main, False)]
    root = "Vehicles/Vehicle%d/" % index
    wings = []
    for i in range(3):
        colour = [main, accent, dark][i]
        # Folded to a sliver until a flying phase unfolds them.
        wings.append(obj("Wings%d" % i, (0, 0.3, -0.3), scale=(0.05, 1, 1), active=(i == 0),
                         components=[{"type": "AudioSource", "clip": "whoosh", "loop": True, "playOnAwake": False, "enabled": False}],
                         children=[box("WingL", colour, (-2.4, 0, 0), (2.8, 0.1, 1.3), rotation=(0, -15, 0)),
                                   box("WingR", colour, (2.4, 0, 0), (2.8, 0.1, 1.3), rotation=(0, 15, 0))]))
    fx = [
        particles("MagnetFx", [0.9, 0.3, 1.0, 0.7], [0.9, 0.3, 1.0, 0.0], count=24, speed=2.0, lifetime=0.8, loop=True, size=0.7),
        particles("BoostFx", [1.0, 0.6, 0.15, 0.9], [1.0, 0.2, 0.05, 0.0], count=40, speed=6.0, lifetime=0.35, loop=True,
                  size=0.6, position=(0, 0.2, -2.4)),
        particles("ShieldFx", [0.3, 0.9, 1.0, 0.8], [0.3, 0.9, 1.0, 0.0], count=40, speed=5.0, lifetime=0.5),
        particles("ChangeFx", [1.0, 1.0, 1.0, 0.9], [1.0, 1.0, 0.5, 0.0], count=40, speed=4.0, lifetime=0.5),
        obj("FlyingParticle", active=False, children=[
            particles("Trail", [0.8, 0.95, 1.0, 0.8], [0.8, 0.95, 1.0, 0.0], count=30, speed=1.0, lifetime=0.6, loop=True,
                      play=True, position=(0, 0.3, -2.3))]),
    ]
    wheel_paths = [root + "Body%d/Wheel%d" % (b, w) for b in range(3) for w in range(4)]
    comps = [
        {"type": "Rigidbody", "mass": 1200, "useGravity": False, "constraints": 4 | 112, "drag": 0},
        {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [2.1, 1.3, 4.3]},
        {"type": "AudioSource", "clip": "engine_hum", "loop": True, "playOnAwake": True, "volume": 0.35},
        # The hum rises with the car's speed, up to the boost's top (220 on the HUD's scale).
        {"type": "EngineHum", "topSpeed": 55, "idleVolume": 0.2, "topVolume": 0.45},
        {"type": "PlayerControl", "wheels": wheel_paths, "CarWings": [root + "Wings%d" % i for i in range(3)],
         "topSpeed": 150, "topSpeedDuringBoost": 220, "currentSpeed": 40, "acceleration": 40, "deceleration": 60,
         "clip": "blip", "Hit": "explosion", "Fly_Collect": "coin", "playerFx": root[:-1]},
        {"type": "PlayerFx", "magnetActiveFx": root + "MagnetFx", "boostActiveFx": root + "BoostFx",
         "shieldActiveFx": root + "ShieldFx", "ChangePlayerActiveFx": root + "ChangeFx", "FlyingParticle": root + "FlyingParticle",
         "Nitro": "whoosh", "trafficHitExplosionEffect": "prefabs/EnemyExplosion"},
        {"type": "BarrelRoller"},
    ]
    return obj("Vehicle%d" % index, (0, CAR_Y, 0), tag="Player", layer="Player", active=False, components=comps,
               children=bodies + [obj("BoosterAudio", components=[{"type": "AudioSource", "clip": "whoosh", "playOnAwake": False}])]
               + wings + fx)


# --- traffic --------------------------------------------------------------------------------------

def traffic_car(i):
    return street_traffic.car(i, "Car%d" % i, "Traffic", [
        {"type": "TrafficCars", "expliosionParticles": ["prefabs/EnemyExplosion"], "robotblast": "explosion"}])


def traffic():
    return obj("Traffic", components=[{
        "type": "TrafficSystem", "lines": ["Lanes/Lane%d" % i for i in range(len(LANES))],
        # Slower on the left, faster on the right; all well below the player's top speed.
        "laneSpeeds": [13, 15, 17, 19, 21], "vehicleTemplates": ["TrafficTemplates/Car%d" % i for i in range(6)],
        "poolSize": 22, "followTarget": True, "aheadDistance": 300, "behindDistance": 40, "startClearance": 90,
        "minGap": 22, "laneChangeTime": 0.6, "resetDelay": 3, "seed": 15}])


# --- the road -------------------------------------------------------------------------------------

def buildings(side, z0):
    kids = []
    z = z0 + 4
    n = 0
    while z < z0 + PATCH - 8:
        w = R.uniform(10, 18)
        h = R.choice([10, 14, 18, 24, 32, 40])
        d = R.uniform(10, 16)
        colour = R.choice(["#8a8f99", "#a39d92", "#6f7a88", "#b5aa98", "#7d8590", "#9aa3ad"])
        x = side * (HALF_ROAD + 6 + d / 2)
        kids.append(box("Building%d" % n, colour, (x, h / 2, z + w / 2), (d, h, w)))
        # A band of windows on the side facing the road.
        kids.append(box("Windows%d" % n, GLASS, (x - side * (d / 2 + 0.02), h * 0.55, z + w / 2), (0.05, h * 0.7, w * 0.8)))
        z += w + R.uniform(2, 6)
        n += 1
    return kids


def scenery_city(z0):
    return obj(CITY, active=False, children=buildings(-1, z0) + buildings(1, z0) + [
        box("PavementL", "#9a9ea6", (-(HALF_ROAD + 3), 0.1, z0 + PATCH / 2), (6, 0.2, PATCH)),
        box("PavementR", "#9a9ea6", (HALF_ROAD + 3, 0.1, z0 + PATCH / 2), (6, 0.2, PATCH)),
    ] + [shape("Lamp%d" % i, "Cylinder", "#4a4f58", (s * (HALF_ROAD + 1), 3.5, z0 + 15 + i * 30), (0.25, 3.5, 0.25))
         for i, s in enumerate([-1, 1, -1, 1])])


def scenery_bridge(z0):
    kids = [box("Water", "#2d6f9a", (0, -14, z0 + PATCH / 2), (400, 0.5, PATCH))]
    for i in range(4):
        z = z0 + 15 + i * 30
        for s in (-1, 1):
            kids.append(box("Tower%d%s" % (i, "L" if s < 0 else "R"), "#b0463c", (s * (HALF_ROAD + 1.2), 6, z), (0.8, 12, 0.8)))
        kids.append(box("Beam%d" % i, "#b0463c", (0, 12.2, z), (2 * HALF_ROAD + 3.2, 0.6, 0.8)))
        kids.append(box("Pier%d" % i, "#7c7f86", (0, -7, z), (8, 14, 3)))
    kids.append(box("CableL", "#c8c8c8", (-(HALF_ROAD + 1.2), 11.5, z0 + PATCH / 2), (0.15, 0.15, PATCH)))
    kids.append(box("CableR", "#c8c8c8", (HALF_ROAD + 1.2, 11.5, z0 + PATCH / 2), (0.15, 0.15, PATCH)))
    return obj(BRIDGE, active=False, children=kids)


# The tunnel is tall enough for a flying phase: the car climbs to 7 m and its camera rides
# about 7 m above it, which a lower roof would put above the roof, hiding the car.
TUNNEL_ROOF = 15.0


def scenery_tunnel(z0):
    kids = [box("WallL", "#5a5750", (-(HALF_ROAD + 1), TUNNEL_ROOF / 2, z0 + PATCH / 2), (1.5, TUNNEL_ROOF, PATCH)),
            box("WallR", "#5a5750", (HALF_ROAD + 1, TUNNEL_ROOF / 2, z0 + PATCH / 2), (1.5, TUNNEL_ROOF, PATCH)),
            box("Roof", "#46443f", (0, TUNNEL_ROOF + 0.5, z0 + PATCH / 2), (2 * HALF_ROAD + 3.5, 1, PATCH))]
    for i in range(6):
        z = z0 + 10 + i * 20
        kids.append(box("Light%d" % i, "#fff2c0", (0, TUNNEL_ROOF - 0.1, z), (6, 0.15, 0.6), emission=[1, 0.92, 0.6, 1]))
    return obj(TUNNEL, active=False, children=kids)


def coin(name, x, y, z):
    return obj(name, (x, y, z), rotation=(0, 0, 90), components=[
        mesh("Cylinder", "#ffcc33", [0.6, 0.45, 0.05, 1]),
        {"type": "SphereCollider", "isTrigger": True, "radius": 1.2},
        {"type": "Pickups", "pickupsType": 0, "pickupValue": 1, "respawn": True, "respawnAfter": 6,
         "attractableWithMagnet": True, "attractableRadius": 12, "clip": "coin"},
    ], scale=(1.0, 0.12, 1.0))


def pickup(name, kind, colour, primitive, x, z, value, scale=(1.0, 1.0, 1.0), emission=None, tag=None):
    return obj(name, (x, 1.2, z), scale=scale, tag=tag, components=[
        mesh(primitive, colour, emission),
        {"type": "SphereCollider", "isTrigger": True, "radius": 1.3},
        {"type": "Pickups", "pickupsType": kind, "pickupValue": value, "respawn": True, "respawnAfter": 6,
         "attractableWithMagnet": kind == 0, "clip": "coin" if kind == 0 else "blip"},
    ])


def patch_items(p, z0):
    """What lies on patch p: coin rows, bolts, a magnet, fuel, a ramp truck or a helicopter."""
    kids = []
    # Coin rows in two lanes, one of them changing lane halfway.
    for row in range(2):
        lane = (p + row * 2) % len(LANES)
        for c in range(8):
            z = z0 + 12 + row * 50 + c * 5
            kids.append(coin("Coin%d_%d" % (row, c), lane_x(lane), 1.2, z))
    # A bolt a patch in turns across the lanes: three in a row grant the booster.
    kids.append(pickup("Bolt", 1, "#7fe0ff", "Box", lane_x((p + 1) % 5), z0 + 40, 5, scale=(0.5, 1.2, 0.5),
                       emission=[0.2, 0.7, 1.0, 1]))
    kids.append(pickup("Bolt2", 1, "#7fe0ff", "Box", lane_x((p + 3) % 5), z0 + 95, 5, scale=(0.5, 1.2, 0.5),
                       emission=[0.2, 0.7, 1.0, 1]))
    if p % 2 == 1:
        kids.append(pickup("Magnet", 2, "#e040fb", "Capsule", lane_x((p + 2) % 5), z0 + 70, 8, scale=(0.7, 0.9, 0.7),
                           emission=[0.6, 0.1, 0.7, 1]))
    if p == 2:
        # The fuel station over the right-hand lane: drive through it to refill.
        kids.append(obj("FuelStation", (lane_x(4), 0, z0 + 60), components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": [3.2, 4, 6]},
            {"type": "AudioSource", "clip": "coin", "playOnAwake": False},
            {"type": "Petrol"}], children=[
            obj("Model", children=[
                box("Roof", "#2fb36a", (0, 5.5, 0), (4.4, 0.5, 7), emission=[0.05, 0.3, 0.12, 1]),
                box("PostL", "#e8e8e8", (-2.0, 2.7, 0), (0.4, 5.4, 0.4)),
                box("PostR", "#e8e8e8", (2.0, 2.7, 0), (0.4, 5.4, 0.4)),
                box("Pump", "#d6343f", (2.9, 1.0, 0), (0.8, 2.0, 1.0)),
                box("Sign", "#ffffff", (0, 6.3, 3.4), (3, 1, 0.1), emission=[0.4, 0.4, 0.4, 1])])]))
    if p == 1:
        kids.append(ramp_truck(1, z0 + 80))
    if p == 3:
        kids.append(helicopter_trigger(z0 + 20))
        # The change-player token, on one patch only (the run shows and hides the first one).
        kids.append(pickup("ChangePlayer", 3, "#ffffff", "Sphere", lane_x(2), z0 + 100, 0,
                           scale=(1.2, 1.2, 1.2), emission=[0.6, 0.6, 0.6, 1], tag="ChangePlayer"))
    if p == 0:
        # A "Flying" token over the leftmost lane: the car lifts off and the helicopter goes.
        kids.append(obj("FlyingToken", (lane_x(0), 1.4, z0 + 60), tag="Flying", components=[
            mesh("Sphere", "#9fe8ff", [0.3, 0.8, 1.0, 1]), {"type": "SphereCollider", "isTrigger": True, "radius": 1.4}],
            scale=(1.4, 1.4, 1.4)))
    return kids


def ramp_truck(lane, z):
    """A flatbed lorry with a ramp at its tail, parked in a lane: the car driving onto the ramp is
    launched over it, and a roll trigger in the air beyond spins it."""
    x = lane_x(lane)
    return obj("RampTruck", (x, 0, z), children=[
        box("Bed", "#6a6f78", (0, 1.0, 6), (2.6, 0.4, 10)),
        box("Cab", "#f0a020", (0, 1.8, 12), (2.6, 2.6, 2.4)),
        box("Ramp", "#c8c8c8", (0, 0.55, -0.5), (2.6, 0.15, 4.5), rotation=(-14, 0, 0)),
        box("Stripe", "#ffcc33", (0, 0.66, -2.6), (2.6, 0.04, 0.3), emission=[0.8, 0.6, 0.1, 1]),
        obj("RampTrigger", (0, 1.0, -1.5), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [3.0, 2.0, 3.0]},
            {"type": "RampTruckTrigger", "_CarPosition": "Road/Patch1/Items/RampTruck/LaunchPose", "Speed": 48}]),
        obj("LaunchPose", (0, 1.6, 1.0)),
        obj("RollZone", (0, 4.6, 14), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [8, 6, 8]},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "RollTrigger", "rollDirection": 1, "rollRotationAxies": 2, "minVelocity": 40, "voiceOvers": ["whoosh"]}]),
    ])


def helicopter_trigger(z):
    """A release point: when the run has armed a helicopter, it takes off from here, well ahead of
    the car, weaves over the lanes and drops a crate onto the road."""
    heli = obj("Helicopter", (0, 4.5, 90), active=False, components=[
        {"type": "Rigidbody", "mass": 1000, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "size": [3, 2.5, 8]},
        {"type": "HelicopterAI", "DropableObject": "Road/Patch3/Items/HelicopterTrigger/Helicopter/Crate", "topSpeed": 165,
         "currentSpeed": 150, "acceleration": 30, "deceleration": 30, "ObjectDropTime": 5},
        {"type": "HelicopterLaneChangeAI", "trafficPoolingInstance": "Traffic"},
        {"type": "AudioSource", "clip": "engine_hum", "loop": True, "playOnAwake": True, "volume": 0.6},
    ], children=[
        box("Fuselage", "#2f3a4a", (0, 0, 0), (2.4, 2.2, 5.0)),
        box("Canopy", GLASS, (0, 0.2, 2.3), (2.0, 1.4, 1.2)),
        box("Tail", "#2f3a4a", (0, 0.4, -4.5), (0.5, 0.5, 4.5)),
        box("TailFin", "#c8283a", (0, 1.0, -6.5), (0.15, 1.5, 1.0)),
        box("Rotor", "#15181d", (0, 1.4, 0), (11, 0.08, 0.5)),
        box("Rotor2", "#15181d", (0, 1.4, 0), (0.5, 0.08, 11)),
        box("SkidL", "#15181d", (-1.1, -1.5, 0), (0.15, 0.15, 4.5)),
        box("SkidR", "#15181d", (1.1, -1.5, 0), (0.15, 0.15, 4.5)),
        obj("Crate", (0, -2.6, 0), tag="Traffic", components=[
            {"type": "Rigidbody", "mass": 400, "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "size": [2.0, 2.0, 2.0]},
            {"type": "LifetIme", "Time": 14}], children=[
            box("Box", "#b07a3c", (0, 0, 0), (2.0, 2.0, 2.0)),
            box("Band", "#e8d44a", (0, 0, 0), (2.05, 0.3, 2.05), emission=[0.5, 0.4, 0.05, 1])]),
    ])
    return obj("HelicopterTrigger", (0, 2, z), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2 * HALF_ROAD, 4, 4]},
        {"type": "HelicopterTriggerHandler", "Helicopter": "Road/Patch3/Items/HelicopterTrigger/Helicopter"}],
        children=[heli])


def patch(p):
    # The patch stands at its place along the road and everything on it is placed from its
    # start, so moving the patch moves its road, scenery and pickups together.
    z0 = 0.0
    # The asphalt is solid so that a dropped load lands on it.
    lanes = [box("Asphalt", "#3a3d42", (0, -0.1, z0 + PATCH / 2), (2 * HALF_ROAD, 0.2, PATCH), collider=True, layer="Ground")]
    for i in range(len(LANES) - 1):
        x = (LANES[i] + LANES[i + 1]) / 2
        for d in range(10):
            lanes.append(box("Dash%d_%d" % (i, d), "#f2f2f2", (x, 0.01, z0 + 6 + d * 12), (0.18, 0.02, 4.0)))
    lanes.append(box("EdgeL", "#f2f2f2", (-HALF_ROAD + 0.4, 0.01, z0 + PATCH / 2), (0.2, 0.02, PATCH)))
    lanes.append(box("EdgeR", "#f2f2f2", (HALF_ROAD - 0.4, 0.01, z0 + PATCH / 2), (0.2, 0.02, PATCH)))
    lanes.append(box("BarrierL", "#c9ccd1", (-HALF_ROAD - 0.2, 0.5, z0 + PATCH / 2), (0.3, 0.8, PATCH)))
    lanes.append(box("BarrierR", "#c9ccd1", (HALF_ROAD + 0.2, 0.5, z0 + PATCH / 2), (0.3, 0.8, PATCH)))
    looks = [scenery_city(z0), scenery_bridge(z0), scenery_tunnel(z0)]
    # Each patch's look is drawn anew when the scene starts and each time the patch comes round
    # (the activator picks one when it is switched on); the one marked active is what an editor shows.
    looks[0 if p < 2 else (1 if p == 2 else 2)]["active"] = True
    base = "Road/Patch%d/Scenery/" % p
    scenery = obj("Scenery", components=[{"type": "RandomObjectsActivator", "objects": [base + CITY, base + BRIDGE, base + TUNNEL]}],
                  children=looks)
    fog = obj("FogZone", (0, 2, z0 + 2), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2 * HALF_ROAD, 4, 2]},
        {"type": "FogChanger", "Citylights": [{"fogColor": c} for c in FOG], "NextCity": [0, 4, 1, 3][p], "Camera": "CameraRig/Camera"}])
    end = obj("PatchEnd", (0, 2, z0 + PATCH - 1), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2 * HALF_ROAD + 4, 30, 2]}, {"type": "PatchEndTrigger"}])
    return obj("Patch%d" % p, (0, 0, p * PATCH), children=[obj("Surface", children=lanes), scenery, fog, end, obj("Items", children=patch_items(p, z0))])


def road():
    return obj("Road", components=[{"type": "EnvironmentRegenerator", "patches": ["Road/Patch%d" % p for p in range(PATCHES)],
                                    "patchLengthZ": PATCH, "reshuffle": True}],
               children=[patch(p) for p in range(PATCHES)])


def checkpoint_template():
    glow = [0.2, 1.0, 0.5, 1]
    return obj("CheckpointGate", (0, 0, 0), active=False, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 3, 0], "size": [2 * HALF_ROAD, 6, 2]},
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "Checkpointt", "clip": "coin", "timeToAddInSeconds": 10, "destroyAfterSeconds": 3}], children=[
        box("PostL", "#2fb36a", (-HALF_ROAD - 0.5, 4, 0), (0.8, 8, 0.8), emission=glow),
        box("PostR", "#2fb36a", (HALF_ROAD + 0.5, 4, 0), (0.8, 8, 0.8), emission=glow),
        box("Banner", "#2fb36a", (0, 8.2, 0), (2 * HALF_ROAD + 2, 1.4, 0.4), emission=glow),
        box("Line", "#ffffff", (0, 0.02, 0), (2 * HALF_ROAD, 0.03, 1.0), emission=[0.6, 0.6, 0.6, 1])])


# --- HUD and panels -------------------------------------------------------------------------------

def bar(name, caption, colour, pos, icon, fill_name="Fill", warning=False, full=False):
    comps = [rect((0, 1), (0, 1), (380, 44), pos), image("#1a1d24", "Rounded", raycast=False)]
    if warning:
        # The low-fuel beeping, switched on while the gauge is at half or below.
        comps.append({"type": "AudioSource", "clip": "countdown_beep", "loop": True, "playOnAwake": True, "volume": 0.5,
                      "enabled": False})
    return obj(name, components=comps, children=[
        obj(fill_name, components=[rect(stretch=True, size=(-8, -8)),
                                   image(colour, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=1.0 if full else 0.0)]),
        obj("Icon", components=[rect((0, 0.5), (0.5, 0.5), (54, 54), (0, 0)), image(colour, icon, raycast=False)]),
        label("Caption", caption, 24, True, (0.5, 0.5), (300, 40), (10, 0)),
    ])


def hud():
    kids = [
        # Swipes anywhere on the road change lanes; the buttons and panels lie above it.
        obj("SwipeArea", components=[rect(stretch=True), image([0, 0, 0, 0], ""), {"type": "SwipeArea", "minDistance": 60}]),
        obj("Coins", components=[rect((0, 1), (0, 1), (360, 80), (58, -32))], children=[
            obj("Icon", components=[rect((0, 0.5), (0, 0.5), (64, 64), (0, 0)), image("#ffcc33", "Circle", raycast=False)]),
            obj("Amount", components=[rect((0, 0.5), (0, 0.5), (260, 80), (84, 0)), text("0", 52, True, "MiddleLeft")])]),
        # The road covered so far, in kilometres; its caption tells it from the speed on the right.
        obj("Distance", components=[rect((0, 1), (0, 1), (460, 60), (58, -112))], children=[
            label("Caption", "DISTANCE", 26, True, (0, 0.5), (150, 60), (0, 0), align="MiddleLeft", colour="#c8d0dc"),
            obj("Value", components=[rect((0, 0.5), (0, 0.5), (300, 60), (160, 0)), text("0 KM", 40, True, "MiddleLeft", "#c8f0ff")])]),
        bar("Fuel", "FUEL", "#ff9a2e", (88, -186), "Triangle", warning=True, full=True),
        bar("Booster", "BOOST", "#40c8ff", (88, -244), "Arrow"),
        bar("Magnet", "MAGNET", "#e040fb", (88, -302), "Ring"),
        obj("Flying", active=False, components=[rect((0, 1), (0, 1), (380, 44), (88, -360))], children=[
            bar("Bar", "FLYING", "#9fe8ff", (0, 0), "Star")]),
        # Top centre: the run timer.
        obj("Timer", components=[rect((0.5, 1), (0.5, 1), (520, 110), (0, -26)), image([0.07, 0.09, 0.13, 0.55], "Rounded", raycast=False)],
            children=[label("Caption", "TIME", 24, True, (0.5, 1), (400, 30), (0, -4), colour="#ffd34d"),
                      obj("Value", components=[rect((0.5, 0), (0.5, 0), (200, 60), (0, 24)), text("0", 50, True)]),
                      obj("Bar", components=[rect((0.5, 0), (0.5, 0), (460, 18), (0, 10)),
                                             {"type": "Slider", "interactable": False, "fillColor": [1.0, 0.83, 0.3, 1.0],
                                              "handleColor": [0, 0, 0, 0]}])]),
        # Top right: pause, and under it the hits left.
        button("Pause", "", SECONDARY, (1, 1), (120, 120), (-58, -32), clicks=[
            call(GC, CTRL, "PauseGame"), show(PANELS + "PauseMenu", True)], children=[
            obj("Icon", components=[rect(stretch=True, size=(-44, -44)), image("#ffffff", "Pause", raycast=False)])]),
        obj("Hits", components=[rect((1, 1), (1, 1), (260, 70), (-58, -170)), image([0.07, 0.09, 0.13, 0.55], "Rounded", raycast=False)],
            children=[obj("Icon", components=[rect((0, 0.5), (0.5, 0.5), (48, 48), (40, 0)), image("#ff5a6a", "Heart", raycast=False)]),
                      obj("Value", components=[rect((1, 0.5), (1, 0.5), (170, 70), (-16, 0)), text("10", 46, True, "MiddleRight")])]),
        obj("Speed", components=[rect((1, 1), (1, 1), (420, 70), (-58, -250))], children=[
            obj("Value", components=[rect(stretch=True), text("0 KMPH", 44, True, "MiddleRight", "#ffffff")])]),
        # The lane buttons, big and low at the sides, where the thumbs rest.
        lane_button("LaneLeft", "LEFT", (0, 0), (70, 60), "ArrowLeft"),
        lane_button("LaneRight", "RIGHT", (1, 0), (-70, 60), "Arrow"),
    ]
    pause = next(k for k in kids if k["name"] == "Pause")
    pause["components"][0]["pivot"] = [1, 1]  # the pause button hangs from the corner
    shortcut(pause, "Pause")  # Esc or start, as in the levels
    return safe_layer("HUD", kids)


def lane_button(name, input_name, anchor, pos, arrow):
    r = rect(anchor, anchor, (220, 220), pos)
    return obj(name, components=[r, image([0.16, 0.43, 0.88, 0.75], "Circle"), {"type": "VirtualButton", "inputName": input_name}],
               children=[obj("Arrow", components=[rect(stretch=True, size=(-80, -80)), image("#ffffff", arrow, raycast=False)])])


def shortcut(b, input_name):
    """The button, pressed also by a key or pad button of the input layer while a finger could reach it."""
    b["components"].append({"type": "ButtonShortcut", "input": input_name})
    return b


def panels():
    kids = [
        settings.pause_card(
            shortcut(button("Resume", "RESUME", PRIMARY, (0.5, 0.5), (520, 130), (0, 160),
                            clicks=[call(GC, CTRL, "ResumeGame"), show(PANELS + "PauseMenu", False)]), "Pause"),
            [button("Retry", "RETRY", SECONDARY, (0.5, 0.5), (520, 120), (0, 20), clicks=[call(GC, CTRL, "RetryLevel")], font=46),
             settings.open_button(PANELS + "Settings"),
             button("Menu", "MAIN MENU", SECONDARY, (0.5, 0.5), (520, 120), (0, -260), clicks=[call(GC, CTRL, "MainMenu")], font=46)]),
        settings.instance(),
        card("LevelFailed", "RUN OVER", (900, 860), [
            obj("StatusImg", components=[rect((0.5, 1), None, (130, 130), (0, -195)), image(DANGER, "Cross", raycast=False)]),
            label("StatusText", "CRASHED!", 48, True, (0.5, 1), (800, 70), (0, -330), colour="#ffd34d"),
            # What the run earned and how far it went, written by the controller as the panel opens.
            label("Coins", "+0 COINS", 46, True, (0.5, 1), (600, 56), (0, -410), colour="#ffd34d"),
            obj("Distance", components=[rect((0.5, 1), None, (600, 48), (0, -472))], children=[
                label("Caption", "DISTANCE", 30, True, (0.5, 0.5), (280, 48), (-150, 0), align="MiddleRight", colour="#c8d0dc"),
                label("Value", "0 KM", 36, True, (0.5, 0.5), (280, 48), (150, 0), align="MiddleLeft", colour="#c8f0ff")]),
            button("Retry", "RETRY", PRIMARY, (0.5, 0), (520, 130), (0, 190), clicks=[call(GC, CTRL, "RetryLevel")]),
            button("Menu", "MAIN MENU", SECONDARY, (0.5, 0), (520, TARGET), (0, 50), clicks=[call(GC, CTRL, "MainMenu")], font=42),
        ], title_colour="#ff6b6b", beside_adaptive=True),
        obj("Loading", active=False, components=[rect(stretch=True), image("#0f1622", "")], children=[
            label("Title", "LOADING", 80, True, (0.5, 0.5), (800, 120), (0, 80)),
            obj("Bar", components=[rect((0.5, 0.5), None, (900, 34), (0, -40)), image("#2a3344", "Rounded", raycast=False)], children=[
                obj("Fill", components=[rect(stretch=True, size=(-8, -8)),
                                        image(PRIMARY, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=0.65)])]),
            label("Tip", "Tip: three bolts in a row light the booster, and a boosted car smashes through traffic.", 34, False,
                  (0.5, 0), (1500, 60), (0, 90), colour="#c8d0dc")]),
    ]
    return obj("Panels", components=[rect(stretch=True)], children=kids)


def glass_crack():
    # Star-shaped cracks where the glass took the blow, and their rings.
    lines = []
    for i, (x, y, size) in enumerate([(-260, 90, 420), (330, -60, 300), (40, 220, 220), (-520, -240, 260), (560, 250, 200)]):
        lines.append(obj("Crack%d" % i, components=[rect((0.5, 0.5), None, (size, size), (x, y)),
                                                     image([1, 1, 1, 0.7], "Cross", raycast=False)]))
        lines.append(obj("Ring%d" % i, components=[rect((0.5, 0.5), None, (size * 0.55, size * 0.55), (x, y)),
                                                    image([1, 1, 1, 0.5], "Ring", raycast=False)]))
    return obj("GlassCrack", active=False, components=[rect(stretch=True), image([0.85, 0.9, 1.0, 0.18], "", raycast=False)],
               children=lines)


def canvas():
    return obj("Canvas", components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 10}],
               children=[hud(), glass_crack(), panels()])


# --- the run controller ---------------------------------------------------------------------------

def controller():
    return obj(GC, tag="GameController", components=[
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "GameplayController",
         "players": ["Vehicles/Vehicle%d" % i for i in range(4)],
         "spawnPoint": ["SpawnPoints/Spawn%d" % i for i in range(4)],
         "startGameplayTime": 30, "nextCheckpointDistance": 1000, "checkpointSpawnOffset": [0, 0, 0],
         "checkpointPrefab": "Templates/CheckpointGate", "FlyingTotelTime": 3, "ChangePlayeractivateTime": 3,
         "FlyingCoinsSpawner": "FlyingCoins", "LevelFailed": PANELS + "LevelFailed",
         "StatusImg": PANELS + "LevelFailed/Card/StatusImg", "StatusText": PANELS + "LevelFailed/Card/StatusText",
         "runCoinsText": PANELS + "LevelFailed/Card/Coins", "runDistanceText": PANELS + "LevelFailed/Card/Distance/Value",
         "PetrolEnd": "Triangle", "TimeOutEnd": "Pause", "GlassCrackImg": "Canvas/GlassCrack", "LoadingScreen": PANELS + "Loading",
         "totalCoinsText": HUD + "Coins/Amount", "gameplayTimerText": HUD + "Timer/Value",
         "totalDistanceCoveredText": HUD + "Distance/Value", "playerSpeedText": HUD + "Speed/Value", "HitCount": HUD + "Hits/Value",
         "gameplayTimerFillbar": HUD + "Timer/Bar", "boosterLifeFillbar": HUD + "Booster/Fill", "magnetLifeFillbar": HUD + "Magnet/Fill",
         "FlyingLifeFillbar": HUD + "Flying/Bar/Fill", "FlyingFillbar": HUD + "Flying", "PetrolFiller": HUD + "Fuel/Fill",
         "GlassBreakSound": "hit", "LevelFailFX": "explosion", "JumpHit": "jump"}]), \
        obj("LaneManager", components=[{"type": "LaneManager", "totalLanes": ["Lanes/Lane%d" % i for i in range(len(LANES))],
                                        "currentLane": 2}]), \
        obj("InputManager", components=[{"type": "InputManager", "keyboardControls": True, "nextInputCheckDelay": 0.2}])


def flying_coins():
    """Coins in the air that ride along with the car while it flies (active only then)."""
    kids = [coin("AirCoin%d" % i, LANES[i % 5], 7.0, 40 + i * 8) for i in range(10)]
    # Put ahead of the car each time a flying phase switches it on.
    return obj("FlyingCoins", active=False, components=[{"type": "PlaceAheadOfPlayer", "ahead": 0}], children=kids)


def scene():
    objects = [
        obj("Session", components=[{"type": "SoundManager"}]),
        obj("Services", components=[{"type": "FirebaseAnalytics"}]),
        obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light", "color": "#fff1dc", "intensity": 1.05}]),
        obj("Listener", components=[{"type": "AudioListener"}]),
        obj("Music", components=[{"type": "AudioSource", "clip": "music_level", "loop": True, "volume": 0.4, "playOnAwake": True}]),
    ]
    objects += list(controller())
    objects += [
        obj("Lanes", children=[obj("Lane%d" % i, (x, CAR_Y, 0)) for i, x in enumerate(LANES)]),
        obj("SpawnPoints", children=[obj("Spawn%d" % i, (0, CAR_Y, 0)) for i in range(4)]),
        obj("Vehicles", children=[vehicle(i) for i in range(4)]),
        obj("TrafficTemplates", children=[traffic_car(i) for i in range(6)]),
        obj("Templates", children=[checkpoint_template()]),
        traffic(),
        road(),
        flying_coins(),
        # The rig keeps to the road's middle line whatever lane the car takes, so it stands far
        # enough back (and low enough for the tunnel's roof in a flight) that the outer lanes are
        # in the picture, clear of the lane buttons.
        obj("CameraRig", (0, 4, -12), components=[
            {"type": "PlayerFollowCamera", "height": 3.6, "distance": 13.0, "yawAngle": 10, "minFov": 62, "maxFov": 78},
            {"type": "AudioSource", "clip": "whoosh", "playOnAwake": False}], children=[
            obj("Camera", tag="MainCamera", components=[
                {"type": "Camera", "main": True, "fieldOfView": 62, "nearClipPlane": 0.3, "farClipPlane": 600},
                {"type": "CameraShake", "magnitude": 0.25, "rotationDegrees": 0.8, "frequency": 25}])]),
        canvas(),
    ]
    environment = {"fog": True, "fogColor": FOG[0], "fogDensity": 0.0065, "skyTop": "#2a64c8", "skyHorizon": "#b9d4ee",
                   "skyBottom": "#8a96a3", "ambient": "#5d6678"}
    return {"objects": objects, "environment": environment}


def build():
    R.seed(15)
    return scene()
