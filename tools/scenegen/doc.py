"""Document and UI helpers shared by every generated scene: objects, meshes, rect transforms,
images, texts, buttons and the card style of every dialog, and the writer of a scene file."""
import json
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

# --- document helpers ---------------------------------------------------------------------

def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=None, tag=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(primitive, colour, emission=None):
    m = {"_MainColor": colour}
    if emission is not None:
        m["_EmissionColor"] = emission
    return {"type": "MeshRenderer", "primitive": primitive, "material": m}


# The unit primitives that are taller than the unit box (they run from -1 to 1 along their axis):
# a solid one's box spans its whole height, or a form would sink into a drum's top and walk
# under a tank's lower half.
TALL_PRIMITIVES = ("Cylinder", "Capsule")


def shape(name, primitive, colour, position, scale, rotation=None, emission=None, collider=False, layer=None, active=None):
    comps = [mesh(primitive, colour, emission)]
    if collider:
        comps.append({"type": "BoxCollider", "size": [1, 2, 1]} if primitive in TALL_PRIMITIVES else {"type": "BoxCollider"})
    return obj(name, position, rotation, scale, comps, layer=layer, active=active)


def box(name, colour, position, scale, **kw):
    return shape(name, "Box", colour, position, scale, **kw)

# --- UI helpers ------------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pivot=None, size=(100, 100), pos=(0, 0), stretch=False):
    if stretch:
        grow = (0, 0) if size == (100, 100) else size  # a stretched rect grows (or shrinks) by its size
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "sizeDelta": list(grow), "anchoredPosition": list(pos)}
    pivot = pivot or anchor
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


# Every screen keeps this much of its width and of its height clear at each edge (rounded
# corners, cut-outs, thumbs): the safe area. Layouts are written for the 1920 x 1080 reference,
# where the margins come to these canvas units.
SAFE_MARGIN = 0.03
REFERENCE = (1920, 1080)
SAFE_UNITS = (SAFE_MARGIN * REFERENCE[0], SAFE_MARGIN * REFERENCE[1])


# The least width and height of a touch target (about 9 mm on a phone), and the gap that keeps
# two targets from reading as one, in reference units: a little over the millimetre they need,
# so that no screen's rounding brings them closer.
TARGET = 120
TARGET_GAP = 12


# The banner's strip at the top of the screen, in canvas units. The strip's placeholder lives
# on from the menus into every scene, so every layer in the safe area keeps it clear while it
# is shown.
BANNER_STRIP = 160


