"""The settings screen, one prefab for every scene that opens it (the main menu and the pause
panel of each level): the quality level's button beside the title, two tabs, GENERAL (volumes,
the sound switch, fullscreen, resolution scale, shadows) and CONTROLS (a page of bindings at a time, each with its key and gamepad cell
to click for "press a key"), and the "press a key" card over both.

The screen is a centred card over a dimmed game, sized to fit inside the safe area under the
banner's strip on every screen shape (the canvas is never smaller than 1920 x 1080 units), with
every button big enough for a finger."""
from . import doc
from .doc import obj, rect, image, label, call, show, button, TARGET, TARGET_GAP, PRIMARY, SECONDARY, DANGER

PREFAB = "SettingsScreen"
PATH = "prefabs/" + PREFAB
COMPONENT = "SettingsMenu"
CARD = (1800, 880)     # as wide as the safe area: two columns of finger-sized rows
ROW_HEIGHT = TARGET    # of a row's buttons
ROWS = 5               # bindings per page
TAB_SELECTED = PRIMARY
TAB_OTHER = SECONDARY
PANEL_BG = [0.16, 0.2, 0.28, 0.95]
# The general tab's two columns, by their centres, and the rows' centres in each.
COLUMNS = (-440, 440)
GENERAL_ROW_Y = (160, -10, -180)


def _call(method, *args):
    return call(".", COMPONENT, method, *args)


def _caption(name, text_value, x, y):
    return label(name, text_value, 40, True, (0.5, 0.5), (300, ROW_HEIGHT), (x - 270, y), "MiddleLeft")


def _stepper(name, caption, x, y, down, up, bar=None):
    """A caption, then [-] value [+]: a volume (with its bar) or the resolution scale."""
    kids = [button("Down", "-", SECONDARY, (0.5, 0.5), (TARGET, ROW_HEIGHT), (x - 40, y), clicks=[_call(down)], font=72),
            button("Up", "+", SECONDARY, (0.5, 0.5), (TARGET, ROW_HEIGHT), (x + 300, y), clicks=[_call(up)], font=72)]
    middle = []
    if bar:
        middle.append(obj("Bar", components=[rect((0.5, 0.5), None, (200, 24), (x + 130, y - 38)), image([1, 1, 1, 0.15], "Rounded", raycast=False)],
                          children=[obj("Fill", components=[rect(stretch=True),
                                                            image(PRIMARY, "Rounded", raycast=False, fillMethod="Horizontal", fillAmount=1)])]))
    middle.append(label("Value", "100%", 44, True, (0.5, 0.5), (200, 70), (x + 130, y + (14 if bar else 0))))
    return obj(name, components=[rect(stretch=True)], children=[_caption("Caption", caption, x, y)] + kids + middle)


def _toggle(name, caption, x, y, method):
    # The switch spans what a stepper's [-] value [+] does.
    return obj(name, components=[rect(stretch=True)], children=[
        _caption("Caption", caption, x, y),
        button("Switch", "", SECONDARY, (0.5, 0.5), (460, ROW_HEIGHT), (x + 130, y), clicks=[_call(method)],
               children=[label("Value", "ON", 44, True, stretch=True)])])


def general():
    (left, right), (top, middle, bottom) = COLUMNS, GENERAL_ROW_Y
    rows = [
        _stepper("Music", "MUSIC", left, top, "MusicDown", "MusicUp", bar=True),
        _stepper("Effects", "EFFECTS", left, middle, "EffectsDown", "EffectsUp", bar=True),
        _toggle("Sound", "SOUND", left, bottom, "ToggleSound"),
        _toggle("Fullscreen", "FULLSCREEN", right, top, "ToggleFullscreen"),
        _stepper("Scale", "RESOLUTION", right, middle, "ScaleDown", "ScaleUp"),
        _toggle("Shadows", "SHADOWS", right, bottom, "ToggleShadows"),
    ]
    return obj("General", components=[rect(stretch=True)], children=rows)


# The bindings' rows, a target and a gap apart, under their column captions; the page's
# controls stand in a column of their own on the right.
ROW_Y = [157 - r * (TARGET + TARGET_GAP) for r in range(ROWS)]
BINDING_HEIGHT = TARGET
NAME_X, KEY_X, PAD_X, PAGE_X = -650, -220, 200, 660


def controls():
    kids = [
        label("ActionCaption", "ACTION", 30, True, (0.5, 0.5), (420, 50), (NAME_X, 250), "MiddleLeft", colour="#c8d0dc"),
        label("KeyCaption", "KEY", 30, True, (0.5, 0.5), (400, 50), (KEY_X, 250), colour="#c8d0dc"),
        label("PadCaption", "GAMEPAD", 30, True, (0.5, 0.5), (400, 50), (PAD_X, 250), colour="#c8d0dc"),
    ]
    for r, y in enumerate(ROW_Y):
        kids.append(obj("Row%d" % (r + 1), components=[rect(stretch=True)], children=[
            label("Name", "", 36, True, (0.5, 0.5), (420, BINDING_HEIGHT), (NAME_X, y), "MiddleLeft"),
            button("Key", "", SECONDARY, (0.5, 0.5), (400, BINDING_HEIGHT), (KEY_X, y), clicks=[_call("RebindKey", r)],
                   children=[label("Label", "", 30, True, stretch=True)]),
            button("Pad", "", SECONDARY, (0.5, 0.5), (400, BINDING_HEIGHT), (PAD_X, y), clicks=[_call("RebindPad", r)],
                   children=[label("Label", "", 30, True, stretch=True)]),
        ]))
    kids += [
        button("Previous", "<", SECONDARY, (0.5, 0.5), (TARGET, TARGET), (PAGE_X - 160, ROW_Y[0]), clicks=[_call("PreviousPage")], font=56),
        label("Page", "1 / 6", 40, True, (0.5, 0.5), (180, TARGET), (PAGE_X, ROW_Y[0])),
        button("Next", ">", SECONDARY, (0.5, 0.5), (TARGET, TARGET), (PAGE_X + 160, ROW_Y[0]), clicks=[_call("NextPage")], font=56),
        button("Defaults", "DEFAULT KEYS", DANGER, (0.5, 0.5), (440, TARGET), (PAGE_X, ROW_Y[1]), clicks=[_call("DefaultBindings")], font=38),
        # After a binding: the other actions the same key or control still drives.
        label("Note", "", 28, False, (0.5, 1), (440, 300), (PAGE_X, ROW_Y[2] + TARGET / 2), colour="#ffd34d"),
    ]
    return obj("Controls", components=[rect(stretch=True)], children=kids, active=False)


