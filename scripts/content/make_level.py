#!/usr/bin/env python3
# Writes content/scenes/Level.json: the level scene's session objects, its screens and the ten level layouts.
# It does not write templates, clips, sprites or animators (hand-made content) and never runs at build time.
"""Generator of the level scene.

The game reads the JSON this writes; run it again after changing the tables below (a new enemy
template, a boss in a group, another prop) and commit both. Standard library only.

    scripts/content/make_level.py           # writes content/scenes/Level.json
    scripts/content/make_level.py --check   # exits 1 when the file on disk differs

A level is a row of stages along +Z, one per group of enemies, each walled off from the next but
for a doorway with a fence in it. The same layout serves every scene index; the level code opens
stages differently by index, and the few pieces that differ are marked for SceneVariant:
  1  the frame check shows the arrow and the checkpoint; the checkpoint's opener sinks the fence,
     the player walks through and enters the checkpoint, and at the darkest moment of its fade the
     group comes in awake with a gate that closes the doorway behind the player.
  2  the frame check hides the fence and shows the group asleep; the checkpoint shows the fence
     again behind the player and wakes the group (the last one through the last stage's fade);
     once the last group is beaten the closing cut-scene completes the level.
  3  one fight: the first stage's group, and the level is complete.
"""

import argparse
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "scenes", "Level.json")

GM = "GameManager"  # the session controller's object, target of every screen button

# --- Enemies -------------------------------------------------------------------------------------
# An enemy kind names a template under content/templates/. While a kind has no template (None), an
# enemy of that kind is a plain object tagged "Enemy" with a capsule, enough for the wave count.
# Every template's brain starts disabled: the start pose's end or a checkpoint wakes it.
ENEMY_TEMPLATES = {
    "Unarmed": "templates/enemies/Unarmed",
    "Sword": "templates/enemies/Sword",
    "Bunt": "templates/enemies/Bunt",
    "Torch": "templates/enemies/Torch",
    "Mutant": "templates/enemies/Mutant",
    "Boss": "templates/enemies/Boss",
    "Hammar": "templates/enemies/Hammar",
    # The ninjas of the later missions: unarmed fighters that throw stars from time to time.
    "Ninja": "templates/enemies/Unarmed",
}
# Fields a kind sets over its template.
ENEMY_FIELDS = {
    "Ninja": {"EnemySettings": {"useShuriken": True, "minShuriken": 2, "maxShuriken": 5}},
}

# --- Levels --------------------------------------------------------------------------------------
# One entry per layout, in level order. `waves` must match the game's ten-level table (the number
# of stages opened after the first); `groups` has waves + 1 lists of enemy kinds, group 0 first,
# each fought in a stage of its own. Difficulty rises with the level: more and tougher enemies,
# blades and bats, torches at the pump, star-throwing ninjas in the city, the boss last; the
# stages are sized so that walking them fits the level's time limit with room to fight.
# Props are static boxes (name, stage, x, z, width, height, depth), z from the stage's centre: cover
# and pillars that the nav mesh walks around and a fighter can be pinned against. Pickups (kind,
# stage, x, z) lie on the ground: "Health" gives 50 health back once, the others are loose weapons
# of PICKUP_TEMPLATES that the player can take up.
LEVELS = [
    # A training arena: bare fists, four pillars to keep between you and a second attacker.
    {"theme": "Arena", "width": 14, "waves": 1,
     "groups": [["Unarmed"], ["Unarmed", "Unarmed"]],
     "props": [("Pillar", 0, -4.5, 6, 1, 4, 1), ("Pillar", 0, 4.5, 6, 1, 4, 1),
               ("Pillar", 1, -4.5, -2, 1, 4, 1), ("Pillar", 1, 4.5, -2, 1, 4, 1)],
     "pickups": [("Sword0", 0, -5, -2), ("Health", 1, 5, -6)]},
    # "cut them with your blade": the first enemy blade, and one lying for the player.
    {"theme": "Courtyard", "width": 16, "waves": 1,
     "groups": [["Unarmed", "Unarmed"], ["Sword"]],
     "props": [("Well", 0, -5.5, 5, 2, 1, 2), ("Crate", 0, 5.5, -6, 1.5, 1.5, 1.5),
               ("Crate", 1, -6, 4, 1.5, 1.5, 1.5), ("Crate", 1, 6, 4, 1.5, 1.5, 1.5)],
     "pickups": [("Sword0", 0, -5, 0)]},
    # "getting stronger and building their army": a dojo's hall with benches along the sides.
    {"theme": "Dojo", "width": 14, "waves": 1,
     "groups": [["Unarmed", "Unarmed"], ["Sword", "Sword"]],
     "props": [("Bench", 0, -5.5, 1, 1, 0.5, 5), ("Bench", 0, 5.5, 1, 1, 0.5, 5),
               ("Post", 1, -3.5, 7, 0.6, 3, 0.6), ("Post", 1, 3.5, 7, 0.6, 3, 0.6)],
     "pickups": [("Sword1", 0, 5, -6), ("Health", 1, -5, -6)]},
    # "not the last fight": the shortest clock, at a harbour of containers; bats come out.
    {"theme": "Harbour", "width": 18, "waves": 1,
     "groups": [["Bunt"], ["Unarmed", "Bunt"]],
     "props": [("Container", 0, -6.5, 3, 2.5, 2.5, 6), ("Container", 1, 6.5, 1, 2.5, 2.5, 6),
               ("Bollard", 1, -4, -5, 0.8, 1, 0.8)],
     "pickups": [("Bunt", 0, 5, -2), ("Health", 1, -6, 6)]},
    # "The enemies wear shield": sword fighters that guard, at a castle gate between towers.
    {"theme": "CastleGate", "width": 16, "waves": 2,
     "groups": [["Unarmed", "Unarmed"], ["Sword"], ["Sword", "Sword"]],
     "props": [("Tower", 0, -5.5, 8, 2, 5, 2), ("Tower", 0, 5.5, 8, 2, 5, 2),
               ("Tower", 1, -5.5, 8, 2, 5, 2), ("Tower", 1, 5.5, 8, 2, 5, 2),
               ("Well", 2, 0, 8, 2.5, 1, 2.5)],
     "pickups": [("Sword1", 0, 5, -2), ("Health", 2, -5, -5)]},
    # "at the petrol pump": pump islands to fight round, torches and bats, a kiosk at the back.
    {"theme": "PetrolPump", "width": 18, "waves": 2,
     "groups": [["Torch"], ["Unarmed", "Torch"], ["Bunt"]],
     "props": [("PumpIsland", 0, -5, 4, 1.2, 1.2, 3), ("PumpIsland", 0, 5, 4, 1.2, 1.2, 3),
               ("PumpIsland", 1, -5, 0, 1.2, 1.2, 3), ("PumpIsland", 1, 5, 0, 1.2, 1.2, 3),
               ("Kiosk", 2, 6, 6, 3, 3, 4), ("Tanker", 2, -6, 2, 2.2, 2.2, 6)],
     "pickups": [("Torch", 0, 7, -4), ("Health", 1, 7, -7), ("Bunt", 2, -6, -7)]},
    # "ruined city destroyed by these blade warriors": rubble, broken walls, a hammer in the dust.
    {"theme": "RuinedCity", "width": 16, "waves": 2,
     "groups": [["Sword"], ["Sword", "Sword"], ["Hammar", "Unarmed"]],
     "props": [("Rubble", 0, -5.5, 5, 2, 1, 2), ("BrokenWall", 0, 5, -2, 1, 2.5, 4),
               ("Rubble", 1, 5.5, -3, 2.5, 1.2, 1.5), ("BrokenWall", 1, -5, 5, 1, 2.5, 4),
               ("BrokenWall", 2, -5.5, 0, 1, 2.5, 5), ("Rubble", 2, 5, 6, 2, 1, 2)],
     "pickups": [("Hammar", 0, 5, 4), ("Sword2", 1, -5, -6), ("Health", 2, 5, -5)]},
    # "ninjas placed in the city": a street of parked cars; star throwers among the fighters.
    {"theme": "CityStreet", "width": 16, "waves": 2,
     "groups": [["Unarmed", "Ninja"], ["Mutant"], ["Sword", "Sword"]],
     "props": [("Car", 0, -5.5, 3, 2, 1.4, 4.2), ("Car", 1, 5.5, -2, 2, 1.4, 4.2),
               ("Car", 1, -5.5, 6, 2, 1.4, 4.2), ("Car", 2, -5.5, 1, 2, 1.4, 4.2),
               ("Hydrant", 2, 4, -6, 0.5, 0.8, 0.5)],
     "pickups": [("Sword1", 0, 5, -5), ("Health", 1, 5, 5), ("Bunt", 2, 5, -2)]},
    # More ninjas, on the rooftops: vents and water tanks, four stages.
    {"theme": "Rooftops", "width": 16, "waves": 3,
     "groups": [["Ninja", "Unarmed"], ["Mutant"], ["Sword"], ["Mutant", "Ninja"]],
     "props": [("Vent", 0, -5.5, 5, 1.5, 1.5, 1.5), ("Vent", 1, 5.5, 0, 1.5, 1.5, 1.5),
               ("Vent", 2, -5.5, -4, 1.5, 1.5, 1.5), ("WaterTank", 2, 5.5, 5, 2.5, 3, 2.5),
               ("WaterTank", 3, -5.5, 6, 2.5, 3, 2.5), ("Chimney", 3, 4, -3, 1, 2.5, 1)],
     "pickups": [("Sword0", 0, 5, -4), ("Health", 1, -5, -6), ("Sword1", 2, 5, -6), ("Health", 3, 5, -7)]},
    # The city's plaza, the ninjas' last stand: planters, a fountain and the boss with his guards.
    {"theme": "Plaza", "width": 18, "waves": 3,
     "groups": [["Unarmed", "Ninja"], ["Sword", "Sword"], ["Mutant", "Torch"], ["Boss", "Ninja"]],
     "props": [("Planter", 0, -6.5, 0, 2, 0.8, 2), ("Planter", 1, 6.5, 0, 2, 0.8, 2),
               ("Planter", 2, -6.5, 0, 2, 0.8, 2), ("Statue", 2, 5, 6, 1.5, 3, 1.5),
               ("Fountain", 3, 0, 8, 5, 1, 2.5), ("Planter", 3, -6.5, -3, 2, 0.8, 2)],
     "pickups": [("Sword0", 0, 6, -2), ("Health", 1, -6, 5), ("Health", 2, 6, -7), ("Health", 3, 6, -4)]},
]