def safe_rect():
    """The rect of a full-screen layer that keeps to the safe area on every screen shape."""
    return {"type": "RectTransform", "anchorMin": [SAFE_MARGIN, SAFE_MARGIN], "anchorMax": [1 - SAFE_MARGIN, 1 - SAFE_MARGIN],
            "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}


def safe_area(under_strip=True, upright=False):
    """The components of a full-screen layer in the safe area; `under_strip`: and under the
    banner's strip while the strip is shown (a layer whose top lies below the strip anyway
    stays put); `upright`: drawn at the scale of the screen's shorter side when it is held
    upright, its children in their upright places (see `upright_at`)."""
    if not under_strip:
        return [safe_rect()]
    layout = {"type": "SafeAreaLayout", "adSpace": BANNER_STRIP, "margin": SAFE_MARGIN}
    if upright:
        layout["upright"] = True
    return [safe_rect(), layout]


# Dialog cards sit this much below the screen's centre, so that a tall card is centred in what
# the banner's strip leaves free and its title is never under the strip.
CARD_DROP = (BANNER_STRIP - SAFE_UNITS[1]) / 2


def _is_stretch(r):
    return r["anchorMin"] == [0, 0] and r["anchorMax"] == [1, 1]


def into_safe_area(children):
    """Re-anchors what was placed from the screen's edges (in reference units) to the edges of
    the safe area holding it: at the reference size everything stays where it was, and what
    reached into the margin is moved in to the safe area's edge. Full-screen containers pass
    the change on to their children."""
    for o in children:
        r = next((c for c in o.get("components", []) if c["type"] == "RectTransform"), None)
        if r is None or "anchorMin" not in r or "anchorMax" not in r:
            continue
        if _is_stretch(r):
            into_safe_area(o.get("children", []))
            continue
        pos = list(r.get("anchoredPosition", [0, 0]))
        for axis in (0, 1):
            lo, hi = r["anchorMin"][axis], r["anchorMax"][axis]
            pivot, size = r.get("pivot", [0.5, 0.5])[axis], r.get("sizeDelta", [100, 100])[axis]
            if lo != hi or lo not in (0, 1):
                continue
            if lo == 0:
                pos[axis] = round(pos[axis] - SAFE_UNITS[axis], 1)
                pos[axis] = max(pos[axis], pivot * size)  # the near edge inside the safe area
            else:
                pos[axis] = round(pos[axis] + SAFE_UNITS[axis], 1)
                pos[axis] = min(pos[axis], -(1 - pivot) * size)
        r["anchoredPosition"] = pos
    return children


def safe_layer(name, children, under_strip=True, upright=False, **kw):
    """A full-screen layer of a canvas (a HUD, a control panel) holding its children in the
    safe area (and under the banner's strip, see `safe_area`)."""
    return obj(name, components=safe_area(under_strip, upright), children=into_safe_area(children), **kw)


# A layer drawn at the shorter side's scale on a screen held upright is this wide, in its own
# units, inside the safe margins.
UPRIGHT_WIDTH = REFERENCE[1] * (1 - 2 * SAFE_MARGIN)


def upright_at(o, anchor, pivot, pos, size=None):
    """Gives `o` its place on a screen held upright, inside a layer with `upright`: anchor,
    pivot and position (and size, else its own) in the layer's units, UPRIGHT_WIDTH across."""
    r = next(c for c in o["components"] if c["type"] == "RectTransform")
    o["components"].append({"type": "UprightPlacement", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
                            "sizeDelta": list(size or r["sizeDelta"]), "anchoredPosition": list(pos)})
    return o


def image(colour, sprite="Rounded", raycast=True, **kw):
    c = {"type": "Image", "color": colour, "sprite": sprite}
    if not raycast:
        c["raycastTarget"] = False
    c.update(kw)
    return c


def text(value, size=40, bold=False, align="MiddleCenter", colour="#ffffff"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "bold": bold, "color": colour}


def label(name, value, size=40, bold=True, anchor=(0.5, 0.5), box_size=None, pos=(0, 0), align="MiddleCenter",
          colour="#ffffff", stretch=False, active=None):
    r = rect(anchor, None, box_size or ((0, 0) if stretch else (400, 80)), pos, stretch=stretch)
    return obj(name, components=[r, text(value, size, bold, align, colour)], active=active)


def call(target, component, method, *args):
    return {"target": target, "component": component, "method": method, "args": list(args)}


def show(target, visible):
    return call(target, "GameObject", "SetActive", visible)


# Button colours: primary green, secondary blue, danger red, disabled grey.
PRIMARY = "#2fb36a"
SECONDARY = "#2b6fe0"
DANGER = "#d6343f"
DISABLED = "#7a7f88"
# Window glass, of buildings and vehicles alike.
GLASS = "#39434f"


def button(name, caption, colour, anchor=(0.5, 0.5), size=(480, 130), pos=(0, 0), clicks=(), font=52, sprite="Rounded",
           active=None, children=(), interactable=True):
    b = {"type": "Button", "onClick": list(clicks)}
    if not interactable:
        b["interactable"] = False
    kids = [label("Label", caption, font, True, stretch=True)] if caption else []
    kids += list(children)
    return obj(name, components=[rect(anchor, None, size, pos), image(colour, sprite), b], children=kids, active=active)


def lock_note(mark, button_path=None):
    """The mark (an image or a label) shows only while its button, the named one or else its
    parent, cannot be touched."""
    badge = {"type": "LockBadge"}
    if button_path:
        badge["button"] = button_path
    mark["components"].append(badge)
    return mark


def lock_icon(x=48):
    """A lock at the left end of a button, shown while the button cannot be touched."""
    return lock_note(obj("Lock", components=[rect((0, 0.5), (0.5, 0.5), (54, 54), (x, 0)), image("#ffffff", "Lock", raycast=False)]))


# The slot of the adaptive banner (the ad's medium rectangle) in the lower-left corner, as the
# ad display places it: its right edge in canvas units from the left, and the gap a card keeps.
ADAPTIVE_SLOT_RIGHT = 58 + 540
ADAPTIVE_SLOT_GAP = 24


def card(name, title, size, children, active=False, dim=True, title_colour="#ffffff", beside_adaptive=False):
    """A centred card over a dimmed game: the panel style of every dialog. `beside_adaptive`:
    the panel is shown with the adaptive banner, so the card moves right of its slot."""
    shift = max(0, ADAPTIVE_SLOT_RIGHT + ADAPTIVE_SLOT_GAP - (REFERENCE[0] - size[0]) / 2) if beside_adaptive else 0
    kids = []
    if dim:
        kids.append(obj("Dim", components=[rect(stretch=True), image([0, 0, 0, 0.55], "")]))
    body = [label("Title", title, 72, True, (0.5, 1), (size[0] - 60, 110), (0, -70), colour=title_colour)]
    body += children
    kids.append(obj("Card", components=[rect((0.5, 0.5), None, size, (shift, -CARD_DROP)), image([0.11, 0.14, 0.2, 0.96])], children=body))
    return obj(name, components=[rect(stretch=True)], children=kids, active=active)


def count(objects):
    return sum(1 + count(o.get("children", [])) for o in objects)


def scene_path(name):
    return os.path.join(CONTENT, "scenes", name + ".json")


def serialise(document):
    return json.dumps(document, indent=1) + "\n"


def write_scene(name, document):
    """Writes content/scenes/<name>.json and says how many objects it holds."""
    path = scene_path(name)
    with open(path, "w") as f:
        f.write(serialise(document))
    print("wrote %s: %d objects" % (os.path.relpath(path), count(document["objects"])))


def scene_is_current(name, document):
    """Whether the checked-in document is what the generator writes now."""
    try:
        with open(scene_path(name)) as f:
            return f.read() == serialise(document)
    except OSError:
        return False


def prefab_path(name):
    return os.path.join(CONTENT, "prefabs", name + ".json")


def write_prefabs(prefabs, what, check=False):
    """Writes content/prefabs/<name>.json for every prefab builder of `prefabs` (name -> function);
    with check, writes nothing and answers the names whose checked-in document is stale."""
    stale = []
    for name, build in prefabs.items():
        text = serialise(build())
        path = prefab_path(name)
        if check:
            try:
                with open(path) as f:
                    current = f.read() == text
            except OSError:
                current = False
            if not current:
                stale.append("prefabs/" + name)
        else:
            with open(path, "w") as f:
                f.write(text)
    if not check:
        print("wrote %d %s" % (len(prefabs), what))
    return stale
