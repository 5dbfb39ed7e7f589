"""The menus between the main menu and the levels: the player selection (robots on a turntable,
their bars, prices, colours) and the level selection (mode cards, level lists, environments,
the coin store, the coin offer, the spin wheel and the loading screen).

Both screens share the look of the main menu: the ad strip at the top, a safe area under it,
the coin balance top left, centred cards for dialogs and short toasts for notices."""
from .doc import obj, safe_layer, BANNER_STRIP, shape, box, rect, image, text, label, call, show, button, card, lock_icon, TARGET, PRIMARY, SECONDARY, DANGER, DISABLED
from .robots import PALETTES, ROBOT_NAMES, robot_figure, body_colours

SAFE = "Canvas/Safe/"
GOLD = "#ffcc33"
CARD_BG = [0.11, 0.14, 0.2, 0.96]
TILE_BG = [0.16, 0.2, 0.28, 0.95]
VIDEO = "#e0791f"   # the badge of anything a rewarded video unlocks

# --- shared pieces ----------------------------------------------------------------------------

def backdrop(camera_position, camera_rotation, ground="#3d4a5c"):
    return [
        obj("Main Camera", camera_position, camera_rotation, tag="MainCamera",
            components=[{"type": "Camera", "main": True, "fieldOfView": 50, "farClipPlane": 600}, {"type": "AudioListener"}]),
        obj("Sun", rotation=(50, -35, 0), components=[{"type": "Light", "color": "#fff4e0", "intensity": 1.05}]),
        obj("Ground", scale=(30, 1, 30), components=[{"type": "MeshRenderer", "primitive": "Plane", "material": {"_MainColor": ground}}]),
        obj("Session", components=[{"type": "SoundManager"}]),
    ]


def ad_strip():
    """The banner's place at the top of the screen, as on the main menu."""
    return obj("AdSafeArea", components=[{"type": "AdSafeAreaManager", "adSpaceUI": "AdSafeArea/Strip"}], children=[
        obj("Strip", components=[{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 50}], children=[
            obj("Bar", components=[rect((0.5, 1), (0.5, 1), (0, BANNER_STRIP)) | {"anchorMin": [0, 1], "anchorMax": [1, 1]},
                                   image([0.05, 0.06, 0.09, 0.55], "", raycast=False)])])])


def canvas(safe_children, overlays):
    """The screen's canvas: the safe area under the ad strip, then full-screen overlays on top."""
    safe = safe_layer("Safe", safe_children)
    return obj("Canvas", components=[{"type": "RectTransform"}, {"type": "Canvas"}], children=[safe] + overlays)


def coins_pill(name="Coins", anchor=(0, 1), pos=(58, -20)):
    return obj(name, components=[rect(anchor, anchor, (360, 96), pos), image([0, 0, 0, 0.45], "Rounded", raycast=False)], children=[
        obj("Icon", components=[rect((0, 0.5), (0, 0.5), (64, 64), (16, 0)), image(GOLD, "Circle", raycast=False)]),
        obj("Amount", components=[rect((0, 0.5), (0, 0.5), (250, 96), (96, 0)), text("0", 48, True, "MiddleLeft")])])


def toast(name, message, colour=SECONDARY, pos=(0, 200), width=1100, height=130, font=46):
    """A notice that shows for a moment ("no video", "unlocked"); hidden until shown."""
    return obj(name, active=False, components=[rect((0.5, 0.5), None, (width, height), pos), image(colour, "Rounded", raycast=False)],
               children=[label("Text", message, font, True, stretch=True)])


def timed(notice, seconds=2.5):
    """A notice that hides itself after a moment in sight (not counting time under a full-screen ad)."""
    notice["components"].append({"type": "TimedNotice", "seconds": seconds})
    return notice


def reward_panel(name="RewardedPanel", message="UNLOCKED!", body="Thanks for watching. Enjoy your reward!"):
    """Shown when a rewarded video has paid out; the player closes it."""
    return card(name, message, (900, 460), [
        label("Body", body, 42, False, (0.5, 0.5), (800, 120), (0, 40)),
        button("Ok", "OK", PRIMARY, (0.5, 0), (360, 130), (0, 110), clicks=[show("Canvas/" + name, False)])])


def loading_overlay(tips):
    """The loading screen: a title, a bar that follows the load and a tip."""
    kids = [obj("Dim", components=[rect(stretch=True), image([0.04, 0.05, 0.08, 0.97], "")]),
            label("Title", "LOADING...", 80, True, (0.5, 0.5), (1200, 120), (0, 160)),
            obj("Bar", components=[rect((0.5, 0.5), None, (1200, 56), (0, 20)), image([1, 1, 1, 0.15], "Rounded", raycast=False)], children=[
                obj("Fill", components=[rect(stretch=True), image(PRIMARY, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=0)])])]
    for name, tip, active in tips:
        # A tip that play adds (the one of the level's mode) goes on the line under the one
        # always shown.
        kids.append(label(name, tip, 40, False, (0.5, 0.5), (1500, 70), (0, -120 if active else -200), active=active))
    return obj("LoadingScreen", active=False, components=[rect(stretch=True)], children=kids)


def stat_bar(name, caption, y):
    return obj(name, components=[rect((0, 1), (0, 1), (560, 70), (40, y))], children=[
        label("Caption", caption, 34, True, (0, 0.5), (250, 60), (0, 0), "MiddleLeft") | {},
        obj("Track", components=[rect((1, 0.5), (1, 0.5), (300, 30), (0, 0)), image([1, 1, 1, 0.18], "Rounded", raycast=False)], children=[
            obj("Fill", components=[rect(stretch=True), image(PRIMARY, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=0.5)])])])


