"""The developer street "RobotWalk": a short road between four blocks with three enemy dummies,
where the robot on foot walks, runs, kicks, punches and aims its gun with its on-screen
controls. It is not in the player's build list; the aiming run of the tests plays it through the
game binary (the gun's wiring, the camera mount, the crosshair over a dummy, the pooled bullets).

The robot here is a plain one of its own, not a player robot of robots.py: the street tries the
on-foot rig alone, without the forms, the handler or the level controller of a gameplay scene."""
from .doc import obj, mesh, box

BLUE = "#2a5bd7"
WHITE = "#eef2f8"
VISOR = ("#7fe3ff", "#38c8ff")
GUNMETAL = "#30343c"
DARK = "#1c1f24"
ENEMY_LAYER = 9
GROUND_LAYER = 10
PLAYER_LAYER = 8


def part(name, primitive, colour, position, scale, emission=None):
    return obj(name, position, scale=scale, components=[mesh(primitive, colour, emission)])


# --- the street ------------------------------------------------------------------------------

def street():
    kids = [obj("Ground", (0, -0.5, 0), layer=GROUND_LAYER, components=[{"type": "BoxCollider", "size": [120, 1, 120]}],
                children=[part("Surface", "Box", "#5d6b78", (0, 0, 0), (120, 1, 120))]),
            box("Road", "#3f434b", (0, 0.01, 20), (8, 0.02, 120))]
    kids += [box("Dash-%d" % i, "#f2f2f2", (0, 0.03, -20 + 8 * i), (0.25, 0.02, 3)) for i in range(10)]
    for i, (x, z, h, colour) in enumerate([(-14, 10, 12, "#8a8f99"), (14, 4, 18, "#9c9486"), (-14, 30, 8, "#7c8794"),
                                           (15, 28, 14, "#a0a6ad")]):
        kids.append(box("Block%d" % i, colour, (x, h / 2, z), (8, h, 8)))
    # Dummies to hit and to aim at: solid enemies that never move.
    for i, (x, z) in enumerate([(-4, 6), (4.5, 12), (-5, 18)]):
        kids.append(obj("Dummy%d" % i, (x, 1, z), tag="Enemy", layer=ENEMY_LAYER, components=[{"type": "BoxCollider", "size": [1.2, 2, 1.2]}],
                        children=[part("Body", "Box", "#3a2d3a", (0, 0, 0), (1.2, 2, 1.2)),
                                  part("Eye", "Box", "#ff3030", (0, 0.6, -0.61), (0.8, 0.15, 0.05), emission="#ff2020")]))
    return kids


# --- the robot -------------------------------------------------------------------------------

def gun():
    return obj("Gun", (0.75, 0.5, 0.6), active=False, children=[
        part("Body", "Box", GUNMETAL, (0, 0, 0), (0.2, 0.24, 0.9)),
        part("Barrel", "Box", DARK, (0, 0.04, 0.6), (0.09, 0.09, 0.45)),
        part("Sight", "Box", VISOR[0], (0, 0.16, 0.1), (0.06, 0.08, 0.25), emission=VISOR[1]),
        part("Grip", "Box", DARK, (0, -0.2, -0.2), (0.12, 0.26, 0.14)),
        obj("GripR", (0, -0.12, -0.3)),
        obj("GripL", (0, -0.05, 0.3)),
        obj("Muzzle", (0, 0.04, 0.85), components=[{"type": "ParticleBurst", "playOnAwake": False, "count": 10, "speed": 2.5, "spread": 35,
                                                    "lifetime": 0.12, "size": 0.14, "endSize": 0.03, "color": [1.0, 0.9, 0.5, 1.0],
                                                    "endColor": [1.0, 0.5, 0.1, 0.0], "gravity": 0}]),
    ])


