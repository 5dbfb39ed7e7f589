"""The player robots: their palettes, their figure (rigid parts hung from pivots at the hips,
the spine and the shoulders), the gun and the poses their animation states give the limbs.

The same figure stands on the menus' turntable and plays in the gameplay scenes."""
from .doc import obj, shape, box

# Each robot's palette: main body (tinted by the player's colour choice), darker main, accents,
# trim, and the visor's colour and glow.
PALETTES = {
    0: {"main": "#2f6fde", "dark": "#1f4fa8", "accent": "#eeeeee", "trim": "#2a2f3a",
        "visor": "#40e0ff", "glow": [0.2, 0.8, 1.0, 1]},
    1: {"main": "#c8283a", "dark": "#8e1a28", "accent": "#3a3d45", "trim": "#1e2026",
        "visor": "#ffb347", "glow": [1.0, 0.6, 0.2, 1]},
    2: {"main": "#22a86b", "dark": "#167a4c", "accent": "#b8c2cc", "trim": "#5d6873",
        "visor": "#b6ff5c", "glow": [0.6, 1.0, 0.3, 1]},
    3: {"main": "#f0a020", "dark": "#b87410", "accent": "#34363c", "trim": "#202226",
        "visor": "#ff5a3c", "glow": [1.0, 0.35, 0.2, 1]},
}

# The robots' names (the key that links a robot to its saved entry) in player order.
ROBOT_NAMES = ["Cobalt", "Crimson", "Emerald", "Amber"]

# The body colours a player may choose for each robot, in swatch order: the robot's own main
# colour first (free), then the shared set with its prices in coins (0 = unlocked by a video).
SHARED_COLOURS = [("Snow", "#e8ecf0", 500), ("Onyx", "#23262d", 800), ("Violet", "#8e44ad", 0),
                  ("Coral", "#ff6f61", 1000), ("Gold", "#e3b536", 1500)]


def body_colours(n):
    """[(name, hex, price, locked)] of robot n's palette."""
    own = [("Stock", PALETTES[n]["main"], 0, False)]
    return own + [(name, hex_, price, True) for name, hex_, price in SHARED_COLOURS]


def robot_figure(n):
    """Robot n's pieces. Every figure hangs from the same pivots (HipL, HipR, Spine, Spine/Upper,
    its ShoulderPivotL/R and Spine/Gun), so the same poses and the same gun rig fit them all,
    while each robot keeps its own silhouette and proportions. The main-colour panels carry the
    "_Paintable" flag: the player's colour choice tints them and leaves visor and trim alone."""
    p = PALETTES[n]
    parts = [robot_parts, _crimson_parts, _emerald_parts, _amber_parts][n](p)
    _mark_paintable(parts, p["main"])
    return parts


def _mark_paintable(objects, main):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer" and c["material"].get("_MainColor") == main:
                c["material"]["_Paintable"] = 1
        _mark_paintable(o.get("children", []), main)


def _pivot(name, position, children):
    return obj(name, position, children=children)