def _left(o):
    """Anchors a label's box at its left edge (labels are centred by default)."""
    o["components"][0]["pivot"] = [0, 0.5]
    return o

# --- player selection -------------------------------------------------------------------------

SECOND_ROBOT_VIDEOS = 3
# name shown, info while locked, speed, handling, acceleration, locked, bought with coins, price
ROBOTS = [
    ("Balanced and quick to learn.", 70, 65, 60, False, False, 0),
    # Its video button shows only while a video is to hand; the coins always work.
    ("Watch %d videos or buy the brawler to unlock it." % SECOND_ROBOT_VIDEOS, 55, 50, 80, True, True, 4000),
    ("Buy the scout to unlock it.", 90, 80, 70, True, True, 2500),
    ("Buy the heavy to unlock it.", 45, 60, 95, True, True, 6000),
]
# A notice's place right of the colour dialog (which is 660 wide at the safe area's left edge),
# clear of its buttons, of the arrows over the stage and (nearly) of the coins.
BESIDE_COLOUR_DIALOG = (290, 190)
PS = "Canvas/Safe/"


def player_selection():
    robots = []
    for n, (info, *_rest) in enumerate(ROBOTS):
        colours = [{"color": c[1], "germsPrice": c[2], "isLocked": c[3]} for c in body_colours(n)]
        robots.append(obj("Robot%d" % n, rotation=(0, 200, 0), active=(n == 0),
                          components=[{"type": "PlayerCustomizer", "Player": n, "colors": colours}],
                          children=robot_figure(n)))
    stage = obj("Stage", (0, 0, 0), components=[{"type": "Turntable", "degreesPerSecond": 18}], children=[
        shape("Plinth", "Cylinder", "#2a3140", (0, 0.1, 0), (4.2, 0.1, 4.2)),
        shape("Ring", "Cylinder", "#40e0ff", (0, 0.16, 0), (4.4, 0.02, 4.4), emission=[0.1, 0.5, 0.7, 1])] + robots)

    swatches = []
    colours = body_colours(0)
    for j, (cname, hex_, price, locked) in enumerate(colours):
        colour = "#9aa4b2" if j == 0 else hex_
        kids = [obj("Lock", active=locked, components=[rect(stretch=True), image([0, 0, 0, 0.55], "Rounded", raycast=False)], children=[
            obj("Icon", components=[rect((0.5, 0.5), None, (56, 56), (0, 0)), image("#ffffff", "Lock", raycast=False)])])]
        if j == 0:
            kids.insert(0, label("Caption", "STOCK", 26, True, stretch=True))
        swatches.append(obj("Swatch%d" % j, components=[rect((0, 0.5), (0, 0.5), (130, 130), (j * 150, 0)), image(colour, "Rounded"),
                                                          {"type": "Button", "onClick": [call("PlayerSelection", "Cobalt_PlayerSelection", "SetColor", j)]}],
                            children=kids))
    palette = obj("Palette", components=[rect((0.5, 0), (0.5, 0), (6 * 150 - 20, 130), (-120, 40))], children=swatches)

    # Between the BACK button and the palette, clear of both when the banner's strip shows.
    stats = obj("Stats", components=[rect((0, 0.5), (0, 0.5), (660, 520), (58, 20)), image(CARD_BG, "Rounded", raycast=False)], children=[
        _left(label("Name", "Cobalt", 64, True, (0, 1), (600, 90), (40, -60), "MiddleLeft")),
        stat_bar("Speed", "SPEED", -150), stat_bar("Handling", "HANDLING", -240), stat_bar("Acceleration", "ACCELERATION", -330),
        _left(label("Info", "", 34, False, (0, 0), (600, 110), (40, 40), "MiddleLeft")),
    ])
    # Fix the bars' captions to their left edge too.
    for bar in stats["children"][1:4]:
        _left(bar["children"][0])

    C = "PlayerSelection"
    S = "Cobalt_PlayerSelection"
    safe = [
        button("Back", "BACK", SECONDARY, (0, 1), (240, TARGET), (0, 0), clicks=[call(C, S, "BackBtn")], font=44) | {},
        label("Title", "CHOOSE YOUR ROBOT", 64, True, (0.5, 1), (1000, 100), (0, -70)),
        coins_pill("Coins", (1, 1), (-58, -20)),
        stats,
        button("Prev", "<", SECONDARY, (0.5, 0.5), (130, 160), (-60, 40), clicks=[call(C, S, "Previous")], font=80),
        button("Next", ">", SECONDARY, (1, 0.5), (130, 160), (-58, 40), clicks=[call(C, S, "Next")], font=80),
        palette,
        button("Play", "NEXT", PRIMARY, (1, 0), (380, 140), (-58, 40), clicks=[call(C, S, "PlayLevel")], font=56),
        # In the place of NEXT while the robot shown is locked; the screen shows one of the two.
        button("Buy", "UNLOCK", VIDEO, (1, 0), (380, 140), (-58, 40), font=56, active=False),
        button("UnlockVideo", "", VIDEO, (1, 0), (380, 120), (-58, 200), clicks=[call(C, S, "UnlockSecondPlayer")], active=False, children=[
            label("Caption", "WATCH VIDEO", 36, True, (0.5, 1), (360, 50), (0, -8)),
            label("Count", "0", 36, True, (0.5, 0), (120, 50), (-72, 10), "MiddleRight"),
            label("Of", "/ %d" % SECOND_ROBOT_VIDEOS, 36, True, (0.5, 0), (120, 50), (60, 10), "MiddleLeft")]),
    ]
    # The back button sits in the corner of the safe area with the margins of the others.
    safe[0]["components"][0]["anchoredPosition"] = [58, -20]
    safe[0]["components"][0]["pivot"] = [0, 1]
    safe[1]["components"][0]["pivot"] = [0.5, 1]
    safe[1]["components"][0]["anchoredPosition"] = [0, -20]
    safe[2]["components"][0]["pivot"] = [1, 1]

    # Over the stats, without dimming the stage, so that the robot shows the colour it previews.
    colour_buy = obj("ColorBuy", active=False, components=[rect(stretch=True)], children=[
        # Over the stats, at the left edge of the safe area.
        obj("Dialogue", components=[rect((0.03, 0.5), (0, 0.5), (660, 560), (0, -40)), image([0.11, 0.14, 0.2, 1.0], "Rounded")], children=[
            label("Title", "LOCKED COLOUR", 48, True, (0.5, 1), (460, 90), (-60, -45)),
            label("Body", "Buy it with coins or watch a video.", 34, False, (0.5, 1), (600, 70), (0, -150)),
            button("BuyCoins", "", PRIMARY, (0.5, 0), (420, 130), (0, 210), clicks=[call(C, S, "UnlockColor", 0)], children=[
                obj("Icon", components=[rect((0, 0.5), (0, 0.5), (56, 56), (30, 0)), image(GOLD, "Circle", raycast=False)]),
                label("Price", "500", 50, True, (0.5, 0.5), (280, 100), (30, 0))]),
            button("WatchVideo", "VIDEO", VIDEO, (0.5, 0), (420, 130), (0, 50), clicks=[call(C, S, "UnlockCurrentByRewarded")], font=50),
            button("Close", "X", DANGER, (1, 1), (TARGET, TARGET), (-20, -20), clicks=[show("Canvas/ColorBuy", False)], font=52),
        ])])
    purchase = card("PurchaseDialog", "UNLOCK ROBOT", (1000, 560), [
        label("Body", "Buy this robot with your coins.", 42, False, (0.5, 0.5), (900, 90), (0, 60)),
        button("BuyWithCoins", "", PRIMARY, (0.5, 0), (460, 140), (0, 110), children=[
            obj("Icon", components=[rect((0, 0.5), (0, 0.5), (60, 60), (34, 0)), image(GOLD, "Circle", raycast=False)]),
            label("Price", "0", 56, True, (0.5, 0.5), (300, 110), (30, 0))]),
        button("Close", "X", DANGER, (1, 1), (TARGET, TARGET), (-20, -20), clicks=[show("Canvas/PurchaseDialog", False)], font=56),
    ])
    # A bought or unlocked colour throws confetti that nothing else clears (a bought robot's
    # message routine clears its own after 4 s): it goes by itself after as long.
    confetti = obj("Confetti", active=False, components=[rect(stretch=True), {"type": "TimedNotice", "seconds": 4.0}], children=[
        obj("Star%d" % i, components=[rect((x, y), None, (70, 70), (0, 0)), image(col, "Star", raycast=False)])
        for i, (x, y, col) in enumerate([(0.2, 0.8, GOLD), (0.35, 0.7, "#ff6f91"), (0.5, 0.8, "#40e0ff"), (0.65, 0.72, GOLD),
                                         (0.8, 0.82, "#2fb36a"), (0.3, 0.55, "#40e0ff"), (0.7, 0.58, "#ff6f91")])])
    overlays = [
        colour_buy, purchase, confetti,
        toast("NotEnoughCoins", "NOT ENOUGH COINS", DANGER),
        toast("Congrats", "ROBOT UNLOCKED!", PRIMARY),
        # The colour dialog stays up under these two: they show beside it, over the stage.
        toast("NotEnoughCoinsColor", "NOT ENOUGH COINS FOR THIS COLOUR", DANGER, BESIDE_COLOUR_DIALOG, 960),
        toast("NoVideo", "NO VIDEO AVAILABLE RIGHT NOW", DISABLED, BESIDE_COLOUR_DIALOG, 960),
        # After each video: the second robot takes several, and its own notice tells the unlock.
        reward_panel("RewardedPanel", "THANK YOU!", "Thanks for watching."),
        loading_overlay([("Tip", "Tip: every robot can wear any colour you unlock.", True)]),
    ]
    selection = {
        "type": S, "PreviousScene": 1, "NextScene": 2, "TotalVideoCount": SECOND_ROBOT_VIDEOS,
        "Selection_UI": {
            "LoadingScreen": "Canvas/LoadingScreen", "PurchaseDialog": "Canvas/PurchaseDialog", "FillBar": "Canvas/LoadingScreen/Bar/Fill",
            "RewardedPanel": "Canvas/RewardedPanel", "Speed_Bar": PS + "Stats/Speed/Track/Fill", "Handling_Bar": PS + "Stats/Handling/Track/Fill",
            "Acceleration_Bar": PS + "Stats/Acceleration/Track/Fill", "InfoText": PS + "Stats/Info", "PlayBtn": PS + "Play",
            "NextBtn": PS + "Next", "PrevBtn": PS + "Prev", "colorBuy": "Canvas/ColorBuy", "colorBuyDialogue": "Canvas/ColorBuy/Dialogue",
            "notEnoughCoinsColor": "Canvas/NotEnoughCoinsColor", "BuyButton": PS + "Buy",
            "PurchaseButtonWithCoins": "Canvas/PurchaseDialog/Card/BuyWithCoins", "CoinsText": PS + "Coins/Amount"},
        "Players": [{"Name": ROBOT_NAMES[n], "Info": r[0], "PlayerObject": "Stage/Robot%d" % n, "Speed": r[1], "Handling": r[2],
                     "Acceleration": r[3], "Locked": r[4], "UnlockThroughCoins": r[5], "CoinsPrice": r[6]} for n, r in enumerate(ROBOTS)],
        "NotEnoughCoins": "Canvas/NotEnoughCoins", "CongratsText": "Canvas/Congrats", "confetti": "Canvas/Confetti",
        "CountText": PS + "UnlockVideo/Count", "UnlockPlayerBtn": PS + "UnlockVideo", "NoVideoPanel": "Canvas/NoVideo",
        "palletUI_Data": [{"colorName": c[0], "lockPanel": PS + "Palette/Swatch%d/Lock" % j} for j, c in enumerate(colours)],
        "NameText": PS + "Stats/Name", "ColorPriceText": "Canvas/ColorBuy/Dialogue/BuyCoins/Price",
    }
    objects = backdrop((-3.0, 2.3, -10.5), (6, 0, 0)) + [
        stage,
        obj("PlayerSelection", components=[selection]),
        ad_strip(),
        canvas(safe, overlays),
    ]
    return {"objects": objects}

