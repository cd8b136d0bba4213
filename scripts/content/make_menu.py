#!/usr/bin/env python3
# Writes content/scenes/MainMenu.json: the main menu's panels, its fighters on show, the menu camera and music.
# It reuses the level generator's building blocks and reads the fighter templates; it never runs at build time.
"""Generator of the main-menu scene.

The fighters on show follow the level scene's fighter templates (make_level.data_script's
"players"), one per template and in the same order, because the menu stores the index of the
chosen fighter and the level spawns that template. Each shown fighter is named after its
template: that name is its ownership key in the saved progress. Run it again after changing the
fighters, their prices or the panels, and commit both. Standard library only.

    scripts/content/make_menu.py           # writes content/scenes/MainMenu.json
    scripts/content/make_menu.py --check   # exits 1 when the file on disk differs
"""

import argparse
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level import (ROOT, button, call, data_script, edge_to_edge, emit, image, loading_panel, merged, obj, panel,  # noqa: E402
                        rect, sound_manager, stretch, text)

OUT = os.path.join(ROOT, "content", "scenes", "MainMenu.json")

MM = "MainMenuManager"  # the controller's object, target of every menu button
UI = "UI/"

# --- Fighters ------------------------------------------------------------------------------------
# The shop entry of each fighter template, by template name: shown name, price and the three stat
# bars (0..1). Prices and stats rise with strength: the bare-fisted first, then the weapons; the
# first fighter is free, the second costs exactly what the first level pays.
SHOP = {
    "Fighter":           ("MARLO", 0,    0.40, 0.45, 0.50),
    "scifiFighter":      ("NOVA",     200,  0.45, 0.50, 0.60),
    "Player2Rig":        ("KAI",      400,  0.50, 0.55, 0.65),
    "SwordFighter":      ("RONIN",    800,  0.65, 0.60, 0.65),
    "BatFighter":        ("SLUGGER",  1200, 0.70, 0.70, 0.60),
    "TorchFighter":      ("BLAZE",    1600, 0.75, 0.70, 0.70),
    "HammerFighter":     ("TITAN",    2200, 0.90, 0.85, 0.55),
    "scifiSwordFighter": ("ORION",    3000, 0.95, 0.80, 0.90),
}
# Which weapon a fighter of each class holds on show (the loadout's weapon holders).
WEAPON_HOLDER = {"Sword": "Sword", "Bunt": "Bunt", "Torch": "Torch", "Hammer": "Hammar"}

STAND = (0.0, 0.0, 0.0)           # where the fighter on show stands, facing the camera
MAIN_FIGHTER = (-1.2, 0.0, -1.0)   # the fighter behind the main panel
MAIN_CAMERA = (0.6, 1.45, -4.6)   # the camera's two resting spots
SELECTION_CAMERA = (0.0, 1.3, -3.5)

LINKS = {
    # The game's store page serves the rating and the share text.
    "rateUsLink": "https://wavebreaker.example/store",
    "moreGamesLink": "https://wavebreaker.example/more-games",
    "privacyPolicyLink": "https://wavebreaker.example/privacy",
}

LEVEL_COUNT = 10


def fighter_templates():
    """The level's fighter templates in registry order, each as (template id, parsed JSON)."""
    ids = data_script()["components"]["DataScript"]["players"]
    out = []
    for tid in ids:
        with open(os.path.join(ROOT, "content", tid + ".json"), encoding="utf-8") as f:
            out.append((tid, json.load(f)))
    return out


def weapon_hand(template):
    """The template's right hand with its weapon holders, the fighter's own weapon shown."""
    hand = next((c for c in template.get("children", []) if c["name"] == "RightHand"), None)
    if hand is None:
        return None
    hand = copy.deepcopy(hand)
    player = template["components"].get("Player", {})
    kind, index = player.get("playerType", "Unarmed"), player.get("weaponIndex", 0)

    def strip(o):
        # The hand and its weapons keep only what holds them on the body's bone and their looks.
        kept = {k: v for k, v in o.get("components", {}).items() if k in ("BoneAnchor", "Appearance")}
        o.pop("components", None)
        if kept:
            o["components"] = kept
        for c in o.get("children", []):
            strip(c)
    strip(hand)
    holder = next((c for c in hand.get("children", []) if c["name"] == "RightHandWeapons"), None)
    for weapon in (holder or {}).get("children", []):
        shown = WEAPON_HOLDER.get(kind) == weapon["name"]
        weapon["active"] = shown
        if shown and kind == "Sword":
            for i, blade in enumerate(weapon.get("children", [])):
                blade["active"] = i == index
    return hand


