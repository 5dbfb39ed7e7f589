"""The builder shared by the gameplay scenes: the player rig with every form, the cameras, the
minimap, the transformation effects, the levels (objective markers, rings, spawn points, enemy
line-ups, briefings), the HUD, the panels, the level controller and the handler.

A map module (see maps/) gives what differs between the scenes: the world's geometry, the
robot whose scene it is, the level table, the enemy line-ups, where the forms start and what the
texts say. `build(map_module)` returns the scene document.
"""
import math
import random

from . import props
from .doc import (obj, safe_layer, mesh, shape, box, rect, image, text, label, call, show, button, card, lock_note, lock_icon,
                  PRIMARY, SECONDARY, DANGER, GLASS, SAFE_UNITS, TARGET, TARGET_GAP, upright_at)
from . import enemies, settings
from . import traffic
from .standing import Standing, Solids, BUILDING_LAYERS
from .robots import PALETTES, ROBOT_POSES, ARM_L, ARM_R, robot_figure, body_colours

WATER_Y = -239.4          # the water form swims here (fixed in the handler)
GROUND_Y = WATER_Y + 1.2  # the land, just above it

GROUND_LAYER = "Ground"
PLAYER_LAYER = "Player"

# The coins a count-down level pays by the share of its time left (unless a map has its own).
REWARD_BANDS = [
    {"MinTime": 66, "MaxTime": 100, "RewardInfo": [{"RewardType": 0, "RewardAmount": 300}]},
    {"MinTime": 33, "MaxTime": 65, "RewardInfo": [{"RewardType": 0, "RewardAmount": 200}]},
    {"MinTime": 0, "MaxTime": 32, "RewardInfo": [{"RewardType": 0, "RewardAmount": 100}]},
]


def level_rows(table, arena=24, start_clear=8):
    """A map's level table from rows of (title, instruction, start (x, z), objective (x, z),
    kill target, count-down or None): each level starts facing its objective with the bike
    waiting behind the start, off the way to the objective (walking into it opens its offer).
    A start given as (x, z, (x, z)) faces that second point instead: where a building stands on
    the straight line to the objective, the level starts looking down the lane that leads round
    it, not at the wall. Also the circles kept free of buildings round every objective (where
    the level's robots stand) and every start."""
    def face(frm, to):
        return round(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])), 1)

    def behind(frm, to):
        d = math.hypot(to[0] - frm[0], to[1] - frm[1])
        ux, uz = (to[0] - frm[0]) / d, (to[1] - frm[1]) / d
        return (round(frm[0] - 7 * ux + 4 * uz, 2), round(frm[1] - 7 * uz - 4 * ux, 2))
    rows = [(title, text, (s[0], s[1], face(s, s[2] if len(s) > 2 else m)), m, behind(s, m), kills, timed)
            for title, text, s, m, kills, timed in table]
    clear = [(m[0], m[1], arena) for _t, _i, _s, m, _k, _c in table] + [(s[0], s[1], start_clear) for _t, _i, s, _m, _k, _c in table]
    return rows, clear


# The enemy robots of each war level round its objective, unless a map has its own line-up:
# (melee, shooters, health, speed, shooter accuracy). One robot more than the level needs, so
# one lost in a corner never blocks the win; tougher, faster and better aimed as the levels
# rise, with shooters from level 3. A melee blow takes 600 and a special attack 1000, so a
# level-one robot falls to two blows and a last-stand robot to four.
LEVEL_ENEMIES = [
    (5, 0, 1000, 2.5, 0.3),
    (7, 0, 1200, 2.8, 0.35),
    (3, 4, 1400, 3.0, 0.45),
    (5, 4, 1600, 3.2, 0.5),
    (6, 5, 1800, 3.5, 0.55),
    (7, 6, 2200, 3.8, 0.65),
]


# The map being built and its robot's palette; set by build() for the functions below.
M = None
P = None


def build(map_module):
    global M, P
    M = map_module
    P = PALETTES[M.ROBOT]
    props.reset()
    return scene()


# --- the player rig --------------------------------------------------------------------------

def body(kind="capsule", center=(0, 1.5, 0), radius=0.6, height=3.0, size=None):
    """What makes a form a player to the world: a kinematic body and its collider."""
    comps = [{"type": "Rigidbody", "isKinematic": True, "useGravity": False}]
    if kind == "capsule":
        comps.append({"type": "CapsuleCollider", "center": list(center), "radius": radius, "height": height})
    else:
        comps.append({"type": "BoxCollider", "center": list(center), "size": list(size)})
    return comps


def driven_body(size, center=(0, 0, 0), mass=1.0, gravity=False, upright=True):
    """A form its controller drives through the physics: a dynamic body (so walls and quays
    stop it) that only its controller turns."""
    # Continuous collision: a fast car must not pass through a thin railing between two steps.
    rb = {"type": "Rigidbody", "mass": mass, "useGravity": gravity, "collisionDetectionMode": 1}
    if upright:
        rb["constraints"] = 112  # no rotation from the physics
    return [rb, {"type": "BoxCollider", "center": list(center), "size": list(size)}]


water_volume = props.water_volume


def crocodile_edge(name, centre, size, into_water):
    """A trigger at the water's edge that makes the crocodile a swimmer (`into_water`) or a
    walker as it crosses."""
    return obj(name, centre, scale=size, layer="Ignore Raycast",
               components=[{"type": "BoxCollider", "isTrigger": True}, {"type": "CrocodileWaterCheck", "isChangeToWater": into_water}])


def slipway(x, z, width, length, east=False, colour="#7f7b72"):
    """A ramp from the shore at (x, z) down into the water, running north (or east), where the
    robot wades in and is offered the water form; with the crocodile's two edges, on the land
    just before the ramp and on the ramp below the surface."""
    drop = GROUND_Y - (WATER_Y - 2.5)
    angle = math.degrees(math.atan2(drop, length))
    ramp = math.hypot(drop, length)

    def at(along, y, across_size, along_size, h):
        pos = (x + along, y, z) if east else (x, y, z + along)
        size = (along_size, h, across_size) if east else (across_size, h, along_size)
        return pos, size
    pos, _ = at(length / 2, GROUND_Y - drop / 2 - 0.25, width, ramp, 0.5)
    kids = [box("Slipway", colour, pos, (width, 0.5, ramp + 0.4), rotation=(angle, 90 if east else 0, 0), collider=True, layer=GROUND_LAYER)]
    pos, size = at(-3, GROUND_Y + 1.5, width, 2, 3)
    kids.append(crocodile_edge("SlipwayToLand", pos, size, False))
    pos, size = at(length * 0.55, WATER_Y, width, 2, 3)
    kids.append(crocodile_edge("SlipwayToWater", pos, size, True))
    return kids


# What the water forms' shore rays see: buildings, quays, boats (Default) and the ground.
SHORE_MASK = (1 << 0) | (1 << 10)
K_PANEL = "Canvas/Controls/"


def swim_fields(form, panel, speed, turn, back_button=None):
    """The water forms' shared tuning: the band of heights round the surface, the shore rays
    (children Ahead, Left, Right, Behind) and the panel's up and down buttons."""
    f = "AllPlayers/" + form + "/"
    fields = {"MoveSpeed": speed, "TurnSpeed": turn, "Move_Up_Down_Speed": 2.5,
              "UperHeight": WATER_Y + 0.05, "LowerHeight": WATER_Y - 4.5, "_Mask": SHORE_MASK, "RayDistance": 3.0,
              "Up_Button": K_PANEL + panel + "/Up", "Down_Button": K_PANEL + panel + "/Down",
              "RayCastPoints": [f + "Ahead"], "RayCastPointsLeftRight": [f + "Left", f + "Right"],
              "RaycastBackwardsCheck": [f + "Behind"], "Launcher": [f + "Launcher"]}
    if back_button:
        fields["RobotTranformButton"] = back_button
    return fields


def shore_rays(front, half_width, back, height=0.0):
    """Ray origins on a water form: ahead at the nose, at each side, behind at the tail."""
    return [obj("Ahead", (0, height, front)), obj("Left", (-half_width, height, 0), (0, -90, 0)),
            obj("Right", (half_width, height, 0), (0, 90, 0)), obj("Behind", (0, height, back), (0, 180, 0))]


def launcher(name, position, projectile="prefabs/Rocket", rate=1.5, speed=45):
    return obj(name, position, components=[{"type": "ProjectileLauncher", "poolName": projectile.split("/")[-1] + "s",
                                            "projectile": projectile, "preload": 4, "fireRate": rate, "muzzleSpeed": speed,
                                            "ownerTag": "Player"}])


def wheel_record(visual, position, radius, steered, powered):
    w = {"position": list(position), "radius": radius, "steered": steered, "powered": powered}
    if visual:
        w["visual"] = visual
    return w


ROBOT = "AllPlayers/PlayerRobot"
RC = "Canvas/Controls/RobotPanel/RobotControls/"
WALK = RC + "WalkControls/"
AIM = RC + "AimControls/"
ENEMY_MASK = 1 << 9        # "Enemy"
# What the robot's blows and gun hurt: the enemies and the street traffic ("Vehicle").
STRIKE_MASK = ENEMY_MASK | (1 << 13)
ROBOT_GROUND_MASK = (1 << 0) | (1 << 10)  # "Default" (roofs, containers) and "Ground"
# The four special attacks: button, caption, effect, lock-out seconds, screen tint.
SPECIALS = [
    ("Special1", "FLAME", "AttackFlame", 2.0, [1.0, 0.45, 0.1, 0.28]),
    ("Special2", "SHOCK", "AttackShock", 3.0, [0.3, 0.7, 1.0, 0.28]),
    ("Special3", "BOLT", "AttackBolt", 3.0, [0.75, 0.35, 1.0, 0.28]),
    ("Special4", "ROCKETS", "AttackRockets", 4.0, [1.0, 0.85, 0.2, 0.25]),
]