# --- level selection --------------------------------------------------------------------------

# Mode cards in screen order: object name (the unlock key), caption, mode number, icon, colour.
MODE_CARDS = [
    ("CareerMode", "CAREER", 0, "Star", "#2f6fde"),
    ("CarMode", "CAR", 4, "Arrow", "#d6343f"),
    ("BikeMode", "BIKE", 5, "Arrow", "#8a4b2a"),
    ("DolphinMode", "DOLPHIN", 6, "Heart", "#1fa3c4"),
    ("DroneMode", "DRONE", 8, "Diamond", "#7a5fd6"),
    ("CrocodileMode", "CROCODILE", 11, "Triangle", "#3f9a4a"),
    ("SharkMode", "SHARK", 12, "Triangle", "#345d9e"),
    ("JetSkiMode", "JET SKI", 7, "Arrow", "#19b3a6"),
    ("FlyMode", "FLY", 9, "Diamond", "#c4478c"),
    ("SubmarineMode", "SUBMARINE", 10, "Circle", "#b5922a"),
    ("SpaceshipMode", "SPACESHIP", 3, "Star", "#5b3fa8"),
    ("EndlessMode", "ENDLESS", 13, "Play", "#2fb36a"),
]
LEVELS = 20
SPACESHIP_LEVELS = 6
LS = "Canvas/Safe/"
LSEL = "LevelSelection"
# The look of each environment: name, number, card colour.
ENVIRONMENTS = [("CITY", 1, "#6f9fd8"), ("MOUNTAINS", 2, "#7b9a5a"), ("NIGHT", 3, "#283a6b"), ("RAIN", 4, "#6a7480")]
MAP_VIDEOS = [2, 3, 4]           # videos per war map
MODES_WITH_CARDS = [4, 5, 6, 8, 11, 12, 7, 9, 10]


