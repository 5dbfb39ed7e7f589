"""Road traffic shared by the scenes: the traffic cars (a saloon, a van and a lorry in a few
colours), the burning wreck a blown-up car leaves, and the looping street traffic of the cities.

A city's streets are given as straight stretches from one end to the other (both ends in a wall
of the world, where cars come and go out of sight); each stretch carries one lane each way, on
the right-hand side. Cars brake for whoever stands or walks in their lane (the player's forms,
the enemies) and queue behind each other, and none is put down where a level starts. The cars
are destructible: a bullet, a blow or a special attack blows them up and pays the kill reward
in war mode. Everything hangs under "TrafficCarsContainer", which the level's end hides.
"""
import math

from .doc import obj, box, shape, GLASS

COLOURS = ["#e8423c", "#f5c518", "#3fa7f0", "#f08c28", "#9a5cf0", "#e8e8e8", "#36c2a0"]
CAR_Y = 0.6             # a car's body centre above the road
KINDS = 3               # saloon, van, lorry

# The layers a city car brakes for: "Player" and "Enemy".
BRAKE_MASK = (1 << 8) | (1 << 9)


def car(i, name, tag, components=()):
    """Traffic car template `i` (kind and colour follow from it), inactive, with its kinematic
    body, its box and the traffic kit's vehicle; `components` are added after those."""
    colour = COLOURS[i % len(COLOURS)]
    kind = i % KINDS
    if kind == 0:  # a saloon
        parts = [box("Body", colour, (0, 0.1, 0), (2.0, 0.7, 4.4)), box("Cabin", GLASS, (0, 0.7, -0.2), (1.7, 0.55, 2.2))]
        size = [2.0, 1.3, 4.4]
    elif kind == 1:  # a van
        parts = [box("Body", colour, (0, 0.55, 0), (2.2, 1.9, 5.2)), box("Screen", GLASS, (0, 1.0, 2.62), (1.9, 0.6, 0.05))]
        size = [2.2, 2.0, 5.2]
    else:  # a lorry
        parts = [box("Cab", colour, (0, 0.6, 2.6), (2.4, 2.0, 1.8)), box("Box", "#d8dde2", (0, 1.0, -1.0), (2.4, 2.8, 5.4)),
                 box("Screen", GLASS, (0, 1.1, 3.52), (2.1, 0.6, 0.05))]
        size = [2.4, 2.8, 7.2]
    parts += [box("TailL", "#ff3030", (-0.7, 0.1, -size[2] / 2 - 0.02), (0.35, 0.14, 0.04), emission=[1, 0.1, 0.1, 1]),
              box("TailR", "#ff3030", (0.7, 0.1, -size[2] / 2 - 0.02), (0.35, 0.14, 0.04), emission=[1, 0.1, 0.1, 1])]
    parts += [shape("Wheel%d" % w, "Cylinder", "#1e2026", (x, -0.22, z), (0.75, 0.14, 0.75), rotation=(0, 0, 90))
              for w, (x, z) in enumerate([(-1.0, size[2] / 2 - 1.0), (1.0, size[2] / 2 - 1.0), (-1.0, -size[2] / 2 + 1.0),
                                          (1.0, -size[2] / 2 + 1.0)])]
    return obj(name, (0, CAR_Y, 0), tag=tag, layer="Vehicle", active=False, components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, size[1] / 2 - 0.45, 0], "size": size},
        {"type": "TrafficVehicle"},
    ] + list(components), children=parts)


def destructible():
    """What makes a traffic car blow up: smoke and fire where it stood, the blast, a wreck."""
    return {"type": "TrafficCars", "expliosionParticles": ["prefabs/EnemyExplosion", "prefabs/RocketExplosion"],
            "DestroyCar": "prefabs/TrafficWreck", "robotblast": "explosion"}


def wreck_prefab():
    """The burnt-out shell a blown-up car leaves for its last two seconds, still smoking."""
    return {"root": obj("TrafficWreck", components=[
        {"type": "ParticleBurst", "count": 24, "speed": 2.5, "spread": 25, "lifetime": 1.6, "size": 1.2, "endSize": 2.4,
         "color": [1.0, 0.55, 0.15, 0.9], "endColor": [0.15, 0.15, 0.15, 0.0], "gravity": -1.5, "playOnAwake": True,
         "loop": True, "seed": 9},
    ], children=[
        box("Shell", "#26211e", (0, 0.55, 0), (2.0, 0.8, 4.2)),
        box("Roof", "#1b1816", (0, 1.1, -0.3), (1.6, 0.4, 1.8), rotation=(0, 0, 6)),
        shape("Glow", "Sphere", [1.0, 0.45, 0.1, 0.6], (0, 1.0, 0.4), (1.6, 0.9, 2.0), emission=[1.0, 0.4, 0.05, 1]),
    ])}


def street_traffic(streets, ground_y, keep_clear, cars_per_lane=4, speeds=(9.0, 11.0)):
    """The looping traffic of a city: `streets` are (name, (x0, z0), (x1, z1), width) stretches
    from one end to the other; `keep_clear` the (x, z) points no car is put down near (where the
    levels start). One traffic system per street, its two lanes and its pool under it."""
    templates = [car(i, "Car%d" % i, "TrafficCar", [destructible()]) for i in range(2 * KINDS)]
    systems = []
    for n, (name, (x0, z0), (x1, z1), width) in enumerate(streets):
        length = math.hypot(x1 - x0, z1 - z0)
        ux, uz = (x1 - x0) / length, (z1 - z0) / length
        heading = math.degrees(math.atan2(ux, uz))
        # Right-hand traffic: facing along (ux, uz), the right-hand side is (uz, -ux).
        off = width / 4
        lanes = [
            obj("Lane0", (x0 + uz * off, ground_y + CAR_Y, z0 - ux * off), (0, heading, 0)),
            obj("Lane1", (x1 - uz * off, ground_y + CAR_Y, z1 + ux * off), (0, heading + 180, 0)),
        ]
        systems.append(obj(name, children=[obj("Lanes", children=lanes)], components=[{
            "type": "TrafficSystem", "lines": ["TrafficCarsContainer/%s/Lanes/Lane%d" % (name, i) for i in range(2)],
            "laneSpeeds": list(speeds), "vehicleTemplates": ["TrafficCarsContainer/Templates/Car%d" % ((n + i) % len(templates))
                                                            for i in range(len(templates))],
            "poolSize": 2 * cars_per_lane, "followTarget": False, "laneLength": round(length, 3), "minGap": 12,
            "vehiclesUnderSystem": True, "brakeMask": BRAKE_MASK, "brakeDistance": 14, "stopGap": 2.5,
            "keepClear": [[x, ground_y, z] for x, z in keep_clear], "keepClearRadius": 10, "seed": 40 + n}]))
    return obj("TrafficCarsContainer", children=[obj("Templates", children=templates)] + systems)