def player_robot():
    """The robot on foot: a physics character walked by its animation's root motion, with its
    melee hit volume, the landing shock wave and the special attacks' spawn point."""
    comps = [
        {"type": "Rigidbody", "mass": 80},
        {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.6, "height": 3.0},
        {"type": "Animator", "controller": "Robot", "leftHand": ROBOT + "/" + ARM_L + "/FistL", "rightHand": ROBOT + "/" + ARM_R + "/FistR"},
        {"type": "StatePoses", "poses": ROBOT_POSES},
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "TPCharacter", "m_GroundCheckDistance": 0.5, "Mask": ROBOT_GROUND_MASK, "CanUseSprint": True,
         "zoom": RC + "Zoom", "Kick": WALK + "Kick", "Punch": WALK + "Punch", "source": ROBOT, "Jump": "jump"},
        {"type": "TPUserControl", "Transform_To_DolphinButton": "Canvas/TransformBar/ToWater",
         "TransformBtns": ["Canvas/TransformBar/" + b[0] for b in TRANSFORM_BUTTONS if b[0] != "ToWater"]},
        {"type": "RobotAttacks", "_Mask": STRIKE_MASK, "Kick": WALK + "Kick", "Punch": WALK + "Punch",
         "collider": ROBOT + "/HitVolume", "anim": ROBOT, "TimeToActivateButtons": 0.7, "source": ROBOT,
         "Kickclip": "hit", "PunchClip": "hit",
         "AttackAnimationNames": ["Attack1", "Attack2", "Attack3", "Attack4"],
         "AttackParticles": ["SpecialEffects/" + sp[2] for sp in SPECIALS],
         "SpawnPoints": [ROBOT + "/AttackPoint"] * len(SPECIALS),
         "AttackBtns": [WALK + sp[0] for sp in SPECIALS],
         "ButtonWait": [sp[3] for sp in SPECIALS],
         "AttackLightColors": [sp[4] for sp in SPECIALS],
         "cameraFilter": "PlayerCameras/RobotCamera", "zoomBtn": RC + "Zoom"},
        {"type": "FootStep", "volume": 0.5, "RightFootClip": "blip", "LeftFootClip": "blip"},
        {"type": "RadialDamage", "EnemyMask": ENEMY_MASK},
        {"type": "NovaEffect", "source": ROBOT, "Clip": "whoosh", "NovaBlast": ROBOT + "/NovaBlast"},
        {"type": "MinimapItem", "icon": "Arrow", "colour": "#40e0ff"},
        # The gun: over the shoulder while aiming, pooled bullets, hands on its grips.
        {"type": "aimNshoot",
         "aimInfo": {"CameraPosition": ROBOT + "/CameraPosition", "Gun": ROBOT + "/Spine/Gun"},
         "shootInfo": {"FPS": RC + "AimControls", "RaycastPoint": ROBOT + "/CameraPosition/RaycastPoint", "RaycastDistance": 100,
                       "Mask": (1 << 0) | STRIKE_MASK | (1 << 10), "Crosshair": RC + "Crosshair",
                       # Nothing in the game refills a finite store, so the robot's gun never runs dry.
                       "InfiniteBullets": True,
                       "MuzzleFlash": ROBOT + "/Spine/Gun/Muzzle", "Bullet": "prefabs/RobotBullet", "BulletShootForce": 1000,
                       "SpawnPosition": ROBOT + "/Spine/Gun/Muzzle", "DamageAmount": 50},
         "sidewayLook": {"_axis": 1, "rotationSpeed": 1.5, "LerpSpeed": 12},
         "upDownLook": {"_axisSpine": 0, "MiddleSpine": ROBOT + "/Spine", "AimVector": [0, 0, 0], "rotationSpeed": -1.0, "LerpSpeed": 12,
                        "_axisCam": 0, "CameraOffset": [6.0, -4.0, 0], "ClampY": [-25, 25], "useInverseCamRotation": False},
         "tpsCamera": {"TPSCameraPosition": ROBOT + "/TPSCameraPosition"},
         "_TPS": RC + "WalkControls", "_anim": ROBOT, "_cam": "PlayerCameras/RobotCamera", "source": ROBOT, "Zoom": "whoosh"},
        {"type": "aimNshootInput", "aimButton": RC + "Zoom"},
        {"type": "IKControl",
         "LeftHandIK": {"PositionWeight": 1, "RotationWeight": 1, "Target": ROBOT + "/Spine/Gun/GripL"},
         "RightHandIK": {"PositionWeight": 1, "RotationWeight": 1, "Target": ROBOT + "/Spine/Gun/GripR"}},
        # The body colour the player chose on the selection screen.
        {"type": "PlayerColorSetter", "colors": [c[1] for c in body_colours(M.ROBOT)]},
    ]
    extra = [
        obj("CameraPosition", (2.1, 3.6, -5.0), children=[obj("RaycastPoint")]),
        obj("TPSCameraPosition"),
        # Opened by the blow's animation event, closed half a second after each entry.
        obj("HitVolume", (0, 1.6, 1.1), components=[{"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [1.6, 1.6, 1.6]}]),
        obj("AttackPoint", (0.6, 2.5, 1.6)),
        obj("NovaBlast", (0, 0.2, 0), components=[{"type": "ParticleBurst", "count": 40, "speed": 9, "speedJitter": 2, "spread": 180,
                                                   "lifetime": 0.45, "size": 0.5, "endSize": 0.1, "color": [0.6, 0.85, 1.0, 0.9],
                                                   "endColor": [0.3, 0.5, 1.0, 0.0], "gravity": 0, "playOnAwake": False}]),
    ]
    return obj("PlayerRobot", tag="Player", layer=PLAYER_LAYER, components=comps, children=robot_figure(M.ROBOT) + extra)


def special_effects():
    """The special attacks' effects, kept as inactive templates the attacks copy."""
    return obj("SpecialEffects", children=[
        {"prefab": "prefabs/" + effect, "name": effect, "active": False} for _name, _cap, effect, _wait, _tint in SPECIALS])


CAR_WHEELS = [(-1.1, 1.45), (1.1, 1.45), (-1.1, -1.35), (1.1, -1.35)]


def forms():
    cam = "PlayerCameras/"
    kids = []
    kids.append(player_robot())
    kids.append(obj("DolphinRobot", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((1.6, 1.4, 4.6)) + [
                        dict({"type": "Dolphin_Controller"}, **swim_fields("DolphinRobot", "DolphinControls", 550, 90, "Canvas/BackButtons/WaterBack"))],
                    children=shore_rays(2.4, 0.9, -2.5) + [launcher("Launcher", (0, 0.2, 2.6)),
                        shape("Body", "Sphere", P["main"], (0, 0.1, 0), (1.4, 1.1, 4.2)),
                        shape("Belly", "Sphere", P["accent"], (0, -0.15, 0.2), (1.1, 0.7, 3.4)),
                        shape("Snout", "Capsule", P["main"], (0, 0.0, 2.1), (0.45, 0.4, 0.45), rotation=(90, 0, 0)),
                        box("Fin", P["dark"], (0, 0.85, -0.2), (0.12, 0.9, 1.0), rotation=(-30, 0, 0)),
                        box("FlipperL", P["dark"], (-0.8, -0.2, 0.6), (0.9, 0.08, 0.5), rotation=(0, -25, -20)),
                        box("FlipperR", P["dark"], (0.8, -0.2, 0.6), (0.9, 0.08, 0.5), rotation=(0, 25, 20)),
                        box("Tail", P["accent"], (0, 0.1, -2.3), (1.6, 0.08, 0.6)),
                        box("Visor", P["visor"], (0, 0.35, 1.55), (0.8, 0.12, 0.3), emission=P["glow"]),
                    ]))
    rotors = []
    for i, (x, z) in enumerate([(-1.3, 1.3), (1.3, 1.3), (-1.3, -1.3), (1.3, -1.3)]):
        rotors.append(box("Arm%d" % i, P["accent"], (x / 2, 0, z / 2), (0.18, 0.12, 1.9), rotation=(0, 45 if x * z > 0 else -45, 0)))
        rotors.append(obj("Rotor%d" % i, (x, 0.18, z), children=[
            shape("Disc", "Cylinder", [0.85, 0.9, 0.95, 0.35], (0, 0, 0), (1.3, 0.02, 1.3)),
            box("Blade", P["trim"], (0, 0.02, 0), (1.2, 0.03, 0.12))]))
        rotors.append(shape("Hub%d" % i, "Cylinder", P["trim"], (x, 0.1, z), (0.25, 0.1, 0.25)))
    kids.append(obj("DroneRobot", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((3.2, 0.8, 3.2)) + [
                        {"type": "DroneMovement", "view": cam + "DroneCamera", "forwardSpeed": 14, "sidewaysSpeed": 10,
                         "verticalSpeed": 6, "turnSpeed": 100, "minHeight": WATER_Y - 10, "maxHeight": GROUND_Y + 60,
                         "guns": ["AllPlayers/DroneRobot/GunL", "AllPlayers/DroneRobot/GunR"]},
                        {"type": "DronePropelers", "propellers": ["AllPlayers/DroneRobot/Rotor%d" % i for i in range(4)]},
                        {"type": "DroneFlightRecorder"},
                        # Water wrecks the drone through its own rule (a 1000-point hit), not the water's.
                        {"type": "AudioSource", "clip": "engine_hum", "loop": True, "volume": 0.25, "playOnAwake": True},
                        # The rotors whine higher as the drone speeds up.
                        {"type": "EngineHum", "topSpeed": 16, "idlePitch": 1.0, "topPitch": 1.5, "idleVolume": 0.18, "topVolume": 0.32}],
                    children=[launcher("GunL", (-0.5, -0.3, 1.0), "prefabs/PlayerLaser", 6, 140),
                              launcher("GunR", (0.5, -0.3, 1.0), "prefabs/PlayerLaser", 6, 140),
                              box("BarrelL", P["trim"], (-0.5, -0.3, 0.8), (0.12, 0.12, 0.6)),
                              box("BarrelR", P["trim"], (0.5, -0.3, 0.8), (0.12, 0.12, 0.6)),
                              box("Body", P["main"], (0, 0, 0), (1.4, 0.45, 1.6)),
                              box("Top", P["accent"], (0, 0.28, 0), (0.9, 0.12, 1.0)),
                              box("Eye", P["visor"], (0, -0.05, 0.82), (0.7, 0.15, 0.05), emission=P["glow"]),
                              shape("Camera", "Sphere", P["trim"], (0, -0.35, 0.4), (0.4, 0.4, 0.4))] + rotors))
    wheels = [shape("Wheel%d" % i, "Cylinder", "#1e2026", (x, 0.42, z), (0.84, 0.15, 0.84), rotation=(0, 0, 90))
              for i, (x, z) in enumerate(CAR_WHEELS)]
    kids.append(obj("PlayerCar", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((2.2, 0.9, 4.4), (0, 1.0, 0), mass=1200, gravity=True, upright=False) + [
                        {"type": "WheeledVehicle", "wheels": [wheel_record("AllPlayers/PlayerCar/Wheel%d" % i, (x, 0.77, z), 0.42, z > 0, True)
                                                              for i, (x, z) in enumerate(CAR_WHEELS)]},
                        {"type": "WaterInteractible", "canInteract": False},
                        # Driven into a robot at speed the car knocks it down: 10 m/s fells a first-level robot.
                        {"type": "RamDamage", "minSpeed": 4, "damagePerSpeed": 100},
                        # Robots on foot it presses against step aside, so a pack on its nose
                        # and a stopped car at its tail never wedge it for good.
                        {"type": "WalkerShove"}],
                    children=[box("Body", P["main"], (0, 0.75, 0), (2.2, 0.65, 4.4)),
                              box("Stripe", P["accent"], (0, 1.09, 0), (0.5, 0.03, 4.42)),
                              box("Cabin", P["accent"], (0, 1.35, -0.3), (1.8, 0.6, 2.1)),
                              box("Windscreen", GLASS, (0, 1.36, 0.78), (1.7, 0.5, 0.06), rotation=(-20, 0, 0)),
                              box("LampL", "#fff6c0", (-0.75, 0.8, 2.21), (0.45, 0.18, 0.04), emission=[1, 0.95, 0.7, 1]),
                              box("LampR", "#fff6c0", (0.75, 0.8, 2.21), (0.45, 0.18, 0.04), emission=[1, 0.95, 0.7, 1]),
                              box("Spoiler", P["trim"], (0, 1.25, -2.1), (2.0, 0.08, 0.4))] + wheels))
    # The flying form hovers like the robot it is until the throttle sends it off; the stick
    # then banks and pitches it like a jet.
    kids.append(obj("FlyingObject", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((5.0, 1.0, 5.2)) + [
                        {"type": "FlightController", "minSpeed": 0, "maxSpeed": 40, "throttle": 0, "throttleRate": 0.5, "minHeight": GROUND_Y + 8,
                         "maxHeight": GROUND_Y + 90, "boundsCentre": [M.START[0], 0, M.START[1]], "boundsRadius": 130,
                         "guns": ["AllPlayers/FlyingObject/GunL", "AllPlayers/FlyingObject/GunR"]},
                        {"type": "WaterInteractible", "canInteract": False}],
                    children=[launcher("GunL", (-1.2, -0.1, 2.0), "prefabs/PlayerLaser", 6, 140),
                              launcher("GunR", (1.2, -0.1, 2.0), "prefabs/PlayerLaser", 6, 140),shape("Fuselage", "Capsule", P["main"], (0, 0, 0), (0.9, 2.4, 0.9), rotation=(90, 0, 0)),
                              box("Canopy", P["visor"], (0, 0.42, 1.0), (0.5, 0.3, 1.2), emission=[0.1, 0.4, 0.5, 1]),
                              box("WingL", P["accent"], (-1.5, -0.05, -0.3), (2.6, 0.1, 1.4), rotation=(0, -25, 0)),
                              box("WingR", P["accent"], (1.5, -0.05, -0.3), (2.6, 0.1, 1.4), rotation=(0, 25, 0)),
                              box("TailFin", P["dark"], (0, 0.6, -2.0), (0.1, 1.0, 0.9), rotation=(-25, 0, 0)),
                              shape("Exhaust", "Cylinder", "#7fd8ff", (0, 0, -2.45), (0.55, 0.1, 0.55), rotation=(90, 0, 0),
                                    emission=[0.3, 0.8, 1.0, 1])]))
    croc = [box("Body", P["main"], (0, 0.5, 0), (1.5, 0.7, 3.6)),
            box("Belly", P["accent"], (0, 0.2, 0), (1.3, 0.15, 3.4)),
            box("Ridge", P["dark"], (0, 0.92, -0.2), (0.3, 0.15, 3.0)),
            box("Head", P["main"], (0, 0.55, 2.3), (1.1, 0.4, 1.2)),
            box("Jaw", P["accent"], (0, 0.28, 2.6), (1.0, 0.18, 1.6)),
            box("Snout", P["main"], (0, 0.55, 3.3), (0.8, 0.32, 0.9)),
            box("EyeL", P["visor"], (-0.35, 0.8, 2.2), (0.2, 0.14, 0.2), emission=P["glow"]),
            box("EyeR", P["visor"], (0.35, 0.8, 2.2), (0.2, 0.14, 0.2), emission=P["glow"]),
            box("Tail1", P["main"], (0, 0.45, -2.4), (1.0, 0.5, 1.4)),
            box("Tail2", P["main"], (0, 0.38, -3.5), (0.6, 0.35, 1.2)),
            box("Tail3", P["accent"], (0, 0.33, -4.4), (0.3, 0.25, 0.8))]
    for i, (x, z) in enumerate([(-0.85, 1.1), (0.85, 1.1), (-0.85, -1.1), (0.85, -1.1)]):
        croc.append(box("Leg%d" % i, P["dark"], (x, 0.18, z), (0.4, 0.36, 0.5)))
    kids.append(obj("CrocodileRobot", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((1.7, 1.0, 6.0), (0, 0.5, 0), mass=2) + [
                        dict({"type": "Crocodile_Controller", "isWaterPlayer": False, "m_GravityMultiplier": 9,
                              "m_GroundCheckDistance": 0.5}, **swim_fields("CrocodileRobot", "CrocodileControls", 400, 90))],
                    children=croc + shore_rays(3.8, 0.9, -4.8, 0.5) + [launcher("Launcher", (0, 0.6, 3.9))]))
    # The bike's first child is its rider: enemies aim at the rider.
    # The whole bike leans into the turns, so rider, frame and wheels all sit under the rider.
    rider = obj("Rider", (0, 0, 0), children=[
        box("Torso", P["main"], (0, 1.75, 0), (0.9, 0.8, 0.6)),
        box("Head", P["accent"], (0, 2.4, 0.1), (0.6, 0.45, 0.55)),
        box("Visor", P["visor"], (0, 2.43, 0.38), (0.45, 0.13, 0.04), emission=P["glow"]),
        shape("ArmL", "Capsule", P["accent"], (-0.55, 1.6, 0.45), (0.26, 0.4, 0.26), rotation=(60, 0, 0)),
        shape("ArmR", "Capsule", P["accent"], (0.55, 1.6, 0.45), (0.26, 0.4, 0.26), rotation=(60, 0, 0)),
        shape("LegL", "Capsule", P["dark"], (-0.35, 1.0, 0.25), (0.3, 0.45, 0.3), rotation=(70, 0, 0)),
        shape("LegR", "Capsule", P["dark"], (0.35, 1.0, 0.25), (0.3, 0.45, 0.3), rotation=(70, 0, 0)),
        box("Frame", P["main"], (0, 0.9, 0), (0.35, 0.5, 1.9)),
        box("Tank", P["accent"], (0, 1.2, 0.35), (0.55, 0.35, 0.8)),
        box("Seat", P["trim"], (0, 1.15, -0.45), (0.45, 0.12, 0.8)),
        box("Bars", P["trim"], (0, 1.45, 0.9), (1.0, 0.08, 0.08)),
        box("Lamp", "#fff6c0", (0, 1.15, 1.12), (0.3, 0.2, 0.05), emission=[1, 0.95, 0.7, 1]),
        shape("WheelFront", "Cylinder", "#1e2026", (0, 0.45, 1.0), (0.9, 0.1, 0.9), rotation=(0, 0, 90)),
        shape("WheelBack", "Cylinder", "#1e2026", (0, 0.45, -0.95), (0.9, 0.12, 0.9), rotation=(0, 0, 90)),
    ])
    kids.append(obj("BikeRobot", tag="Player", layer=PLAYER_LAYER, active=False,
                    components=driven_body((0.7, 1.1, 2.4), (0, 1.15, 0), mass=250, gravity=True, upright=False) + [
                        {"type": "WheeledVehicle", "bike": True, "leanPivot": "AllPlayers/BikeRobot/Rider", "engineForce": 2400, "topSpeed": 26,
                         "brakeForce": 28, "rollingBrake": 3, "maxSteer": 28,
                         "wheels": [wheel_record("AllPlayers/BikeRobot/Rider/WheelFront", (-0.2, 0.8, 1.0), 0.45, True, False),
                                    wheel_record(None, (0.2, 0.8, 1.0), 0.45, True, False),
                                    wheel_record("AllPlayers/BikeRobot/Rider/WheelBack", (-0.2, 0.8, -0.95), 0.45, False, True),
                                    wheel_record(None, (0.2, 0.8, -0.95), 0.45, False, True)]},
                        {"type": "WaterInteractible", "canInteract": False},
                        {"type": "RamDamage", "minSpeed": 4, "damagePerSpeed": 100},
                        {"type": "WalkerShove"}],
                    children=[rider]))
    kids.append({"prefab": "prefabs/PlayerSpaceship", "name": "SpaceshipRobot", "active": False})
    return obj("AllPlayers", children=kids)


# Every form's camera sits behind it and turns with its heading; the aircraft's also dip with
# the nose and lean with a share of the bank. The drone has the drone package's own camera.
# The robot's is close, 6 m back and a little over its 3 m height, so that a fist fight reads
# on a phone and the robot's head stays under the horizon, clear of what lies ahead; the faster
# and wider forms sit a little farther back, to see what comes at them in time.
CAMERAS = [
    # name, target form, offset behind and above, focus height above the form, smoothing s,
    # follow the pitch, share of the bank
    ("RobotCamera", "PlayerRobot", (0, 3.4, -6.0), 2.2, 0.2, False, 0.0),
    ("DolphinCamera", "DolphinRobot", (0, 3.0, -9.0), 0.6, 0.15, False, 0.0),
    ("DroneCamera", "DroneRobot", (0, 3.0, -8.5), 0.2, None, False, 0.0),
    ("CarCamera", "PlayerCar", (0, 3.6, -9.5), 1.2, 0.12, False, 0.0),
    ("FlyingCamera", "FlyingObject", (0, 3.5, -12.0), 0.5, 0.1, True, 0.5),
    ("CrocodileCamera", "CrocodileRobot", (0, 3.4, -9.5), 0.8, 0.15, False, 0.0),
    ("BikeCamera", "BikeRobot", (0, 3.2, -7.5), 1.5, 0.12, False, 0.0),
    ("SpaceshipCamera", "SpaceshipRobot", (0, 4.0, -14.0), 0.5, 0.1, True, 0.5),
]


def cameras():
    kids = []
    for name, target, offset, focus, smooth, pitch, bank in CAMERAS:
        robot = name == "RobotCamera"
        comps = [{"type": "Camera", "main": True, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 700}]
        if smooth is None:
            comps.append({"type": "DroneCamera", "drone": "AllPlayers/" + target, "thirdPersonOffset": list(offset)})
        else:
            follow = {"type": "FollowCamera", "target": "AllPlayers/" + target, "offset": list(offset),
                      "focusOffset": [0, focus, 0], "smoothTime": smooth, "rotateWithTarget": True}
            if pitch:
                follow["followPitch"] = True
            if bank:
                follow["bank"] = bank
            comps.append(follow)
        if robot:
            comps.append({"type": "ColorTintFilter", "enabled": False, "color": [1, 1, 1, 0.25]})
        kids.append(obj(name, (M.START[0] + offset[0], GROUND_Y + offset[1], M.START[1] + offset[2]), active=robot, components=comps,
                        tag="MainCamera" if robot else None))
    return obj("PlayerCameras", children=kids)


# The minimap: a top-down view in the corner under the pause button, centred on the form.
MAP_SIZE = (260, 260)  # narrow enough to stay clear of the action buttons when the strip pushes it down
MAP_POS = (58 + 120 + 24, 32 + 120 + 24)  # from the top-right corner, in canvas units: left of the transform column, under the pause button
# Where the map's frame ends below the top of the safe area (it keeps its place upright).
UPRIGHT_MAP_BOTTOM = MAP_POS[1] - SAFE_UNITS[1] + MAP_SIZE[1]


def minimap_camera():
    # The kit's minimap keeps its camera straight above the target, high enough to show
    # `range` metres round it, and the front-end draws the marks of the MinimapItems on it.
    w, h = MAP_SIZE[0] / 1920, MAP_SIZE[1] / 1080
    x = 1 - (MAP_POS[0] + MAP_SIZE[0]) / 1920
    y = 1 - (MAP_POS[1] + MAP_SIZE[1]) / 1080
    return obj("MinimapCamera", (M.START[0], GROUND_Y + 100, M.START[1] + 8), (90, 0, 0), components=[
        {"type": "Camera", "fieldOfView": 60, "depth": 1, "viewportRect": [round(x, 4), round(y, 4), round(w, 4), round(h, 4)],
         "clearFlags": "SolidColor", "backgroundColor": "#1c2a38", "nearClipPlane": 1, "farClipPlane": 250},
        {"type": "Minimap", "target": "AllPlayers/PlayerRobot", "range": 60, "frame": "Canvas/Map/MinimapFrame"},
    ])


def effect(name, panel_colour):
    """A transformation: a ring of the robot's panels spinning round a glowing core, squeezed
    in the middle of the change, with a puff of sparks as it appears."""
    panels = []
    for i in range(10):
        a = i * 36
        r = 1.3
        panels.append(box("Panel%d" % i, panel_colour if i % 2 == 0 else P["accent"],
                          (r * math.sin(math.radians(a)), 1.2 + 0.35 * (i % 3), r * math.cos(math.radians(a))),
                          (0.7, 0.9, 0.12), rotation=(0, a, 0)))
    shell = obj("Shell", children=panels + [
        shape("Core", "Sphere", "#8fe8ff", (0, 1.5, 0), (1.2, 1.8, 1.2), emission=[0.5, 0.9, 1.0, 1]),
        shape("Base", "Cylinder", [0.4, 0.85, 1.0, 0.6], (0, 0.05, 0), (3.0, 0.04, 3.0), emission=[0.2, 0.6, 0.9, 1]),
    ])
    puff = obj("Sparks", (0, 1.4, 0), components=[{"type": "ParticleBurst", "count": 36, "speed": 6, "spread": 180, "lifetime": 0.9,
                                                     "size": 0.3, "color": "#9fe8ff", "endColor": [0.2, 0.5, 1.0, 0], "gravity": -4}])
    # While the change plays neither form's camera is on: the effect brings its own, behind
    # and above it in the heading of the form being left.
    view = obj("EffectCamera", (0, 4.5, -9), (17, 0, 0), components=[
        {"type": "Camera", "main": True, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 700}])
    return obj(name, active=False, components=[{"type": "TransformationEffect", "length": TRANSFORM_TIME * 0.8}],
               children=[shell, puff, view])


TRANSFORM_TIME = 2.0
# The seconds of a bike ride bought in a level.
BIKE_TIME = 30


def transformations():
    return obj("Transformations", children=[
        effect("RobotToWater", P["main"]), effect("RobotToDrone", P["main"]), effect("RobotToCar", P["main"]),
        effect("RobotToFlying", P["main"]), effect("RobotToCrocodile", P["main"]),
    ])



# --- levels ----------------------------------------------------------------------------------

def marker(name, x, z):
    """An objective's finish point: a beacon of light over a glowing ring."""
    return obj(name, (x, GROUND_Y, z), active=False, components=[{"type": "MinimapItem", "icon": "Star", "colour": "#ffd34d"}], children=[
        shape("Beam", "Cylinder", [1.0, 0.85, 0.3, 0.35], (0, 15, 0), (2.4, 15, 2.4), emission=[0.9, 0.7, 0.2, 1]),
        shape("Pad", "Cylinder", [1.0, 0.85, 0.3, 0.8], (0, 0.08, 0), (9, 0.05, 9), emission=[0.6, 0.45, 0.1, 1]),
        shape("Core", "Sphere", "#ffe38a", (0, 3.0, 0), (1.2, 1.2, 1.2), emission=[1.0, 0.85, 0.4, 1]),
    ])


def ring(name, x, y, z, heading, reward_type, amount):
    """A reward ring: a rim of glowing segments round a soft orb (the ring's own mesh) with the
    coin (or the star of a score ring) inside as child 0. It stands upright across the way."""
    gold = reward_type == 1
    orb = [1.0, 0.85, 0.3, 0.25] if gold else [0.4, 0.9, 1.0, 0.25]
    rim = "#ffcc33" if gold else "#5fe3ff"
    glow = [0.5, 0.4, 0.1, 1] if gold else [0.1, 0.5, 0.6, 1]
    inner = [shape("Coin", "Cylinder", "#ffd34d", (0, 0, 0), (1.2, 0.06, 1.2), emission=[0.6, 0.45, 0.05, 1]) if gold else
             shape("Star", "Sphere", "#bff4ff", (0, 0, 0), (0.7, 0.7, 0.7), emission=[0.4, 0.9, 1.0, 1])]
    segments = []
    for i in range(16):
        a = i * 360 / 16
        # Each segment lies along the rim (its length on the circle's tangent).
        segments.append(box("Rim%d" % i, rim, (1.7 * math.sin(math.radians(a)), 0, 1.7 * math.cos(math.radians(a))), (0.7, 0.22, 0.22),
                            rotation=(0, a, 0), emission=glow))
    # Turned 90 degrees about x, the local xz-plane of the rim stands upright facing `heading`.
    return obj(name, (x, y, z), (90, heading, 0), components=[
        mesh("Sphere", orb, glow), {"type": "SphereCollider", "isTrigger": True, "radius": 1.8},
        {"type": "Ring", "RewardType": reward_type, "amount": amount},
        {"type": "AudioSource", "clip": "coin", "playOnAwake": False},
        {"type": "MinimapItem", "icon": "Circle", "colour": rim},
    ], children=inner + segments)


# The reach of a ring's rim round its middle, and a little room beyond it.
RING_ROOM = 2.0


def in_the_open(ring_obj, buildings):
    """A ring that the way from the start to the objective put inside a building moves to the
    nearest open spot at its height: a ring in a wall can never be passed through."""
    x, y, z = ring_obj["position"]
    spot = buildings.open_spot((x, y, z), RING_ROOM)
    if spot is None:
        raise ValueError("%s at %s has no open spot near it" % (ring_obj["name"], (x, y, z)))
    ring_obj["position"] = [round(v, 3) for v in spot]
    return ring_obj


# The room the waiting bike needs round its middle: its 2 m frame and a step to walk up to it.
BIKE_ROOM = 1.6


def bike_spot(spawn, nominal, buildings):
    """Where a level's bike waits: behind the start and to its side, off the way, or, where a
    building or a tank stands there, the nearest spot behind the start in the open."""
    sx, sz, heading = spawn
    ux, uz = math.sin(math.radians(heading)), math.cos(math.radians(heading))
    candidates = [nominal] + [(round(sx - back * ux + side * uz, 2), round(sz - back * uz - side * ux, 2))
                              for back in (7, 6, 8, 5) for side in (4, -4, 2, -2)]
    for x, z in candidates:
        if not buildings.blocked((x, GROUND_Y + 0.9, z), BIKE_ROOM):
            return (x, z)
    raise ValueError("the bike behind the start at %s has no open spot" % ((sx, sz),))


def level_objects(standing, buildings):
    levels = []
    spawns = []
    for i, (title, instruction, spawn, mark, bike, kills, timed) in enumerate(M.LEVELS):
        n = i + 1
        sx, sz, heading = spawn
        spawns.append(obj("Level%d" % n, (sx, GROUND_Y, sz), (0, heading, 0)))
        kids = [marker("Objective", mark[0], mark[1])]
        # Rings on the way from the start to the objective: coin rings at walking height, score
        # rings up high for the drone and the flying form.
        dx, dz = mark[0] - sx, mark[1] - sz
        dist = math.hypot(dx, dz)
        ux, uz = dx / dist, dz / dist
        ring_heading = math.degrees(math.atan2(ux, uz))
        rings = []
        for r in range(3):
            d = 14 + r * 8
            rings.append(ring("CoinRing%d" % r, sx + ux * d, GROUND_Y + 1.8, sz + uz * d, ring_heading, 1, 10))
        for r in range(2):
            d = 24 + r * 12
            rings.append(ring("ScoreRing%d" % r, sx + ux * d + uz * 5, GROUND_Y + 9, sz + uz * d - ux * 5, ring_heading, 0, 1))
        kids.append(obj("Rings", children=[in_the_open(r, buildings) for r in rings]))
        kids.append(level_enemies(n, mark, standing))
        bike = bike_spot(spawn, bike, buildings)
        kids.append(obj("BikeSpot", (bike[0], GROUND_Y, bike[1]), (0, heading, 0)))
        kids.append(briefing(n, instruction, 196 if timed else 138, upright=True))
        levels.append(obj("Level%d" % n, active=False, children=kids))
    return obj("Levels", children=levels), obj("PlayerSpawns", children=spawns)


def briefing(n, instruction, top=138, active=None, upright=False):
    """The level's briefing line under the score (and the timer), `top` units from the top of
    the screen at the reference size; a canvas of its own, shown with its level. `upright`: on
    a screen held upright it stands under the minimap, left of the transform column."""
    objective = obj("Objective", components=[rect((0.5, 1), None, (860, 92), (0, -top)),
                                             image([0.07, 0.09, 0.13, 0.6], "Rounded", raycast=False)], children=[
        label("Text", "LEVEL %d:  %s" % (n, instruction), 30, False, stretch=True, box_size=(-40, -12))])
    if upright:
        upright_at(objective, (0, 1), (0, 1), (0, -UPRIGHT_MAP_BOTTOM - 16))
    return obj("Briefing", active=active, components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 5}],
               children=[safe_layer("Safe", [objective], upright=upright)])


def level_enemies(n, mark, standing):
    melee, shooters, health, speed, accuracy = getattr(M, "LEVEL_ENEMIES", LEVEL_ENEMIES)[n - 1]
    kids = []
    total = melee + shooters
    for i in range(total):
        shooter = i >= melee
        kind = "EnemyRobotShooter" if shooter else "EnemyRobotMelee"
        # Melee robots stand in a ring round the objective, shooters a little further out.
        a = 2 * math.pi * (i + 0.5) / total
        r = 18 if shooter else 10
        x, z = mark[0] + r * math.sin(a), mark[1] + r * math.cos(a)
        # A robot inside a container stack has no path anywhere and would stand there all
        # level: it is drawn toward the objective until it stands clear.
        while r > 2 and not standing.clear(x, z):
            r -= 0.5
            x, z = mark[0] + r * math.sin(a), mark[1] + r * math.cos(a)
        overrides = {"Health": health, "Speed": speed}
        if shooter:
            overrides["accuracy"] = accuracy
        e = {"prefab": "prefabs/" + kind, "name": "%s%d" % ("Shooter" if shooter else "Melee", i + 1),
             "position": [round(x, 3), GROUND_Y, round(z, 3)], "rotation": [0, round(math.degrees(a) + 180, 1), 0],
             "overrides": {".": {"ShootingBehaviour" if shooter else "BaseBehaviour": overrides}}}
        kids.append(e)
    return obj("Enemies", children=kids)


def level_table():
    table = []
    for i, (title, instruction, spawn, mark, bike, kills, timed) in enumerate(M.LEVELS):
        n = i + 1
        entry = {
            "LevelObject": "Levels/Level%d" % n,
            "PrimaryPlayer": {"SpawnPoint": "PlayerSpawns/Level%d" % n},
            "Items": [{"Item": "BikePickup", "SpawnPoint": "Levels/Level%d/BikeSpot" % n}],
            "Objectives": [{"FinishPoint": "Levels/Level%d/Objective" % n, "Instruction": instruction}],
            "isTimeBased": timed is not None,
            "Minutes": timed[0] if timed else 0,
            "Seconds": timed[1] if timed else 0,
            "GiveReward": timed is not None,
            "RewardLevels": getattr(M, "REWARD_BANDS", REWARD_BANDS) if timed else [],
        }
        table.append(entry)
    return table


def bike_pickup():
    return obj("BikePickup", (M.BIKE_PICKUP[0], GROUND_Y, M.BIKE_PICKUP[1]), components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [4, 3, 4]},
        {"type": "BikePickupTrigger"},
        {"type": "MinimapItem", "icon": "Diamond", "colour": "#2fb36a"},
    ], children=[
        shape("Pad", "Cylinder", [0.2, 0.8, 0.45, 0.7], (0, 0.06, 0), (4.2, 0.05, 4.2), emission=[0.1, 0.5, 0.25, 1]),
        box("Frame", P["main"], (0, 0.9, 0), (0.35, 0.5, 1.9), rotation=(0, 30, 0)),
        box("Tank", P["accent"], (0.17, 1.2, 0.3), (0.55, 0.35, 0.8), rotation=(0, 30, 0)),
        shape("WheelFront", "Cylinder", "#1e2026", (0.5, 0.45, 0.87), (0.9, 0.1, 0.9), rotation=(0, 30, 90)),
        shape("WheelBack", "Cylinder", "#1e2026", (-0.47, 0.45, -0.82), (0.9, 0.12, 0.9), rotation=(0, 30, 90)),
        shape("Sign", "Sphere", "#2fb36a", (0, 3.0, 0), (0.7, 0.7, 0.7), emission=[0.2, 0.9, 0.4, 1]),
    ])


