"""The cutscene scenes. Their motion is data: each part carries a Timeline whose keyframed
tracks move the objects and the cameras and whose events call the cutscene components (the
jump, the transformation, the end), so a cutscene is changed here, not in code.

- "CutSceneUpdate", the story before a career: a flight over the harbour at dusk, the robot
  and an enemy face each other on the quay and talk, then the enemy's boat blows up, the robot
  transforms in the water and the tutorial loads.
- "GameplaySpaceshipCutscene", before the first spaceship level: a skydive from a transport
  plane (the player jumps and steers), the parachute, the landing, and the transformation into
  the spaceship that climbs into the night and on to space.
"""
from . import gameplay
from .doc import obj, SAFE_MARGIN, SAFE_UNITS, BANNER_STRIP, shape, box, mesh, rect, image, text, label, call, show, button, TARGET, PRIMARY, SECONDARY
from .robots import PALETTES, robot_figure

WATER_Y = -239.4
GROUND_Y = WATER_Y + 1.2
ENEMY = {"main": "#3a3d44", "dark": "#24262b", "accent": "#5a5f68", "trim": "#1a1c20", "visor": "#ff3030", "glow": [0.9, 0.1, 0.08, 1]}


# --- shared pieces -------------------------------------------------------------------------------

def key(t, v):
    return {"t": t, "v": list(v)}


def track(target, position=(), rotation=(), active=(), ease=True):
    tr = {"target": target, "ease": ease}
    if position:
        tr["position"] = [key(t, v) for t, v in position]
    if rotation:
        tr["rotation"] = [key(t, v) for t, v in rotation]
    if active:
        tr["active"] = [{"t": t, "on": on} for t, on in active]
    return tr


def event(t, *calls):
    return {"t": t, "calls": list(calls)}


def timeline(tracks, events=(), duration=0):
    t = {"type": "Timeline", "tracks": tracks, "events": list(events)}
    if duration:
        t["duration"] = duration
    return t


