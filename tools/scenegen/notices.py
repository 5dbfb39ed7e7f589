"""Notices the game makes at run time in whatever scene is showing, as prefabs: the link notice
shown when no browser opens an address (the address, also on the clipboard where there is one).

Each has a canvas of its own above everything else, ads included."""
from . import doc
from .doc import obj, rect, image, label, call

LINK_NOTICE = "LinkNotice"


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


def write_prefabs(check=False):
    return doc.write_prefabs({LINK_NOTICE: link_notice}, "notice prefab", check)