# --- the HUD and panels ----------------------------------------------------------------------

H = "Handler"
GC = "GameController"
CTRL = "Cobalt_GameController"


def joystick(active=None):
    """The stick's ring and its knob. The knob's `JoystickMove` (added by the caller) takes the
    finger: an unseen pad as large as the ring rides on the knob, so a press anywhere on the
    ring reaches it (the ring and the knob's own picture only show)."""
    return obj("Joystick", active=active, components=[rect((0, 0), (0.5, 0.5), (300, 300), (260, 250)), image([1, 1, 1, 0.3], "Ring", raycast=False)],
               children=[obj("Knob", components=[rect((0.5, 0.5), None, (130, 130), (0, 0)), image([1, 1, 1, 0.75], "Circle", raycast=False)],
                             children=[obj("Pad", components=[rect((0.5, 0.5), None, (300, 300), (0, 0)), image([1, 1, 1, 0], "Circle")])])])


def action(name, caption, colour, size, pos, font=34):
    return button(name, caption, colour, (1, 0), size, pos, font=font, sprite="Circle")


# The forms' action slots (size, position from the bottom-right corner) on a screen held
# upright: a tighter arc, clear of the stick, in the upright layer's units.
UPRIGHT_SLOTS = [((220, 220), (0, 40)), ((150, 150), (-240, 40)), ((150, 150), (-35, 290)), ((130, 130), (-255, 225)),
                 ((130, 130), (-420, 40))]


