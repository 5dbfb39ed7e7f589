"""The tutorial scene, "GamePlayTutorial": the player rig, cameras, forms, handler and HUD of the
gameplay builder on the training ground, with the tutorial's script on top: a typed
conversation that opens it, a hint panel for each control (a card that says what to do and a
pulsing ring with an arrow round the control it names), the target cars, the water enemy and
the closing instruction that hands over to the robot's gameplay scene."""
from . import enemies, gameplay, settings
from .doc import obj, box, card, safe_area, into_safe_area, shape, rect, image, text, label, call, show, button, PRIMARY, SECONDARY, DANGER
from .gameplay import RC, WALK, AIM, ROBOT, GROUND_Y, WATER_Y
from .maps import training_ground as T
from .robots import PALETTES

TC = "TutorialController"
TUT = "TutorialControllers"
PAUSE = "TutorialPause"
H = "Handler"
K = "Canvas/Controls/"
DRONE = K + "DroneControls/"
WATER = K + "DolphinControls/"
HINTS = "Canvas/Hints/"


def tell(step):
    return call(TC, TUT, step)


# --- looking things up in a document being built -----------------------------------------

def find(objects, path):
    """The object dict at a slash path among `objects` (a scene's roots or a child list)."""
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def add_clicks(o, *clicks):
    b = next(c for c in o["components"] if c["type"] == "Button")
    b["onClick"] = list(b.get("onClick", [])) + list(clicks)


# --- hint panels -------------------------------------------------------------------------------

# Panel field, title, what to do, the control it points at (a path under Canvas) and the scale
# the step shows the control at.
HINT_PANELS = [
    ("PressPunchBtnPanel", "PUNCH", "Tap PUNCH to smash the car in front of you.", WALK + "Punch", 1.0),
    ("PressKickBtnPanel", "KICK", "Now tap KICK to wreck the next car.", WALK + "Kick", 1.5),
    ("PressJumpBtnPanel", "JUMP", "Tap JUMP: your robot leaps into the air.", WALK + "Jump", 1.5),
    ("PressWaterAttackBtnPanel", "FLAME ATTACK", "Special attacks! Tap FLAME to burn the car.", WALK + "Special1", 1.0),
    ("PressTornadoAttackBtnPanel", "SHOCK ATTACK", "Tap SHOCK to send a shock wave.", WALK + "Special2", 1.0),
    ("PressWindAttackBtnPanel", "BOLT ATTACK", "Tap BOLT to strike with lightning.", WALK + "Special3", 1.0),
    ("PressHammerAttackBtnPanel", "ROCKET ATTACK", "Tap ROCKETS to fire a salvo.", WALK + "Special4", 1.0),
    ("PressAimBtnPanel", "AIM", "Tap AIM to raise your gun.", RC + "Zoom", 1.0),
    ("PressAimScreenPanel", "LOOK AROUND", "Drag here to turn and aim at the car.", AIM + "TouchPad", 1.0),
    ("PressShootBtnPanel", "SHOOT", "Hold FIRE to shoot the car.", AIM + "Fire", 1.0),
    ("PressRobotTransBtnPanel", "TRANSFORM", "Tap DRONE to turn into the drone.", "TransformBar/ToDrone", 1.0),
    ("PressDroneAimPanel", "DRONE SIGHT", "Tap the screen to take aim from the air.", "Controls/DroneControls/AimPad", 1.0),
    ("PressDroneGunBtnPanel", "MACHINE GUN", "Tap GUN to shoot the car with the machine gun.", "Controls/DroneControls/Gun", 1.0),
    ("PressDroneShotGunBtnPanel", "SHOTGUN", "Tap SHOTGUN to blast the car with a spray of pellets.", "Controls/DroneControls/Shotgun", 1.0),
    ("PressDroneFireBtnPanel", "ROCKET", "Tap ROCKET to fire a rocket at the car.", "Controls/DroneControls/Fire", 1.0),
    ("PressDroneToRobotTransBtnPanel", "BACK TO ROBOT", "Tap ROBOT to land and change back.", "BackButtons/DroneBack", 1.0),
    ("PressWaterJoystickPanel", "INTO THE WATER", "Push the stick up and walk into the water.", "Controls/RobotPanel/RobotControls/Joystick", 1.0),
    ("PressWaterFirePanel", "WATER ATTACK", "Tap FIRE to hit the enemy in the water.", "Controls/DolphinControls/Fire", 1.0),
]