def camera(name, position, rotation, fov=55, active=True):
    return obj(name, position, rotation, active=active, components=[
        {"type": "Camera", "main": True, "fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 900}])


def figure(name, palette, position, heading, active=True, components=None):
    """A robot standing for the story: the player's robot or a dark enemy with a red visor."""
    parts = robot_figure(0) if palette is None else gameplay_parts(palette)
    return obj(name, position, (0, heading, 0), active=active, components=components, children=parts)


def gameplay_parts(palette):
    from .robots import robot_parts
    return robot_parts(palette)


def transform_effect(name, colour, own_camera=False):
    """The transformation of the gameplay scenes; without the camera it brings there unless
    `own_camera`, when the cutscene's own camera watches it."""
    gameplay.P = PALETTES[0]
    e = gameplay.effect(name, colour)
    if not own_camera:
        e["children"] = [c for c in e["children"] if c["name"] != "EffectCamera"]
    return e


def loading_screen(tip):
    return gameplay.loading_panel(tip)


def skip_button(handler, component):
    # Hung from the top-right corner of the safe area, below the banner's strip that lives on
    # from the menus.
    b = button("Skip", "SKIP", SECONDARY, (1 - SAFE_MARGIN, 1 - SAFE_MARGIN), (240, TARGET), (0, -(BANNER_STRIP - SAFE_UNITS[1])), font=40,
               active=False,
               clicks=[call(handler, component, "EndCutscene")])
    b["components"][0]["pivot"] = [1, 1]
    return b


def letterbox():
    """Black bars top and bottom: the film look of every cutscene."""
    # The top bar grows over the banner's strip while the strip is reserved.
    return obj("Letterbox", components=[rect(stretch=True), {"type": "Letterbox", "top": "Canvas/Letterbox/Top", "barHeight": 110,
                                                             "stripHeight": BANNER_STRIP}], children=[
        obj("Top", components=[rect((0.5, 1), None, (4000, 110), (0, 0)), image([0, 0, 0, 1], "", raycast=False)]),
        obj("Bottom", components=[rect((0.5, 0), None, (4000, 110), (0, 0)), image([0, 0, 0, 1], "", raycast=False)]),
    ])


def caption(name, words, active=True):
    return obj(name, active=active, components=[rect((0.5, 0), None, (1500, 80), (0, 130))], children=[
        label("Text", words, 40, True, stretch=True)])


# --- the story cutscene ------------------------------------------------------------------------------

def harbour_set():
    kids = [
        box("Quay", "#8f8d86", (0, GROUND_Y - 1.5, -30), (160, 3, 60), collider=True, layer="Ground"),
        box("Kerb", "#b9b2a4", (0, GROUND_Y + 0.1, -0.3), (160, 0.2, 0.6)),
        obj("Water", (0, WATER_Y, 120), scale=(60, 1, 24), components=[mesh("Plane", "#24587e", [0.02, 0.06, 0.12, 1])]),
        box("SeaBed", "#1d3a4c", (0, WATER_Y - 8, 120), (400, 1, 240)),
    ]
    colours = ["#6f7a84", "#8a8f98", "#7d8b95", "#9a8f86", "#5f6a74"]
    for i, (x, z, w, d, h) in enumerate([(-60, -40, 18, 14, 30), (-36, -46, 14, 12, 44), (-14, -42, 16, 14, 22),
                                         (14, -48, 18, 16, 52), (40, -40, 16, 12, 34), (64, -46, 18, 14, 26)]):
        kids.append(box("Tower%d" % i, colours[i % len(colours)], (x, GROUND_Y + h / 2, z), (w, h, d)))
        for row in range(int(h // 6)):
            kids.append(box("Lit%d_%d" % (i, row), "#ffd98a", (x, GROUND_Y + 4 + row * 6, z + d / 2 + 0.05), (w * 0.7, 1.2, 0.1),
                            emission=[0.9, 0.7, 0.3, 1]))
    # The enemy's gunboat, moored off the quay.
    kids.append(obj("Gunboat", (14, WATER_Y, 22), (0, -70, 0), children=[
        box("Hull", "#2b2e35", (0, 0.4, 0), (4.5, 1.8, 13)), box("Deck", "#3a3d44", (0, 1.35, 0), (4.1, 0.1, 12.4)),
        box("Bridge", "#24262b", (0, 2.4, -2), (3.2, 2, 4)), box("Lamp", "#ff3030", (0, 3.6, -2), (0.5, 0.3, 0.5), emission=[0.9, 0.1, 0.08, 1]),
        box("Gun", "#1a1c20", (0, 2.0, 3.5), (0.4, 0.4, 4))]))
    return obj("Harbour", children=kids)


def story_scene():
    P = "Canvas/"
    flight = timeline([
        track("Intro/FlyCamera", position=[(0, (-70, GROUND_Y + 60, 120)), (6, (-12, GROUND_Y + 9, 26))],
              rotation=[(0, (22, 150, 0)), (6, (10, 175, 0))]),
        track("Canvas/Caption", active=[(0.5, True), (5.5, False)]),
    ], duration=6.5)
    talk_cam = timeline([
        track("Conversation/TalkCamera", position=[(0, (-7, GROUND_Y + 3.6, -9)), (9, (-3, GROUND_Y + 3.0, -7))],
              rotation=[(0, (8, 32, 0)), (9, (6, 22, 0))]),
    ])
    water = timeline([
        # Wide enough for the robot on the quay and the gunboat off it.
        track("WaterScene/WaterCamera", position=[(0, (-18, GROUND_Y + 7, -16)), (8, (-24, GROUND_Y + 10, -22))],
              rotation=[(0, (10, 44, 0)), (8, (14, 44, 0))]),
        # The robot leaps from the quay into the water before it transforms.
        track("WaterScene/Robot", position=[(0, (-2, GROUND_Y, -2)), (1.2, (-1, GROUND_Y + 3, 4)), (2.2, (0, WATER_Y, 8))], ease=False),
    ])
    objects = [
        obj("Sun", rotation=(12, -60, 0), components=[{"type": "Light", "color": "#ffb27a", "intensity": 0.9}]),
        obj("Listener", components=[{"type": "AudioListener"}]),
        obj("Music", components=[{"type": "AudioSource", "clip": "music_menu", "loop": True, "volume": 0.4, "playOnAwake": True}]),
        obj("Story", components=[{"type": "DolphinCutsceneHandler", "loadingScreen": P + "Loading", "SkipBtn": P + "Skip"}]),
        harbour_set(),
        # Part one: the flight in over the harbour, then the cut to the talk.
        obj("Intro", components=[flight, {"type": "CutSceneManager", "CutScene": "Intro", "Conversation": "Conversation",
                                          "Text": P + "Talk", "wait": 6.5}],
            children=[camera("FlyCamera", (-70, GROUND_Y + 60, 120), (22, 150, 0))]),
        # Part two: face to face on the quay.
        obj("Conversation", active=False, components=[talk_cam], children=[
            camera("TalkCamera", (-7, GROUND_Y + 3.6, -9), (8, 32, 0)),
            figure("Robot", None, (-2, GROUND_Y, -2), 60),
            figure("Enemy", ENEMY, (3, GROUND_Y, 1), 240),
        ]),
        # Part three: the boat blows up, the robot dives and transforms, the tutorial loads.
        obj("WaterScene", active=False, components=[water], children=[
            camera("WaterCamera", (-18, GROUND_Y + 7, -16), (10, 44, 0)),
            figure("Robot", None, (-2, GROUND_Y, -2), 30, components=[
                {"type": "CutSceneWater", "TransformAnimation": "WaterScene/Transform", "Enemy": "Harbour/Gunboat",
                 "BlastParticle": "WaterScene/Blast", "Loading": P + "Loading", "Conversationtext": P + "Talk",
                 "delay": 2.4, "BlastDelay": 1.0}]),
            transform_effect("Transform", PALETTES[0]["main"]),
            # Seen from across the harbour, so it is a big one: a fireball, then smoke that lingers.
            obj("Blast", (14, WATER_Y + 2, 22), active=False, components=[
                {"type": "ParticleBurst", "count": 120, "speed": 12, "speedJitter": 0.5, "spread": 180, "lifetime": 1.6, "size": 3.0,
                 "endSize": 1.2, "color": "#ffb347", "endColor": [0.6, 0.15, 0.05, 0], "gravity": -3, "seed": 31},
                {"type": "AudioSource", "clip": "explosion", "playOnAwake": True}],
                children=[obj("Smoke", components=[
                    {"type": "ParticleBurst", "count": 50, "speed": 4, "speedJitter": 0.5, "spread": 60, "lifetime": 4.0, "size": 3.5,
                     "endSize": 8.0, "color": [0.18, 0.17, 0.17, 0.85], "endColor": [0.3, 0.3, 0.32, 0], "gravity": 1.0, "seed": 32}])]),
        ]),
        obj("Canvas", components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 10}], children=[
            letterbox(),
            caption("Caption", "The harbour city, the night the enemy came...", active=False),
            obj("Talk", active=False, components=[rect(stretch=True)], children=[
                talk_bubble("Player", "YOU", "#40e0ff", (0, 0), (80, 140)),
                talk_bubble("Enemy", "ENEMY", "#ff5a5a", (1, 0), (-80, 140)),
                obj("Lines", components=[{"type": "ConversationWithPlayerAndEnemy",
                                          "PlayerText": P + "Talk/Player/Line", "EnemyText": P + "Talk/Enemy/Line",
                                          "message": ["Leave this city alone.",
                                                      "Your city is ours, little robot.",
                                                      "Then come and take it from me!"],
                                          "letterPause": gameplay.LETTER_PAUSE,
                                          "AttackScene": "WaterScene", "ConversationScene": "Conversation"}]),
            ]),
            skip_button("Story", "DolphinCutsceneHandler"),
            loading_screen("Tip: follow the yellow rings, they show what to press."),
        ]),
    ]
    env = {"fog": True, "fogColor": "#6a5a70", "fogDensity": 0.006, "skyTop": "#1a2250", "skyHorizon": "#d0785a",
           "skyBottom": "#3a3040", "ambient": "#4a4458"}
    return {"objects": objects, "environment": env}


def talk_bubble(name, speaker, colour, anchor, pos):
    return obj(name, components=[rect(anchor, None, (820, 190), pos), image([0.07, 0.09, 0.13, 0.88], "Rounded", raycast=False)],
               children=[label("Speaker", speaker, 32, True, (0, 1), (400, 50), (30, -14), align="MiddleLeft", colour=colour),
                         obj("Line", components=[rect((0.5, 0), None, (760, 110), (0, 16)), text("", 40, False, "UpperLeft")])])


# --- the spaceship cutscene ----------------------------------------------------------------------------

DROP_Y = 160.0     # the plane's height over the land
CHUTE_Y = 90.0     # the parachute opens here
LAND_Y = 1.5       # the landing marker, just over the ground


def plane():
    return [box("Fuselage", "#6f7680", (0, 0, 0), (4.2, 3.6, 22)), box("Nose", "#5d646e", (0, -0.3, 12), (3.2, 2.8, 3)),
            box("Wing", "#5d646e", (0, 0.6, 1), (34, 0.4, 5.5)), box("Tail", "#5d646e", (0, 2.8, -10), (0.4, 4.5, 3.5)),
            box("Stabiliser", "#5d646e", (0, 0.8, -10.5), (11, 0.3, 2.6)),
            box("Door", "#1a1c20", (0, -1.2, -8), (2.6, 1.4, 3)),
            shape("EngineL", "Cylinder", "#3a3d44", (-8, -0.3, 2.5), (1.6, 1.8, 1.6), rotation=(90, 0, 0)),
            shape("EngineR", "Cylinder", "#3a3d44", (8, -0.3, 2.5), (1.6, 1.8, 1.6), rotation=(90, 0, 0))]


def spaceship(name, active, chase_camera=False):
    p = PALETTES[0]
    cam = [camera("ChaseCamera", (0, 4, -12), (14, 0, 0), 60)] if chase_camera else []
    return obj(name, active=active, children=cam + [
        box("Hull", p["main"], (0, 0, 0), (2.2, 0.6, 4.5)),
        box("Nose", p["accent"], (0, 0, 2.6), (1.4, 0.4, 1.6), rotation=(0, 45, 0)),
        box("WingL", p["accent"], (-2.0, -0.1, -0.8), (2.4, 0.12, 2.0), rotation=(0, -30, 0)),
        box("WingR", p["accent"], (2.0, -0.1, -0.8), (2.4, 0.12, 2.0), rotation=(0, 30, 0)),
        box("Cockpit", p["visor"], (0, 0.4, 0.8), (0.9, 0.3, 1.4), emission=[0.1, 0.4, 0.5, 1]),
        shape("GlowL", "Sphere", "#7fd8ff", (-0.7, 0, -2.7), (0.6, 0.6, 0.3), emission=[0.4, 0.9, 1.0, 1]),
        shape("GlowR", "Sphere", "#7fd8ff", (0.7, 0, -2.7), (0.6, 0.6, 0.3), emission=[0.4, 0.9, 1.0, 1])])


def skydiver():
    """The falling robot: a body the fall sets the speed of, the canopy packed on its back and
    the two vapour trails of its hands; its camera rides behind and above it."""
    p = PALETTES[0]
    return obj("Player", (0, -3, -8), active=False, tag="Player", components=[
        {"type": "Rigidbody", "mass": 80, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.6, "height": 3.0},
        {"type": "AudioSource", "clip": "whoosh", "loop": True, "volume": 0.8, "playOnAwake": True},
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "AudioSource", "clip": "hit", "playOnAwake": False},
        {"type": "CutscenePlayer", "Parachute": "SkydiveMode/Plane/Player/Parachute", "joyStick": "Canvas/Joystick",
         "leftTrail": "SkydiveMode/Plane/Player/TrailL", "rightTrail": "SkydiveMode/Plane/Player/TrailR",
         "Objective": "SkydiveMode/Objective", "joystickMove": "Canvas/Joystick/Knob",
         "horSpeed": 600, "vertSpeed": 600, "gravityMultiplier": 18},
    ], children=robot_figure(0) + [
        obj("Parachute", (0, 6, 0), active=False, children=[
            shape("Canopy", "Sphere", "#e07a2b", (0, 1.2, 0), (7, 1.6, 5)),
            box("Stripe", "#eeeeee", (0, 1.9, 0), (1.2, 0.4, 5.05)),
            box("LineL", "#dddddd", (-2, -2, 0), (0.05, 4.8, 0.05), rotation=(0, 0, -25)),
            box("LineR", "#dddddd", (2, -2, 0), (0.05, 4.8, 0.05), rotation=(0, 0, 25))]),
        shape("TrailL", "Capsule", [1, 1, 1, 0.35], (-1.2, 2.6, 0), (0.15, 3.0, 0.15), emission=[0.5, 0.6, 0.7, 1]),
        shape("TrailR", "Capsule", [1, 1, 1, 0.35], (1.2, 2.6, 0), (0.15, 3.0, 0.15), emission=[0.5, 0.6, 0.7, 1]),
        # The fall is watched from behind the robot; the plane's view ends with the jump.
        obj("PlayerCam", (0, 9, -11), (35, 0, 0), active=False, components=[
            {"type": "Camera", "main": True, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 900},
            {"type": "EnableDisableEventHandler", "onEnableEvent": [show("SkydiveMode/PlaneCam", False)]}]),
    ])


def spaceship_scene():
    P = "Canvas/"
    S = "SkydiveMode/"
    stick = gameplay.joystick(active=False)
    stick["children"][0]["components"].append({"type": "JoystickMove"})
    # The plane crosses the drop area from south to north; past its far end the player jumps
    # whether or not the button was pressed.
    fly = timeline([
        track(S + "Plane", position=[(0, (0, DROP_Y, -260)), (24, (0, DROP_Y, 260))], ease=False),
        track(S + "PlaneCam", position=[(0, (-40, DROP_Y + 12, -250)), (24, (-40, DROP_Y + 12, 250))],
              rotation=[(0, (10, 40, 0)), (12, (12, 90, 0)), (24, (10, 140, 0))], ease=False),
    ])
    # After the landing: the beacon comes up, and the robot transforms a moment later.
    beacon = timeline([], [event(1.2, call(S + "Plane", "CutScenePlane", "GameStart"))])
    space = timeline([
        track("SpaceMode/Ship", position=[(0, (0, 0, 0)), (6, (0, 6, 90))], rotation=[(0, (0, 0, 0)), (6, (-5, 0, 10))]),
        track("SpaceMode/SpaceCamera", position=[(0, (-6, 3, -14)), (6, (-4, 9, 70))], rotation=[(0, (8, 20, 0)), (6, (12, 10, 0))]),
    ], [event(6.5, call("Cutscene", "SpacshipCutsceneHandler", "EndCutscene"))])
    stars = [shape("Star%d" % i, "Sphere", "#ffffff", (((i * 73) % 400) - 200, ((i * 37) % 160) - 40, ((i * 91) % 500) - 100),
                   (0.6, 0.6, 0.6), emission=[1, 1, 1, 1]) for i in range(80)]
    ground = [box("Land", "#5f7f4f", (0, -1.5, 0), (600, 3, 600), collider=True, layer="Ground")]
    for i, (x, z, w, d, h) in enumerate([(-40, 60, 14, 14, 20), (30, 40, 12, 16, 28), (-20, -30, 16, 12, 14), (50, -50, 14, 14, 24)]):
        ground.append(box("Hangar%d" % i, "#8a8f98", (x, h / 2, z), (w, h, d)))
    ground.append(box("Runway", "#44474f", (0, 0.02, 0), (30, 0.05, 400)))
    objects = [
        obj("Sun", rotation=(40, -30, 0), components=[{"type": "Light", "color": "#fff1dc", "intensity": 1.0}]),
        obj("Listener", components=[{"type": "AudioListener"}]),
        obj("Cutscene", components=[{"type": "SpacshipCutsceneHandler", "loadingScreen": P + "Loading", "SkipBtn": P + "Skip"}]),
        obj("SkydiveMode", components=[fly], children=[
            obj("Ground", children=ground),
            obj("Plane", (0, DROP_Y, -260), components=[
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "BoxCollider", "isTrigger": True, "size": [6, 6, 24]},
                {"type": "AudioSource", "clip": "engine_hum", "loop": True, "volume": 0.6, "playOnAwake": True},
                {"type": "AudioSource", "clip": "whoosh", "playOnAwake": False},
                {"type": "CutScenePlane", "Player": S + "Plane/Player", "Plane": S + "Plane", "PlayerCam": S + "Plane/Player/PlayerCam",
                 "JumpBtn": P + "Jump", "JoyStick": P + "Joystick", "SkydiveMode": "SkydiveMode", "SpaceMode": "SpaceMode",
                 "Spaceship": S + "Spaceship", "TransformAnim": S + "Transform", "EnvExit": S + "DropExit",
                 "NightSky": {"top": "#03040c", "horizon": "#141c3c", "bottom": "#05060c"},
                 "transformSfx": S + "Plane"}],
                children=plane() + [skydiver()]),
            camera("PlaneCam", (-40, DROP_Y + 12, -250), (10, 40, 0)),
            # The drop area: the jump button comes up over it; its far end drops the player.
            obj("DropEnter", (0, DROP_Y, -120), tag="EnvironmentEnter", components=[{"type": "BoxCollider", "isTrigger": True, "size": [40, 20, 4]}]),
            obj("DropExit", (0, DROP_Y, 0), tag="EnvironmentExit", components=[{"type": "BoxCollider", "isTrigger": True, "size": [40, 20, 4]}]),
            obj("ChuteLine", (0, CHUTE_Y, 0), tag="Parachute", components=[
                {"type": "BoxCollider", "isTrigger": True, "size": [600, 2, 600]},
                {"type": "AudioSource", "clip": "whoosh", "playOnAwake": False}]),
            obj("LandingLine", (0, LAND_Y, 0), tag="Landing", components=[{"type": "BoxCollider", "isTrigger": True, "size": [600, 1, 600]}]),
            obj("Objective", active=False, components=[beacon], children=[
                shape("Beam", "Cylinder", [1.0, 0.85, 0.3, 0.35], (0, 15, 40), (2.4, 15, 2.4), emission=[0.9, 0.7, 0.2, 1])]),
            transform_effect("Transform", PALETTES[0]["main"], own_camera=True),
            spaceship("Spaceship", False, chase_camera=True),
        ]),
        obj("SpaceMode", active=False, components=[space], children=[
            spaceship("Ship", True),
            camera("SpaceCamera", (-6, 3, -14), (8, 20, 0), 60),
            obj("Stars", children=stars),
            shape("Planet", "Sphere", "#6a4fb0", (120, -40, 320), (160, 160, 160), emission=[0.15, 0.1, 0.3, 1]),
        ]),
        obj("Canvas", components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 10}], children=[
            letterbox(),
            button("Jump", "JUMP", PRIMARY, (1, 0), (260, 260), (-140, 150), font=52, sprite="Circle", active=False,
                   clicks=[call(S + "Plane", "CutScenePlane", "Jump")]),
            stick,
            skip_button("Cutscene", "SpacshipCutsceneHandler"),
            loading_screen("Tip: the spaceship climbs with the stick pulled back."),
        ]),
    ]
    env = {"fog": True, "fogColor": "#b8c8d8", "fogDensity": 0.002, "skyTop": "#2a64c8", "skyHorizon": "#b9d4ee",
           "skyBottom": "#8a96a3", "ambient": "#5d6678"}
    return {"objects": objects, "environment": env}