def control_panel(name, actions, active, extra=(), axes=None, upright=False):
    """A form's panel: the stick bottom left (feeding the input layer's axes, the movement
    axes unless `axes` names others) and its actions in an arc bottom right, clear of the
    transform column on the right edge. An action is (object, caption, colour, what it does):
    an input name makes it a hold button of the input layer (so keys and the gamepad do the
    same), a list of calls a plain button."""
    stick = joystick()
    knob = {"type": "JoystickMove"}
    if axes:
        knob["axisX"], knob["axisY"] = axes
    stick["children"][0]["components"].append(knob)
    kids = [stick]
    slots = [((220, 220), (-400, 200)), ((150, 150), (-650, 130)), ((150, 150), (-480, 440)), ((130, 130), (-640, 330)),
             ((130, 130), (-860, 240))]
    for (obj_name, cap, colour, does), (size, pos), (_, upright_pos) in zip(actions, slots, UPRIGHT_SLOTS):
        font = 40 if size[0] > 200 else 30
        if isinstance(does, str):
            kids.append(hold(obj_name, cap, colour, size, pos, does, font))
        else:
            b = action(obj_name, cap, colour, size, pos, font)
            b["components"][2]["onClick"] = does
            b["components"].append({"type": "ButtonShortcut", "input": "Zoom"})
            kids.append(b)
        if upright:
            upright_at(kids[-1], (1, 0), (1, 0), upright_pos)
    kids += list(extra)
    return obj(name, components=[rect(stretch=True)], children=kids, active=active)