def centre(control, scale):
    """Where a control's centre lies: its anchor and the offset from it, in canvas units."""
    r = control["components"][0]
    size = r["sizeDelta"]
    pivot = r["pivot"]
    pos = r["anchoredPosition"]
    # A stretched rect (the touch pads) centres on the middle of its anchors.
    if r["anchorMin"] != r["anchorMax"]:
        a = [(r["anchorMin"][i] + r["anchorMax"][i]) / 2 for i in range(2)]
        return a, (0, 0), (300, 300)
    c = [pos[i] + (0.5 - pivot[i]) * size[i] * scale for i in range(2)]
    return r["anchorMin"], c, (size[0] * scale, size[1] * scale)


# Where a hint's card sits when the top of the screen must stay clear: in the water lesson the
# enemy swims up just over the horizon, and the stick the card would cover there is hidden.
CARD_BOTTOM_LEFT = {"PressWaterFirePanel"}


def hint_panel(name, title, what, control, scale):
    anchor, (cx, cy), (w, h) = centre(control, scale)
    # The ring stands 35 units clear of the control, less where the control is nearer than
    # that to the edge of the safe area.
    room = [35]
    for axis, (c, size) in enumerate(((cx, w), (cy, h))):
        if anchor[axis] == 0:
            room.append(c - size / 2)
        elif anchor[axis] == 1:
            room.append(-c - size / 2)
    ring = max(w, h) + 2 * max(0, min(room))
    # The card with what to do: at the top under the score, or bottom left.
    if name in CARD_BOTTOM_LEFT:
        card_at = rect((0, 0), (0, 0), (980, 170), (60, 60))
    else:
        # Narrow enough to stay clear of the minimap in the top right corner.
        card_at = rect((0.5, 1), None, (880, 170), (0, -150))
    kids = [
        # The ring round the control, pulsing, and an arrow pointing at it from its left.
        obj("Ring", components=[rect(tuple(anchor), (0.5, 0.5), (ring, ring), (cx, cy)), image("#ffd34d", "Ring", raycast=False),
                                {"type": "ButtonPulse", "scale": 1.12, "duration": 0.45, "playOnEnable": True}]),
    ]
    if any(c["type"] == "TouchPad" for c in control["components"]):
        # A touch pad has no face of its own: the ring says what to do inside it.
        kids.append(label("Drag", "DRAG", 44, True, tuple(anchor), (260, 70), (cx, cy), colour="#ffd34d"))
    if anchor[0] > 0.3:
        kids.append(obj("Arrow", components=[rect(tuple(anchor), (0.5, 0.5), (150, 110), (cx - ring / 2 - 80, cy)),
                                             image("#ffd34d", "Arrow", raycast=False),
                                             {"type": "ButtonPulse", "scale": 1.2, "duration": 0.35, "playOnEnable": True}]))
    else:
        # The stick sits at the left edge: the arrow points in from its right, upwards being
        # what the hint asks for.
        kids.append(label("Push", "PUSH UP", 40, True, tuple(anchor), (300, 70), (cx, cy + ring / 2 + 40), colour="#ffd34d"))
    # The card last, so that a ring reaching up to it never hides what it says.
    kids.append(obj("Card", components=[card_at, image([0.07, 0.09, 0.13, 0.86], "Rounded", raycast=False)],
                    children=[label("Title", title, 50, True, (0.5, 1), (840, 70), (0, -18), colour="#ffd34d"),
                              label("Text", what, 36, False, (0.5, 0), (840, 60), (0, 24))]))
    return obj(name, active=False, components=[rect(stretch=True)], children=kids)


# --- the controls the tutorial drives ------------------------------------------------------------