# The colours of each place: floor, walls and props.
THEMES = {
    "Arena": {"floor": [0.62, 0.55, 0.42], "wall": [0.5, 0.42, 0.33], "prop": [0.72, 0.68, 0.6]},
    "Courtyard": {"floor": [0.55, 0.56, 0.5], "wall": [0.6, 0.52, 0.45], "prop": [0.5, 0.36, 0.22]},
    "Dojo": {"floor": [0.66, 0.52, 0.34], "wall": [0.82, 0.78, 0.66], "prop": [0.4, 0.26, 0.16]},
    "Harbour": {"floor": [0.4, 0.42, 0.44], "wall": [0.3, 0.34, 0.4], "prop": [0.2, 0.42, 0.62]},
    "CastleGate": {"floor": [0.48, 0.47, 0.44], "wall": [0.42, 0.41, 0.4], "prop": [0.55, 0.53, 0.5]},
    "PetrolPump": {"floor": [0.3, 0.3, 0.32], "wall": [0.72, 0.7, 0.66], "prop": [0.85, 0.7, 0.1]},
    "RuinedCity": {"floor": [0.45, 0.42, 0.38], "wall": [0.38, 0.35, 0.33], "prop": [0.52, 0.48, 0.42]},
    "CityStreet": {"floor": [0.26, 0.27, 0.3], "wall": [0.55, 0.5, 0.48], "prop": [0.7, 0.15, 0.12]},
    "Rooftops": {"floor": [0.36, 0.35, 0.36], "wall": [0.46, 0.3, 0.26], "prop": [0.62, 0.64, 0.66]},
    "Plaza": {"floor": [0.7, 0.66, 0.6], "wall": [0.5, 0.46, 0.42], "prop": [0.3, 0.5, 0.28]},
}

# Classes and fields that later work adds: set these once they exist and regenerate.
CHECKPOINT_SCRIPT = "CheckPointScript"  # the trigger component on each checkpoint
ACTION_CAMERA_SPEED = 0.6    # MoveActionCamera.speed: the glide covers about 80 % of the way in 3 s

# --- Fighters and loose weapons --------------------------------------------------------------------
# The registry's fighters, index-aligned with the main menu's characters ("selectedCharacter").
PLAYERS = [
    "templates/players/Fighter",            # 0 unarmed
    "templates/players/ScifiFighter",       # 1 unarmed, female voice
    "templates/players/Player2Rig",         # 2 unarmed, lighter blows
    "templates/players/SwordFighter",       # 3 sword 0
    "templates/players/BatFighter",         # 4 bat
    "templates/players/TorchFighter",       # 5 torch
    "templates/players/HammerFighter",      # 6 hammer
    "templates/players/ScifiSwordFighter",  # 7 sword 2, female voice
]
# The loose-weapon templates; the registry's swordDummy list is in sword index order.
SWORD_DUMMIES = ["templates/weapons/SwordDummy0", "templates/weapons/SwordDummy1", "templates/weapons/SwordDummy2"]
PICKUP_TEMPLATES = {
    "Sword0": SWORD_DUMMIES[0], "Sword1": SWORD_DUMMIES[1], "Sword2": SWORD_DUMMIES[2],
    "Bunt": "templates/weapons/BuntDummy", "Torch": "templates/weapons/TorchDummy",
    "Hammar": "templates/weapons/HammarDummy",
}

STAGE = 24.0         # length of one stage along +Z; stage k is centred on z = k * STAGE
DOOR = 6.0           # width of the doorway from one stage to the next
THICK = 5.0          # the walls between stages are blocks the doorway runs through; a fighter knocked into one comes out on its own side
CHECKPOINT_BEYOND = 2.0  # how far past the doorway's far end the next stage's checkpoint lies
WALL_HEIGHT = 5.0  # high enough that a fighter thrown by a knock-down does not fly over into another stage or out
SPAWN_Z = -4.0       # the fighter starts here in stage 0, facing +Z
SWORD_BY_THE_DOOR_Z = -5.0  # where a stage's sword lies, from its centre: just past its checkpoint
ENEMY_Z = 2.0        # a group stands this far into its stage, facing the way the player comes
LAMP_AT = (-2.5, 2.0)  # x, z from a stage's centre: each stage's lamp hangs to one side over where its group waits
LAMP_DROP = 0.9      # how far below the wall tops the bulb hangs: above a jump, below the camera's view
# The lamps' warm light (the L key switches them): a pool on the floor round the fighters and a
# warm side to them, over the daylight without washing it out.
LAMP_LIGHT = {"colour": [1.0, 0.74, 0.45], "brightness": 1.0, "reach": 9.0}

# --- Building blocks -----------------------------------------------------------------------------