def hud(upright=False):
    kids = []
    # Top left: ring coins and the health bar.
    kids.append(obj("Coins", components=[rect((0, 1), (0, 1), (360, 80), (58, -32))], children=[
        obj("Icon", components=[rect((0, 0.5), (0, 0.5), (64, 64), (0, 0)), image("#ffcc33", "Circle", raycast=False)]),
        obj("Amount", components=[rect((0, 0.5), (0, 0.5), (260, 80), (84, 0)), text("0", 52, True, "MiddleLeft")]),
    ]))
    kids.append(obj("Health", components=[rect((0, 1), (0, 1), (360, 40), (88, -126)), image("#1a1d24", "Rounded", raycast=False)], children=[
        obj("Fill", components=[rect(stretch=True, size=(-10, -10)),
                                image("#3ddc6a", "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=1.0)]),
        obj("Heart", components=[rect((0, 0.5), (0.5, 0.5), (56, 56), (0, 0)), image("#ff5a6a", "Heart", raycast=False)]),
    ]))
    # Top centre: points (war levels) or kills, the timer under them.
    kids.append(obj("Points", components=[rect((0.5, 1), (0.5, 1), (460, 96), (0, -26)), image([0.07, 0.09, 0.13, 0.55], "Rounded", raycast=False)],
                    children=[label("Caption", "POINTS", 26, True, (0.5, 1), (400, 34), (0, -6), colour="#ffd34d"),
                              obj("Value", components=[rect((0.5, 0), (0.5, 0), (440, 62), (0, 6)), text("0 / 300", 50, True)])]))
    kids.append(obj("Kills", active=False, components=[rect((0.5, 1), (0.5, 1), (460, 96), (0, -26)),
                                                       image([0.07, 0.09, 0.13, 0.55], "Rounded", raycast=False)],
                    children=[label("Caption", "KILLS", 26, True, (0.5, 1), (400, 34), (0, -6), colour="#ffd34d"),
                              obj("Value", components=[rect((0.5, 0), (0.5, 0), (440, 62), (0, 6)), text("0 / 3", 50, True)])]))
    kids.append(obj("Timer", active=False, components=[rect((0.5, 1), (0.5, 1), (220, 60), (0, -128))], children=[
        obj("Text", components=[rect(stretch=True), text("00:00", 48, True)])]))
    # The kill notice beside the score.
    kids.append(obj("KillIcon", active=False, components=[rect((0.5, 1), (0.5, 0.5), (70, 70), (280, -74)), image("#ff5a3c", "Star", raycast=False)]))
    kids.append(obj("KillAmount", active=False, components=[rect((0.5, 1), (0, 0.5), (200, 70), (326, -74)), text("+50", 48, True, "MiddleLeft", "#ffd34d")]))
    # Top right, left of the transform column: pause, and the minimap's frame under it.
    kids.append(button("Pause", "", SECONDARY, (1, 1), (TARGET, TARGET), (-MAP_POS[0], -32), clicks=[
        call(GC, CTRL, "PauseGame"), show("Canvas/Panels/PauseMenu", True)], children=[
        obj("Icon", components=[rect(stretch=True, size=(-44, -44)), image("#ffffff", "Pause", raycast=False)])]))
    kids[-1]["components"][0]["pivot"] = [1, 1]
    # Esc and the gamepad's start press it (and the pause panel's resume) like a touch.
    kids[-1]["components"].append({"type": "ButtonShortcut", "input": "Pause"})
    if upright:
        # The top of a narrow screen has room for the coins and the pause button only: the
        # score, its timer and the kill notice stand under the health bar.
        places = {"Points": ((0, 1), (0, 1), (0, -150)), "Kills": ((0, 1), (0, 1), (0, -150)),
                  "Timer": ((0, 1), (0, 1), (120, -258)), "KillIcon": ((0, 1), (0.5, 0.5), (55, -365)),
                  "KillAmount": ((0, 1), (0, 0.5), (100, -365))}
        for k in kids:
            if k["name"] in places:
                upright_at(k, *places[k["name"]])
    return safe_layer("HUD", kids, upright=upright)


def minimap(upright=False):
    frame = []
    mw, mh = MAP_SIZE
    for nm, size, pos in [("Top", (mw + 12, 6), (0, mh / 2 + 3)), ("Bottom", (mw + 12, 6), (0, -mh / 2 - 3)),
                          ("Left", (6, mh), (-mw / 2 - 3, 0)), ("Right", (6, mh), (mw / 2 + 3, 0))]:
        frame.append(obj(nm, components=[rect((0.5, 0.5), None, size, pos), image([1, 1, 1, 0.8], "", raycast=False)]))
    frame.append(obj("You", components=[rect((0.5, 0.5), None, (26, 26), (0, 0)), image("#40e0ff", "Circle", raycast=False)]))
    # It moves down with the pause button above it when the banner's strip shows (the camera's
    # viewport follows the frame).
    return safe_layer("Map", [obj("MinimapFrame", components=[rect((1, 1), (0.5, 0.5), MAP_SIZE, (-MAP_POS[0] - mw / 2, -MAP_POS[1] - mh / 2))],
                                  children=frame)], upright=upright)


# The column of transform buttons runs down the right edge from the top of the safe area, in
# reference units from the screen's top; the pause button stands left of its top.
TRANSFORM_TOP = -SAFE_UNITS[1]

TRANSFORM_BUTTONS = [
    # object name, caption, handler method, colour, locked by a video
    ("ToWater", "WATER", "OnChangeToWater", "#2b8fe0", False),
    ("ToDrone", "DRONE", "OnChangeToDrone", "#2b6fe0", False),
    ("ToCar", "CAR", "OnChangeToCar", "#2b6fe0", False),
    ("ToFlying", "FLY", "OnChangeToFlying", "#2b6fe0", False),
    ("ToCrocodile", "CROC", "RewardedOnChangeRobotToCrocodile", "#7a55c8", True),
    ("ToBike", "BIKE", "RewardedOnChangeRobotToBike", "#7a55c8", True),
]


def transform_bar(upright=False):
    kids = []
    for i, (name, cap, method, colour, locked) in enumerate(TRANSFORM_BUTTONS):
        badge = [obj("Video", components=[rect((1, 1), (0.5, 0.5), (36, 36), (-20, -20)), image("#d6343f", "Play", raycast=False)])] if locked else []
        # Finger-sized: six of them fill the right edge of the safe area when the banner's strip
        # pushes the column down.
        b = button(name, cap, colour, (1, 1), (TARGET, TARGET), (-58, TRANSFORM_TOP - i * (TARGET + TARGET_GAP)), clicks=[call(H, "Handler", method)],
                   font=28, sprite="Circle", children=badge)
        if name == "ToWater":
            # It pulses while the robot stands in the water, the other buttons hidden round it.
            b["components"].append(dict(WATER_PULSE))
        kids.append(b)
    return safe_layer("TransformBar", kids, upright=upright)


BACK_BUTTONS = ["WaterBack", "DroneBack", "CarBack", "FlyingBack", "CrocodileBack"]
BACK_METHODS = ["OnChangeWaterToRobot", "OnChangeDroneToRobot", "OnChangeCarToRobot", "OnChangeFlyingToRobot", "OnChangeCrocodileToRobot"]


# The pulse of the buttons between the robot and the water form: small enough to stay clear of
# the pause button above them.
WATER_PULSE = {"type": "ButtonPulse", "scale": 1.1, "duration": 0.45}


def back_buttons(upright=False):
    # In the column of the pause and transform buttons, under the pause button, and pulsing about
    # its middle: it keeps clear of the minimap's frame beside it at its largest.
    kids = []
    for name, method in zip(BACK_BUTTONS, BACK_METHODS):
        b = button(name, "ROBOT", "#2fb36a", (1, 1), (120, 120), (0, 0), clicks=[call(H, "Handler", method)], font=30,
                   sprite="Circle", active=False)
        b["components"][0] = rect((1, 1), (0.5, 0.5), (120, 120), (-58 - 60, -176 - 60))
        kids.append(b)
    # The dolphin's way back pulses when it is offered, head-on against the shore.
    kids[BACK_BUTTONS.index("WaterBack")]["components"].append(dict(WATER_PULSE))
    return safe_layer("BackButtons", kids, upright=upright)


def hold(name, caption, colour, size, pos, input_name, font=30):
    """A hold button of the touch input layer (jump, sprint, aim, fire)."""
    b = action(name, caption, colour, size, pos, font)
    b["components"][2] = {"type": "VirtualButton", "inputName": input_name}
    return b


# The robot's buttons on a screen held upright, in the upright layer's units: the main ones
# in an arc in the bottom-right corner, the attacks in a row over the stick.
UPRIGHT_ROBOT = {"Jump": (0, 40), "Punch": (-230, 40), "Kick": (-25, 270), "Sprint": (-410, 40), "Zoom": (-250, 220),
                 "Fire": (0, 40), "Ammo": (0, 260)}


def robot_controls(upright=False):
    R = ROBOT
    knob_joystick = joystick()
    knob_joystick["children"][0]["components"].append({"type": "JoystickMove"})
    walk = [
        hold("Jump", "JUMP", SECONDARY, (210, 210), (-270, 200), "Jump", 40),
        hold("Sprint", "RUN", "#2b8fe0", (130, 130), (-720, 110), "Sprint"),
        action("Punch", "PUNCH", DANGER, (160, 160), (-500, 120)),
        action("Kick", "KICK", "#e07a2b", (160, 160), (-480, 420)),
    ]
    for name, method in [("Punch", "Punchit"), ("Kick", "Kickit")]:
        b = next(k for k in walk if k["name"] == name)
        b["components"][2]["onClick"] = [call(R, "RobotAttacks", method)]
        b["components"].append({"type": "ButtonShortcut", "input": name})
    for i, (name, cap, _effect, _wait, tint) in enumerate(SPECIALS):
        # In the attack's own colour, so the grey of a locked button reads at a glance.
        colour = [round(0.35 + 0.5 * c, 3) for c in tint[:3]] + [1.0]
        b = button(name, cap, colour, (0.5, 0), (120, 120), (-440 + 140 * i, 90), clicks=[call(R, "RobotAttacks", "CustomAttack", i)],
                   font=20, sprite="Circle")
        b["children"].append(obj("Glow", components=[rect((0.5, 0.5), None, (132, 132), (0, 0)),
                                                     image([1, 1, 1, 0.8], "Ring", raycast=False)]))
        b["components"].append({"type": "ButtonShortcut", "input": "Attack%d" % (i + 1)})
        walk.append(b)
    aim = [
        # Dragging the right side of the screen looks around while aiming.
        obj("TouchPad", components=[{"type": "RectTransform", "anchorMin": [0.45, 0.0], "anchorMax": [0.92, 0.86],
                                     "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                                    image([1, 1, 1, 0.0], ""), {"type": "TouchPad", "sensitivity": 0.05}]),
        hold("Fire", "FIRE", DANGER, (200, 200), (-280, 220), "Fire", 40),
        obj("Ammo", components=[rect((1, 0), None, (240, 60), (-280, 360))], children=[
            obj("Icon", components=[rect((0, 0.5), (0, 0.5), (40, 40), (20, 0)), image("#ffd34d", "Bullet", raycast=False)]),
            obj("Bullets", components=[rect((0, 0.5), (0, 0.5), (170, 60), (70, 0)), text("100", 40, True, "MiddleLeft"),
                                       {"type": "BulletsTracker", "BulletAmount": AIM + "Ammo/Bullets"}])]),
    ]
    kids = [
        obj("WalkControls", components=[rect(stretch=True)], children=walk),
        obj("AimControls", active=False, components=[rect(stretch=True)], children=aim),
        knob_joystick,
        hold("Zoom", "AIM", "#3d8f6a", (130, 130), (-720, 300), "Zoom", 28),
        obj("Crosshair", active=False, components=[rect((0.5, 0.5), None, (70, 70), (0, 0)), image([1, 1, 1, 1], "Ring", raycast=False)]),
    ]
    if upright:
        for b in walk + aim + kids:
            if b["name"] in UPRIGHT_ROBOT:
                upright_at(b, (1, 0), (1, 0), UPRIGHT_ROBOT[b["name"]])
        for i, name in enumerate(s[0] for s in SPECIALS):
            b = next(k for k in walk if k["name"] == name)
            upright_at(b, (0, 0), (0, 0), (40 + i * (TARGET + 20), 420))
    return obj("RobotControls", components=[rect(stretch=True)], children=kids)


# The forms' actions: hold buttons of the input layer (keys and the gamepad hold the same).
FIRE = ("Fire", "FIRE", DANGER, "Fire")
UP = ("Up", "UP", SECONDARY, "Rise")
DOWN = ("Down", "DOWN", SECONDARY, "Sink")
BOOST = ("Boost", "BOOST", "#e07a2b", "Boost")
BRAKE = ("Brake", "BRAKE", SECONDARY, "Brake")
FASTER = ("Faster", "FASTER", "#e07a2b", "Boost")
SLOWER = ("Slower", "SLOWER", SECONDARY, "Brake")
# The water forms read the movement axes by their own names.
SWIM_AXES = ("Horizontal", "Vertical")


def controls(upright=False):
    bike_timer = obj("RideTimer", components=[rect((0.5, 1), (0.5, 1), (300, 70), (0, -240)), image([0.07, 0.09, 0.13, 0.6], "Rounded", raycast=False)],
                     children=[obj("Text", components=[rect(stretch=True), text("00:30", 48, True)])])
    if upright:
        # Under the briefing, at the left.
        upright_at(bike_timer, (0, 1), (0, 1), (0, -UPRIGHT_MAP_BOTTOM - 130))
    u = {"upright": upright}
    return safe_layer("Controls", [
        # The robot's controls sit in a panel of their own: the water change hides both.
        obj("RobotPanel", components=[rect(stretch=True)], children=[robot_controls(upright)]),
        control_panel("DolphinControls", [FIRE, UP, DOWN], False, axes=SWIM_AXES, **u),
        control_panel("DroneControls", [FIRE, UP, DOWN, ("Flip", "FLIP", "#e07a2b", "Jump"),
                                        ("View", "VIEW", SECONDARY, [call("PlayerCameras/DroneCamera", "DroneCamera", "ToggleView")])], False, **u),
        control_panel("CarControls", [BOOST, BRAKE], False, **u),
        control_panel("FlyingControls", [FIRE, FASTER, SLOWER], False, **u),
        control_panel("CrocodileControls", [FIRE, UP, DOWN], False, axes=SWIM_AXES, **u),
        control_panel("BikeControls", [BOOST, BRAKE], False, [bike_timer], **u),
        control_panel("SpaceshipControls", [FIRE, FASTER, SLOWER], False, **u),
    ], upright=upright)


def panels(bike=True, upright=False):
    """The pause menu, the result panels, the bike offer (where the map has a bike), the double
    coins count-down, the briefing and the loading panel."""
    P = "Canvas/Panels/"
    kids = []
    resume = button("Resume", "RESUME", PRIMARY, (0.5, 0.5), (520, 130), (0, 160),
                    clicks=[call(GC, CTRL, "ResumeGame"), show(P + "PauseMenu", False)])
    resume["components"].append({"type": "ButtonShortcut", "input": "Pause"})
    kids.append(settings.pause_card(resume, [
        button("Retry", "RETRY", SECONDARY, (0.5, 0.5), (520, 120), (0, 20), clicks=[call(GC, CTRL, "RetryLevel")], font=46),
        settings.open_button(P + "Settings"),
        button("Menu", "MENU", SECONDARY, (0.5, 0.5), (520, 120), (0, -260), clicks=[call(GC, CTRL, "MainMenu")], font=46),
    ], upright=upright))
    kids.append(settings.instance())
    kids.append(card("LevelComplete", "LEVEL COMPLETE", (1000, 860), [
        label("Subtitle", "Well fought! The enemies are down.", 36, False, (0.5, 1), (900, 60), (0, -150)),
        obj("Stars", components=[rect((0.5, 1), None, (420, 90), (0, -205))], children=[
            obj("Star%d" % s, components=[rect((0.5, 0.5), None, (90, 90), ((s - 1) * 130, 0)), image("#ffd34d", "Star", raycast=False)])
            for s in range(3)]),
        level_coins(-298, 44),
        button("Next", "NEXT LEVEL", PRIMARY, (0.5, 1), (560, 120), (0, -362), clicks=[call(GC, CTRL, "NextLevel")]),
        double_coins(),
        button("Retry", "RETRY", SECONDARY, (0.5, 0), (260, TARGET), (-150, 50), clicks=[call(GC, CTRL, "RetryLevel")], font=40),
        button("Menu", "MENU", SECONDARY, (0.5, 0), (260, TARGET), (150, 50), clicks=[call(GC, CTRL, "MainMenu")], font=40),
    ], title_colour="#ffd34d", beside_adaptive=True, upright=upright))
    kids.append(card("FinalComplete", M.FINAL_TITLE, (1000, 700), [
        label("Subtitle", M.FINAL_SUBTITLE, 36, False, (0.5, 1), (900, 60), (0, -150)),
        obj("Trophy", components=[rect((0.5, 1), None, (120, 120), (0, -225)), image("#ffd34d", "Star", raycast=False)]),
        level_coins(-350, 44),
        button("Menu", "MENU", PRIMARY, (0.5, 0), (560, 130), (0, 158), clicks=[call(GC, CTRL, "MainMenu")]),
        button("Replay", "PLAY AGAIN", SECONDARY, (0.5, 0), (560, TARGET), (0, 26), clicks=[call(GC, CTRL, "RetryLevel")], font=42),
    ], title_colour="#ffd34d", beside_adaptive=True, upright=upright))
    kids.append(card("LevelFailed", "LEVEL FAILED", (900, 720), [
        label("Subtitle", "Your robot is down. Try again?", 36, False, (0.5, 1), (800, 60), (0, -150)),
        obj("Icon", components=[rect((0.5, 1), None, (120, 120), (0, -230)), image(DANGER, "Cross", raycast=False)]),
        level_coins(-352, 38, 46),
        button("Retry", "RETRY", PRIMARY, (0.5, 0), (520, 130), (0, 190), clicks=[call(GC, CTRL, "RetryLevel")]),
        button("Menu", "MENU", SECONDARY, (0.5, 0), (520, TARGET), (0, 50), clicks=[call(GC, CTRL, "MainMenu")], font=42),
    ], title_colour="#ff6b6b", beside_adaptive=True, upright=upright))
    if bike:
        kids.append(bike_panel(upright))
    kids.append(card("DoubleCoinsCountdown", "DOUBLE COINS IN", (760, 560), [
        obj("Count", components=[rect((0.5, 0.5), None, (400, 200), (0, 20)), text("03", 150, True, colour="#ffd34d")]),
        button("Skip", "SKIP", SECONDARY, (0.5, 0), (360, 120), (0, 50),
               clicks=[call(GC, CTRL, "SkipDoubleReward"), show(P + "DoubleCoinsCountdown", False)], font=44),
    ], upright=upright))
    kids.append(instruction_panel(upright))
    kids.append(loading_panel(M.LOADING_TIP))
    return obj("Panels", components=[rect(stretch=True)], children=kids)


def double_coins():
    """The won panel's offer to double the level's coins by a rewarded interstitial."""
    offer = button("DoubleCoins", "DOUBLE COINS", "#c8a040", (0.5, 1), (560, TARGET), (0, -494),
                   clicks=[call(GC, CTRL, "StartCountdownPanel")], font=42, children=[
                       obj("Video", components=[rect((1, 0.5), (0.5, 0.5), (54, 54), (-44, 0)), image("#ffffff", "Play", raycast=False)]),
                       # Without a video to hand the offer cannot be touched, and this says why.
                       lock_note(label("NoVideo", "No video right now", 30, False, (0.5, 0), (560, 44), (0, -6), colour="#c8d0dc"))])
    offer["components"].append({"type": "DoubleCoinsOffer"})
    # The note hangs under the button.
    offer["children"][-1]["components"][0]["pivot"] = [0.5, 1]
    return offer


def level_coins(y, font, height=56):
    """The result panel's line of what the level paid: "+110 COINS"; the kills' coins stay paid
    when the level is lost."""
    line = label("Coins", "+0 COINS", font, True, (0.5, 1), (600, height), (0, y), colour="#ffd34d")
    line["components"].append({"type": "LevelCoinsText"})
    return line


def bike_panel(upright=False):
    """The offer of the level's bike, in the map's own words."""
    P = "Canvas/Panels/"
    return card("BikePanel", "RIDE THE BIKE", (900, 660), [
        label("Subtitle", M.BIKE_OFFER % BIKE_TIME, 34, False, (0.5, 1), (820, 84), (0, -160)),  # room for two lines
        label("PriceCaption", "PRICE", 30, True, (0.5, 1), (300, 50), (-170, -244), colour="#c8d0dc"),
        label("Price", "100", 56, True, (0.5, 1), (300, 70), (-170, -299), colour="#ffd34d"),
        label("BalanceCaption", "YOUR COINS", 30, True, (0.5, 1), (300, 50), (170, -244), colour="#c8d0dc"),
        label("Balance", "0", 56, True, (0.5, 1), (300, 70), (170, -299)),
        # Short of the price, BUY cannot be touched: it shows a lock and the note says why, as
        # the other shops say it.
        lock_note(label("NotEnoughCoins", "NOT ENOUGH COINS", 34, True, (0.5, 1), (820, 50), (0, -372), colour="#ff6b6b"),
                  P + "BikePanel/Card/BuyWithCoins"),
        button("BuyWithCoins", "BUY", PRIMARY, (0.5, 0), (360, 130), (-200, 60), clicks=[call(H, "Handler", "GiveBikeByCoins")],
               children=[lock_icon()]),
        button("WatchVideo", "VIDEO", SECONDARY, (0.5, 0), (360, 130), (200, 60), clicks=[call(H, "Handler", "WatchVideoForBike")],
               children=[obj("Play", components=[rect((1, 0.5), (0.5, 0.5), (50, 50), (-40, 0)), image("#ffffff", "Play", raycast=False)]),
                         lock_icon()]),
        button("Close", "", DANGER, (1, 1), (120, 120), (-20, -20), clicks=[show(P + "BikePanel", False)], sprite="Circle",
               children=[obj("Icon", components=[rect(stretch=True, size=(-50, -50)), image("#ffffff", "Cross", raycast=False)])]),
    ], upright=upright)


def loading_panel(tip):
    """The loading panel: it covers everything while the next scene loads."""
    return obj("Loading", active=False, components=[rect(stretch=True), image("#0f1622", "")], children=[
        label("Title", "LOADING", 80, True, (0.5, 0.5), (800, 120), (0, 80)),
        obj("Bar", components=[rect((0.5, 0.5), None, (900, 34), (0, -40)), image("#2a3344", "Rounded", raycast=False)], children=[
            obj("Fill", components=[rect(stretch=True, size=(-8, -8)),
                                    image(PRIMARY, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=0.65)])]),
        label("Tip", tip, 34, False, (0.5, 0), (1400, 60), (0, 90), colour="#c8d0dc"),
    ])


# A line of the level's instruction types at this many seconds a letter (two frames at 60
# frames a second): about as fast as a player reads, so a 70-letter line is there in under
# three seconds.
LETTER_PAUSE = 0.03
# The spoken briefings of the first six levels (content/audio/clips.json).
VOICES = ["voice_level%d" % n for n in range(1, 7)]


# What the modes that start in another form fight in the war levels (their spawners' enemies),
# by the mode's number (TransformMode): the level's line in that mode says so.
MODE_FIGHTS = [
    (4, "Drive into the enemy robots and run down %d of them"),          # car
    (5, "Ride into the enemy robots and run down %d of them"),           # bike
    (6, "Pursuers chase you through the sky: shoot down %d of them"),    # dolphin (starts flying)
    (8, "Drone waves hang over the streets: shoot down %d enemy drones"),
    (9, "Pursuers chase you over the roofs: shoot down %d of them"),     # fly
    (11, "Enemy crocodiles prowl the shore: take down %d enemies"),
    (12, "Pursuers chase you over the bay: shoot down %d of them"),      # shark (starts flying)
]


def mode_instructions():
    """Each such mode's line for every level, from the level's title, kill target and clock."""
    out = []
    for mode, fight in MODE_FIGHTS:
        lines = []
        for (title, _text, _spawn, _mark, _bike, kills, timed) in M.LEVELS:
            # A war level is won at twice its kill target.
            line = "%s. %s" % (title, fight % (2 * kills))
            lines.append(line + (" before the time runs out." if timed else "."))
        out.append({"Mode": mode, "Instructions": lines})
    return out


def mode_fields():
    """The mode lines of a map scene and the objective lines they go to; the spaceship scene,
    one mode only, has none."""
    if not hasattr(M, "ENEMY_WAVES"):
        return {}
    return {"ModeInstructions": mode_instructions(),
            "ObjectiveTexts": ["Levels/Level%d/%s" % (i + 1, objective_text_path()) for i in range(len(M.LEVELS))]}


def objective_text_path():
    """Where the objective line sits in a level's briefing, read off the briefing itself."""
    def find(o, path):
        here = path + [o["name"]]
        if o["name"] == "Text" and path and path[-1] == "Objective":
            return here
        for c in o.get("children", []):
            found = find(c, here)
            if found:
                return found
        return None
    return "/".join(find(briefing(1, ""), []))


def instruction_panel(upright=False):
    """The level's instruction, typed with its voice while the game stands still; OK sets the
    game going (and may be pressed before the typing is done). `upright`: drawn at the shorter
    side's scale on a screen held upright, a little narrower to fit its width."""
    P = "Canvas/Panels/Instruction"
    card_ = obj("Card", components=[rect((0.5, 0.5), None, (1100, 480), (0, 40)), image([0.11, 0.14, 0.2, 0.96])], children=[
        label("Title", "MISSION BRIEFING", 56, True, (0.5, 1), (1000, 90), (0, -60), colour="#ffd34d"),
        obj("Text", components=[rect((0.5, 0.5), None, (960, 180), (0, -10)), text("", 42, False, "UpperLeft")]),
        button("Ok", "OK", PRIMARY, (0.5, 0), (360, 120), (0, 50),
               clicks=[call(P, "AutoType", "ok"), show(P, False)]),
    ])
    if upright:
        upright_at(card_, (0.5, 0.5), (0.5, 0.5), (0, 40), (1000, 480))["components"][-1]["shorterSideScale"] = True
    return obj("Instruction", components=[
        rect(stretch=True),
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "AutoType", "WarModeInstruction": [lv[1] for lv in M.LEVELS], "AudioVoices": VOICES, "letterSound": "blip",
         "sound": P, "insTructionText": P + "/Card/Text", "okBtn": P + "/Card/Ok", "letterPause": LETTER_PAUSE,
         **mode_fields()},
    ], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.45], "")]),
        card_,
    ])