def figure():
    spine = [
        part("Torso", "Box", BLUE, (0, 0.5, 0), (1.1, 1.0, 0.65)),
        part("Chest", "Box", WHITE, (0, 0.6, 0.3), (0.7, 0.5, 0.1)),
        part("Shoulders", "Box", WHITE, (0, 0.95, 0), (1.6, 0.28, 0.6)),
        part("ArmL", "Capsule", BLUE, (-0.78, 0.35, 0), (0.28, 0.6, 0.28)),
        part("ArmR", "Capsule", BLUE, (0.78, 0.35, 0), (0.28, 0.6, 0.28)),
        part("Head", "Box", WHITE, (0, 1.3, 0), (0.55, 0.45, 0.5)),
        part("Visor", "Box", VISOR[0], (0, 1.33, 0.25), (0.45, 0.14, 0.05), emission=VISOR[1]),
        gun(),
    ]
    return [
        part("Pelvis", "Box", "#1b2333", (0, 1.35, 0), (0.9, 0.35, 0.5)),
        part("LegL", "Capsule", BLUE, (-0.28, 0.7, 0), (0.32, 0.7, 0.32)),
        part("LegR", "Capsule", BLUE, (0.28, 0.7, 0), (0.32, 0.7, 0.32)),
        part("FootL", "Box", WHITE, (-0.28, 0.08, 0.1), (0.34, 0.16, 0.55)),
        part("FootR", "Box", WHITE, (0.28, 0.08, 0.1), (0.34, 0.16, 0.55)),
        obj("HitVolume", (0, 1.5, 1.0), components=[{"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [1, 1, 1]}]),
        obj("MiddleSpine", (0, 1.55, 0), children=spine),
        obj("CameraPosition", (1.5, 3.1, -3.0), children=[obj("RaycastPoint", (0, 0, 0))]),
        obj("TPSCameraPosition", (0, 0, 0)),
    ]


def robot():
    R, S, C = "Robot", "Robot/MiddleSpine", "Canvas"
    comps = [
        {"type": "Rigidbody", "mass": 80},
        {"type": "CapsuleCollider", "radius": 0.5, "height": 3, "center": [0, 1.5, 0]},
        {"type": "Animator", "controller": "Robot", "leftHand": S + "/ArmL", "rightHand": S + "/ArmR"},
        {"type": "TPCharacter", "m_GroundCheckDistance": 0.5, "Mask": 1 << GROUND_LAYER, "CanUseSprint": True, "zoom": C + "/Zoom",
         "Kick": C + "/Kick", "Punch": C + "/Punch"},
        {"type": "TPUserControl"},
        {"type": "RobotAttacks", "_Mask": 1 << ENEMY_LAYER, "Kick": C + "/Kick", "Punch": C + "/Punch", "collider": R + "/HitVolume",
         "anim": R, "TimeToActivateButtons": 1.0, "zoomBtn": C + "/Zoom", "cameraFilter": "Main Camera"},
        {"type": "FootStep", "volume": 0.6},
        {"type": "RadialDamage", "EnemyMask": 1 << ENEMY_LAYER},
        {"type": "AudioSource", "volume": 0.8},
        {"type": "aimNshoot",
         "aimInfo": {"CameraPosition": R + "/CameraPosition", "Gun": S + "/Gun"},
         "shootInfo": {"FPS": C + "/AimControls", "RaycastPoint": R + "/CameraPosition/RaycastPoint", "RaycastDistance": 100,
                       "Mask": (1 << 0) | (1 << ENEMY_LAYER) | (1 << GROUND_LAYER), "Crosshair": C + "/Crosshair", "InfiniteBullets": True,
                       "MuzzleFlash": S + "/Gun/Muzzle", "Bullet": "prefabs/RobotBullet", "BulletShootForce": 1000,
                       "SpawnPosition": S + "/Gun/Muzzle", "DamageAmount": 25},
         "sidewayLook": {"_axis": 1, "rotationSpeed": 1.5, "LerpSpeed": 12},
         "upDownLook": {"_axisSpine": 0, "MiddleSpine": S, "AimVector": [0, 0, 0], "rotationSpeed": -1.0, "LerpSpeed": 12, "_axisCam": 0,
                        "CameraOffset": [6.1, 0, 0], "ClampY": [-25, 25], "useInverseCamRotation": False},
         "tpsCamera": {"TPSCameraPosition": R + "/TPSCameraPosition"},
         "_TPS": C + "/WalkControls", "_anim": R, "_cam": "Main Camera", "source": R, "Zoom": "whoosh"},
        {"type": "aimNshootInput"},
        {"type": "IKControl", "LeftHandIK": {"PositionWeight": 1, "RotationWeight": 1, "Target": S + "/Gun/GripL"},
         "RightHandIK": {"PositionWeight": 1, "RotationWeight": 1, "Target": S + "/Gun/GripR"}},
    ]
    # Turned a little toward the dummy the aiming run shoots at.
    return obj("Robot", (0, 0, -4), (0, 10.53, 0), tag="Player", layer=PLAYER_LAYER, components=comps, children=figure())


# --- the controls ----------------------------------------------------------------------------

def corner_rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def fill_rect(anchor_min=(0, 0), anchor_max=(1, 1)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "sizeDelta": [0, 0]}


def round_button(name, caption, colour, pos, size, action):
    """A round button at the bottom right: `action` is its VirtualButton input or its click."""
    label = obj("Label", components=[fill_rect(), {"type": "Text", "text": caption, "fontSize": 34, "alignment": "MiddleCenter",
                                                   "bold": True, "color": "#ffffff"}])
    return obj(name, components=[corner_rect((1, 0), pos, (size, size)), {"type": "Image", "color": colour, "sprite": "Circle"}, action],
               children=[label])


def hold(name):
    return {"type": "VirtualButton", "inputName": name}


def click(method):
    return {"type": "Button", "onClick": [{"target": "Robot", "component": "RobotAttacks", "method": method, "args": []}]}


def canvas():
    joystick = obj("JoystickBase", components=[corner_rect((0, 0), (260, 260), (300, 300)),
                                               {"type": "Image", "color": [1, 1, 1, 0.18], "sprite": "Circle"}], children=[
        obj("Knob", components=[corner_rect((0.5, 0.5), (0, 0), (150, 150)), {"type": "Image", "color": [1, 1, 1, 0.6], "sprite": "Circle"},
                                {"type": "JoystickMove"}])])
    walk = obj("WalkControls", components=[fill_rect()], children=[
        round_button("Jump", "JUMP", [0.2, 0.75, 0.35, 0.9], (-200, 170), 170, hold("Jump")),
        round_button("Sprint", "RUN", [0.2, 0.45, 0.9, 0.9], (-400, 130), 140, hold("Sprint")),
    ])
    aim = obj("AimControls", active=False, components=[fill_rect()], children=[
        obj("TouchPad", components=[fill_rect((0.5, 0.0)), {"type": "Image", "color": [1, 1, 1, 0.0]},
                                    {"type": "TouchPad", "sensitivity": 0.05}]),
        round_button("Fire", "FIRE", [0.85, 0.2, 0.2, 0.9], (-200, 170), 190, hold("Fire")),
        # The ammunition count at the top right, inside the safe area.
        obj("Bullets", components=[corner_rect((0.97, 0.97), (-132.4, -57.6), (260, 70)),
                                   {"type": "Text", "text": "100", "fontSize": 40, "alignment": "MiddleRight", "bold": True, "color": "#ffffff"},
                                   {"type": "BulletsTracker", "BulletAmount": "Canvas/AimControls/Bullets"}]),
    ])
    return obj("Canvas", components=[{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 10}], children=[
        joystick, walk, aim,
        round_button("Kick", "KICK", [0.85, 0.35, 0.2, 0.9], (-230, 380), 140, click("Kickit")),
        round_button("Punch", "PUNCH", [0.85, 0.55, 0.2, 0.9], (-420, 320), 140, click("Punchit")),
        round_button("Zoom", "AIM", [0.5, 0.5, 0.55, 0.9], (-560, 170), 120, hold("Zoom")),
        obj("Crosshair", active=False, components=[corner_rect((0.5, 0.5), (0, 0), (64, 64)),
                                                   {"type": "Image", "color": [1, 1, 1, 1], "sprite": "Ring"}]),
    ])


def build():
    camera = obj("Main Camera", (4, 5, -14), (14, -12, 0), tag="MainCamera", components=[
        {"type": "Camera", "main": True, "fieldOfView": 60, "farClipPlane": 600},
        {"type": "FollowCamera", "target": "Robot", "offset": [2.5, 3.5, -8], "focusOffset": [0, 2, 0], "smoothTime": 0.15},
        {"type": "ColorTintFilter", "enabled": False, "color": [0.2, 0.6, 1.0, 0.3]}])
    sun = obj("Sun", rotation=(50, -35, 0), components=[{"type": "Light", "color": "#fff4e0", "intensity": 1.05}])
    return {"objects": [camera, sun] + street() + [robot(), canvas()]}