def _crimson_parts(p):
    """Robot 1, the brawler: a broad, heavy frame on short thick legs, the head sunk between
    huge shoulder plates, oversized fists and a pair of swept horns."""
    return [
        _pivot("HipL", (-0.5, 1.15, 0), [box("ThighL", p["accent"], (0, -0.3, 0), (0.6, 0.6, 0.6)),
                                         box("ShinL", p["main"], (0, -0.85, 0.05), (0.7, 0.6, 0.75)),
                                         box("FootL", p["trim"], (0, -1.1, 0.15), (0.8, 0.12, 1.0))]),
        _pivot("HipR", (0.5, 1.15, 0), [box("ThighR", p["accent"], (0, -0.3, 0), (0.6, 0.6, 0.6)),
                                        box("ShinR", p["main"], (0, -0.85, 0.05), (0.7, 0.6, 0.75)),
                                        box("FootR", p["trim"], (0, -1.1, 0.15), (0.8, 0.12, 1.0))]),
        box("Hips", p["trim"], (0, 1.2, 0), (1.4, 0.35, 0.7)),
        _pivot("Spine", (0, 1.35, 0), [
            _pivot("Upper", (0, 0, 0), [
                box("Belly", p["accent"], (0, 0.2, 0), (1.2, 0.45, 0.8)),
                box("Torso", p["main"], (0, 0.85, 0), (1.9, 1.0, 1.05)),
                box("Grille", p["trim"], (0, 0.8, 0.54), (1.1, 0.45, 0.06)),
                box("Core", p["visor"], (0, 0.95, 0.58), (0.3, 0.14, 0.04), emission=p["glow"]),
                box("ShoulderL", p["main"], (-1.2, 1.35, 0), (0.8, 0.55, 1.0), rotation=(0, 0, 12)),
                box("ShoulderR", p["main"], (1.2, 1.35, 0), (0.8, 0.55, 1.0), rotation=(0, 0, -12)),
                _pivot("ShoulderPivotL", (-1.25, 1.15, 0), [
                    shape("ArmL", "Capsule", p["accent"], (0, -0.45, 0), (0.45, 0.45, 0.45)),
                    box("FistL", p["dark"], (0, -1.05, 0.05), (0.65, 0.6, 0.65))]),
                _pivot("ShoulderPivotR", (1.25, 1.15, 0), [
                    shape("ArmR", "Capsule", p["accent"], (0, -0.45, 0), (0.45, 0.45, 0.45)),
                    box("FistR", p["dark"], (0, -1.05, 0.05), (0.65, 0.6, 0.65))]),
                box("Head", p["accent"], (0, 1.5, 0.15), (0.7, 0.45, 0.6)),
                box("Visor", p["visor"], (0, 1.52, 0.46), (0.55, 0.12, 0.04), emission=p["glow"]),
                box("HornL", p["dark"], (-0.42, 1.8, 0.05), (0.14, 0.45, 0.14), rotation=(0, 0, 30)),
                box("HornR", p["dark"], (0.42, 1.8, 0.05), (0.14, 0.45, 0.14), rotation=(0, 0, -30)),
            ]),
            gun(),
        ]),
    ]


def _emerald_parts(p):
    """Robot 2, the scout: tall and slender on long thin legs with reversed knees, a narrow waist,
    a round head with one wide eye, thin arms and a fin along its back."""
    return [
        _pivot("HipL", (-0.28, 1.75, 0), [shape("ThighL", "Capsule", p["accent"], (0, -0.45, 0.08), (0.26, 0.5, 0.26)),
                                          shape("ShinL", "Capsule", p["main"], (0, -1.25, -0.1), (0.22, 0.5, 0.22)),
                                          box("FootL", p["trim"], (0, -1.7, 0.12), (0.3, 0.1, 0.6))]),
        _pivot("HipR", (0.28, 1.75, 0), [shape("ThighR", "Capsule", p["accent"], (0, -0.45, 0.08), (0.26, 0.5, 0.26)),
                                         shape("ShinR", "Capsule", p["main"], (0, -1.25, -0.1), (0.22, 0.5, 0.22)),
                                         box("FootR", p["trim"], (0, -1.7, 0.12), (0.3, 0.1, 0.6))]),
        box("Hips", p["trim"], (0, 1.78, 0), (0.7, 0.22, 0.4)),
        _pivot("Spine", (0, 1.9, 0), [
            _pivot("Upper", (0, 0, 0), [
                shape("Waist", "Cylinder", p["accent"], (0, 0.15, 0), (0.4, 0.2, 0.4)),
                box("Torso", p["main"], (0, 0.6, 0), (0.85, 0.7, 0.5)),
                box("Chest", p["dark"], (0, 0.72, 0.26), (0.55, 0.3, 0.05)),
                box("Fin", p["main"], (0, 0.85, -0.42), (0.08, 0.75, 0.45), rotation=(-20, 0, 0)),
                shape("ShoulderL", "Sphere", p["accent"], (-0.55, 0.9, 0), (0.32, 0.32, 0.32)),
                shape("ShoulderR", "Sphere", p["accent"], (0.55, 0.9, 0), (0.32, 0.32, 0.32)),
                _pivot("ShoulderPivotL", (-0.6, 0.88, 0), [
                    shape("ArmL", "Capsule", p["accent"], (0, -0.55, 0), (0.18, 0.55, 0.18)),
                    shape("FistL", "Sphere", p["dark"], (0, -1.15, 0.03), (0.24, 0.24, 0.24))]),
                _pivot("ShoulderPivotR", (0.6, 0.88, 0), [
                    shape("ArmR", "Capsule", p["accent"], (0, -0.55, 0), (0.18, 0.55, 0.18)),
                    shape("FistR", "Sphere", p["dark"], (0, -1.15, 0.03), (0.24, 0.24, 0.24))]),
                shape("Neck", "Cylinder", p["trim"], (0, 1.05, 0), (0.14, 0.12, 0.14)),
                shape("Head", "Sphere", p["main"], (0, 1.38, 0), (0.55, 0.5, 0.55)),
                shape("Visor", "Sphere", p["visor"], (0, 1.4, 0.2), (0.36, 0.16, 0.2), emission=p["glow"]),
                box("Antenna", p["trim"], (0, 1.72, -0.05), (0.04, 0.3, 0.04)),
            ]),
            gun(),
        ]),
    ]