def toasts(upright=False):
    # Above the reach of the action buttons (the arc tops out near 580 units from the bottom),
    # so a notice answering a touch never hides the button the thumb goes to next.
    # The handler hides them after their two seconds; the notice's own timer, of the same
    # length, fades them in and out over that moment.
    def toast(name, message, colour):
        t = obj(name, active=False, components=[rect((0.5, 0), (0.5, 0), (820, 110), (0, 640)), image(colour, "Rounded", raycast=False),
                                                {"type": "TimedNotice", "seconds": 2.0}],
                children=[label("Text", message, 40, True, stretch=True)])
        # Upright the controls, drawn larger, reach higher up the screen (canvas units).
        return upright_at(t, (0.5, 0), (0.5, 0), (0, 1400)) if upright else t
    return obj("Toasts", components=[rect(stretch=True)], children=[
        toast("NoVideo", "No video available right now", [0.75, 0.2, 0.24, 0.92]),
        toast("Unlocked", "Unlocked for this change!", [0.18, 0.62, 0.38, 0.92]),
    ])


def canvas(upright=False):
    """The level's canvas; `upright`: its HUD and controls are drawn at the shorter side's scale
    on a screen held upright (the panels keep the landscape canvas's)."""
    return obj("Canvas", components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 10}], children=[
        # The red flash of a hit, under everything else.
        obj("DamageFlash", active=False, components=[rect(stretch=True), image([0.85, 0.05, 0.05, 0.3], "", raycast=False)]),
        hud(upright), minimap(upright), controls(upright), transform_bar(upright), back_buttons(upright), toasts(upright),
        # The fade of the bike change covers the HUD but not the panels.
        obj("BikeFade", active=False, components=[rect(stretch=True), image([0.02, 0.03, 0.05, 0.92], "")], children=[
            label("Text", "GET READY...", 60, True, (0.5, 0.5), (800, 120), (0, 0))]),
        panels(upright=upright),
    ])