def show_fighter(name, template, position, rotation, active):
    """A fighter standing still for the menu: its template's look and weapon, none of its fight."""
    comps = {"Animator": {"controller": "animators/MenuFighter"}}
    for look in ("SkinnedModel", "Appearance"):
        if look in template["components"]:
            comps[look] = template["components"][look]
    capsule = template["components"].get("CapsuleCollider")
    if capsule:
        comps["CapsuleCollider"] = dict(capsule, trigger=True)
    hand = weapon_hand(template)
    return obj(name, comps, [hand] if hand else None, tag="Player", active=active, position=position,
               rotation=rotation)


def look_point(index, template):
    capsule = template["components"].get("CapsuleCollider", {})
    height = capsule.get("height", 1.8)
    return obj("Point%d" % index, position=(STAND[0], STAND[1] + 0.6 * height, STAND[2]))


def stage(fighters):
    """The 3D set: floor and backdrop, the fighters, the points the camera faces, the camera."""
    objects = [
        obj("Floor", {"BoxCollider": {"size": [30, 1, 30]}}, position=(0, -0.5, 4)),
        obj("BackWall", {"BoxCollider": {"size": [30, 8, 1]}}, position=(0, 4, 9)),
        obj("Pillar", {"BoxCollider": {"size": [1, 6, 1]}}, position=(-4.5, 3, 5)),
        obj("Pillar", {"BoxCollider": {"size": [1, 6, 1]}}, position=(4.5, 3, 5)),
        obj("Crate", {"BoxCollider": {"size": [1.2, 1.2, 1.2]}}, position=(2.8, 0.6, 3), rotation=(0, 20, 0)),
    ]
    first_id, first = fighters[0]
    objects.append(show_fighter("MainMenuFighter", first, MAIN_FIGHTER, (0, 160, 0), active=False))
    objects.append(obj("Characters", children=[
        show_fighter(t["name"], t, STAND, (0, 170, 0), active=False) for _, t in fighters]))
    objects.append(obj("CameraPoints", children=[look_point(i, t) for i, (_, t) in enumerate(fighters)]))
    objects.append(obj("MainMenuCameraPosition", position=MAIN_CAMERA))
    objects.append(obj("SelectionCameraPosition", position=SELECTION_CAMERA))
    objects.append(obj("Main Camera", {
        "Camera": {"fieldOfView": 55},
        "AudioListener": {},
        "CameraLookAt": {"points": ["CameraPoints/Point%d" % i for i in range(len(fighters))], "speed": 3,
                         "mainMenuCameraPositionObject": "MainMenuCameraPosition",
                         "levelSelectionCameraPositionObject": "SelectionCameraPosition"},
    }, position=MAIN_CAMERA, rotation=(8, 0, 0)))
    return objects


# --- Panels --------------------------------------------------------------------------------------


def menu_call(operation, arg=None):
    return call(operation, arg, target=MM, component=MM)


def title(value, width, y=130):
    # Below the row of the back button and the cash, so that a narrow screen fits all three.
    return text("Title", value, (0.5, 0), (0, y), (width, 70), font=52, colour=(1, 0.8, 0.2))


def cash(text_name):
    """The cash in the top-right corner: a coin and the amount."""
    return obj("Cash", rect((1, 0), (-150, 50), (220, 56)), [
        image("CoinIcon", "sprites/coin", (0, 0.5), (28, 0), (40, 40)),
        text(text_name, "0", (0, 0.5), (130, 0), (150, 48), font=32, colour=(1, 0.85, 0.3), align="Left"),
    ])


def main_menu_panel():
    entries = [("PlayBtn", "PLAY", 1), ("SettingsBtn", "SETTINGS", 4), ("RateUsBtn", "RATE US", 2),
               ("MoreGamesBtn", "MORE GAMES", 3), ("PrivacyBtn", "PRIVACY POLICY", 5), ("ShareBtn", "SHARE", 7),
               ("ExitBtn", "EXIT", 6)]
    buttons = [button(name, label, [menu_call("MainMenu", code)], (1, 0.5), (-200, -222 + 74 * i),
                      size=(280, 62), font=28 if i == 0 else 24)
               for i, (name, label, code) in enumerate(entries)]
    return panel("MainMenuPanel", [title("WAVEBREAKER", 420), cash("CoinTxt")] + buttons, active=True, background=None)


def stat_row(label, bar, y, colour):
    return [
        text(label + "Label", label, (0, 0), (70, y), (120, 30), font=20, align="Left"),
        image(bar + "Back", "sprites/bar", (0, 0), (210, y), (160, 18), colour=[0.2, 0.2, 0.25]),
        image(bar, "sprites/bar", (0, 0), (210, y), (160, 18), colour=list(colour), fill=0),
    ]