def drone_controls(panel):
    """The drone's panel for the tutorial: the gameplay panel's stick, a sight to tap and the
    drone's three weapons, hold buttons of the input layer like every other form's actions."""
    A = gameplay.hold
    kids = [panel["children"][0],
            obj("AimPad", active=False, components=[
                {"type": "RectTransform", "anchorMin": [0.3, 0.25], "anchorMax": [0.7, 0.75], "pivot": [0.5, 0.5],
                 "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                image([1, 1, 1, 0.08], "Rounded"), {"type": "Button", "onClick": [tell("EnableDroneGunBtn")]}],
                children=[obj("Cross", components=[rect((0.5, 0.5), None, (90, 90), (0, 0)), image([1, 1, 1, 0.9], "Ring", raycast=False)])]),
            A("Gun", "GUN", DANGER, (190, 190), (-420, 240), "Gun", 34),
            A("Shotgun", "SHOTGUN", "#e07a2b", (170, 170), (-650, 130), "Shootgun", 26),
            A("Fire", "ROCKET", "#c8402b", (170, 170), (-200, 380), "Rocket", 28)]
    for b in kids[2:]:
        b["active"] = False
    return obj("DroneControls", active=False, components=[rect(stretch=True)], children=kids)


def conversation():
    """The talk that opens the tutorial: the robot wakes, the commander explains."""
    def bubble(name, speaker, colour, anchor, pos):
        return obj(name, components=[rect(anchor, None, (860, 180), pos), image([0.07, 0.09, 0.13, 0.86], "Rounded", raycast=False)],
                   children=[label("Speaker", speaker, 32, True, (0, 1), (400, 50), (30, -12), align="MiddleLeft", colour=colour),
                             obj("Line", components=[rect((0.5, 0), None, (800, 110), (0, 12)), text("", 38, False, "UpperLeft")])])
    # One under the other at the left, clear of the health bar, the map and the controls; in
    # the safe area, so that they move down with the health bar under the banner's strip and
    # stay above the stick.
    return obj("Conversation", components=safe_area(), children=into_safe_area([
        bubble("Player", "YOU", "#40e0ff", (0, 1), (80, -180)),
        bubble("Commander", "COMMANDER", "#ffd34d", (0, 1), (80, -376))]) + [
        obj("Talk", components=[{
            "type": "ConversationWithPlayerAndEnemy",
            "PlayerText": "Canvas/Conversation/Player/Line", "EnemyText": "Canvas/Conversation/Commander/Line",
            "message": ["Systems online. Where am I?",
                        "The training yard. Enemy robots hold the city: you must learn to fight.",
                        "Then show me how.",
                        "Watch the yellow rings and press what they point at."],
            "letterPause": gameplay.LETTER_PAUSE,
            "AttackScene": "TutorialStart", "ConversationScene": "Canvas/Conversation"}]),
    ])


def instruction_panel():
    return obj("TrainingComplete", active=False, components=[rect(stretch=True)], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.55], "")]),
        obj("Card", components=[rect((0.5, 0.5), None, (1000, 560), (0, 0)), image([0.11, 0.14, 0.2, 0.96])], children=[
            label("Title", "TRAINING COMPLETE", 66, True, (0.5, 1), (940, 100), (0, -60), colour="#ffd34d"),
            label("Text", "You can punch, kick, jump, shoot, fly the drone and swim. The city is waiting.", 36, False,
                  (0.5, 0.5), (880, 140), (0, 30)),
            button("Play", "PLAY", PRIMARY, (0.5, 0), (480, 140), (0, 60), clicks=[tell("StartGamplay")]),
        ]),
    ])


def pause_menu():
    """The tutorial's pause: RESUME, SETTINGS and MENU (no retry: the tutorial is no level).
    It stands where a level's pause stands, right of the adaptive banner's slot."""
    P = "Canvas/Panels/"
    resume = button("Resume", "RESUME", PRIMARY, (0.5, 0.5), (520, 130), (0, 70),
                    clicks=[call(PAUSE, PAUSE, "ResumeGame"), show(P + "PauseMenu", False)])
    resume["components"].append({"type": "ButtonShortcut", "input": "Pause"})
    return card("PauseMenu", "PAUSED", (900, 680), [
        resume,
        settings.open_button(P + "Settings", pos=(0, -70)),
        button("Menu", "MENU", SECONDARY, (0.5, 0.5), (520, 120), (0, -210), clicks=[call(PAUSE, PAUSE, "MainMenu")], font=46),
    ], beside_adaptive=True)