# --- the environments ---------------------------------------------------------------------------

# The four looks a level is played in (City, Mountains, Night, Rainy: the numbers the level
# selection stores), each the sky, fog, ambient light, sun and weather, and the scenery only it
# shows. The city by day is the map's own; the others are shared and a map may adjust them.
# The valley floor of the Mountains look: a mossy green-brown, and how much of it the ground takes.
MOUNTAIN_GROUND = [0.40, 0.42, 0.24, 0.6]


def looks():
    city = {"Environment": 1, "Name": "City", "SunRotation": list(M.SUN), "SunColor": "#fff1dc", "SunIntensity": 1.05,
            "ShadowStrength": 0.8, "Fog": M.ENVIRONMENT["fog"], "FogColor": M.ENVIRONMENT["fogColor"],
            "FogDensity": M.ENVIRONMENT["fogDensity"], "SkyTop": M.ENVIRONMENT["skyTop"], "SkyHorizon": M.ENVIRONMENT["skyHorizon"],
            "SkyBottom": M.ENVIRONMENT["skyBottom"], "Ambient": M.ENVIRONMENT["ambient"]}
    # A mountain valley: a pale sky, long views to the ridge, and the ground green-brown with
    # grass and earth (the land's upward faces take on the tint, roofs and walls keep theirs).
    mountains = {"Environment": 2, "Name": "Mountains", "SunRotation": [32, M.SUN[1] + 70, 0], "SunColor": "#fff0dc",
                 "SunIntensity": 1.1, "ShadowStrength": 0.8, "Fog": True, "FogColor": "#d5dde2", "FogDensity": 0.0019,
                 "SkyTop": "#6f9fd8", "SkyHorizon": "#e2eaee", "SkyBottom": "#7d8470", "Ambient": "#66725e",
                 "GroundTint": MOUNTAIN_GROUND, "GroundLevel": GROUND_Y, "Show": ["World/Ridge"]}
    night = {"Environment": 3, "Name": "Night", "SunRotation": [58, M.SUN[1] + 150, 0], "SunColor": "#9fb4ff",
             "SunIntensity": 0.3, "ShadowStrength": 0.55, "Fog": True, "FogColor": "#0f1930", "FogDensity": 0.0085,
             "SkyTop": "#040a1c", "SkyHorizon": "#1b2c52", "SkyBottom": "#0a0f1a", "Ambient": "#2a3452",
             "Show": ["World/NightLights"]}
    rainy = {"Environment": 4, "Name": "Rainy", "SunRotation": [62, M.SUN[1], 0], "SunColor": "#d9e0e8", "SunIntensity": 0.55,
             "ShadowStrength": 0.35, "Fog": True, "FogColor": "#8b939b", "FogDensity": 0.0075, "SkyTop": "#58616d",
             "SkyHorizon": "#9aa2aa", "SkyBottom": "#5a5f66", "Ambient": "#4f555e", "Rain": 0.8, "Wetness": 0.9}
    result = [city, mountains, night, rainy]
    for look in result:
        look.update(getattr(M, "LOOK_CHANGES", {}).get(look["Environment"], {}))
    return result