def character_selection_panel():
    # Low on the left: beside the fighter on a wide screen, below the arrows on a narrow one.
    stats = obj("Stats", merged(rect((0, 1), (190, -330), (320, 240)), {"Image": {"sprite": "sprites/panel"}}),
                [text("NameTxt", "", (0, 0), (160, 40), (280, 44), font=32, colour=(1, 0.85, 0.3))]
                + stat_row("POWER", "PowerBar", 105, (0.95, 0.3, 0.2))
                + stat_row("HEALTH", "HealthBar", 150, (0.25, 0.85, 0.35))
                + stat_row("STAMINA", "StaminaBar", 195, (0.3, 0.6, 1.0)))
    lock = image("LockImg", "sprites/lock", (0.5, 0.5), (0, 0), (140, 56), active=False,
                 children=[text("Label", "LOCKED", (0.5, 0.5), (0, 0), (140, 40), font=26)])
    price = obj("PriceBg", merged(rect((0.5, 1), (-130, -160), (200, 52)), {"Image": {"sprite": "sprites/panel"}}), [
        image("CoinIcon", "sprites/coin", (0, 0.5), (32, 0), (36, 36)),
        text("PriceTxt", "0", (0, 0.5), (125, 0), (140, 44), font=30, colour=(1, 0.85, 0.3), align="Left"),
    ], active=False)
    # Its animator's only state calls DoDisable at its end; pressing Buy again restarts the state.
    message = obj("MessageTxt", merged(rect((0.5, 0), (0, 140), (520, 70)), {
        "Image": {"sprite": "sprites/panel"},
        "Text": {"text": "NOT ENOUGH CASH", "fontSize": 34, "colour": [1, 0.35, 0.3]},
        "Animator": {"controller": "animators/Message"},
        "MessageTxt": {},
        "Tween": {"id": "show", "kind": "Scale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.25,
                  "ease": "OutBack", "playOnEnable": True},
    }), active=False)
    # The first fighter is shown first, so there is nothing before it yet.
    previous = button("PreviousBtn", "<", [menu_call("CharacterSelection", 2)], (0.5, 0.5), (-200, 0), size=(80, 80),
                      font=40)
    previous["components"]["Button"]["interactable"] = False
    return panel("CharacterSelectionPanel", [
        title("CHOOSE YOUR FIGHTER", 640),
        button("BackBtn", "BACK", [menu_call("CharacterSelection", 1)], (0, 0), (110, 50), size=(160, 56)),
        cash("CoinTxt"),
        stats,
        previous,
        button("NextBtn", ">", [menu_call("CharacterSelection", 3)], (0.5, 0.5), (200, 0), size=(80, 80), font=40),
        lock,
        price,
        button("BuyBtn", "BUY", [menu_call("CharacterSelection", 5)], (0.5, 1), (-130, -90)),
        button("SelectBtn", "SELECT", [menu_call("CharacterSelection", 4)], (0.5, 1), (130, -90)),
        message,
    ], background=None)


def level_grid_position(level):
    row, col = divmod(level - 1, 5)
    return (-360 + 180 * col, -70 + 180 * row)


def level_button(level):
    """Level 1 is always open; the others start locked, with the lock overlay as child 0."""
    calls = [menu_call("LevelSelection", level), menu_call("LevelSelection_SelectBtn", level)]
    b = button("Level%d" % level, None, calls, (0.5, 0.5), level_grid_position(level), size=(140, 140))
    kids = []
    if level > 1:
        b["components"]["Button"]["interactable"] = False
        kids.append(image("Lock", "sprites/lock", (0, 0), (70, 70), (140, 140),
                          children=[text("Label", "LOCKED", (0.5, 1), (0, -22), (140, 30), font=18)]))
    kids.append(text("Label", str(level), (0, 0), (70, 64), (140, 80), font=56))
    b["children"] = kids
    return b


def level_selection_panel():
    highlights = [image("Highlight%d" % n, "sprites/highlight", (0.5, 0.5), level_grid_position(n), (164, 164),
                        active=n == 1) for n in range(1, LEVEL_COUNT + 1)]
    return panel("LevelSelectionPanel", [
        title("SELECT LEVEL", 420),
        button("BackBtn", "BACK", [menu_call("LevelSelection_BackBtn")], (0, 0), (110, 50), size=(160, 56)),
        cash("CoinTxt"),
        obj("Highlights", stretch(), highlights),
        obj("Levels", stretch(), [level_button(n) for n in range(1, LEVEL_COUNT + 1)]),
    ])


def switch_row(label, name, code, y):
    on = image(name + "On", "sprites/OnSprite", (0, 0), (80, 32), (160, 64),
               children=[text("Label", "ON", (0, 0), (80, 32), (160, 64), font=26)])
    off = image(name + "Off", "sprites/OffSprite", (0, 0), (80, 32), (160, 64), active=False,
                children=[text("Label", "OFF", (0, 0), (80, 32), (160, 64), font=26)])
    switch = button(name + "Btn", None, [menu_call("SettingsPanel", code)], (0.5, 0.5), (110, y), size=(160, 64))
    switch["children"] = [on, off]
    return [text(name + "Label", label, (0.5, 0.5), (-110, y), (220, 50), font=32), switch]


