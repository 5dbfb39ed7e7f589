"""Notices the game makes at run time in whatever scene is showing, as prefabs: the link notice
shown when no browser opens an address (the address, also on the clipboard where there is one),
and the save notice shown at the main menu when the save file failed its check at start-up.

Each has a canvas of its own above everything else, ads included."""
from . import doc
from .doc import obj, rect, image, label, call

LINK_NOTICE = "LinkNotice"
SAVE_NOTICE = "SaveNotice"


def link_notice():
    toast = obj("Toast", active=False, components=[
        rect((0.5, 0.5), None, (1300, 300), (0, 0)), image([0.11, 0.14, 0.2, 0.97]),
        {"type": "Button", "onClick": [call(".", LINK_NOTICE, "Hide")]}], children=[
        label("Message", "No browser opened. The address is:", 40, False, (0.5, 1), (1220, 70), (0, -40)),
        label("Address", "https://", 44, True, (0.5, 0.5), (1220, 100), (0, -5), colour="#ffd34d"),
        label("Close", "TAP TO CLOSE", 28, True, (0.5, 0), (600, 50), (0, 24), colour="#c8d0dc"),
    ])
    root = obj(LINK_NOTICE, components=[
        rect(stretch=True), {"type": "Canvas", "sortOrder": 200},
        {"type": LINK_NOTICE, "Toast": "Toast", "Message": "Toast/Message", "Address": "Toast/Address", "Seconds": 6}],
        children=[toast])
    return {"root": root}


def save_notice():
    card = obj("Card", active=False, components=[
        rect((0.5, 0.5), None, (1400, 420), (0, 0)), image([0.11, 0.14, 0.2, 0.97]),
        {"type": "Button", "onClick": [call(".", SAVE_NOTICE, "Hide")]}], children=[
        label("Headline", "Your save file could not be read.", 48, True, (0.5, 1), (1320, 80), (0, -50), colour="#ffd34d"),
        label("Detail", "Your progress was reset.", 40, False, (0.5, 1), (1320, 70), (0, -140)),
        label("KeptAs", "", 26, False, (0.5, 1), (1320, 90), (0, -230), colour="#c8d0dc"),
        label("Close", "TAP TO CLOSE", 28, True, (0.5, 0), (600, 50), (0, 24), colour="#c8d0dc"),
    ])
    root = obj(SAVE_NOTICE, components=[
        rect(stretch=True), {"type": "Canvas", "sortOrder": 200},
        {"type": SAVE_NOTICE, "Card": "Card", "Headline": "Card/Headline", "Detail": "Card/Detail", "KeptAs": "Card/KeptAs"}],
        children=[card])
    return {"root": root}


def write_prefabs(check=False):
    return doc.write_prefabs({LINK_NOTICE: link_notice, SAVE_NOTICE: save_notice}, "notice prefab", check)
