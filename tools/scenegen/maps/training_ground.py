"""The tutorial's training ground: a walled yard on the waterfront where a new player meets
each control in turn. The robot stands at the start facing north; the target cars appear in an
arc in front of it, the shooting and drone targets further out, and the water lies north of
the quay at the far end of the yard."""
from ..doc import obj, box, shape, mesh

SCENE = "GamePlayTutorial"
ROBOT = 0

WATER_Y = -239.4
GROUND_Y = WATER_Y + 1.2
QUAY_Z = 46.0            # the yard ends here; the water lies north of it
HALF = 70.0

# Where the forms' cameras and the minimap start (x, z) and the robot's start (x, z, heading).
START = (0, 0)
START_POSE = (0, 0, 0)
# The six target cars of the melee steps, one at a time: the punch and kick cars across the
# robot's path within a blow's reach, the special attacks' cars a few strides out, where the
# flame, the shock wave, the bolt and the rockets (all launched from the right shoulder) land,
# each reaching out beside the robot so that the player sees it past the robot's back.
MELEE_CARS = [(0, 2.6, 90), (0, 2.6, 90), (2.0, 9, 90), (-1.4, 10, 80), (2.2, 10, 100), (1.5, 12, 90)]
# The rockets' target is a van: they fly at shoulder height.
VAN = 5
# The target for the gun and the drone: first ahead, then off to the side for the drone.
ROBOT_CAR = (0, 24, 90)
DRONE_CAR = (14, 30, 60)
# Where the robot is put for the walk into the water, a few steps from the quay's edge.
WATER_PLAYER = (0, QUAY_Z - 4, 0)
WATER_ENEMY = (0, QUAY_Z + 22)
WATER_TRANSFORM_POINT = (0, QUAY_Z - 4, 180)
BIKE_PICKUP = (-50, -50)
# No railings here: the tutorial walks the robot into the water.
WATER_BOUNDARY = "World/WaterBoundary"
SUN = (50, -30, 0)
CENTRE = (0, 0)
ENVIRONMENT = {"fog": True, "fogColor": "#c8d6e2", "fogDensity": 0.006, "skyTop": "#2f6fd0", "skyHorizon": "#bcd7ef",
               "skyBottom": "#8a96a3", "ambient": "#5d6678"}
# No levels are played here; the handler's kill target list still wants one entry.
LEVELS = [("Training", "Learn the controls.", (0, 0, 0), (0, 30), (-50, -50), 1, None)]
LEVEL_ENEMIES = [(0, 0, 100, 3.0, 0.3)]
REWARD_BANDS = []
FINAL_TITLE = "TRAINING DONE"
FINAL_SUBTITLE = ""
LOADING_TIP = "Tip: every control you just learned works in the city too."
# The bike offer's line (the ride's length goes in).
BIKE_OFFER = "Try the bike round the training ground for %d seconds."

CAR_COLOURS = ["#d6343f", "#2b8fe0", "#e0b42b", "#3fae5a", "#e07a2b", "#9a55c8", "#e6e2d6"]


def car(name, x, z, heading, colour, active=False, van=False):
    """A target car: body, cabin and wheels, with a collider the robot's blows and shots hit. A
    van carries a tall box at the back, high enough for the shoulder rockets to strike."""
    wheels = [shape("Wheel%d" % i, "Cylinder", "#1e2026", (wx, 0.42, wz), (0.84, 0.15, 0.84), rotation=(0, 0, 90))
              for i, (wx, wz) in enumerate([(-1.1, 1.45), (1.1, 1.45), (-1.1, -1.35), (1.1, -1.35)])]
    if van:
        top = [box("Cabin", "#39434f", (0, 1.35, 1.3), (1.8, 0.6, 1.2)),
               box("Cargo", colour, (0, 2.0, -0.6), (2.2, 2.2, 3.0)),
               box("Target", "#ffffff", (0, 2.0, -2.11), (0.9, 0.9, 0.05), emission=[0.6, 0.6, 0.6, 1])]
        collider = {"type": "BoxCollider", "center": [0, 1.6, 0], "size": [2.3, 3.1, 4.6]}
    else:
        top = [box("Cabin", "#39434f", (0, 1.35, -0.3), (1.8, 0.6, 2.1)),
               box("Target", "#ffffff", (0, 1.7, -0.3), (0.9, 0.05, 0.9), emission=[0.6, 0.6, 0.6, 1])]
        collider = {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [2.3, 1.9, 4.6]}
    return obj(name, (x, GROUND_Y, z), (0, heading, 0), active=active, layer="Enemy", components=[collider],
               children=[box("Body", colour, (0, 0.75, 0), (2.2, 0.65, 4.4))] + top + wheels)