def mode_card(i, key, caption, mode, icon, colour):
    # Two rows of six, a little below the middle of the safe area: under the title and the BACK
    # button at 16:9 with the banner, and in the middle of the taller screens of tablets.
    col, row = i % 6, i // 6
    return obj(key, components=[rect((0.5, 0.5), (0.5, 0.5), (270, 265), (-725 + col * 290, 152.5 - row * 285)), image(colour, "Rounded"),
                                {"type": "Button", "onClick": [call(LS + "Modes/" + key, "ModeSelectionButton", "SelectMode")]},
                                {"type": "ModeSelectionButton", "selectionHandler": LSEL, "selectMode": mode,
                                 "adImage": LS + "Modes/" + key + "/Badge", "RewardedPanel": "Canvas/RewardedPanel"}]
               # A gentle pulse: at its largest the card keeps clear of the BACK button over it.
               + ([{"type": "ButtonPulse", "scale": 1.05, "duration": 0.5}] if mode == 0 else []),
               children=[
                   obj("Icon", components=[rect((0.5, 0.5), None, (110, 110), (0, 35)), image([1, 1, 1, 0.9], icon, raycast=False)]),
                   label("Caption", caption, 38, True, (0.5, 0), (250, 70), (0, 40)),
                   obj("Badge", active=(mode != 0), components=[rect((1, 1), (1, 1), (110, 70), (-10, -10)), image(VIDEO, "Rounded", raycast=False)],
                       children=[obj("Icon", components=[rect((0.5, 0.5), None, (44, 44), (0, 0)), image("#ffffff", "Play", raycast=False)])]),
                   # Before the tutorial is done only the career card leads anywhere; the others say so.
                   obj("Lock", components=[rect((0, 1), (0, 1), (56, 56), (16, -16)), image("#ffffff", "Lock", raycast=False),
                                           {"type": "LockBadge"}])])


