"""The builder of the spaceship scene: the arena of a space map (see maps/space.py), the
player's ship with its chase camera and stick, the enemy ships kept coming by the spaceship
spawner, and the HUD, panels, level controller and handler of the other gameplay scenes.

The level controller keeps every level object in this mode and places no player: the ship is
in the scene from the start, and the current level's briefing line is its objective marker,
shown while the level runs."""
from . import gameplay
from .doc import obj, rect, image, label
from .doc import SECONDARY, DANGER

M = None


def build(map_module):
    global M
    M = map_module
    # The HUD, the panels and the controller come from the gameplay builder, for this map.
    gameplay.M = map_module
    gameplay.P = gameplay.PALETTES[map_module.ROBOT]
    return scene()


def ship():
    x, y, z = M.SHIP_START
    r0, r1 = M.ARENA_HEIGHT
    return {"prefab": "prefabs/PlayerSpaceship", "name": "SpaceshipRobot", "position": [x, y, z], "rotation": [0, 0, 0],
            "overrides": {".": {"FlightController": {"minHeight": r0, "maxHeight": r1, "boundsCentre": [0, 0, 0],
                                                     "boundsRadius": M.ARENA_RADIUS}}}}


def camera():
    x, y, z = M.SHIP_START
    return obj("SpaceshipCamera", (x, y + 5, z - 16), components=[
        {"type": "Camera", "main": True, "fieldOfView": 62, "nearClipPlane": 0.5, "farClipPlane": 2000},
        {"type": "FollowCamera", "target": "AllPlayers/SpaceshipRobot", "offset": [0, 4.5, -15], "focusOffset": [0, 1.0, 6],
         "smoothTime": 0.1, "rotateWithTarget": True, "followPitch": True, "bank": 0.3}])


def controls():
    """The stick, the fire button (held) and the throttle buttons."""
    stick = gameplay.joystick()
    stick["children"][0]["components"].append({"type": "JoystickMove"})
    return obj("Controls", components=[rect(stretch=True)], children=[
        obj("SpaceshipControls", components=[rect(stretch=True)], children=[
            stick,
            gameplay.hold("Fire", "FIRE", DANGER, (230, 230), (-300, 230), "Fire", 44),
            gameplay.hold("Boost", "BOOST", "#e07a2b", (150, 150), (-560, 130), "Boost"),
            gameplay.hold("Brake", "BRAKE", SECONDARY, (130, 130), (-300, 490), "Brake"),
        ])])


def crosshair():
    return obj("Crosshair", components=[rect((0.5, 0.5), None, (70, 70), (0, 40)), image([1, 1, 1, 0.55], "Ring", raycast=False)])


def canvas():
    # Space has no minimap and no bike: the HUD is the other scenes' without the map.
    hud = gameplay.hud()
    return obj("Canvas", components=[rect(stretch=True), {"type": "Canvas", "sortOrder": 10}], children=[
        obj("DamageFlash", active=False, components=[rect(stretch=True), image([0.85, 0.05, 0.05, 0.3], "", raycast=False)]),
        hud, crosshair(), controls(), gameplay.toasts(), gameplay.panels(bike=False),
    ])


def levels():
    kids = []
    for i, (_title, instruction, _kills) in enumerate(M.LEVELS):
        n = i + 1
        kids.append(obj("Level%d" % n, children=[gameplay.briefing(n, instruction, active=False)]))
    return obj("Levels", children=kids)


def level_table():
    return [{"LevelObject": "Levels/Level%d" % (i + 1), "Items": [],
             "Objectives": [{"FinishPoint": "Levels/Level%d/Briefing" % (i + 1), "Instruction": instruction}],
             "isTimeBased": False, "GiveReward": False, "RewardLevels": []}
            for i, (_title, instruction, _kills) in enumerate(M.LEVELS)]


def game_controller():
    # No players: the ship is placed with the scene.
    controller = gameplay.game_controller(level_table(), [])
    fields = controller["components"][0]
    fields["States"] = [{"Icon": "Cross", "Reason": "Your ship was destroyed. Try again?"}]
    return controller


def handler():
    return obj("Handler", components=[{
        "type": "Handler",
        "SpaceshipRobot": "AllPlayers/SpaceshipRobot", "SpaceshipCamera": "SpaceshipCamera",
        "SpaceshipControl": "Canvas/Controls/SpaceshipControls",
        "AllPlayers": "AllPlayers",
        # The enemy spawner of this scene keeps ships alive; the handler holds it in its drone slot.
        "DroneEnemySpawner": "EnemySpawners/SpaceShipEnemySpawner",
        **gameplay.score_fields([lv[2] for lv in M.LEVELS]),
        "MaxHealth": M.SHIP_HULL,
    }])


def spawner():
    points = [obj("Point%d" % (i + 1), p) for i, p in enumerate(M.entry_points())]
    return obj("EnemySpawners", children=[
        obj("SpaceShipEnemySpawner", components=[{
            "type": "SpaceShipEnemySpawner", "enemyObj": ["prefabs/" + p for p in M.SHIP_PREFABS],
            "enemiesParent": "EnemySpawners/SpaceShipEnemySpawner/Ships", "maxEnemies": M.SHIPS_ALIVE,
            "points": ["EnemySpawners/SpaceShipEnemySpawner/Points/Point%d" % (i + 1) for i in range(len(points))]}],
            children=[obj("Points", children=points), obj("Ships")]),
    ])


def scene():
    objects = gameplay.level_services(game_controller(), "#fff4e6", 1.15) + [
        M.world(),
        obj("AllPlayers", children=[ship()]),
        camera(),
        handler(),
        spawner(),
        levels(),
        canvas(),
    ]
    return {"objects": objects, "environment": M.ENVIRONMENT}
