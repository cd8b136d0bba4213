#!/usr/bin/env python3
# Gives every visible object of the content an Appearance: the renderer draws only what content
# describes and knows no object by its name, so the names that say what a thing is (Floor,
# Fence1, CheckPoint2, BloodEffect, the parts of a loose sword) pick its look here. The scene
# generators dress what they write; run this file to dress the hand-made templates (the demo
# scenes are left as they are: their colliders are drawn plain):
#
#   python3 scripts/content/looks.py        (from the repository root)
#
# An object that already has an Appearance, or is a copy of a template, is left as it is.
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
COLLIDERS = ("BoxCollider", "SphereCollider", "CapsuleCollider")
FIGHTER_TAGS = ("Player", "Enemy", "died")


def has(s, *parts):
    return any(p in s for p in parts)


def prop_colour(name):
    """A stable pick from a muted palette: Crate1 and Crate2 match."""
    palette = [(0.55, 0.45, 0.35), (0.45, 0.5, 0.55), (0.6, 0.55, 0.4), (0.4, 0.45, 0.38), (0.58, 0.4, 0.32),
               (0.5, 0.5, 0.5)]
    h = 2166136261
    for c in name:
        if c.isdigit():
            continue
        h = ((h ^ (ord(c) & 0xFF)) * 16777619) & 0xFFFFFFFF
    return palette[h % len(palette)]


def weapon_colour(n):
    if "sword" in n:
        return (0.78, 0.8, 0.86)
    if has(n, "bunt", "bat"):
        return (0.6, 0.4, 0.2)
    if "torch" in n:
        return (0.5, 0.32, 0.16)
    if has(n, "hammar", "hammer"):
        return (0.35, 0.35, 0.38)
    return (0.7, 0.7, 0.7)


def is_fighter(o):
    comps = o.get("components", {})
    return "Animator" in comps or (o.get("tag") in FIGHTER_TAGS and "CapsuleCollider" in comps)


def is_part(o, parent):
    """A thing's small piece: nothing on it but a scale other than one."""
    # Its own Appearance, once dressed, does not make it more than a part.
    if any(k != "Appearance" for k in o.get("components", {})) or parent is None or is_fighter(parent):
        return False
    return sum(abs(v - 1) for v in o.get("scale", [1, 1, 1])) > 1e-3


def rounded(c):
    return [round(v, 3) for v in c]


def look_of(o, parent, above=""):
    """The Appearance the object should carry, or None for one that shows nothing. `above` names
    the object's parent and grandparent: a part that spins on a holder is still the pick-up's."""
    n = o.get("name", "").lower()
    pn = parent.get("name", "").lower() if parent else ""
    comps = o.get("components", {})
    if n.endswith("effect") or has(n, "particle", "partical"):
        look = {"primitive": "Burst", "lit": False}
        if "blood" in n:
            look.update(burst="Blood", colour=[0.55, 0.02, 0.02], lit=True)
        elif has(n, "dust", "ground", "jump"):
            look.update(burst="Dust", colour=[0.6, 0.55, 0.45])
        elif "block" in n:
            look.update(burst="Flash", colour=[0.55, 0.8, 1.0])
        elif "power" in n:
            look.update(burst="Sparks", colour=[1.0, 0.55, 0.15])
        else:
            look.update(burst="Sparks", colour=[1.0, 0.85, 0.3])
        return look
    if "shuriken" in n:
        return {"primitive": "Star", "colour": [0.75, 0.77, 0.82], "size": [0.3, 0.3, 0.3]}
    if is_part(o, parent):
        if "shuriken" in pn:
            return None  # the star draws its own blade
        look = {"primitive": "Box"}
        if pn == "arrow" or above.startswith("arrow "):
            look.update(colour=[1.0, 0.78, 0.1], lit=False)
        elif has(pn, "health", "heath") or has(above, "health", "heath"):
            look.update(colour=[0.25, 0.95, 0.4], lit=False)
        elif has(n, "hilt", "handle", "grip"):
            look.update(colour=[0.3, 0.2, 0.12])
        else:
            look.update(colour=rounded(weapon_colour("sword" if "blade" in n else pn)))
        return look
    if not any(c in comps for c in COLLIDERS):
        return None
    if any(is_part(c, o) for c in o.get("children", [])):
        return None  # a thing sketched from parts shows its parts; its colliders only say where it touches
    look = {"primitive": "Auto"}
    if has(n, "checkpoint", "check point"):
        look.update(colour=[0.25, 1.0, 0.45], alpha=0.22, lit=False, showTriggers=True)
    elif has(n, "floor", "ground"):
        look.update(colour=[0.36, 0.38, 0.35])
    elif "wall" in n:
        look.update(colour=[0.62, 0.57, 0.5])
    elif "fence" in n:
        look.update(colour=[0.8, 0.3, 0.12])
    elif has(n, "dummy", "weapon", "pickup", "health"):
        look.update(colour=[0.2, 0.85, 0.3] if "health" in n else rounded(weapon_colour(n)), shadow=True)
    else:
        look.update(colour=rounded(prop_colour(n)))
    return look


def dress(o, parent=None, grandparent=None):
    """Adds the Appearance an object and those below it should carry, in place."""
    if "template" not in o and not is_fighter(o):
        comps = o.get("components", {})
        if "Appearance" not in comps:
            above = " ".join(x.get("name", "").lower() for x in (grandparent, parent) if x)
            look = look_of(o, parent, above)
            if look:
                o["components"] = dict(comps, Appearance=look)
    for c in o.get("children", []):
        dress(c, o, parent)
    return o


def dress_scene(scene):
    for o in scene.get("objects", []):
        dress(o)
    return scene


def main():
    sys.path.insert(0, os.path.dirname(__file__))
    from make_fighters import compact  # the templates' own layout
    for folder in ("templates/effects", "templates/projectiles", "templates/weapons"):
        for f in sorted(os.listdir(os.path.join(CONTENT, folder))):
            path = os.path.join(CONTENT, folder, f)
            with open(path) as fh:
                doc = json.load(fh)
            before = json.dumps(doc)
            dress(doc)
            if json.dumps(doc) != before:
                with open(path, "w") as fh:
                    fh.write(compact(doc) + "\n")
                print("dressed", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