def canvas():
    c = gameplay.canvas()
    kids = c["children"]
    panels = find(kids, "Panels")
    # The level's own panels belong to the level controller; the tutorial keeps the loading
    # screen and the handler's notices, and has a pause of its own.
    panels["children"] = [p for p in panels["children"] if p["name"] in ("BikePanel", "Loading")]
    panels["children"][:0] = [pause_menu(), settings.instance()]
    hud = find(kids, "HUD")
    # No score and no clock: the tutorial is not a level. Its pause button is its own.
    component(find(hud["children"], "Pause"), "Button")["onClick"] = [call(PAUSE, PAUSE, "PauseGame"), show("Canvas/Panels/PauseMenu", True)]
    for o in hud["children"]:
        if o["name"] in ("Points", "Kills", "Timer", "KillIcon", "KillAmount"):
            o["active"] = False
            # The handler shows the score of a war level and pops up each kill's points beside
            # it; here both stay out of sight (a zero scale would still leave a one-pixel text).
            o["components"].append({"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False})

    rc = "Controls/RobotPanel/RobotControls/"
    walk = rc + "WalkControls/"
    # What the robot shows before the first step: only the punch (the ground check keeps punch
    # and kick switched on, so the kick waits shrunk until its step shows it).
    for path in [walk + "Jump", walk + "Sprint", rc + "Zoom", rc + "Joystick", rc + "AimControls/TouchPad", rc + "AimControls/Fire"] + \
            [walk + "Special%d" % i for i in range(1, 5)]:
        find(kids, path)["active"] = False
    find(kids, walk + "Kick")["scale"] = [0, 0, 0]
    # Transformations: only the drone's button, when its step shows it.
    bar = find(kids, "TransformBar")
    for b in bar["children"]:
        b["active"] = False
    add_clicks(find(kids, "TransformBar/ToDrone"), tell("EnableDroneTouchpad"))
    add_clicks(find(kids, "BackButtons/DroneBack"), tell("EnableWaterJoystickBtn"))
    # The drone's weapons and the water form's fire button.
    controls = find(kids, "Controls")
    controls["children"] = [drone_controls(o) if o["name"] == "DroneControls" else o for o in controls["children"]]
    # The water form's fire waits for its step; the enemy's death ends the lesson.
    find(kids, "Controls/DolphinControls/Fire")["active"] = False

    under = lambda path: path[len("Canvas/"):] if path.startswith("Canvas/") else path
    hints = [hint_panel(name, title, what, find(kids, under(path)), scale) for name, title, what, path, scale in HINT_PANELS]
    # Over the controls, under the loading screen.
    # In the safe area, as the controls the hints point at are.
    kids.insert(kids.index(panels), obj("Hints", components=safe_area(), children=hints))
    kids.insert(kids.index(panels), conversation())
    kids.insert(kids.index(panels), instruction_panel())
    return c


# --- the scene -------------------------------------------------------------------------------

# What wrecking each melee car teaches next, in the order the script shows them: the punch car
# leads to the kick, the kick car to the jump, the four special attacks' cars each to the next.
MELEE_NEXT = ["EnableKickAttack", "EnableJumpAttack", "EnableTornadoAttack", "EnableWindAttack", "EnableHammerAttack", "EnableAimBtn"]
# The drone's car is shot once with each weapon: the weapon whose button is up counts the blast.
DRONE_NEXT = [("EnableDroneShotgunBtn", DRONE + "Gun"), ("EnableDroneFireBtn", DRONE + "Shotgun"), ("EnableDroneTransformationBtn", DRONE + "Fire")]


def target_car(name, x, z, heading, colour, steps, active=False, van=False):
    """A target car that blows up like the city's traffic (a blast, then a burning wreck for two
    seconds) and tells the tutorial which lesson it completed."""
    car = T.car(name, x, z, heading, colour, active=active, van=van)
    car["tag"] = "TrafficCar"
    car["components"] += [
        {"type": "TrafficCars", "expliosionParticles": ["prefabs/RocketExplosion"], "DestroyCar": "prefabs/CarWreck", "robotblast": "explosion"},
        {"type": "TutorialTarget", "steps": [step for step, _ in steps], "whileShown": [control for _, control in steps]}]
    return car


def targets():
    kids = [target_car("Car%d" % i, x, z, heading, T.CAR_COLOURS[i % len(T.CAR_COLOURS)], [(MELEE_NEXT[i], None)], van=i == T.VAN)
            for i, (x, z, heading) in enumerate(T.MELEE_CARS)]
    drone_car = target_car("CarForRobot", T.ROBOT_CAR[0], T.ROBOT_CAR[1], T.ROBOT_CAR[2], "#e6e2d6", DRONE_NEXT, active=True)
    # Red brackets over the car while the drone's weapon on screen has it locked.
    glow = [1.0, 0.2, 0.15, 1]
    drone_car["children"].append(obj("Lock", (0, 2.2, 0), active=False, children=[
        box("North", "#ff3b30", (0, 0, 2.6), (3.2, 0.12, 0.4), emission=glow), box("South", "#ff3b30", (0, 0, -2.6), (3.2, 0.12, 0.4), emission=glow),
        box("East", "#ff3b30", (1.5, 0, 0), (0.4, 0.12, 5.6), emission=glow), box("West", "#ff3b30", (-1.5, 0, 0), (0.4, 0.12, 5.6), emission=glow)]))
    kids.append(drone_car)
    x, z = T.WATER_ENEMY
    # The water enemy swims a slow loop in front of the quay.
    loop = [[x + dx, WATER_Y, z + dz] for dx, dz in [(-8, 0), (0, 6), (8, 0), (0, -6)]]
    kids.append({"prefab": "prefabs/WaterEnemy", "name": "WaterEnemy", "active": False, "position": [x, WATER_Y, z], "rotation": [0, 180, 0],
                 # It fires back, but slowly: a new player learns the fire button under a few hits,
                 # not behind a screen that never stops flashing red.
                 "overrides": {".": {"PathMover": {"waypoints": loop, "speed": 3.0}}, "Gun": {"ProjectileLauncher": {"fireRate": 0.25}}},
                 "components": [{"type": "TutorialTarget", "steps": ["TutorialEnd"]}]})
    # The marker on the quay the robot walks to.
    kids.append(obj("WaterEnterPoint", (0, GROUND_Y, T.QUAY_Z - 1.5), children=[
        shape("Pad", "Cylinder", [0.3, 0.8, 1.0, 0.7], (0, 0.06, 0), (5, 0.05, 5), emission=[0.1, 0.4, 0.6, 1]),
        shape("Beam", "Cylinder", [0.4, 0.85, 1.0, 0.3], (0, 6, 0), (1.6, 6, 1.6), emission=[0.2, 0.6, 0.9, 1])]))
    return obj("TutorialTargets", children=kids)


def places():
    sx, sz, sh = T.START_POSE
    wx, wz, wh = T.WATER_PLAYER
    dx, dz, dh = T.DRONE_CAR
    return obj("TutorialPlaces", children=[
        obj("StartPosition", (sx, GROUND_Y, sz), (0, sh, 0)),
        obj("WaterPlayerPosition", (wx, GROUND_Y, wz), (0, wh, 0)),
        obj("DroneCarPosition", (dx, GROUND_Y, dz), (0, dh, 0)),
    ])


def controller():
    A = "AllPlayers/"
    W = "Canvas/Controls/RobotPanel/RobotControls/WalkControls/"
    R = "Canvas/Controls/RobotPanel/RobotControls/"
    fields = {
        "type": TUT,
        "Environment": "World", "RobotPlayer": A + "PlayerRobot", "StartPosition": "TutorialPlaces/StartPosition",
        "DroneCarPosition": "TutorialPlaces/DroneCarPosition", "WaterPlayerPosition": "TutorialPlaces/WaterPlayerPosition",
        "CarForRobot": "TutorialTargets/CarForRobot", "CarToAttack": ["TutorialTargets/Car%d" % i for i in range(len(T.MELEE_CARS))],
        "WaterEnemy": "TutorialTargets/WaterEnemy", "WaterEnterPoint": "TutorialTargets/WaterEnterPoint",
        "RobotControls": "Canvas/Controls/RobotPanel/RobotControls", "DroneControls": "Canvas/Controls/DroneControls",
        "Robot_JoyStick": R + "Joystick", "Robot_PunchBtn": W + "Punch", "Robot_KickBtn": W + "Kick", "Robot_JumpBtn": W + "Jump",
        "Robot_WaterAttackBtn": W + "Special1", "Robot_TornadoAttackBtn": W + "Special2", "Robot_WindAttackBtn": W + "Special3",
        "Robot_HammerAttackBtn": W + "Special4", "Robot_AimBtn": R + "Zoom", "Robot_AimImage": R + "AimControls/TouchPad",
        "Robot_ShootBtn": R + "AimControls/Fire",
        "Drone_AimImage": DRONE + "AimPad", "Drone_GunBtn": DRONE + "Gun", "Drone_ShotGunBtn": DRONE + "Shotgun", "Drone_FireBtn": DRONE + "Fire",
        "Water_Joystick": WATER + "Joystick", "Water_FireBtn": WATER + "Fire",
        "Transform_RobotToDrone": "Canvas/TransformBar/ToDrone", "Transform_DroneToRobot": "Canvas/BackButtons/DroneBack",
        "InstructionPanel": "Canvas/TrainingComplete", "Loading": "Canvas/Panels/Loading",
        "DronePlayer": A + "DroneRobot", "WaterPlayer": A + "DolphinRobot", "WaterControls": "Canvas/Controls/DolphinControls",
        "Transform_WaterToRobot": "Canvas/BackButtons/WaterBack",
    }
    for name, *_ in HINT_PANELS:
        fields[name] = HINTS + name
    return obj(TC, components=[fields])


def water_view(cameras):
    """The water form starts right by the quay here, so its camera rides higher than in the
    cities to see it over the quay's edge."""
    follow = component(find(cameras["children"], "DolphinCamera"), "FollowCamera")
    follow["offset"] = [0, 9.0, -10.0]
    return cameras


def drone_weapons():
    """The drone's three weapons beside its lasers, under its body: a twin machine gun, a
    six-barrel shotgun and a rocket pod, each fired by its button's input name. On the
    training ground they lock on to the target car when it lies ahead, so a new pilot's first
    shots land on it from wherever the drone hovers."""
    D = "AllPlayers/DroneRobot/"

    def barrel(name, pos, projectile, rate, speed, spread=0.0):
        b = gameplay.launcher(name, pos, projectile, rate, speed)
        b["components"][0]["spread"] = spread
        return b

    def mount(name, pos, input_name, barrels, looks, button):
        return obj(name, pos, components=[{"type": "WeaponTrigger", "inputName": input_name, "launchers": [D + name + "/" + b["name"] for b in barrels],
                                            "button": DRONE + button, "aimAt": "TutorialTargets/CarForRobot", "aimHeight": 0.9, "aimCone": 50,
                                            "lockMarker": "TutorialTargets/CarForRobot/Lock"}],
                   children=barrels + looks)
    trim = gameplay.P["trim"]
    gun = mount("MachineGun", (0, -0.45, 0.5), "Gun",
                [barrel("BarrelL", (-0.2, 0, 0.55), "prefabs/DroneBullet", 8, 90), barrel("BarrelR", (0.2, 0, 0.55), "prefabs/DroneBullet", 8, 90)],
                [box("Body", trim, (0, 0, 0.1), (0.6, 0.22, 0.5)), box("Muzzles", "#1a1c20", (0, 0, 0.45), (0.5, 0.1, 0.2))], "Gun")
    pellets = [barrel("Pellet%d" % i, (0.05 * (i % 3 - 1), 0.05 * (i // 3), 0.5), "prefabs/DroneBullet", 1.2, 80, 2.0) for i in range(6)]
    shotgun = mount("Shotgun", (0.55, -0.4, 0.2), "Shootgun", pellets,
                    [shape("Barrel", "Cylinder", "#1a1c20", (0, 0, 0.2), (0.22, 0.35, 0.22), rotation=(90, 0, 0))], "Shotgun")
    pod = mount("RocketPod", (-0.55, -0.4, 0.2), "Rocket", [barrel("Tube", (0, 0, 0.5), "prefabs/Rocket", 1.0, 40)],
                [shape("Pod", "Cylinder", "#c8402b", (0, 0, 0.15), (0.3, 0.35, 0.3), rotation=(90, 0, 0))], "Fire")
    return [gun, shotgun, pod]


def tutorial_handler():
    """The gameplay handler, less the transform buttons the tutorial does not teach: back from
    the drone the robot would otherwise offer the car, the flying form and the crocodile, and
    WATER, whose tap put the dolphin on the dry quay (the tutorial's way into the water is the
    walk into it); the water form's way back goes too (see build)."""
    h = gameplay.handler()
    fields = component(h, "Handler")
    for name in ("Transform_to_Dolphinbutton", "Transform_to_WaterToRobotButton", "Transform_to_Carbutton", "Transform_RobotToFlyingButton", "Transform_to_Crocodilebutton",
                 "bikeTransformBtn"):
        fields[name] = None
    fields["TransformBtnsArray"] = []
    # The wrecked target cars and the water enemy pay their kill reward in a career start, but
    # the tutorial is no level: no number of kills may end it (the handler would hide the
    # player and report the level won). One entry per career level that can lead here.
    fields["levelkills"] = [1000000] * 6
    return h


def build():
    gameplay.M = T
    gameplay.P = PALETTES[T.ROBOT]
    rig = gameplay.forms()
    # The tutorial decides which transform buttons show; the robot's controls leave them be.
    component(find(rig["children"], "PlayerRobot"), "TPUserControl")["TransformBtns"] = []
    # Nor does the water form offer its way back against the quay (here nor in the handler): no
    # lesson asks for it, and taken in the water lesson it left the robot ashore under the hint
    # to tap FIRE, with the drone's button (and its lesson) back on screen.
    del component(find(rig["children"], "DolphinRobot"), "Dolphin_Controller")["RobotTranformButton"]
    drone = find(rig["children"], "DroneRobot")
    drone["children"] += drone_weapons()
    # The tutorial's drone panel offers the three weapons it teaches, not the lasers: their key
    # stays quiet too, so no shot the screen does not offer counts for a lesson.
    component(drone, "DroneMovement")["input"] = {"fireButton": ""}
    objects = [
        obj("Session", components=[{"type": "SoundManager"}]),
        obj("Services", components=[{"type": "FirebaseAnalytics"}]),
        obj("Sun", rotation=T.SUN, components=[{"type": "Light", "color": "#fff1dc", "intensity": 1.05}]),
        obj("Listener", components=[{"type": "AudioListener"}]),
        obj("VoiceoverSfx", tag="VoiceoverSfx", components=[{"type": "AudioSource", "playOnAwake": False}]),
        obj("Music", components=[{"type": "AudioSource", "clip": "music_level", "loop": True, "volume": 0.35, "playOnAwake": True}]),
        T.world(),
        obj("WaterTransformPoint", (T.WATER_TRANSFORM_POINT[0], GROUND_Y, T.WATER_TRANSFORM_POINT[1]), (0, T.WATER_TRANSFORM_POINT[2], 0)),
        rig,
        water_view(gameplay.cameras()),
        gameplay.minimap_camera(),
        gameplay.transformations(),
        tutorial_handler(),
        gameplay.bike_pickup(),
        gameplay.special_effects(),
        enemies.spawners({}),
        targets(),
        places(),
        # Switched on when the conversation ends: the first step of the script.
        obj("TutorialStart", active=False, components=[{"type": "EnableDisableEventHandler", "onEnableEvent": [tell("StartTutorial")]}]),
        controller(),
        obj(PAUSE, components=[{"type": PAUSE, "Loading": "Canvas/Panels/Loading"}]),
        canvas(),
    ]
    navigation = {"agentRadius": 0.6, "agentHeight": 3.0, "agentClimb": 0.5, "agentSlope": 40, "cellSize": 0.3}
    return {"objects": objects, "environment": T.ENVIRONMENT, "navigation": navigation}