def ridge():
    """The mountains' ridge on the horizon all round the map, far beyond its edge: shown in the
    Mountains look only."""
    rng = random.Random(5)
    peaks = []
    for i in range(30):
        a = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / 30
        dist = rng.uniform(440, 520)
        height = rng.uniform(70, 150)
        width = rng.uniform(110, 190)
        x, z = M.CENTRE[0] + dist * math.sin(a), M.CENTRE[1] + dist * math.cos(a)
        peaks.append(shape("Peak%d" % i, "Cone", rng.choice(["#6c775a", "#5f6a50", "#77705a"]), (x, GROUND_Y - 6 + height / 2, z),
                           (width, height, width * 0.8)))
        if height > 105:
            cap = height * 0.28
            peaks.append(shape("Snow%d" % i, "Cone", "#eef2f4", (x, GROUND_Y - 6 + height - cap / 2, z),
                               (width * 0.28, cap, width * 0.8 * 0.28)))
    return obj("Ridge", active=False, children=peaks)


def environment_switcher():
    return obj("Environment", components=[{"type": "EnvironmentSwitcher", "Sun": "Sun", "Looks": looks()}])


# --- the controller and the handler ----------------------------------------------------------

def game_controller(levels=None, players=None):
    """The level controller; a scene with a table and players of its own passes them."""
    if players is None:
        # The controller plays the entry of the chosen robot (CurrentPlayer). A robot picks its
        # own scene, but a mode with a scene of its own (jet-ski, submarine, shark, dolphin,
        # crocodile) loads it whichever robot was chosen: every robot's entry is the scene's
        # robot, so no choice leaves a level without a player.
        players = [{"PlayerObject": "AllPlayers/PlayerRobot", "isCanvasGroup": False, "isGameObject": True,
                    "_PlayerControlsObject": "Canvas/Controls/RobotPanel/RobotControls"} for _robot in range(4)]
    return obj("GameController", tag="GameController", components=[{
        "type": "Cobalt_GameController",
        "PreviousScene": 2,  # LevelSelection: the menu button goes back to the level list
        "Players": players,
        "Game_Elements": {
            "LevelComplete": "Canvas/Panels/LevelComplete", "FinalComplete": "Canvas/Panels/FinalComplete",
            "LevelFailed": "Canvas/Panels/LevelFailed", "PauseMenu": "Canvas/Panels/PauseMenu",
            "LoadingScreen": "Canvas/Panels/Loading", "Timer": "Canvas/HUD/Timer", "Timer_txt": "Canvas/HUD/Timer/Text",
            "GameOverReason_txt": "Canvas/Panels/LevelFailed/Card/Subtitle"},
        "SFX_Elements": {"BGMusicLoops": ["Music"], "LevelCompleteSFX": "coin", "LevelFailedSFX": "explosion",
                         "CountDown": "CountDownSound"},
        "PlayableLevels": len(M.LEVELS),
        "Levels": level_table() if levels is None else levels,
        # What the failure panel says: destroyed (0), or out of time (1).
        "States": [{"Icon": "Cross", "Reason": "Your robot is down. Try again?"}, {"Icon": "Pause", "Reason": "Time ran out. Try again?"}],
        "GameWinDelay": 1.0,
        "GameLooseDelay": 1.0,
        "CountdownForRewardedInterAd": "Canvas/Panels/DoubleCoinsCountdown",
        "CountdownText": "Canvas/Panels/DoubleCoinsCountdown/Card/Count",
    }])


def score_fields(levelkills):
    """The handler's score, health and toast fields, the same in every level scene's HUD."""
    HUD = "Canvas/HUD/"
    return {
        "NoVideoPanel": "Canvas/Toasts/NoVideo", "TransformRewardedPanel": "Canvas/Toasts/Unlocked",
        "levelkills": levelkills,
        "TotalKillsText": HUD + "Kills/Value", "PointsCountText": HUD + "Points/Value",
        "KillIcon": HUD + "KillIcon", "KillAmountText": HUD + "KillAmount",
        "CoinsText": HUD + "Coins/Amount", "healthBar": HUD + "Health/Fill", "MaxHealth": 100,
        "DamageShowImage": "Canvas/DamageFlash",
    }


def handler():
    A = "AllPlayers/"
    C = "PlayerCameras/"
    K = "Canvas/Controls/"
    T = "Transformations/"
    B = "Canvas/BackButtons/"
    R = "Canvas/TransformBar/"
    fields = {
        "type": "Handler",
        "PlayerRobot": A + "PlayerRobot", "PlayerRobotcamera": C + "RobotCamera", "PlayerRobotControls": K + "RobotPanel/RobotControls",
        "DolphinRobot": A + "DolphinRobot", "DolphinCamera": C + "DolphinCamera", "DolphinControl": K + "DolphinControls",
        "RobotToWater_Transformation": T + "RobotToWater", "Transform_to_WaterToRobotButton": B + "WaterBack",
        "DroneRobot": A + "DroneRobot", "DroneCamera": C + "DroneCamera", "DroneControl": K + "DroneControls",
        "RobotToDrone_Transformation": T + "RobotToDrone", "Transform_DroneToRobotButton": B + "DroneBack",
        "PlayerCar": A + "PlayerCar", "CarCamera": C + "CarCamera", "CarControl": K + "CarControls",
        "RobotToCar_Transformation": T + "RobotToCar", "Transform_CarToRobotButton": B + "CarBack",
        "FlyingObject": A + "FlyingObject", "FlyingCamera": C + "FlyingCamera", "FlyingControl": K + "FlyingControls",
        "RobotToFlying_Transformation": T + "RobotToFlying", "Transform_FlyingToRobotButton": B + "FlyingBack",
        "CrocodileRobot": A + "CrocodileRobot", "CrocodileCamera": C + "CrocodileCamera", "CrocodileControl": K + "CrocodileControls",
        "RobotToCrocodile_Transformation": T + "RobotToCrocodile", "Transform_CrocodileToRobotButton": B + "CrocodileBack",
        "BikeRobot": A + "BikeRobot", "BikeCamera": C + "BikeCamera", "BikeControls": K + "BikeControls",
        "SpaceshipRobot": A + "SpaceshipRobot", "SpaceshipCamera": C + "SpaceshipCamera", "SpaceshipControl": K + "SpaceshipControls",
        "Transform_to_Dolphinbutton": R + "ToWater", "Transform_RobotToDroneButton": R + "ToDrone", "Transform_to_Carbutton": R + "ToCar",
        "Transform_RobotToFlyingButton": R + "ToFlying", "Transform_to_Crocodilebutton": R + "ToCrocodile", "bikeTransformBtn": R + "ToBike",
        # Hidden at every change: the buttons that would start a second change from another form.
        "TransformBtnsArray": [R + "ToFlying", R + "ToCrocodile", R + "ToBike"],
        "TransformBtnsParent": "Canvas/TransformBar",
        "AllPlayers": "AllPlayers",
        "Map": "MinimapCamera",
        "TransformCompleteTime": TRANSFORM_TIME,
        "WaterTransformPoint": "WaterTransformPoint",
        "WaterBoundary": M.WATER_BOUNDARY,
        "RobotEnemySpawner": "EnemySpawners/RobotEnemySpawner", "DroneEnemySpawner": "EnemySpawners/DroneEnemySpawner",
        "WaterEnemySpawner": "EnemySpawners/WaterEnemySpawner", "FlyingEnemySpawner": "EnemySpawners/FlyingEnemySpawner",
        "CrocodileEnemySpawner": "EnemySpawners/CrocodileEnemySpawner",
        "BikePickups": "BikePickup",
        "Transformation_Sound": "Handler/TransformSound",
        "Source": "Handler/Ambient", "groundSound": "engine_hum", "WaterSound": "whoosh",
        "Environment": "World",
        **score_fields([lv[5] for lv in M.LEVELS]),
        "BikePanel": "Canvas/Panels/BikePanel", "coinsRequired": 100,
        "requiredCoins": "Canvas/Panels/BikePanel/Card/Price", "totalCoins": "Canvas/Panels/BikePanel/Card/Balance",
        "coinsBtn": "Canvas/Panels/BikePanel/Card/BuyWithCoins", "videoBtn": "Canvas/Panels/BikePanel/Card/WatchVideo",
        "FadeIn": "Canvas/BikeFade", "bikeStartSfx": "Handler/BikeStart", "totalBikeTime": BIKE_TIME,
        "Timer_txt": K + "BikeControls/RideTimer/Text", "CountDownSfx": "Handler/CountDownBeep",
    }
    return obj("Handler", components=[fields], children=[
        obj("TransformSound", components=[{"type": "AudioSource", "clip": "whoosh", "playOnAwake": False}]),
        obj("Ambient", components=[{"type": "AudioSource", "clip": "engine_hum", "loop": True, "volume": 0.25, "playOnAwake": False}]),
        obj("BikeStart", components=[{"type": "AudioSource", "clip": "engine_hum", "playOnAwake": False}]),
        obj("CountDownBeep", components=[{"type": "AudioSource", "clip": "countdown_beep", "playOnAwake": False}]),
    ])


def level_services(controller, sun_colour="#fff1dc", sun_intensity=1.05, after_sun=()):
    """What every level scene starts with: the session, the analytics client, the sun (and what
    goes with it), the listener, the voice of the enemies, the level controller and the sounds
    it plays."""
    return [
        obj("Session", components=[{"type": "SoundManager"}]),
        # The analytics client, kept across scene loads; a later copy removes itself.
        obj("Services", components=[{"type": "FirebaseAnalytics"}]),
        obj("Sun", rotation=M.SUN, components=[{"type": "Light", "color": sun_colour, "intensity": sun_intensity}]),
        *after_sun,
        obj("Listener", components=[{"type": "AudioListener"}]),
        # The enemies' death lines play here, one voice for the whole level.
        obj("VoiceoverSfx", tag="VoiceoverSfx", components=[{"type": "AudioSource", "playOnAwake": False}]),
        controller,
        obj("SFXController"),
        obj("Music", components=[{"type": "AudioSource", "clip": "music_level", "loop": True, "volume": 0.45, "playOnAwake": True}]),
        obj("CountDownSound", active=False, components=[{"type": "AudioSource", "clip": "countdown_beep", "loop": True, "playOnAwake": True}]),
    ]


def street_traffic():
    """The map's street traffic (none if it has no streets for it), kept clear of every place a
    level or a form starts."""
    streets = getattr(M, "TRAFFIC_STREETS", [])
    if not streets:
        return []
    starts = [lv[2][:2] for lv in M.LEVELS] + [lv[4] for lv in M.LEVELS]
    starts += [M.START, M.BIKE_PICKUP, M.WATER_TRANSFORM_POINT[:2]]
    return [traffic.street_traffic(streets, GROUND_Y, starts)]


def scene():
    """The document of the current map's gameplay scene."""
    world = M.world()
    levels, spawns = level_objects(Standing(world, GROUND_Y), Solids(world, BUILDING_LAYERS))
    world["children"] = world.get("children", []) + [obj("NightLights", active=False, children=list(props.LIT)), ridge()]
    objects = level_services(game_controller(), after_sun=[environment_switcher()]) + [
        world,
        # Where the robot comes ashore after the water form: on the quay by the pier.
        obj("WaterTransformPoint", (M.WATER_TRANSFORM_POINT[0], GROUND_Y, M.WATER_TRANSFORM_POINT[1]), (0, M.WATER_TRANSFORM_POINT[2], 0)),
        forms(),
        cameras(),
        minimap_camera(),
        transformations(),
        handler(),
        bike_pickup(),
        special_effects(),
        # One spawner per enemy kind, filled from the map's line-ups.
        enemies.spawners(getattr(M, "ENEMY_WAVES", {}), Solids(world)),
        levels,
        spawns,
        *street_traffic(),
        canvas(upright=True),
    ]
    # The enemies walk on a mesh built from the city's static colliders when the scene loads.
    navigation = {"agentRadius": 0.6, "agentHeight": 3.0, "agentClimb": 0.5, "agentSlope": 40, "cellSize": 0.3}
    return {"objects": objects, "environment": M.ENVIRONMENT, "navigation": navigation}