def prompt():
    """'Press a key' over the whole screen, so nothing else takes a click meanwhile."""
    return obj("Prompt", active=False, components=[rect(stretch=True)], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.6], "")]),
        obj("Card", components=[rect((0.5, 0.5), None, (1000, 420), (0, 0)), image([0.11, 0.14, 0.2, 0.98])], children=[
            label("Title", "PRESS A KEY", 64, True, (0.5, 1), (900, 100), (0, -70)),
            label("Text", "Press a key for JUMP", 40, False, (0.5, 0.5), (900, 80), (0, 10)),
            button("Cancel", "CANCEL", SECONDARY, (0.5, 0), (360, TARGET), (0, 40), clicks=[_call("CancelRebind")], font=44),
        ])])


def settings_screen():
    # One row along the top: BACK, the quality level, the title and the two tabs.
    back = button("Back", "BACK", SECONDARY, (0.5, 1), (240, TARGET), (-740, -25), clicks=[_call("Close")], font=40)
    # Esc and the gamepad's start close it, as a touch on BACK does.
    back["components"].append({"type": "ButtonShortcut", "input": "Pause"})
    # The picture's quality level, between BACK and the title: AUTO leaves it to the device.
    quality = button("Quality", "", SECONDARY, (0.5, 1), (340, TARGET), (-415, -25), clicks=[_call("CycleQuality")],
                     children=[label("Value", "QUALITY AUTO", 34, True, stretch=True)])
    tabs = [button("GeneralTab", "GENERAL", TAB_SELECTED, (0.5, 1), (300, TARGET), (420, -25), clicks=[_call("ShowTab", 0)], font=42),
            button("ControlsTab", "CONTROLS", TAB_OTHER, (0.5, 1), (300, TARGET), (730, -25), clicks=[_call("ShowTab", 1)], font=42)]
    # A little below the centre: clear of the banner's strip over the main menu.
    card = obj("Card", components=[rect((0.5, 0.5), None, CARD, (0, -60)), image([0.11, 0.14, 0.2, 0.97])], children=[
        label("Title", "SETTINGS", 72, True, (0.5, 1), (440, TARGET), (0, -25)), back, quality] + tabs + [general(), controls()])
    g = "Card/General/"
    fields = {
        "MusicValue": g + "Music/Value", "EffectsValue": g + "Effects/Value", "SoundValue": g + "Sound/Switch/Value",
        "FullscreenValue": g + "Fullscreen/Switch/Value", "ScaleValue": g + "Scale/Value", "ShadowsValue": g + "Shadows/Switch/Value", "QualityValue": "Card/Quality/Value",
        "MusicBar": g + "Music/Bar/Fill", "EffectsBar": g + "Effects/Bar/Fill",
        "RowNames": ["Card/Controls/Row%d/Name" % (r + 1) for r in range(ROWS)],
        "RowKeys": ["Card/Controls/Row%d/Key/Label" % (r + 1) for r in range(ROWS)],
        "RowPads": ["Card/Controls/Row%d/Pad/Label" % (r + 1) for r in range(ROWS)],
        "PageText": "Card/Controls/Page", "Note": "Card/Controls/Note", "Prompt": "Prompt", "PromptText": "Prompt/Card/Text",
        "Tabs": ["Card/General", "Card/Controls"], "TabButtons": ["Card/GeneralTab", "Card/ControlsTab"],
        "SelectedTabColour": TAB_SELECTED, "OtherTabColour": TAB_OTHER,
    }
    return {"root": obj(PREFAB, active=False, components=[rect(stretch=True), dict({"type": COMPONENT}, **fields)], children=[
        obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.6], "")]), card, prompt()])}


def instance(name="Settings"):
    """The screen in a scene's canvas, closed until a SETTINGS button opens it."""
    return {"name": name, "prefab": PATH}


def open_button(path, anchor=(0.5, 0.5), size=(520, 120), pos=(0, -120), font=46):
    """SETTINGS: opens the screen at `path` over whatever is shown."""
    return button("Settings", "SETTINGS", SECONDARY, anchor, size, pos, clicks=[show(path, True)], font=font)


def pause_card(resume, buttons):
    """The pause panel of every level: RESUME on top, then `buttons` (RETRY, SETTINGS, MENU)."""
    return doc.card("PauseMenu", "PAUSED", (900, 860), [resume] + buttons, beside_adaptive=True)


def write_prefabs(check=False):
    return doc.write_prefabs({PREFAB: settings_screen}, "settings prefab", check)