def obj(name, components=None, children=None, tag=None, active=None, position=None, rotation=None,
        scale=None, template=None):
    o = {}
    if template:
        o["template"] = template
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(float(v), 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(float(v), 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(float(v), 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(anchor, centre, size):
    """A fixed-size box anchored at one point of its parent (pixels, y downwards)."""
    return {"ScreenRect": {
        "anchorMin": [anchor[0], anchor[1], 0], "anchorMax": [anchor[0], anchor[1], 0],
        "offsetMin": [centre[0] - size[0] / 2, centre[1] - size[1] / 2, 0],
        "offsetMax": [centre[0] + size[0] / 2, centre[1] + size[1] / 2, 0]}}


def stretch(inset=0):
    return {"ScreenRect": {"anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
                           "offsetMin": [inset, inset, 0], "offsetMax": [-inset, -inset, 0]}}


def edge_to_edge():
    """The whole screen, under a phone's notch and rounded corners too (a root, a background, a fade);
    everything else keeps within the safe area."""
    rect = stretch()
    rect["ScreenRect"]["edgeToEdge"] = True
    return rect


def merged(*parts):
    out = {}
    for p in parts:
        out.update(p)
    return out


def call(operation, arg=None, target=GM, component=GM):
    c = {"object": target, "component": component, "operation": operation}
    if arg is not None:
        c["argument"] = "Int"
        c["intValue"] = arg
    return c


def text(name, value, anchor, centre, size, font=24, colour=(1, 1, 1), align=None, extra=None, active=None):
    t = {"text": value, "fontSize": font, "colour": list(colour)}
    if align:
        t["alignment"] = align
    return obj(name, merged(rect(anchor, centre, size), {"Text": t}, extra or {}), active=active)


def image(name, sprite, anchor, centre, size, children=None, active=None, extra=None, **fields):
    i = {"sprite": sprite}
    i.update(fields)
    return obj(name, merged(rect(anchor, centre, size), {"Image": i}, extra or {}), children, active=active)


def button(name, label, calls, anchor, centre, size=(220, 64), sprite="sprites/button", font=26, active=None):
    comps = merged(rect(anchor, centre, size), {"Image": {"sprite": sprite}, "Button": {"calls": calls}})
    kids = [obj("Label", merged(stretch(), {"Text": {"text": label, "fontSize": font}}))] if label else None
    return obj(name, comps, kids, active=active)


def touch(name, label, input_name, anchor, centre, size=110, active=None):
    comps = merged(rect(anchor, centre, (size, size)),
                   {"Image": {"sprite": "sprites/touchButton", "blocksPointer": False},
                    "TouchButton": {"input": input_name}})
    return obj(name, comps, [obj("Label", merged(stretch(), {"Text": {"text": label, "fontSize": 20}}))],
               active=active)


def panel(name, children, active=False, background="sprites/panel", size=None):
    comps = edge_to_edge() if size is None else rect((0.5, 0.5), (0, 0), size)
    if background:
        comps = merged(comps, {"Image": {"sprite": background}})
    return obj(name, comps, children, active=active)


def idle(screen):
    """A screen without a fight: while it shows, the window draws fewer frames and sleeps between them."""
    screen["components"]["IdleScreen"] = {}
    return screen


# --- Session objects -----------------------------------------------------------------------------


def sound_manager():
    return obj("SoundManager",
               {"SoundManager": {"backgroundMusic_audioSoruce": "SoundManager/BackgroundMusic",
                                 "buttonClick_audioSoruce": "SoundManager/ButtonClick"}},
               [obj("BackgroundMusic", {"AudioSource": {"clip": "clips/menuMusic", "loop": True, "volume": 0.6}}),
                obj("ButtonClick", {"AudioSource": {"clip": "clips/click"}})])


def clips(*ids):
    return ["clips/" + i for i in ids]


def data_script():
    fields = {
        "PlayerName": ["Marlo", "Nova"],
        "enemynames": ["Brawler", "Thug", "Ronin", "Bruiser", "Ninja", "Raider", "Slasher", "Mauler",
                       "Shade", "Warlord"],
        "whooshAudio": "clips/whoosh",
        # The strikes address entries 0 and 1 of each punch list and 0 to 3 of the hurt cries.
        "punchHit1": clips("punchHit1", "punchHit2"),
        "punchHit2": clips("punchHit2", "punchHit1"),
        "punchHit3": clips("punchHit3", "heavyHit"),
        "dropClip": "clips/drop",
        "heavyHit2": "clips/heavyHit",
        "heavyHit3": "clips/heavyHit3",
        "hurtSounds": clips("hurt1", "hurt2", "hurt2", "hurt1"),
        "EnemyDeathSound": "clips/enemyDeath",
        "playerDeathSoundEffect": "clips/playerDeath",
        "knifeHit": "clips/knifeHit",
        "levelStartVocalSound1_Male": "clips/shout",
        "blockingSound": "clips/block",
        "healthGainSoundEffect": "clips/healthGain",
        "_superPunchPlayerSoundEffect": "clips/superPunchVoice",
        "_superHitStartSoundFemale": "clips/shoutFemale",
        "_superPunchSoundEffectFemale": "clips/superPunchVoiceFemale",
        "_femaleHurtSound": clips("hurtFemale"),
        "_femaleDeathSound": "clips/playerDeathFemale",
        "blockSounds": clips("swordBlock"),
        "swordHitSounds": clips("swordHit"),
        "waveEndSound": "clips/waveEnd",
        "waveStartSound": "clips/waveStart",
        "kosound": "clips/ko",
        "koyouwinSound": "clips/koWin",
        "bodyHitStarupSound": "clips/bodyHit",
        "bloodEffect": "templates/effects/Blood",
        "dustEffect": "templates/effects/Dust",
        "GroundHitParticals_levelStart": "templates/effects/GroundHit",
        "playerHitParticals_Unarmed": "templates/effects/PlayerHitUnarmed",
        "blockParticle": "templates/effects/Block",
        "enemyHitParticals": "templates/effects/EnemyHit",
        "_powerHitPartical": "templates/effects/PowerHit",
        "SwordHitParticals": "templates/effects/SwordHit",
        "SwordBlockParticals": "templates/effects/SwordBlock",
        "jumpParticle": "templates/effects/Jump",
        "PlayerShuriken": "templates/projectiles/PlayerShuriken",
        "enemyShuriken": "templates/projectiles/EnemyShuriken",
        "hammarDummy": "templates/weapons/HammarDummy",
        "buntDummy": "templates/weapons/BuntDummy",
        "torchDummy": "templates/weapons/TorchDummy",
        "swordDummy": SWORD_DUMMIES,
        "players": PLAYERS,
        "SwordAnimator": "animators/EnemySword",
        "UnarmedAnimator": "animators/EnemyUnarmed",
        "BuntAnimator": "animators/EnemyBunt",
        "MutantAnimator": "animators/EnemyMutant",
        "playerSwordAnimator": "animators/PlayerSword",
        "playerUnarmedAnimator": "animators/PlayerUnarmed",
        "playerBunt_Torch_Animator": "animators/PlayerBuntTorch",
    }
    return obj("DataScript", {"DataScript": fields})


def level_manager():
    first = LEVELS[0]
    # The configured numbers are what a layout beyond the table plays with: the first level's.
    return obj("LevelManager", {"LevelManager": {
        "levels": ["Level%d" % (i + 1) for i in range(len(LEVELS))],
        "time": 180, "levelScore": 200, "waves": first["waves"]}})


UI = "UI/"


def game_manager():
    gp = UI + "GamePlayPanel/"
    ctl = gp + "Controls/"
    pause = UI + "PausePanel/"
    done = UI + "LevelCompletePanel/"
    fields = {
        "Testing": False,
        "introductionPanel": UI + "IntroductionPanel",
        "gamePlayPanel": UI + "GamePlayPanel",
        "loadingPanel": UI + "LoadingPanel",
        "pausePanel": UI + "PausePanel",
        "levelCompletePanel": UI + "LevelCompletePanel",
        "levelFailedPanel": UI + "LevelFailedPanel",
        "rateUsPanel": UI + "RateUsPanel",
        "mapPanel": UI + "MapPanel",
        "rewardedVideoPanel": UI + "RewardedVideoPanel",
        "rewardedVideoBG": UI + "RewardedVideoPanel/RewardedVideoBG",
        "unArmedControls": [ctl + n for n in ("PunchBtn", "KickBtn", "StrongPunchBtn", "BlockBtn", "ThrowBtn")],
        "swordControls": [ctl + n for n in ("SwordAttack1Btn", "SwordAttack2Btn", "SwordCombo1Btn",
                                            "SwordCombo2Btn", "SwordCombo3Btn", "SwordBlockBtn",
                                            "SwordThrowBtn", "SwordPunchBtn", "SwordKickBtn",
                                            "SwordStrongPunchBtn")],
        "buntControls": [ctl + n for n in ("BuntAttackBtn", "BuntBlockBtn", "BuntThrowBtn", "BuntPunchBtn",
                                           "BuntKickBtn", "BuntStrongPunchBtn")],
        "cashTxt": gp + "Cash/CashTxt",
        "timeTxt": gp + "TimeTxt",
        "playerNameTxt": gp + "PlayerHealth/PlayerNameTxt",
        "playerHealthBar": gp + "PlayerHealth/PlayerHealthBar",
        "playerHealthPercentageTxt": gp + "PlayerHealth/PlayerHealthPercentageTxt",
        "enemyfillImg": gp + "EnemyHealth/EnemyFillImg",
        "enemyNameTxt": gp + "EnemyHealth/EnemyNameTxt",
        "enemyPercentageTxt": gp + "EnemyHealth/EnemyPercentageTxt",
        "sword_Drop_Icon": "sprites/swordIcon",
        "buntIcon_Drop_Icon": "sprites/buntIcon",
        "torch_Drop_Icon": "sprites/torchIcon",
        "pickupBtn": gp + "PickupBtn",
        "weaponDropBtn": gp + "WeaponDropBtn",
        "introductionTxt": UI + "IntroductionPanel/IntroductionTxt",
        "OffSprite": "sprites/OffSprite",
        "OnSprite": "sprites/OnSprite",
        "lowSensitivity": pause + "Sensitivity/LowSensitivity",
        "mediumSensitivity": pause + "Sensitivity/MediumSensitivity",
        "highSensitivity": pause + "Sensitivity/HighSensitivity",
        "levelScoreTxt": done + "Score/LevelScoreTxt",
        "timebounesTxt": done + "Score/TimeBonusTxt",
        "totalTxt": done + "Score/TotalTxt",
        "levelCompleteSound": "clips/levelComplete",
        "star1": done + "Stars/Star1",
        "star2": done + "Stars/Star2",
        "star3": done + "Stars/Star3",
        "promoButtons": [done + "Promotions/PromoLink%d" % n for n in range(1, 11)],
        "moreGamesButtons": [pause + "MoreGamesBtn", done + "MoreGamesBtn"],
        "levelFailedReasonTxt": UI + "LevelFailedPanel/Reason",
        "levelFailedSound": "clips/levelFailed",
        "arrow": "Arrow",
        "ActionCamera": "ActionCamera",
        "levelKo": UI + "LevelKo",
        "startupCamera": "StartupCamera",
        "isSword": False,
        "fadingImage": UI + "FadingImage",
    }
    # The keys a person chose on the pause screen, given to every fighter the level spawns.
    saved = [f for entry in CONTROL_LINES if entry[1] for f in entry[1].split(",")]
    return obj(GM, {GM: fields, "AudioSource": {"clip": "clips/click"}, "SavedKeys": {"fields": saved}})


def with_sight_line_clearing(camera):
    """Scenery between this camera and the fighter is hidden while the camera is shown, and shown
    again when it goes. On the super move's camera: the free gameplay camera can swing behind an
    arena wall or a fence, and hiding those would let the fighter walk out of the arena."""
    camera["components"]["CheckForObject"] = {}
    return camera


def cameras():
    main = obj("Main Camera", {
        "Camera": {"depth": 0, "farClip": 200},
        "AudioListener": {},
        "ThirdPersonCamera": {},
        "LockOn": {"range": 8},
    }, position=[0, 2.2, SPAWN_Z - 3.5])
    startup = startup_camera()
    # The glide moves the holder; the shake offsets the camera inside it, so the two never fight.
    glide = {} if ACTION_CAMERA_SPEED is None else {"speed": ACTION_CAMERA_SPEED}
    action = obj("ActionCamera", {"MoveActionCamera": glide},
                 [with_sight_line_clearing(obj("ShakeCamera", {
                     "Camera": {"depth": 2, "farClip": 200}, "AudioListener": {},
                     "CameraShake": {"magnitude": 4, "roughness": 3, "fadeIn": 1, "fadeOut": 1}}))],
                 active=False)
    arrow = obj("Arrow", {"arrowScript": {}},
                [obj("Shaft", position=[0, 0.05, 0.6], scale=[0.15, 0.05, 1.2]),
                 obj("Head", position=[0, 0.05, 1.35], rotation=[0, 45, 0], scale=[0.45, 0.05, 0.45])],
                active=False)
    return [main, startup, action, arrow, obj("IntroOrbitCentre", position=[0, 1, SPAWN_Z])]


def startup_camera():
    """The start pose's camera. The session puts the holder where the fighter stands, facing the
    fighter's way; the view inside it stands in front of the fighter and looks back at it."""
    view = obj("View", {"Camera": {"depth": 1, "farClip": 200}}, position=[0, 1.5, 3.4], rotation=[8, 180, 0])
    return obj("StartupCamera", children=[view], active=False)


def intro_orbit_camera():
    """Behind the mission text the view circles the arena's start, slowly."""
    return obj("OrbitCamera", {"Camera": {"depth": 3, "farClip": 200},
                               "MovementCamera": {"target": "IntroOrbitCentre", "speedMove": 0.6}},
               position=[0, 2.6, SPAWN_Z - 6], rotation=[12, 0, 0])


def spinning(children):
    """A pick-up's look turning on the spot, so that it catches the eye."""
    return obj("Spin", {"rotationScript": {"rot": [0, 90, 0]}}, children)


# --- Screens -------------------------------------------------------------------------------------


def introduction_panel():
    return idle(panel("IntroductionPanel", [
        text("Title", "MISSION", (0.5, 0.2), (0, 0), (600, 60), font=40, colour=(1, 0.8, 0.2)),
        # The typing sound loops from the first visible character until the text is complete.
        text("IntroductionTxt", "", (0.5, 0.45), (0, 0), (900, 260), font=26,
             extra={"AudioSource": {"clip": "clips/typing", "loop": True, "volume": 0.7}}),
        button("StartBtn", "FIGHT", [call("IntroductionPanel", 1)], (0.5, 0.82), (0, 0), (260, 72)),
        intro_orbit_camera(),
    ], active=True))


def gameplay_panel():
    top = (0.5, 0)
    # The on-screen buttons sit on a grid of slots from the bottom-right corner, so that no set
    # puts two buttons on one spot and the grid stays clear of the stick in an 800 UI pixel wide
    # screen (the narrowest the layout gets; see ui::canvasFor).
    def slot(name, label, input_name, column, row, size=96, active=False):
        return touch(name, label, input_name, (1, 1), (-80 - 110 * column, -80 - 110 * row), size, active=active)
    controls = [
        obj("LookArea", merged(stretch(), {"TouchLookArea": {}})),
        obj("MoveStick", merged(rect((0, 1), (150, -150), (240, 240)),
                                {"Image": {"sprite": "sprites/stickBase", "blocksPointer": False},
                                 "TouchStick": {"radius": 90}}),
            [image("Knob", "sprites/stickKnob", (0.5, 0.5), (0, 0), (96, 96), blocksPointer=False)]),
        touch("JumpBtn", "JUMP", "Jump", (0, 1), (150, -340), 90),
        # Unarmed set (shown at the start: the fighters start unarmed).
        slot("PunchBtn", "PUNCH", "Punch", 0, 0, 110, active=None),
        slot("KickBtn", "KICK", "Kick", 1, 0, active=None),
        slot("StrongPunchBtn", "POWER", "StrongPunch", 0, 1, active=None),
        slot("BlockBtn", "BLOCK", "Block", 1, 1, active=None),
        slot("ThrowBtn", "STAR", "Throw", 0, 2, active=None),
        # Sword set: entry 0 always with a hammer, then entry 1 or 2 by the selected car's parity.
        slot("SwordAttack1Btn", "SLASH", "SwordAttack1", 0, 0, 110),
        slot("SwordAttack2Btn", "CUT", "SwordAttack2", 1, 0),
        slot("SwordCombo1Btn", "COMBO 1", "SwordCombo1", 0, 1),
        slot("SwordCombo2Btn", "COMBO 2", "SwordCombo2", 1, 1),
        slot("SwordCombo3Btn", "COMBO 3", "SwordCombo3", 2, 0),
        slot("SwordBlockBtn", "BLOCK", "Block", 2, 1),
        slot("SwordThrowBtn", "STAR", "Throw", 0, 2),
        # An armed fighter punches and kicks too: those are the blows that become super moves.
        slot("SwordPunchBtn", "PUNCH", "Punch", 1, 2),
        slot("SwordKickBtn", "KICK", "Kick", 2, 2),
        slot("SwordStrongPunchBtn", "POWER", "StrongPunch", 0, 3),
        # Bat and torch set.
        slot("BuntAttackBtn", "SWING", "BuntAttack", 0, 0, 110),
        slot("BuntKickBtn", "KICK", "Kick", 1, 0),
        slot("BuntStrongPunchBtn", "POWER", "StrongPunch", 0, 1),
        slot("BuntBlockBtn", "BLOCK", "Block", 1, 1),
        slot("BuntThrowBtn", "STAR", "Throw", 0, 2),
        slot("BuntPunchBtn", "PUNCH", "Punch", 1, 2),
    ]
    hud = panel("GamePlayPanel", [
        obj("Controls", stretch(), controls),
        text("TimeTxt", "00:00", top, (0, 36), (150, 48), font=36),
        obj("Cash", rect((1, 0), (-190, 36), (160, 44)), [
            image("CashIcon", "sprites/coin", (0, 0.5), (20, 0), (36, 36), blocksPointer=False),
            text("CashTxt", "0", (0, 0.5), (100, 0), (120, 40), font=28, align="Left"),
        ]),
        button("PauseBtn", "II", [call("GamePlayPanel", 1)], (1, 0), (-52, 44), (72, 72)),
        obj("PlayerHealth", rect((0, 0), (170, 52), (300, 80)), [
            text("PlayerNameTxt", "", (0, 0), (110, 14), (220, 28), font=20, align="Left"),
            image("PlayerHealthBarBack", "sprites/bar", (0, 0), (120, 46), (240, 22), colour=[0.2, 0.2, 0.2],
                  blocksPointer=False),
            image("PlayerHealthBar", "sprites/healthBar", (0, 0), (120, 46), (240, 22), blocksPointer=False),
            text("PlayerHealthPercentageTxt", "100%", (0, 0), (274, 46), (52, 26), font=18),
        ]),
        obj("EnemyHealth", rect((0.5, 0), (0, 130), (300, 56)), [
            text("EnemyNameTxt", "", (0.5, 0), (0, 12), (240, 24), font=18),
            image("EnemyFillBack", "sprites/bar", (0.5, 0), (-25, 40), (240, 18), colour=[0.2, 0.2, 0.2],
                  blocksPointer=False),
            image("EnemyFillImg", "sprites/healthBar", (0.5, 0), (-25, 40), (240, 18), colour=[1, 0.55, 0.1],
                  blocksPointer=False),
            text("EnemyPercentageTxt", "", (0.5, 0), (122, 40), (50, 24), font=16),
        ]),
        image("StaminaBar", "sprites/bar", (0, 0), (130, 104), (220, 10), colour=[0.3, 0.7, 1], blocksPointer=False,
              extra={"CharacterHud": {"staminaBar": gp_path("StaminaBar")}}),
        button("PickupBtn", "PICK UP", [call("Grib")], top, (0, 200), (180, 52), active=False),
        image("WeaponDropBtn", "sprites/swordIcon", (1, 0), (-52, 130), (72, 72), active=False,
              extra={"Button": {"calls": [call("DropWeapon")]}}),
    ], background=None)
    desktop_play(hud)
    return hud


def desktop_play(hud):
    """The fight's HUD holds the mouse for looking and shows the on-screen controls to touch only."""
    hud["components"]["PointerCapture"] = {}
    hud["components"]["DeviceControls"] = {"touch": [gp_path("Controls")]}


def gp_path(name):
    return UI + "GamePlayPanel/" + name


def pause_panel():
    def sens(name, label, n, x):
        return obj(name, merged(rect((0.5, 0.5), (x, 14), (150, 56)),
                                {"Image": {"sprite": "sprites/OffSprite"},
                                 "Button": {"calls": [call("Sensitivity", n)]}}),
                   [obj("Label", merged(stretch(), {"Text": {"text": label, "fontSize": 22}}))])
    left = 0.3
    pause = panel("PausePanel", [
        text("Title", "PAUSED", (0.5, 0.12), (0, 0), (500, 70), font=48),
        button("ResumeBtn", "RESUME", [call("PausePanel", 1)], (left, 0.3), (0, 0), (220, 60)),
        button("RestartBtn", "RESTART", [call("PausePanel", 2)], (left, 0.3), (0, 76), (220, 60)),
        button("HomeBtn", "HOME", [call("PausePanel", 3)], (left, 0.3), (0, 152), (220, 60)),
        button("MoreGamesBtn", "MORE GAMES", [call("PausePanel", 4)], (left, 0.3), (0, 228), (220, 60)),
        button("ChangeKeysBtn", "CHANGE KEYS",
               [call("ChangeKeys", target=UI + "PausePanel/Controls", component="ControlsList")],
               (left, 0.3), (0, 304), (220, 60), font=22),
        controls_list(),
        obj("Sensitivity", rect((0.5, 0.88), (0, 0), (600, 100)), [
            text("Label", "CAMERA SENSITIVITY", (0.5, 0), (0, 12), (500, 24), font=20),
            sens("LowSensitivity", "LOW", 1, -170),
            sens("MediumSensitivity", "MEDIUM", 2, 0),
            sens("HighSensitivity", "HIGH", 3, 170),
        ]),
    ])
    # Keys are changed at a keyboard: the button shows for the keyboard and mouse only.
    pause["components"]["DeviceControls"] = {"keyboard": [UI + "PausePanel/ChangeKeysBtn"]}
    return idle(pause)


# The pause screen's list of controls: (label, the player's binding field) or (label, None, keys, pad).
CONTROL_LINES = [
    ("Move", None, "W A S D", "Left stick"),
    ("Look", None, "Mouse", "Right stick"),
    ("Punch", "weakAttackInput"), ("Power punch", "strongAttackInput"), ("Kick", "kickAttackInput"),
    ("Block (hold)", "blockInput"), ("Throw a star", "throwAttackInput"),
    ("Sword attacks", "swordAttack1,swordAttack2"), ("Sword combos", "swordCombo1,swordCombo2,swordCombo3"),
    ("Bat or torch", "buntAttackInput"), ("Jump", "jumpInput"), ("Roll", "rollInput"),
    ("Pause", None, "Escape", "Start"),
]


def controls_list():
    lines = []
    for entry in CONTROL_LINES:
        label, field = entry[0], entry[1]
        line = {"label": label, "binding": field or ""}
        if field is None:
            line["keyboard"], line["gamepad"] = entry[2], entry[3]
        lines.append(line)
    return text("Controls", "", (0.7, 0.46), (0, 0), (360, 380), font=16, align="Left",
                extra={"ControlsList": {"lines": lines}})


def level_complete_panel():
    def star(n, x, y):
        return image("Star%d" % n, "sprites/star", (0.5, 0.5), (x, y), (90, 90), active=False)

    # The numbers count up from 1 as the screen appears, with a tick. The tick does not loop: a
    # count of 1 or 2 ends without stopping its sound, which would then tick for ever.
    counting = {"NumberEffect": {}, "AudioSource": {"clip": "clips/counting", "playOnEnable": True}}

    def row(label, name, y):
        return [text(label + "Label", label.upper(), (0.5, 0), (-120, y), (220, 40), font=26, align="Left"),
                text(name, "0", (0.5, 0), (130, y), (180, 40), font=30, align="Right", extra=counting)]
    promos = [button("PromoLink%d" % n, str(n), [call("PromoLink%d" % n)], (0, 0.5),
                     (40 + (n - 1) * 72, 0), (64, 64), font=20) for n in range(1, 11)]
    return idle(panel("LevelCompletePanel", [
        text("Title", "LEVEL COMPLETE", (0.5, 0.12), (0, 0), (700, 70), font=48, colour=(1, 0.85, 0.2)),
        obj("Stars", rect((0.5, 0.28), (0, 0), (360, 110)), [
            image("StarSlot1", "sprites/starSlot", (0.5, 0.5), (-110, 10), (90, 90)),
            image("StarSlot2", "sprites/starSlot", (0.5, 0.5), (0, -10), (90, 90)),
            image("StarSlot3", "sprites/starSlot", (0.5, 0.5), (110, 10), (90, 90)),
            star(1, -110, 10), star(2, 0, -10), star(3, 110, 10),
        ]),
        obj("Score", rect((0.5, 0.5), (0, 0), (500, 150)),
            row("Score", "LevelScoreTxt", 20) + row("Time bonus", "TimeBonusTxt", 70) + row("Total", "TotalTxt", 120)),
        button("HomeBtn", "HOME", [call("LevelCompletePanel", 1)], (0.5, 0.68), (-110, 0), (200, 64)),
        button("ReplayBtn", "REPLAY", [call("LevelCompletePanel", 2)], (0.5, 0.68), (110, 0), (200, 64)),
        button("CharactersBtn", "FIGHTERS", [call("LevelCompletePanel", 3)], (0.5, 0.68), (-110, 76), (200, 64)),
        button("MoreGamesBtn", "MORE GAMES", [call("LevelCompletePanel", 4)], (0.5, 0.68), (110, 76), (200, 64),
               font=22),
        obj("Promotions", rect((0.5, 0.9), (0, 0), (730, 70)), promos),
    ]))


def level_failed_panel():
    return idle(panel("LevelFailedPanel", [
        text("Title", "LEVEL FAILED", (0.5, 0.25), (0, 0), (700, 70), font=48, colour=(1, 0.3, 0.3)),
        text("Reason", "", (0.5, 0.38), (0, 0), (700, 44), font=30),
        button("HomeBtn", "HOME", [call("LevelFailedPanel", 1)], (0.5, 0.6), (-140, 0)),
        button("RetryBtn", "RETRY", [call("LevelFailedPanel", 2)], (0.5, 0.6), (140, 0)),
    ]))


def rate_us_panel():
    return idle(panel("RateUsPanel", [
        text("Title", "ENJOYING THE FIGHT?", (0.5, 0.3), (0, 0), (800, 60), font=40),
        text("Message", "Rate us and tell us what you think.", (0.5, 0.42), (0, 0), (800, 40), font=26),
        button("RateBtn", "RATE", [call("RateUsPanel", 1)], (0.5, 0.65), (-140, 0)),
        button("LaterBtn", "LATER", [call("RateUsPanel", 2)], (0.5, 0.65), (140, 0)),
    ]))


def map_panel():
    return idle(panel("MapPanel", [
        image("Map", "sprites/checker", (0.5, 0.45), (0, 0), (640, 400)),
        button("ContinueBtn", "CONTINUE", [call("Continue")], (0.5, 0.88), (0, 0)),
    ]))


def rewarded_video_panel():
    bg = UI + "RewardedVideoPanel/RewardedVideoBG"
    countdown = bg + "/CountdownTxt"
    # "show" pops the offer up and then starts the countdown; "hide" shrinks it away. The offer
    # stays active when hidden (at zero size it is neither seen nor pressed), so it can show again.
    tweens = [
        {"id": "show", "kind": "Scale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.35, "ease": "OutBack",
         "whenDone": [call("StartTime", target=countdown, component="TimeScript")]},
        {"id": "show", "kind": "Fade", "from": [0, 0, 0], "to": [1, 0, 0], "duration": 0.2},
        {"id": "hide", "kind": "Scale", "from": [1, 1, 1], "to": [0, 0, 1], "duration": 0.25, "ease": "InQuad"},
        {"id": "hide", "kind": "Fade", "from": [1, 0, 0], "to": [0, 0, 0], "duration": 0.25},
    ]
    bg_obj = obj("RewardedVideoBG",
                 merged(rect((0.5, 0.5), (0, 0), (640, 420)), {"Image": {"sprite": "sprites/panel"}, "Tween": tweens}),
                 [text("Title", "CONTINUE?", (0.5, 0), (0, 60), (500, 60), font=44),
                  text("Message", "Watch a video to fight on with 50 health.", (0.5, 0), (0, 130), (600, 40),
                       font=24),
                  text("CountdownTxt", "00 : 05", (0.5, 0), (0, 210), (300, 70), font=48,
                       extra={"TimeScript": {"panelhideaAnimations": bg}}),
                  button("WatchBtn", "WATCH", [call("OnButtonClick", target=countdown, component="TimeScript")],
                         (0.5, 1), (0, -70), (260, 72))],
                 scale=[0, 0, 1])
    return obj("RewardedVideoPanel", stretch(), [bg_obj], active=False)


def level_ko():
    banner = obj("Banner", merged(rect((0.5, 0.4), (0, 0), (420, 210)),
                                  {"Image": {"sprite": "sprites/ko"},
                                   "Tween": {"id": "show", "kind": "Scale", "from": [0, 0, 1], "to": [1, 1, 1],
                                             "duration": 0.4, "ease": "OutBack"}}),
                 [obj("Label", merged(stretch(), {"Text": {"text": "K.O.", "fontSize": 110}}))])
    return obj("LevelKo", stretch(), [banner], active=False)


def last_stage_fade():
    # Dark for a moment while the last group wakes (the introduction button's resume path shows the
    # gameplay screen and wakes every enemy), then clear and hidden again.
    tweens = [
        {"id": "show", "kind": "Fade", "from": [0, 0, 0], "to": [1, 0, 0], "duration": 0.6, "ease": "Linear",
         "whenDone": [call("IntroductionPanel", 1),
                      {"object": UI + "LastStageFade", "component": "Tween", "operation": "Restart",
                       "argument": "Text", "textValue": "hide"}]},
        {"id": "hide", "kind": "Fade", "from": [1, 0, 0], "to": [0, 0, 0], "duration": 0.6, "ease": "Linear",
         "deactivateWhenDone": True},
    ]
    return obj("LastStageFade", merged(edge_to_edge(), {"Image": {"sprite": "sprites/fade", "colour": [0, 0, 0]},
                                                   "Tween": tweens}), active=False)


def loading_panel():
    # The loading display runs for a second, then lets the held scene change through.
    loading = panel("LoadingPanel", [
        text("LoadingTxt", "LOADING...", (0.5, 0.45), (0, 0), (500, 60), font=40),
        image("LoadingBarBack", "sprites/bar", (0.5, 0.58), (0, 0), (600, 24), colour=[0.2, 0.2, 0.2]),
        image("LoadingBar", "sprites/bar", (0.5, 0.58), (0, 0), (600, 24), fill=0, colour=[1, 0.6, 0.1]),
    ], background="sprites/fade")
    loading["components"]["Loading"] = {}
    loading["components"]["Tween"] = {"id": "show", "kind": "Scale", "from": [1, 1, 1], "to": [1, 1, 1],
                                      "duration": 1.0, "playOnEnable": True, "realTime": True,
                                      "whenDone": [{"object": UI + "LoadingPanel", "component": "Loading",
                                                    "operation": "LoadScene"}]}
    return loading


def ui_root():
    return obj("UI", edge_to_edge(), [
        gameplay_panel(),
        introduction_panel(),
        pause_panel(),
        level_complete_panel(),
        rate_us_panel(),
        level_failed_panel(),
        map_panel(),
        rewarded_video_panel(),
        level_ko(),
        last_stage_fade(),
        # The checkpoint fade changes only the image's opacity; it starts clear and hidden.
        obj("FadingImage", merged(edge_to_edge(), {"Image": {"sprite": "sprites/fade", "colour": [0, 0, 0], "alpha": 0}}),
            active=False),
        loading_panel(),
    ])


# --- Layouts -------------------------------------------------------------------------------------


def enemy(kind, name, position):
    if kind not in ENEMY_TEMPLATES:
        raise SystemExit("unknown enemy kind %r (add it to ENEMY_TEMPLATES)" % kind)
    tmpl = ENEMY_TEMPLATES[kind]
    if tmpl:
        # The template brings its own tag, colliders and brain (asleep: something wakes it).
        fields = {c: dict(f) for c, f in ENEMY_FIELDS.get(kind, {}).items()}
        return obj(name, fields or None, template=tmpl, position=position, rotation=[0, 180, 0])
    return obj(name, {"CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]},
                      "RigidBody": {"kinematic": True, "stopAtSolids": True}},
               tag="Enemy", position=position, rotation=[0, 180, 0])


def pickup(kind, name, position):
    if kind == "Health":
        return obj(name, {"SphereCollider": {"radius": 0.6, "trigger": True}, "Heath": {}},
                   [spinning([obj("Cross", position=[0, 0.5, 0], scale=[0.5, 0.5, 0.15]),
                              obj("Bar", position=[0, 0.5, 0], scale=[0.15, 0.5, 0.5])])], position=position)
    if kind not in PICKUP_TEMPLATES:
        raise SystemExit("unknown pickup kind %r (add it to PICKUP_TEMPLATES)" % kind)
    return obj(name, template=PICKUP_TEMPLATES[kind], position=position, rotation=[0, 90, 0])


def group_positions(count, centre_z, spread=2.2):
    out = []
    for i in range(count):
        x = (i - (count - 1) / 2) * spread
        z = centre_z + (0.8 if i % 2 else 0)
        out.append((x, 0, z))
    return out


def boundary_z(k):
    """Where stage k ends and stage k + 1 begins."""
    return STAGE * k + STAGE / 2


def block(name, position, size, colour, extra=None):
    comps = {"BoxCollider": {"size": list(size)}, "Appearance": {"colour": list(colour)}}
    comps.update(extra or {})
    return obj(name, comps, position=position)


def lamp(root, name, x, z, width):
    """A lamp hung from a beam across the stage's walls. Its bulb's glow and light are one child,
    which the ToggleLight switches; the fixture is looks only, with nothing to bump into or walk
    round, so it changes neither the fight nor the nav mesh."""
    def part(label, primitive, at, size, colour):
        return obj(label, {"Appearance": {"primitive": primitive, "size": size, "colour": colour}}, position=at)
    metal = [0.22, 0.22, 0.24]
    bulb_y = WALL_HEIGHT - LAMP_DROP
    light = obj("Light", {"Lamp": dict(LAMP_LIGHT),
                          "Appearance": {"primitive": "Sphere", "size": [0.34, 0.34, 0.34], "colour": [1.0, 0.9, 0.66],
                                         "lit": False}}, position=[x, bulb_y, 0])
    return obj(name, {"ToggleLight": {"Spot1ight": "%s/Lamps/%s/Light" % (root, name)}}, [
        part("Beam", "Box", [0, WALL_HEIGHT + 0.12, 0], [width + 1, 0.24, 0.3], metal),
        part("Rod", "Cylinder", [x, bulb_y + (LAMP_DROP + 0.12) / 2, 0], [0.05, LAMP_DROP + 0.12, 0.05], metal),
        part("Shade", "Cylinder", [x, bulb_y + 0.2, 0], [0.8, 0.3, 0.8], metal),
        part("Bulb", "Sphere", [x, bulb_y, 0], [0.3, 0.3, 0.3], [0.55, 0.53, 0.5]),
        light,
    ], position=[0, 0, z])


def layout(index, plan):
    """One level's arena: a row of stages along +Z, each closed off by a wall with a doorway.

    Stage k's group waits in stage k. A fence fills the doorway from stage k - 1; opening the
    stage removes it, and the player walks through to the checkpoint just beyond, which closes the
    way back and brings the group in. The two flows do that differently (the stage flow with the
    fence itself, the fade flow with a gate that comes with the group), so the pieces of each are
    marked for SceneVariant.
    """
    waves = plan["waves"]
    width = plan["width"]
    groups = plan["groups"]
    colours = THEMES[plan["theme"]]
    if len(groups) != waves + 1:
        raise SystemExit("level %d: %d groups for %d waves (need waves + 1)" % (index + 1, len(groups), waves))
    for g in groups:
        if not 1 <= len(g) <= 6:
            raise SystemExit("level %d: a group needs 1 to 6 enemies" % (index + 1))
    root = "Level%d" % (index + 1)
    stages = waves + 1
    length = STAGE * stages
    centre_z = STAGE * (stages - 1) / 2
    far_z = boundary_z(stages - 1)

    arena = [
        block("Floor", [0, -0.5, centre_z], [width, 1, length], colours["floor"]),
        block("LeftWall", [-width / 2 - 0.25, WALL_HEIGHT / 2, centre_z], [0.5, WALL_HEIGHT, length], colours["wall"]),
        block("RightWall", [width / 2 + 0.25, WALL_HEIGHT / 2, centre_z], [0.5, WALL_HEIGHT, length], colours["wall"]),
        block("BackWall", [0, WALL_HEIGHT / 2, -STAGE / 2 - 0.25], [width + 1, WALL_HEIGHT, 0.5], colours["wall"]),
        block("FrontWall", [0, WALL_HEIGHT / 2, far_z + 0.25], [width + 1, WALL_HEIGHT, 0.5], colours["wall"]),
    ]
    # The walls between stages leave a doorway in the middle: the one way on, and a narrow place
    # to fight in when a group comes through it. They and the props are carved out of the nav mesh
    # rather than baked into it, so that their tops are never ground to stand on: a fighter shoved
    # into one is put back on the floor beside it.
    blocks = []
    side = (width - DOOR) / 2
    for k in range(waves):
        z = boundary_z(k)
        for sign, label in ((-1, "L"), (1, "R")):
            blocks.append(block("StageWall%d%s" % (k + 1, label), [sign * (DOOR / 2 + side / 2), WALL_HEIGHT / 2, z],
                                [side, WALL_HEIGHT, THICK], colours["wall"], {"NavObstacle": {}}))
    for n, (name, stage, x, z, w, h, d) in enumerate(plan["props"]):
        if not 0 <= stage <= waves:
            raise SystemExit("level %d: prop %s in stage %d of %d" % (index + 1, name, stage, stages))
        blocks.append(block("%s%d" % (name, n + 1), [x, h / 2, stage * STAGE + z], [w, h, d], colours["prop"],
                            {"NavObstacle": {}}))

    fence_colour = [0.75, 0.25, 0.15]
    # Fence k closes the doorway from stage k - 1 to stage k. The fade flow's checkpoint sinks it
    # ("open"); the stage flow's frame check hides it and its checkpoint shows it again.
    fences = []
    for k in range(1, stages):
        z = boundary_z(k - 1)
        at = [0, WALL_HEIGHT / 2, z]
        fences.append(obj("Fence%d" % k, {
            "BoxCollider": {"size": [DOOR, WALL_HEIGHT, THICK]}, "NavObstacle": {},
            "Appearance": {"colour": fence_colour},
            "Tween": {"id": "open", "kind": "Move", "from": at, "to": [0, -WALL_HEIGHT / 2 - 0.1, z],
                      "duration": 0.8, "ease": "InQuad", "deactivateWhenDone": True}}, position=at))

    points = []
    fade_only = []
    for k in range(1, stages):
        fields = {"fence": "%s/Fence/Fence%d" % (root, k)}
        if k == waves:
            # The last stage's group carries the level's marker, so in the stage flow this
            # checkpoint is entered with the ending armed: its fade resumes the fight.
            fields["fadeImage"] = UI + "LastStageFade"
        comps = {"BoxCollider": {"size": [DOOR + 2, 2, 2], "trigger": True}, CHECKPOINT_SCRIPT: fields}
        opener = obj("Opener", {"Tween": {"id": "show", "kind": "Scale", "from": [1, 1, 1], "to": [1, 1, 1],
                                          "duration": 0.05, "playOnEnable": True,
                                          "whenDone": [{"object": "%s/Fence/Fence%d" % (root, k), "component": "Tween",
                                                        "operation": "Restart", "argument": "Text",
                                                        "textValue": "open"}]}})
        fade_only.append("%s/Points/CheckPoint%d/Opener" % (root, k))
        points.append(obj("CheckPoint%d" % k, comps, [opener], active=False,
                          position=[0, 1, boundary_z(k - 1) + THICK / 2 + CHECKPOINT_BEYOND]))

    enemy_groups = []
    awake = []
    for k, kinds in enumerate(groups):
        z = STAGE * k + ENEMY_Z
        members = [enemy(kind, "%s%d" % (kind, i + 1), p)
                   for i, (kind, p) in enumerate(zip(kinds, group_positions(len(kinds), z)))]
        if k > 0:
            # The fade flow's way back closes as the group comes in at the darkest moment.
            bz = boundary_z(k - 1)
            members.append(obj("Gate", {"BoxCollider": {"size": [DOOR, WALL_HEIGHT, THICK]}, "NavObstacle": {},
                                        "Appearance": {"colour": fence_colour}},
                               position=[0, WALL_HEIGHT / 2, bz]))
            fade_only.append("%s/Enemies/Wave%d/Gate" % (root, k))
            awake.append("%s/Enemies/Wave%d" % (root, k))
        if k == waves:
            # The last stage's marker: in scene index 1 it arms the victory two seconds after its
            # group comes in; in the stage flow it marks the level for its closing cut-scene.
            members.append(obj("LastMove", {"LastMove": {"lastCutsceneObj": "%s/Cutscene" % root}},
                               position=[0, 0, z]))
        enemy_groups.append(obj("Wave%d" % k, children=members, active=(k == 0)))

    # The closing cut-scene of the stage flow: a short hold of the view, then the level is complete.
    cutscene = obj("Cutscene", {"Tween": {"id": "show", "kind": "Scale", "from": [1, 1, 1], "to": [1, 1, 1],
                                          "duration": 2.5, "playOnEnable": True,
                                          "whenDone": [call("LevelComplete")]}},
                   active=False, position=[0, 0, far_z - STAGE / 2])

    # Everything lying about starts at rest on the floor, so that a level begins with nothing falling.
    # A bare guard does not stop a blade and only a blade cuts a sword fighter back, so a stage with
    # sword fighters has a sword lying by the way in (beside the spawn point in the first stage).
    lying = list(plan.get("pickups", []))
    for k, kinds in enumerate(groups):
        if "Sword" in kinds and not any(kind.startswith("Sword") and stage == k for kind, stage, _, _ in lying):
            lying.append(("Sword%d" % min(k, 2), k, 2.5, SPAWN_Z + 1 if k == 0 else SWORD_BY_THE_DOOR_Z))
        # Two or more at once wear a fighter down: such a stage has a health pack to go back to, and
        # a second one when a mutant or the boss is among them.
        packs = (1 if len(kinds) >= 2 else 0) + (1 if len(kinds) >= 2 and ({"Mutant", "Boss"} & set(kinds)) else 0)
        near = SPAWN_Z + 1 if k == 0 else SWORD_BY_THE_DOOR_Z
        for n in range(packs - sum(1 for kind, stage, _, _ in lying if kind == "Health" and stage == k)):
            lying.append(("Health", k, -2.5 - 2 * n, near))
    pickups = []
    for n, (kind, stage, x, z) in enumerate(lying):
        y = 0.0 if kind == "Health" else 0.05
        pickups.append(pickup(kind, "%s_%d" % (kind, n + 1), [x, y, stage * STAGE + z]))

    # The fade flow (scene index 1) has its own pieces: checkpoints that sink the fence, gates that
    # close behind the player, and groups that come awake, since its fade only switches them on.
    variants = obj("Variants", {"SceneVariant": {
        "pieces": [{"object": o, "sceneIndices": [1]} for o in fade_only],
        "awake": [{"object": o, "sceneIndices": [1]} for o in awake]}})

    return obj(root, children=[
        obj("SpawnPoint", position=[0, 0, SPAWN_Z], rotation=[0, 0, 0]),
        variants,
        obj("Arena", {"NavSurface": {}}, arena),
        obj("Blocks", children=blocks),
        obj("Fence", children=fences),
        obj("Points", children=points),
        obj("Enemies", children=enemy_groups),
        cutscene,
        obj("Pickups", children=pickups),
        obj("Lamps", children=[lamp(root, "Lamp%d" % (k + 1), LAMP_AT[0], STAGE * k + LAMP_AT[1], width) for k in range(stages)]),
    ], active=False)


def scene():
    about = ("The level scene: session controller, registry, cameras, screens and the ten level layouts. "
             "Written by scripts/content/make_level.py; edit the generator, not this file.")
    # The ad facade lives on in later scenes; a level opened directly brings its own.
    objects = [sound_manager(), obj("AdManager", template="templates/ads/AdManager"), data_script(), level_manager(), game_manager()]
    objects += cameras()
    objects += [layout(i, plan) for i, plan in enumerate(LEVELS)]
    objects.append(ui_root())
    return {"about": about, "objects": objects}


def dump(value, indent=0, width=110):
    """JSON with short values kept on one line, so that a diff shows the object that changed."""
    flat = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or len(flat) + indent <= width or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def emit(value, out, check, script):
    """Writes `value` as the scene file `out`, or with `check` only says whether the file is up to date."""
    from looks import dress_scene  # every visible object gets the Appearance that says how it looks
    text_out = dump(dress_scene(value)) + "\n"
    if check:
        try:
            with open(out, encoding="utf-8") as f:
                same = f.read() == text_out
        except OSError:
            same = False
        print("up to date" if same else "differs: run scripts/content/%s" % script)
        return 0 if same else 1
    with open(out, "w", encoding="utf-8") as f:
        f.write(text_out)
    print("wrote %s" % os.path.relpath(out, ROOT))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=OUT)
    ap.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    args = ap.parse_args()
    return emit(scene(), args.out, args.check, "make_level.py")


if __name__ == "__main__":
    sys.exit(main())