def level_button(n, x, y, size=150):
    return obj(str(n), components=[rect((0.5, 1), (0.5, 1), (size, size), (x, y)), image(TILE_BG, "Rounded"), {"type": "Button"}], children=[
        obj("Face", components=[rect(stretch=True), image("#2b6fe0", "Rounded", raycast=False)], children=[
            label("Number", str(n), 60, True, stretch=True)]),
        obj("Video", active=False, components=[rect(stretch=True), image(VIDEO, "Rounded", raycast=False)], children=[
            obj("Icon", components=[rect((0.5, 0.5), None, (60, 60), (0, 18)), image("#ffffff", "Play", raycast=False)]),
            label("Number", str(n), 30, True, (0.5, 0), (120, 44), (0, 18))]),
        obj("Lock", components=[rect((0.5, 0.5), None, (56, 56), (0, 0)), image([1, 1, 1, 0.35], "Lock", raycast=False), {"type": "LockBadge"}])])


def env_card(name, caption, colour, x, clicks, lock=True, count=None):
    kids = [label("Caption", caption, 32, True, (0.5, 0), (230, 50), (0, 20))]
    if lock:
        # The video badge over the top of the card; the name stays readable under it.
        lock_kids = [obj("Icon", components=[rect((0, 0.5), (0, 0.5), (44, 44), (16, 0)), image("#ffffff", "Play", raycast=False)])]
        if count is not None:
            lock_kids.append(label("Count", "0/%d" % count, 30, True, (1, 0.5), (120, 44), (-14, 0), "MiddleRight"))
        kids.append(obj("Lock", components=[rect((0.5, 1), (0.5, 1), (230, 64), (0, -10)), image(VIDEO, "Rounded", raycast=False)], children=lock_kids))
    return obj(name, components=[rect((0, 0.5), (0, 0.5), (250, 150), (x, 0)), image(colour, "Rounded"), {"type": "Button", "onClick": clicks}],
               children=kids)


def worlds():
    """The environment cards under the level list: the war maps for career, per-mode cards
    for the other modes."""
    war = obj("WarWorlds", components=[rect((0, 0.5), (0, 0.5), (4 * 270, 150), (0, 0)),
                                       {"type": "EnvironmentSelection", "levelSelection": LSEL, "TotalVideos": MAP_VIDEOS,
                                        "VideoCountText": [LS + "Map/Worlds/WarWorlds/%s/Lock/Count" % e[0].title() for e in ENVIRONMENTS[1:]],
                                        "EnvironmentsLock": [LS + "Map/Worlds/WarWorlds/%s/Lock" % e[0].title() for e in ENVIRONMENTS[1:]],
                                        "NoVideoPanel": "Canvas/NoVideo", "EnvironmentOfMap": [2, 3, 4]}],
              children=[env_card("City", "CITY", ENVIRONMENTS[0][2], 0, [call(LSEL, "Cobalt_LevelSelection", "EnvironmentSelection", 1)], lock=False)]
              + [env_card(e[0].title(), e[0], e[2], 270 * (m + 1), [call(LS + "Map/Worlds/WarWorlds", "EnvironmentSelection", "ChooseMap", m)],
                          count=MAP_VIDEOS[m]) for m, e in enumerate(ENVIRONMENTS[1:])])
    cards_data = [{"refrenceMode": mode, "enviormentCards": [{"enviormantType": e[1], "Unlocked": e[1] == 1} for e in ENVIRONMENTS]}
                  for mode in MODES_WITH_CARDS]
    per_mode = obj("ModeWorlds", active=False, components=[rect((0, 0.5), (0, 0.5), (4 * 270, 150), (0, 0)),
                                                           {"type": "EnviormantCardsHandler", "levelSelection": LSEL, "enviormantDataList": cards_data,
                                                            "EnvironmentsLocks": [LS + "Map/Worlds/ModeWorlds/%s/Lock" % e[0].title() for e in ENVIRONMENTS],
                                                            "RewardPanel": "Canvas/RewardedPanel", "NoVideoPanel": "Canvas/NoVideo"}],
                   children=[env_card(e[0].title(), e[0], e[2], 270 * i, [call(LS + "Map/Worlds/ModeWorlds", "EnviormantCardsHandler", "ChooseCard", i)])
                             for i, e in enumerate(ENVIRONMENTS)])
    return obj("Worlds", components=[rect((0.5, 0), (0.5, 0), (1340, 150), (-230, 40))], children=[
        _left(label("Chosen", "WORLD: CITY", 34, True, (0, 1), (400, 50), (0, 40), "MiddleLeft")) | {},
        war, per_mode])


def panel_header(title, back_clicks):
    return [button("Back", "BACK", SECONDARY, (0, 1), (240, TARGET), (58, -20), clicks=back_clicks, font=44),
            label("Title", title, 60, True, (0.5, 1), (900, 100), (0, -25))]


def _pivot_top_left(o):
    o["components"][0]["pivot"] = [0, 1]
    return o


def _pivot_top(o):
    o["components"][0]["pivot"] = [0.5, 1]
    return o


def header(title, back_clicks):
    back, head = panel_header(title, back_clicks)
    return [_pivot_top_left(back), _pivot_top(head)]


SECTOR_PRIZES = [(360, 1000), (30, 100), (60, 300), (90, 700), (120, 100), (150, 200), (180, 900),
                 (210, 100), (240, 300), (270, 500), (300, 100), (330, 200)]
