"""What may not lie over what, read from a dump's "ui" rectangles (reference pixels): between
shots no card, list, message or advert lies over a button that can be pressed; while aiming
none lies over a prize on the shelves; and nothing lies over the connection error. The booth's
own test (tests/content/booth/HudLayoutTest.cpp) holds the same rule through a run of wins."""

CANVAS = (1920.0, 1080.0)
PRIZE_HALF = 16.0  # half the box round a prize's visible centre a player needs to see


def _overlap(a, b):
    return (min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > 1.0 and
            min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > 1.0)


def _within(inner, outer):
    return inner == outer or inner.startswith(outer + "/")


def _boxes(dump):
    """The dump's UI objects that can lie over something: with an area, short of the whole
    canvas (the groups and the dimmers behind a dialog fill it)."""
    out = []
    for e in dump["ui"]:
        r = e.get("rect")
        if not r or r[2] < 1 or r[3] < 1:
            continue
        if r[2] >= CANVAS[0] - 2 and r[3] >= CANVAS[1] - 2:
            continue
        out.append(e)
    return out


def coverings(dump, aiming):
    """Each breach of the rule in `dump`, named."""
    boxes = _boxes(dump)
    found = []

    def against(kept, what):
        for o in boxes:
            if not _within(o["path"], kept["path"]) and not _within(kept["path"], o["path"]) and \
                    _overlap(o["rect"], kept["rect"]):
                found.append(f"{o['path']} covers {what} {kept['path']}")

    for e in boxes:
        if e["name"] == "errorMessage":
            against(e, "the connection error")
        if not aiming and e.get("interactable"):
            against(e, "the button")
    if aiming:
        for o in dump["objects"]:
            s = o.get("screen")
            if o["tag"] != "Goods" or not s or not (0 <= s[0] <= CANVAS[0] and 0 <= s[1] <= CANVAS[1]):
                continue
            prize = [s[0] - PRIZE_HALF, s[1] - PRIZE_HALF, 2 * PRIZE_HALF, 2 * PRIZE_HALF]
            for e in boxes:
                if not _within(e["path"], "shootingVcamera") and _overlap(e["rect"], prize):
                    found.append(f"{e['path']} covers the prize {o['name']} at ({s[0]:.0f}, {s[1]:.0f})")
    return found