def _amber_parts(p):
    """Robot 3, the heavy: a low, wide build on block legs like tracks, a round drum of a body, a
    dome head with a visor band, and a cannon pod on each shoulder."""
    return [
        _pivot("HipL", (-0.55, 1.05, 0), [box("LegL", p["accent"], (0, -0.45, 0), (0.55, 0.9, 0.9)),
                                          box("TrackL", p["trim"], (0, -0.95, 0.05), (0.7, 0.22, 1.25))]),
        _pivot("HipR", (0.55, 1.05, 0), [box("LegR", p["accent"], (0, -0.45, 0), (0.55, 0.9, 0.9)),
                                         box("TrackR", p["trim"], (0, -0.95, 0.05), (0.7, 0.22, 1.25))]),
        box("Hips", p["trim"], (0, 1.1, 0), (1.5, 0.3, 0.8)),
        _pivot("Spine", (0, 1.25, 0), [
            _pivot("Upper", (0, 0, 0), [
                shape("Torso", "Cylinder", p["main"], (0, 0.6, 0), (1.55, 0.55, 1.2)),
                box("Plate", p["dark"], (0, 0.65, 0.56), (0.95, 0.55, 0.1)),
                box("Core", p["visor"], (0, 0.65, 0.62), (0.22, 0.22, 0.04), emission=p["glow"]),
                box("ShoulderL", p["accent"], (-0.95, 1.05, 0), (0.5, 0.4, 0.8)),
                box("ShoulderR", p["accent"], (0.95, 1.05, 0), (0.5, 0.4, 0.8)),
                box("CannonL", p["trim"], (-0.95, 1.4, 0.25), (0.24, 0.24, 0.9)),
                box("CannonR", p["trim"], (0.95, 1.4, 0.25), (0.24, 0.24, 0.9)),
                _pivot("ShoulderPivotL", (-1.05, 0.95, 0), [
                    shape("ArmL", "Capsule", p["accent"], (0, -0.5, 0), (0.32, 0.5, 0.32)),
                    box("FistL", p["dark"], (0, -1.1, 0.05), (0.42, 0.42, 0.42))]),
                _pivot("ShoulderPivotR", (1.05, 0.95, 0), [
                    shape("ArmR", "Capsule", p["accent"], (0, -0.5, 0), (0.32, 0.5, 0.32)),
                    box("FistR", p["dark"], (0, -1.1, 0.05), (0.42, 0.42, 0.42))]),
                shape("Head", "Sphere", p["main"], (0, 1.45, 0), (0.75, 0.6, 0.75)),
                box("Visor", p["visor"], (0, 1.48, 0.32), (0.62, 0.13, 0.1), emission=p["glow"]),
                box("AntennaL", p["trim"], (-0.25, 1.85, -0.1), (0.05, 0.35, 0.05)),
                box("AntennaR", p["trim"], (0.25, 1.85, -0.1), (0.05, 0.35, 0.05)),
            ]),
            gun(),
        ]),
    ]


