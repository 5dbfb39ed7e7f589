"""The player robots: their palettes, their figure (rigid parts hung from pivots at the hips,
the spine and the shoulders), the gun and the poses their animation states give the limbs.

The same figure stands on the menus' turntable and plays in the gameplay scenes."""
from .doc import obj, shape, box

# Each robot's palette: main body (tinted by the player's colour choice), darker main, accents,
# trim, and the visor's colour and glow.
PALETTES = {
    0: {"main": "#2f6fde", "dark": "#1f4fa8", "accent": "#eeeeee", "trim": "#2a2f3a",
        "visor": "#40e0ff", "glow": [0.2, 0.8, 1.0, 1]},
}


def robot_parts(p):
    """The robot's pieces in the palette `p`, hung from pivots at the hips, the spine and the
    shoulders so that the poses of its animation states turn limbs about their joints."""
    def pivot(name, position, children):
        return obj(name, position, children=children)
    def leg(side, x):
        # A leg with a knee plate and a foot whose toe points forward, so the robot's heading
        # reads from any side.
        return pivot("Hip" + side, (x, 1.45, 0), [
            shape("Leg" + side, "Capsule", p["main"], (0, -0.62, 0), (0.42, 0.62, 0.42)),
            box("Knee" + side, p["accent"], (0, -0.72, 0.2), (0.3, 0.3, 0.1)),
            box("Foot" + side, p["trim"], (0, -1.32, 0.14), (0.5, 0.26, 0.86)),
            box("Toe" + side, p["accent"], (0, -1.36, 0.55), (0.46, 0.18, 0.1)),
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