SECTOR_COLOURS = ["#d6343f", "#e0791f", "#e3b536", "#2fb36a", "#19b3a6", "#2b6fe0", "#7a5fd6", "#c4478c",
                  "#d6343f", "#e0791f", "#2fb36a", "#2b6fe0"]


def spin_wheel():
    W = "Canvas/SpinWheel/"
    sectors = [obj("Sector%d" % angle, components=[rect((0.5, 0.5), None, (130, 130), (0, 0)), image(SECTOR_COLOURS[i], "Circle", raycast=False)],
                   children=[label("Prize", str(prize), 36, True, stretch=True)])
               for i, (angle, prize) in enumerate(SECTOR_PRIZES)]
    wheel = obj("Wheel", components=[rect((0, 0.5), (0, 0.5), (600, 600), (60, -20)), {"type": "WheelSectors", "radius": 235,
                                                                                     "angles": [a for a, _ in SECTOR_PRIZES]}],
                children=sectors)
    body = obj("Card", components=[rect((0.5, 0.5), None, (1500, 860), (0, -60)), image(CARD_BG, "Rounded")], children=[
        label("Title", "SPIN THE WHEEL", 64, True, (0.5, 1), (900, 100), (0, -60)),
        obj("Hub", components=[rect((0, 0.5), (0.5, 0.5), (220, 220), (360, -20)), image([1, 1, 1, 0.12], "Circle", raycast=False)]),
        wheel,
        obj("Pointer", components=[rect((0, 0.5), (0.5, 0.5), (60, 60), (360, 318)), image("#ffffff", "Diamond", raycast=False)]),
        obj("Balance", components=[rect((1, 1), (1, 1), (560, 96), (-60, -150))], children=[
            obj("Icon", components=[rect((0, 0.5), (0, 0.5), (64, 64), (0, 0)), image(GOLD, "Circle", raycast=False)]),
            _left(label("Amount", "0", 52, True, (0, 0.5), (460, 96), (90, 0), "MiddleLeft"))]),
        _left(label("Spins", "TOTAL SPIN : 0", 44, True, (1, 1), (560, 80), (-620, -260), "MiddleLeft")),
        button("Spin", "", PRIMARY, (1, 0.5), (560, 140), (-60, -10), clicks=[call(W + "Card", "SpinnerManager", "Spin")], children=[
            label("Label", "SPIN", 56, True, stretch=True),
            obj("Ready", components=[rect((1, 1), (0.5, 0.5), (48, 48), (-10, -10)), image(GOLD, "Star", raycast=False)])]),
        # The lock shows while no video is to hand (and while the wheel turns).
        button("WatchVideo", "+1 SPIN (VIDEO)", VIDEO, (1, 0.5), (560, 130), (-60, -180), clicks=[call(W + "Card", "SpinnerManager", "WatchVideo")],
               font=44, children=[lock_icon(40)]),
        button("Close", "X", DANGER, (1, 1), (TARGET, TARGET), (-20, -20), clicks=[show("Canvas/SpinWheel", False)], font=56),
    ])
    body["components"].append({"type": "SpinnerManager", "SpinButton": W + "Card/Spin", "WatchVideoBtn": W + "Card/WatchVideo",
                               "Circle": W + "Card/Wheel", "EarnRewardText": "Canvas/SpinCongrats/Card/Body",
                               "CurrentCoinsText": W + "Card/Balance/Amount", "TotalSpinCount": W + "Card/Spins",
                               "CongratsPanel": "Canvas/SpinCongrats", "SpinCongratsPanel": "Canvas/SpinAdded",
                               "SpinSfx": W + "Card"})
    body["components"].append({"type": "AudioSource", "clip": "whoosh", "playOnAwake": False})
    # The wheel's positions start round the circle; the pointer's panel aligns each button's right edge.
    for b in body["children"]:
        if b["name"] in ("Spin", "WatchVideo"):
            b["components"][0]["pivot"] = [1, 0.5]
    return obj("SpinWheel", active=False, components=[rect(stretch=True)], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.6], "")]), body])