def settings_panel():
    return panel("SettingsPanel", [title("SETTINGS", 420)] + switch_row("SOUND", "Sound", 1, -60)
                 + switch_row("MUSIC", "Music", 2, 40)
                 + [button("BackBtn", "BACK", [menu_call("SettingsPanel", 3)], (0.5, 0.5), (0, 170))])


def exit_panel():
    return panel("ExitPanel", [
        text("Question", "LEAVE THE GAME?", (0.5, 0.5), (0, -80), (700, 70), font=44),
        button("YesBtn", "YES", [menu_call("ExitPanel", 1)], (0.5, 0.5), (-130, 40)),
        button("NoBtn", "NO", [menu_call("ExitPanel", 2)], (0.5, 0.5), (130, 40)),
    ])


def ui_root():
    # Every screen of the menu is an idle one: no fight plays behind it.
    return obj("UI", merged(edge_to_edge(), {"IdleScreen": {}}),
               [main_menu_panel(), character_selection_panel(), level_selection_panel(), settings_panel(),
                exit_panel(), loading_panel()])


# --- Controller ----------------------------------------------------------------------------------


def controller(fighters):
    cs = UI + "CharacterSelectionPanel/"
    ls = UI + "LevelSelectionPanel/"
    sp = UI + "SettingsPanel/"
    data = []
    for _, t in fighters:
        if t["name"] not in SHOP:
            raise SystemExit("fighter template %r has no shop entry (add it to SHOP)" % t["name"])
        name, price, power, health, stamina = SHOP[t["name"]]
        data.append({"name": name, "price": price, "_power": power, "_health": health, "_Stamina": stamina})
    fields = {
        "mainMenuPanel": UI + "MainMenuPanel",
        "characterSelectionPanel": UI + "CharacterSelectionPanel",
        "levelSelectionPanel": UI + "LevelSelectionPanel",
        "loadingPanel": UI + "LoadingPanel",
        "settingsPanel": UI + "SettingsPanel",
        "exitPanel": UI + "ExitPanel",
        "coinTxt_MainMenu": UI + "MainMenuPanel/Cash/CoinTxt",
        "coinTxt_CharacterSelection": cs + "Cash/CoinTxt",
        "priceTxt": cs + "PriceBg/PriceTxt",
        "nameTxt": cs + "Stats/NameTxt",
        "lockImg": cs + "LockImg",
        "selectBtn": cs + "SelectBtn",
        "buyBtn": cs + "BuyBtn",
        "messageTxt": cs + "MessageTxt",
        "previousBtn": cs + "PreviousBtn",
        "nextBtn": cs + "NextBtn",
        "_powerImg": cs + "Stats/PowerBar",
        "_healthImg": cs + "Stats/HealthBar",
        "_staminaImg": cs + "Stats/StaminaBar",
        "characters": ["Characters/" + t["name"] for _, t in fighters],
        "charactersData": MM,
        "priceBg": cs + "PriceBg",
        "coinTxt_LevelSelection": ls + "Cash/CoinTxt",
        # Level 1 is always open, so the lockable buttons are those of levels 2 and up.
        "levelButtons": [ls + "Levels/Level%d" % n for n in range(2, LEVEL_COUNT + 1)],
        "selectImagies": [ls + "Highlights/Highlight%d" % n for n in range(1, LEVEL_COUNT + 1)],
        "soundOn": sp + "SoundBtn/SoundOn",
        "soundOff": sp + "SoundBtn/SoundOff",
        "musicOn": sp + "MusicBtn/MusicOn",
        "musicOff": sp + "MusicBtn/MusicOff",
        "currentCharacter": 0,
        "currentlevel": 1,
        "mainMenuCharacter": "MainMenuFighter",
    }
    fields.update(LINKS)
    return obj(MM, {"MainMenuManager": fields, "CharactersData": {"data": data}})


def scene():
    fighters = fighter_templates()
    about = ("The main menu: fighters on show and the shop, level selection, settings, links and sharing, the "
             "menu camera and music. Written by scripts/content/make_menu.py; edit the generator, not this file.")
    objects = [sound_manager(), obj("AdManager", template="templates/ads/AdManager"), controller(fighters)]
    objects += stage(fighters)
    objects.append(ui_root())
    return {"about": about, "objects": objects}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=OUT)
    ap.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    args = ap.parse_args()
    return emit(scene(), args.out, args.check, "make_menu.py")


if __name__ == "__main__":
    sys.exit(main())