def world():
    kids = []
    # The yard: one slab of concrete, painted lanes, a low wall round three sides.
    depth = QUAY_Z + HALF
    kids.append(box("Yard", "#8f8d86", (0, GROUND_Y - 1.5, (QUAY_Z - HALF) / 2), (2 * HALF, 3, depth), collider=True, layer="Ground"))
    for i, x in enumerate(range(-40, 41, 10)):
        kids.append(box("Lane%d" % i, "#e8e4d8", (x, GROUND_Y + 0.02, (QUAY_Z - HALF) / 2), (0.25, 0.04, depth - 4)))
    kids.append(box("StartPad", "#3d7a58", (0, GROUND_Y + 0.03, 0), (5, 0.04, 5)))
    for name, pos, size in [("WallWest", (-HALF, GROUND_Y + 1.5, (QUAY_Z - HALF) / 2), (1, 3, depth)),
                            ("WallEast", (HALF, GROUND_Y + 1.5, (QUAY_Z - HALF) / 2), (1, 3, depth)),
                            ("WallSouth", (0, GROUND_Y + 1.5, -HALF), (2 * HALF, 3, 1))]:
        kids.append(box(name, "#6f7a84", pos, size, collider=True))
    # Sheds and stacked tyres along the walls, so the yard reads as a training ground.
    for i, (x, z, w, d, h, colour) in enumerate([(-52, -40, 18, 12, 8, "#a39e93"), (52, -36, 16, 14, 10, "#7d8b95"),
                                                 (-54, 10, 12, 20, 6, "#b0a89a"), (54, 14, 12, 16, 7, "#9a8f86")]):
        kids.append(box("Shed%d" % i, colour, (x, GROUND_Y + h / 2, z), (w, h, d), collider=True))
        kids.append(box("Roof%d" % i, "#5a5f68", (x, GROUND_Y + h + 0.2, z), (w + 0.6, 0.4, d + 0.6)))
    for i, (x, z) in enumerate([(-30, -20), (-26, -22), (30, -18), (34, -24), (-20, 20), (24, 22)]):
        for level in range(3):
            kids.append(shape("Tyre%d_%d" % (i, level), "Cylinder", "#26282d", (x, GROUND_Y + 0.3 + level * 0.55, z), (1.6, 0.27, 1.6)))
    # The quay, the water beyond it, and the sea bed under it.
    kids.append(box("QuayKerb", "#b9b2a4", (0, GROUND_Y + 0.1, QUAY_Z - 0.3), (2 * HALF, 0.2, 0.6)))
    kids.append(box("QuayWall", "#8b8478", (0, GROUND_Y - 2.0, QUAY_Z - 0.5), (2 * HALF, 4.4, 1)))
    kids.append(obj("Water", (0, WATER_Y, QUAY_Z + 120), scale=(60, 1, 24), tag="Water", layer="Water",
                    components=[mesh("Plane", "#2c6f9b", [0.02, 0.08, 0.14, 1])]))
    kids.append(box("SeaBed", "#23455a", (0, WATER_Y - 8, QUAY_Z + 120), (2 * HALF + 200, 1, 240)))
    # The edge of the water: a step past the quay's edge the robot is in the water, far enough
    # out that the water form it changes into lies clear of the quay.
    kids.append(obj("WaterEdge", (0, GROUND_Y, QUAY_Z + 5.5), tag="Water", layer="Water",
                    components=[{"type": "BoxCollider", "isTrigger": True, "center": [0, 0, 0], "size": [2 * HALF, 8, 6]},
                                {"type": "WaterVolume"}]))
    kids.append(obj("WaterBoundary"))
    kids.append(obj("SeaLimits", children=[
        obj("North", (0, WATER_Y, QUAY_Z + 140), components=[{"type": "BoxCollider", "size": [2 * HALF + 40, 20, 2]}]),
        obj("West", (-HALF - 10, WATER_Y, QUAY_Z + 70), components=[{"type": "BoxCollider", "size": [2, 20, 140]}]),
        obj("East", (HALF + 10, WATER_Y, QUAY_Z + 70), components=[{"type": "BoxCollider", "size": [2, 20, 140]}]),
    ]))
    # A lighthouse out on the water.
    kids.append(obj("Lighthouse", (40, WATER_Y, QUAY_Z + 90), children=[
        box("Mole", "#7d776d", (0, 0.4, 0), (24, 2.0, 6)),
        shape("Tower", "Cylinder", "#eeeeee", (0, 7, 0), (3, 6, 3)),
        shape("Stripe", "Cylinder", "#c94f3d", (0, 8, 0), (3.05, 1, 3.05)),
        shape("Lamp", "Sphere", "#fff3b0", (0, 13.8, 0), (2.2, 2.2, 2.2), emission=[1, 0.9, 0.5, 1]),
    ]))
    return obj("World", children=kids)