def coin_store():
    S = "Canvas/CoinStore/"
    packs = [(500, 2), (1500, 3), (3000, 4)]
    tiles = []
    for p, (price, videos) in enumerate(packs):
        tiles.append(obj("Pack%d" % p, components=[rect((0.5, 0.5), None, (400, 480), (-440 + p * 440, -40)), image(TILE_BG, "Rounded")], children=[
            obj("Icon", components=[rect((0.5, 1), (0.5, 1), (90, 90), (0, -30)), image(GOLD, "Circle", raycast=False)]),
            label("Coins", "%d COINS" % price, 48, True, (0.5, 1), (380, 70), (0, -135)),
            label("Videos", "WATCH %d VIDEOS" % videos, 32, False, (0.5, 1), (380, 50), (0, -205)),
            # "0 / 2": the count and its total read as one figure.
            label("Count", "0", 40, True, (0.5, 1), (120, 60), (-72, -262), "MiddleRight"),
            label("Of", "/ %d" % videos, 40, True, (0.5, 1), (120, 60), (60, -262), "MiddleLeft"),
            button("Watch", "WATCH", VIDEO, (0.5, 0), (320, TARGET), (0, 30), clicks=[call(S + "Card", "CoinsStoreManager", "AddRewardCoins", p)], font=46)]))
    body = obj("Card", components=[rect((0.5, 0.5), None, (1440, 820), (0, -40)), image(CARD_BG, "Rounded"),
                                   {"type": "CoinsStoreManager", "CoinsText": S + "Card/Balance/Amount",
                                    "VideoCountText": [S + "Card/Pack%d/Count" % p for p in range(3)],
                                    "TotalVideos": [v for _, v in packs], "PackPrice": [c for c, _ in packs],
                                    "NoVideoPanel": S + "Card/NoVideo", "Congratulation": "Canvas/CoinsAdded",
                                    "CoinPopPosition": S + "Card/CoinPop", "RewardedPanel": "Canvas/ThanksPanel", "_quantity": 12},
                                   {"type": "CoinsCounter", "rate": 0.02, "coinsSource": S + "Card", "rewradMoneyText": [S + "Card/Balance/Amount"]},
                                   {"type": "AudioSource", "playOnAwake": False}],
               children=[label("Title", "FREE COINS", 64, True, (0.5, 1), (800, 100), (0, -60)),
                         obj("Balance", components=[rect((0, 1), (0, 1), (420, 90), (60, -60))], children=[
                             obj("Icon", components=[rect((0, 0.5), (0, 0.5), (60, 60), (0, 0)), image(GOLD, "Circle", raycast=False)]),
                             _left(label("Amount", "0", 48, True, (0, 0.5), (330, 90), (80, 0), "MiddleLeft"))]),
                         obj("CoinPop", active=False, components=[rect((0, 1), (0, 1), (10, 10), (90, -100))]),
                         button("Close", "X", DANGER, (1, 1), (TARGET, TARGET), (-20, -20), clicks=[show("Canvas/CoinStore", False)], font=56)] + tiles
                        # Its own no-video notice, in the strip under the packs: the scene's
                        # notice would cover the store's title and the tops of the packs.
                        + [toast("NoVideo", "NO VIDEO AVAILABLE RIGHT NOW", DISABLED, (0, -345), 1000, 100, 42)])
    for t in body["children"]:
        if t["name"] == "Balance":
            t["components"][0]["pivot"] = [0, 1]
    return obj("CoinStore", active=False, components=[rect(stretch=True)], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.6], "")]), body])


def offer_wall():
    """A corner offer of 1000 coins for one video, shown while a video is available."""
    O = LS + "Modes/Offer"
    return obj("Offer", components=[rect((1, 0), (1, 0), (560, 150), (-58, 30)),
                                    {"type": "CoinsRewardOfferwall", "OfferWallDialog": O + "/Dialog", "watchAdButton": O + "/Dialog/Watch",
                                     "RewardedPanel": "Canvas/ThanksPanel", "coinsToGive": 1000, "showOneTime": True}],
               children=[obj("Dialog", components=[rect(stretch=True), image(CARD_BG, "Rounded")], children=[
                   obj("Icon", components=[rect((0, 0.5), (0, 0.5), (80, 80), (20, 0)), image(GOLD, "Circle", raycast=False)]),
                   _left(label("Text", "+1000 COINS", 34, True, (0, 0.5), (250, 70), (115, 0), "MiddleLeft")),
                   button("Watch", "WATCH", VIDEO, (1, 0.5), (170, TARGET), (-20, 0), clicks=[call(O, "CoinsRewardOfferwall", "ShowRewardedVideo")],
                          font=36, children=[], interactable=False) | {}])])