def robot_parts(p):
    """The robot's pieces in the palette `p`, hung from pivots at the hips, the spine and the
    shoulders so that the poses of its animation states turn limbs about their joints."""
    def pivot(name, position, children):
        return obj(name, position, children=children)
    def leg(side, x):
        # A leg with a knee plate and a foot whose toe points forward, so the robot's heading
        # reads from any side.
        return pivot("Hip" + side, (x, 1.45, 0), [
            shape("Leg" + side, "Capsule", p["main"], (0, -0.65, 0), (0.42, 0.65, 0.42)),
            box("Knee" + side, p["accent"], (0, -0.72, 0.2), (0.3, 0.3, 0.1)),
            # The ankle joins the foot to the shin, so the foot never reads as a loose slab.
            box("Ankle" + side, p["dark"], (0, -1.2, 0.02), (0.32, 0.2, 0.32)),
            box("Foot" + side, p["trim"], (0, -1.3, 0.14), (0.5, 0.3, 0.86)),
            box("Toe" + side, p["accent"], (0, -1.34, 0.55), (0.46, 0.2, 0.1)),
        ])

    def arm(side, x):
        # The arm ends in a hand: a fist with knuckles in the accent and a thumb on the inside.
        inward = 1 if x < 0 else -1
        return pivot("ShoulderPivot" + side, (x, 0.85, 0), [
            shape("Arm" + side, "Capsule", p["accent"], (0, -0.6, 0), (0.35, 0.55, 0.35)),
            box("Cuff" + side, p["trim"], (0, -1.02, 0), (0.42, 0.14, 0.42)),
            box("Fist" + side, p["dark"], (0, -1.25, 0.05), (0.4, 0.38, 0.4)),
            box("Knuckles" + side, p["accent"], (0, -1.3, 0.26), (0.36, 0.14, 0.06)),
            box("Thumb" + side, p["dark"], (inward * 0.23, -1.18, 0.16), (0.1, 0.2, 0.14)),
        ])

    return [
        leg("L", -0.35), leg("R", 0.35),
        box("Hips", p["trim"], (0, 1.45, 0), (1.0, 0.3, 0.6)),
        # The spine bends while aiming; the upper body under it takes the poses of the states.
        pivot("Spine", (0, 1.6, 0), [
            pivot("Upper", (0, 0, 0), [
                box("Torso", p["main"], (0, 0.4, 0), (1.3, 1.1, 0.8)),
                box("Chest", p["accent"], (0, 0.55, 0.38), (0.9, 0.5, 0.1)),
                box("Core", p["visor"], (0, 0.55, 0.44), (0.25, 0.25, 0.05), emission=p["glow"]),
                # The back, what the player sees most: a jet pack with two glowing nozzles
                # either side of an accent spine, so front and back never look alike.
                box("Backpack", p["dark"], (0, 0.45, -0.5), (0.95, 0.85, 0.26)),
                box("BackSpine", p["accent"], (0, 0.45, -0.64), (0.16, 0.8, 0.04)),
                shape("ThrusterL", "Cylinder", p["trim"], (-0.3, 0.3, -0.7), (0.26, 0.32, 0.26)),
                shape("ThrusterR", "Cylinder", p["trim"], (0.3, 0.3, -0.7), (0.26, 0.32, 0.26)),
                shape("NozzleL", "Cylinder", p["visor"], (-0.3, -0.04, -0.7), (0.2, 0.04, 0.2), emission=p["glow"]),
                shape("NozzleR", "Cylinder", p["visor"], (0.3, -0.04, -0.7), (0.2, 0.04, 0.2), emission=p["glow"]),
                box("ShoulderL", p["accent"], (-0.85, 0.9, 0), (0.55, 0.35, 0.7)),
                box("ShoulderR", p["accent"], (0.85, 0.9, 0), (0.55, 0.35, 0.7)),
                arm("L", -0.95), arm("R", 0.95),
                box("Head", p["accent"], (0, 1.35, 0), (0.8, 0.6, 0.7)),
                box("Visor", p["visor"], (0, 1.4, 0.36), (0.6, 0.18, 0.05), emission=p["glow"]),
                box("HeadBack", p["main"], (0, 1.38, -0.36), (0.5, 0.3, 0.04)),
                box("Antenna", p["trim"], (0.25, 1.8, -0.1), (0.06, 0.35, 0.06)),
            ]),
            gun(),
        ]),
    ]


def gun():
    """The robot's gun, in its right hand at chest height; shown only while aiming."""
    dark, steel = "#1c1f24", "#30343c"
    return obj("Gun", (0.62, 0.85, 1.15), active=False, children=[
        box("Body", steel, (0, 0, 0), (0.24, 0.28, 1.0)),
        box("Barrel", dark, (0, 0.05, 0.7), (0.11, 0.11, 0.5)),
        box("Sight", "#7fe3ff", (0, 0.19, 0.1), (0.07, 0.09, 0.3), emission=[0.22, 0.78, 1.0, 1]),
        box("Grip", dark, (0, -0.24, -0.22), (0.14, 0.3, 0.16)),
        obj("GripR", (0, -0.14, -0.34)),
        obj("GripL", (0, -0.06, 0.34)),
        obj("Muzzle", (0, 0.05, 1.0), components=[{"type": "ParticleBurst", "playOnAwake": False, "count": 12, "speed": 3, "spread": 35,
                                                   "lifetime": 0.12, "size": 0.18, "endSize": 0.04, "color": [1.0, 0.9, 0.5, 1.0],
                                                   "endColor": [1.0, 0.5, 0.1, 0.0], "gravity": 0}]),
    ])


def pose(state, bone, rotation=(0, 0, 0), swing=None, phase=0.0, scale_by=None):
    p = {"state": state, "bone": bone, "rotation": list(rotation)}
    if swing:
        p["swing"] = list(swing)
        p["phase"] = phase
    if scale_by:
        p["scaleBy"] = scale_by
    return p


ARM_L, ARM_R = "Spine/Upper/ShoulderPivotL", "Spine/Upper/ShoulderPivotR"
UPPER = "Spine/Upper"
# How the robot's limbs move in each state of its animator (negative x lifts a limb forward).
ROBOT_POSES = [
    pose("Stepping", "HipL", swing=(32, 0, 0), scale_by="Forward"),
    pose("Stepping", "HipR", swing=(32, 0, 0), phase=0.5, scale_by="Forward"),
    pose("Stepping", ARM_L, swing=(24, 0, 0), phase=0.5, scale_by="Forward"),
    pose("Stepping", ARM_R, swing=(24, 0, 0), scale_by="Forward"),
    pose("Airborne", "HipL", (-35, 0, 0)), pose("Airborne", "HipR", (-10, 0, 0)),
    pose("Airborne", ARM_L, (-30, 0, -35)), pose("Airborne", ARM_R, (-30, 0, 35)),
    pose("Crouching", "HipL", (-50, 0, 0)), pose("Crouching", "HipR", (-50, 0, 0)), pose("Crouching", UPPER, (25, 0, 0)),
    pose("Kick", "HipR", (-95, 0, 0)), pose("Kick", UPPER, (-12, 0, 0)), pose("Kick", ARM_L, (-40, 0, -30)),
    pose("Punch", ARM_R, (-95, 0, 0)), pose("Punch", UPPER, (8, -20, 0)), pose("Punch", ARM_L, (-30, 0, 0)),
    pose("Attack1", ARM_L, (-95, 0, 0)), pose("Attack1", ARM_R, (-95, 0, 0)),
    pose("Attack2", ARM_L, (-170, 0, 0)), pose("Attack2", ARM_R, (-170, 0, 0)), pose("Attack2", UPPER, (-10, 0, 0)),
    pose("Attack3", ARM_R, (-100, 0, 0)), pose("Attack3", UPPER, (0, -25, 0)), pose("Attack3", ARM_L, (-20, 0, -60)),
    pose("Attack4", ARM_L, (-60, 0, -50)), pose("Attack4", ARM_R, (-60, 0, 50)), pose("Attack4", "HipL", (-25, 0, 0)),
    pose("Strafe", ARM_R, (-88, 0, 0)), pose("Strafe", ARM_L, (-80, 0, -25)),
    # The recoil of a shot: the arms kick up, the upper body rocks back.
    pose("Shoot", ARM_R, (-100, 0, 0)), pose("Shoot", ARM_L, (-92, 0, -25)), pose("Shoot", UPPER, (-5, 0, 0)),
]