def level_selection():
    H = "SelectionHandler"
    # The grid starts under the BACK button in the corner.
    levels = [level_button(n, -855 + 75 + ((n - 1) % 10) * 171, -174 - ((n - 1) // 10) * 175) for n in range(1, LEVELS + 1)]
    space_levels = [level_button(n, -430 + (n - 1) * 172, -260, 160) for n in range(1, SPACESHIP_LEVELS + 1)]
    modes = obj("Modes", components=[rect(stretch=True)], children=header("CHOOSE A MODE", [call(LSEL, "Cobalt_LevelSelection", "BackBtn")])
                # One row along the bottom: the two coin buttons, the native ad's slot and the coin
                # offer, side by side on the narrowest canvas (1920 units across).
                + [button("Store", "FREE COINS", VIDEO, (0, 0), (320, 120), (58, 40), clicks=[show("Canvas/CoinStore", True)], font=42),
                   button("Spin", "SPIN WHEEL", "#7a5fd6", (0, 0), (320, 120), (398, 40), clicks=[show("Canvas/SpinWheel", True)], font=42),
                   obj("Native", active=False, components=[rect((0, 0), (0, 0), (544, 150), (738, 30))]),
                   offer_wall()]
                + [mode_card(i, *c) for i, c in enumerate(MODE_CARDS)])
    for o in modes["children"]:
        if o["name"] in ("Store", "Spin", "Native"):
            o["components"][0]["pivot"] = [0, 0]
        if o["name"] == "Offer":
            o["components"][0]["pivot"] = [1, 0]
    back_to_modes = [call(LSEL, H, "ShowModes")]
    level_map = obj("Map", active=False, components=[rect(stretch=True)], children=header("CHOOSE A LEVEL", back_to_modes)
                    + [obj("Levels", components=[rect(stretch=True)], children=levels), worlds()])
    spaceship = obj("Spaceship", active=False, components=[rect(stretch=True)], children=header("SPACESHIP LEVELS", back_to_modes)
                    + [obj("Levels", components=[rect(stretch=True)], children=space_levels)])
    # One coin counter in the top corner over the mode list and both level lists.
    wallet = coins_pill("Coins", (1, 1), (-58, -20))
    wallet["components"][0]["pivot"] = [1, 1]
    overlays = [
        coin_store(), spin_wheel(),
        card("SpinCongrats", "CONGRATS!", (1000, 480), [
            label("Body", "", 44, True, (0.5, 0.5), (900, 100), (0, 30)),
            button("Ok", "OK", PRIMARY, (0.5, 0), (320, 130), (0, 110), clicks=[show("Canvas/SpinCongrats", False)])]),
        toast("NoVideo", "NO VIDEO AVAILABLE RIGHT NOW", DISABLED),
        toast("SceneMissing", "", DANGER, (0, -300), 1400),
        reward_panel(),
        # The coin store's videos (one of several for a pack) and the coin offer unlock nothing.
        reward_panel("ThanksPanel", "THANK YOU!", "Thanks for watching."),
        # A paid pack and a spin earned by video: nothing else takes these two down, and they
        # come up with the thank-you card, so they sit above its shade and go by themselves.
        timed(toast("CoinsAdded", "COINS ADDED!", PRIMARY, (0, -370))),  # under the card, clear of the balance counting up
        timed(toast("SpinAdded", "+1 SPIN", PRIMARY, (0, 300))),
        loading_overlay([("WarTips", "Tip: shoot from a distance, punch up close.", False),
                         ("CareerTips", "Tip: every level you win opens the next one.", False),
                         ("Tip", "Tip: transform to reach places the robot cannot.", True)]),
    ]
    # The toasts that come and go by themselves should not catch touches meant for the cards.
    selection = {
        "type": "Cobalt_LevelSelection", "PreviousScene": 3, "coins": LS + "Coins/Amount", "Locked": True, "PlayableLevels": 6,
        "LoadingScreen": "Canvas/LoadingScreen", "LevelsPanelCareerMode": LS + "Map/Levels", "SpaceShipLevelsPanel": LS + "Spaceship/Levels",
        "FillBar": "Canvas/LoadingScreen/Bar/Fill", "ButtonClick": LSEL,
        "LoadingWarModeTips": "Canvas/LoadingScreen/WarTips", "LoadingCareerModeTips": "Canvas/LoadingScreen/CareerTips",
        "lastModesBtn": [LS + "Modes/" + c[0] for c in MODE_CARDS], "NoVideoPanel": "Canvas/NoVideo", "RewardedPanel": "Canvas/RewardedPanel",
        "SceneMissingNotice": "Canvas/SceneMissing", "SceneMissingText": "Canvas/SceneMissing/Text",
        "EnvironmentLabel": LS + "Map/Worlds/Chosen",
    }
    handler = {"type": H, "levelSelection": LSEL, "cardSelectionSound": LSEL, "modePanel": LS + "Modes", "mapPanel": LS + "Map",
               "spaceShipPanel": LS + "Spaceship", "NoVideoPanel": "Canvas/NoVideo",
               "warWorlds": LS + "Map/Worlds/WarWorlds", "modeWorlds": LS + "Map/Worlds/ModeWorlds"}
    objects = backdrop((0, 3.2, -9), (8, 0, 0), "#34405a") + [
        obj(LSEL, components=[selection, handler, {"type": "AudioSource", "clip": "blip", "playOnAwake": False}]),
        ad_strip(),
        canvas([modes, level_map, spaceship, wallet], overlays + [native_ad()]),
    ]
    return {"objects": objects}


def native_ad():
    """The native ad of the first network: it waits, invisible, until an ad fills and then
    moves into its slot beside the coin buttons."""
    N = "Canvas/NativeStaging/NativeAd/"
    panel = obj("NativeAd", components=[rect(stretch=True), image(CARD_BG, "Rounded"),
                                        {"type": "AdmobNative", "BG": N[:-1], "icon": N + "Icon", "adChoices": N + "AdChoices",
                                         "headline": N + "Headline", "callToActionText": N + "Install/Label",
                                         "stars": [N + "Stars/Star%d" % i for i in range(5)], "adParent": LS + "Modes/Native"}],
                children=[obj("Icon", components=[rect((0, 0.5), (0, 0.5), (96, 96), (20, -14)), image(GOLD, "Star", raycast=False)]),  # below the "AD" badge
                          _left(label("Headline", "", 36, True, (0, 1), (210, 60), (145, -45), "MiddleLeft")),
                          obj("Stars", components=[rect((0, 0), (0, 0), (200, 40), (145, 25))], children=[
                              obj("Star%d" % i, components=[rect((0, 0.5), (0, 0.5), (34, 34), (i * 38, 0)), image(GOLD, "Star", raycast=False)])
                              for i in range(5)]),
                          obj("AdChoices", components=[rect((1, 1), (1, 1), (30, 30), (-8, -8)), image([1, 1, 1, 0.7], "", raycast=False)]),
                          label("Badge", "AD", 24, True, (0, 1), (50, 30), (12, -10)),
                          button("Install", "", PRIMARY, (1, 0.5), (140, TARGET), (-45, 0), clicks=[call(N[:-1], "AdmobNative", "OpenAd")],
                                 children=[label("Label", "", 34, True, stretch=True)])])
    for o in panel["children"]:
        if o["name"] == "Stars":
            o["components"][0]["pivot"] = [0, 0]
        if o["name"] == "Install":
            o["components"][0]["pivot"] = [1, 0.5]
    # Until it is filled the panel waits in a holder that draws nothing and takes no touch.
    return obj("NativeStaging", components=[rect(stretch=True), {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False}],
               children=[panel])
