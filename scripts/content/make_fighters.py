#!/usr/bin/env python3
# Writes the fighters as glTF 2.0: one humanoid skeleton, a body per fighter template (skinned
# meshes with their materials) under content/models/fighters/, and for each animator controller
# under content/animators/ one file of clips, a clip per state, under content/models/clips/.
# It also points each controller state at its clip and each template at its body; it reads the
# controllers' event times, so a strike's limb is furthest out exactly when its impact event fires.
#
#   python3 scripts/content/make_fighters.py        (from the repository root)
#
# A model exported from a 3D editor drops in: give its bones these names (BONES below) and name its
# clips after the states, or point the controller states at its clips by hand.
import base64
import json
import math
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
# `--content DIR` writes into another copy of the content folder.
CONTENT = sys.argv[sys.argv.index("--content") + 1] if "--content" in sys.argv else os.path.join(ROOT, "content")
FPS = 20  # keys per second; clips are eased between keys by linear interpolation

# ---- the skeleton ----------------------------------------------------------------------------
# name, parent, rest translation (metres, in the parent's frame; x right, y up, z forward). The
# rest pose stands straight with the arms hanging; every clip sets each bone's rotation.
BONES = [
    ("Hips", None, (0.0, 0.95, 0.0)),
    ("Spine", "Hips", (0.0, 0.08, 0.0)),
    ("Head", "Spine", (0.0, 0.47, 0.0)),
    ("UpperArm.L", "Spine", (-0.2, 0.43, 0.0)),
    ("ForeArm.L", "UpperArm.L", (0.0, -0.29, 0.0)),
    ("Hand.L", "ForeArm.L", (0.0, -0.30, 0.0)),
    ("UpperArm.R", "Spine", (0.2, 0.43, 0.0)),
    ("ForeArm.R", "UpperArm.R", (0.0, -0.29, 0.0)),
    ("Hand.R", "ForeArm.R", (0.0, -0.30, 0.0)),
    ("Thigh.L", "Hips", (-0.1, -0.03, 0.0)),
    ("Shin.L", "Thigh.L", (0.0, -0.45, 0.0)),
    ("Foot.L", "Shin.L", (0.0, -0.44, 0.0)),
    ("Thigh.R", "Hips", (0.1, -0.03, 0.0)),
    ("Shin.R", "Thigh.R", (0.0, -0.45, 0.0)),
    ("Foot.R", "Shin.R", (0.0, -0.44, 0.0)),
]
BONE_INDEX = {b[0]: i for i, b in enumerate(BONES)}
UPPER_BODY = {"Spine", "Head", "UpperArm.L", "ForeArm.L", "Hand.L", "UpperArm.R", "ForeArm.R", "Hand.R"}
HEIGHT = 1.8  # metres, head to heel, of the skeleton as built

# Where each limb marker of a fighter template sits on its bone (the fist, the ball of the foot).
MARKERS = {
    "leftHand": ("Hand.L", (0.0, -0.03, 0.0)),
    "rightHand": ("Hand.R", (0.0, -0.03, 0.0)),
    "leftFoot": ("Foot.L", (0.0, 0.0, 0.06)),
    "rightFoot": ("Foot.R", (0.0, 0.0, 0.06)),
}

# The camera points of a fighter template that follow a bone, so that a camera looking at one
# frames the body where the clip puts it: the point the cameras aim at rides on the chest. The
# points cameras stand at stay on the fighter's root, where a step or a blow does not shake them.
CAMERA_POINTS = {"lookAt": "Spine"}

# ---- quaternions (x, y, z, w) ---------------------------------------------------------------


def q_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def q_chain(*qs):
    out = (0.0, 0.0, 0.0, 1.0)
    for q in qs:
        out = q_mul(out, q)
    return out


def rx(d):
    return q_axis((1, 0, 0), d)


def ry(d):
    return q_axis((0, 1, 0), d)


def rz(d):
    return q_axis((0, 0, 1), d)


def q_rotate(q, v):
    x, y, z, w = q
    qv = (x, y, z)
    t = [2 * (qv[1] * v[2] - qv[2] * v[1]), 2 * (qv[2] * v[0] - qv[0] * v[2]), 2 * (qv[0] * v[1] - qv[1] * v[0])]
    return (v[0] + w * t[0] + (qv[1] * t[2] - qv[2] * t[1]),
            v[1] + w * t[1] + (qv[2] * t[0] - qv[0] * t[2]),
            v[2] + w * t[2] + (qv[0] * t[1] - qv[1] * t[0]))


# ---- body poses: joint angles in degrees, root offsets in metres ------------------------------
JOINTS = ["RootDrop", "RootForward", "RootPitch", "RootRoll", "RootYaw", "SpinePitch", "SpineYaw", "SpineRoll",
          "HeadPitch", "LShoulderPitch", "LShoulderRoll", "LElbow", "RShoulderPitch", "RShoulderRoll", "RElbow",
          "LHipPitch", "LHipRoll", "LKnee", "RHipPitch", "RHipRoll", "RKnee"]


def pose(**values):
    p = dict.fromkeys(JOINTS, 0.0)
    p.update(values)
    return p


def with_(p, **values):
    out = dict(p)
    out.update(values)
    return out


def add(p, **values):
    out = dict(p)
    for k, v in values.items():
        out[k] += v
    return out


def lerp(a, b, t):
    return {k: a[k] + (b[k] - a[k]) * t for k in JOINTS}


def mirrored(p):
    m = dict(p)
    for l, r in [("LShoulderPitch", "RShoulderPitch"), ("LShoulderRoll", "RShoulderRoll"), ("LElbow", "RElbow"),
                 ("LHipPitch", "RHipPitch"), ("LHipRoll", "RHipRoll"), ("LKnee", "RKnee")]:
        m[l], m[r] = p[r], p[l]
    for twist in ("RootRoll", "RootYaw", "SpineYaw", "SpineRoll"):
        m[twist] = -p[twist]
    return m


def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def track(keys, t):
    """The pose between the (time, pose) keys around t, eased; the end keys hold."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, p0), (t1, p1) in zip(keys, keys[1:]):
        if t <= t1:
            return lerp(p0, p1, smooth((t - t0) / max(1e-4, t1 - t0)))
    return keys[-1][1]


def relaxed():
    return pose(LShoulderRoll=8, RShoulderRoll=8, LElbow=12, RElbow=12, LHipRoll=3, RHipRoll=3, LKnee=3, RKnee=3)


def guard(armed=False):
    g = pose(RootDrop=0.04, SpinePitch=6, LShoulderPitch=40, LShoulderRoll=14, LElbow=115, RShoulderPitch=34,
             RShoulderRoll=16, RElbow=110, LHipPitch=12, LHipRoll=6, LKnee=14, RHipPitch=-8, RHipRoll=6, RKnee=16,
             SpineYaw=8)
    if armed:
        g = with_(g, RShoulderPitch=30, RShoulderRoll=12, RElbow=75)
    return g


def idle(armed):
    def at(t):
        b = math.sin(2 * math.pi * t)
        return add(guard(armed), SpinePitch=1.5 * b, RootDrop=0.008 * b, LElbow=3 * b, RElbow=-3 * b)
    return at


def stride(armed, amount, direction=1):
    def at(t):
        if direction < 0:
            t = 1 - t
        s, c = math.sin(2 * math.pi * t), math.cos(2 * math.pi * t)
        hip, knee, arm = 24 + 16 * amount, 30 + 30 * amount, 10 + 25 * amount
        return add(guard(armed), LHipPitch=hip * s, RHipPitch=-hip * s, LKnee=knee * max(0, c), RKnee=knee * max(0, -c),
                   LShoulderPitch=-arm * s, RShoulderPitch=arm * s, SpinePitch=4 + 8 * amount, SpineYaw=6 * s,
                   RootDrop=0.02 + 0.03 * amount * abs(math.sin(4 * math.pi * t)))
    return at


# Strike key poses, all of the right limb (mirrored for the left): (wind-up, impact).
def jab_keys(armed):
    g = guard(armed)
    load = add(g, SpineYaw=12, RShoulderPitch=-5, RElbow=15)
    hit = add(with_(g, RShoulderPitch=88, RShoulderRoll=4, RElbow=4), SpineYaw=-28, RootForward=0.08, LHipPitch=12,
              RHipPitch=-14)
    return load, hit


def uppercut_keys(armed):
    g = guard(armed)
    dip = add(g, RootDrop=0.12, LKnee=25, RKnee=25, SpineYaw=15, RShoulderPitch=-15, RElbow=20)
    rise = add(with_(g, RShoulderPitch=110, RElbow=70), SpinePitch=-12, SpineYaw=-25, RootDrop=-0.02)
    return dip, rise


def heavy_keys(armed):
    g = guard(armed)
    load = add(with_(g, RShoulderPitch=10, RShoulderRoll=55, RElbow=95), SpineYaw=40, RootDrop=0.12, LKnee=22, RKnee=30,
               SpinePitch=6)
    hit = add(with_(g, RShoulderPitch=92, RShoulderRoll=0, RElbow=0), SpineYaw=-42, SpinePitch=14, RootForward=0.2,
              LHipPitch=25, LKnee=20, RHipPitch=-20)
    return load, hit


def swing_keys(side):
    """A weapon swing: 0 from the left, 1 from the right, 2 overhead."""
    g = guard(True)
    if side == 2:
        raise_ = add(with_(g, RShoulderPitch=165, RShoulderRoll=5, RElbow=50, LShoulderPitch=150, LElbow=60), SpinePitch=-10)
        cut = add(with_(g, RShoulderPitch=55, RElbow=0, LShoulderPitch=50, LElbow=20), SpinePitch=22, RootDrop=0.1,
                  RootForward=0.15, LHipPitch=22, LKnee=25)
    else:
        s = 1 if side == 0 else -1
        raise_ = add(with_(g, RShoulderPitch=120, RShoulderRoll=-25 if side == 0 else 60, RElbow=70), SpineYaw=35 * s)
        cut = add(with_(g, RShoulderPitch=70, RShoulderRoll=55 if side == 0 else -30, RElbow=5), SpineYaw=-35 * s,
                  SpinePitch=12, RootForward=0.12, LHipPitch=15)
    return raise_, cut


def kick_keys(armed, style):
    """0: a front kick, 1: a side kick, 2: a roundhouse."""
    g = guard(armed)
    chamber = add(with_(g, RHipPitch=75, RKnee=100), SpinePitch=-6, LKnee=12)
    out = add(with_(g, RHipPitch=88, RKnee=5), SpinePitch=-14, LKnee=8)
    if style == 1:
        chamber = add(chamber, RHipRoll=40, SpineRoll=-15)
        out = add(with_(out, RHipPitch=30, RHipRoll=75), SpineRoll=-30)
    elif style == 2:
        chamber = add(chamber, RootYaw=-30, RHipRoll=30)
        out = add(with_(out, RHipPitch=70, RHipRoll=50), RootYaw=-60, SpineRoll=-18)
    return chamber, out


def throw_keys(armed):
    g = guard(armed)
    back = add(with_(g, RShoulderPitch=155, RShoulderRoll=25, RElbow=100), SpineYaw=30, SpinePitch=-8, RHipPitch=-15)
    release = add(with_(g, RShoulderPitch=75, RShoulderRoll=0, RElbow=0), SpineYaw=-30, SpinePitch=15, RootForward=0.1,
                  LHipPitch=15)
    return back, release


def strikes(armed, hits, length, travel=0.0):
    """A clip of one or more strikes: each (time in seconds, key pair, left side) reaches its impact
    pose at its time, winding up before it and settling into the guard after the last. With
    `travel`, the fighter steps in by that many metres over the strikes, a share with each, and
    ends where the last one took it: the root's travel that root motion moves a fighter by."""
    g = guard(armed)
    keys = [(0.0, g)]
    for i, (at, (load, hit), left) in enumerate(hits):
        if left:
            load, hit = mirrored(load), mirrored(hit)
        before_step, after_step = travel * i / len(hits), travel * (i + 1) / len(hits)
        t = at / length
        before = keys[-1][0]
        wind = max(before + 0.02, t - min(0.22, (t - before) * 0.55))
        keys.append((wind, add(load, RootForward=before_step)))
        keys.append((t, add(hit, RootForward=after_step)))
        nxt = hits[i + 1][0] / length if i + 1 < len(hits) else 1.0
        keys.append((min(t + 0.1, (t + nxt) / 2), add(hit, RootForward=after_step)))
    keys.append((1.0, add(g, RootForward=travel)))
    return lambda t: track(keys, t)


def block(armed):
    if armed:
        p = with_(guard(True), RShoulderPitch=80, RShoulderRoll=-20, RElbow=70, LShoulderPitch=75, LElbow=90, SpinePitch=8)
    else:
        p = with_(guard(False), LShoulderPitch=78, LShoulderRoll=-12, LElbow=125, RShoulderPitch=82, RShoulderRoll=-14,
                  RElbow=125, SpinePitch=12, HeadPitch=10)
    return lambda t: p


def sword_block(left):
    g = guard(True)
    hold = add(with_(g, RShoulderPitch=85, RShoulderRoll=-30 if left else 35, RElbow=85), SpineYaw=15 if left else -15,
               RootForward=-0.08)
    return lambda t: track([(0, g), (0.25, hold), (0.65, hold), (1, g)], t)


def hit_reaction(armed, kind):
    """0: the head snaps back, 1: doubled over, 2: a cut from the left, 3: from the right, 4: from
    above, 5: a stagger."""
    g = guard(armed)
    struck = [
        add(g, SpinePitch=-22, HeadPitch=-25, RootForward=-0.12),
        add(g, SpinePitch=32, HeadPitch=15, RootDrop=0.1, LKnee=25, RKnee=25, RootForward=-0.1),
        add(g, SpineRoll=22, SpineYaw=25, RootForward=-0.1, LShoulderRoll=35),
        add(g, SpineRoll=-22, SpineYaw=-25, RootForward=-0.1, RShoulderRoll=35),
        add(g, SpinePitch=25, RootDrop=0.18, LKnee=40, RKnee=40),
        add(with_(g, LShoulderRoll=40, RShoulderRoll=40, LElbow=40, RElbow=40), SpinePitch=-15, RootForward=-0.25,
            LHipPitch=-15, RHipPitch=20),
    ][kind]
    return lambda t: track([(0, g), (0.18, struck), (0.45, struck), (1, g)], t)


# How far behind where it stood a fighter knocked down on its back ends up lying.
FALL_BACK = 0.7


def fall(how):
    """0 on the back, 1 face down, 2 on the side, 3 thrown far back."""
    start = guard(False)
    lie = with_(relaxed(), RootDrop=0.8, LShoulderRoll=70, RShoulderRoll=55, LShoulderPitch=20, LElbow=30, RElbow=50,
                RKnee=25, RHipPitch=15, LHipRoll=10)
    falling = add(start, RootDrop=0.3, LKnee=50, RKnee=40, SpinePitch=-15, LShoulderRoll=50, RShoulderRoll=50)
    if how == 1:
        lie = add(lie, RootPitch=90, RootForward=0.7, HeadPitch=-30)
        falling = add(falling, RootPitch=40, SpinePitch=40)
    elif how == 2:
        lie = add(lie, RootRoll=90, RootPitch=-10)
        falling = add(falling, RootRoll=35)
    elif how == 3:
        lie = add(lie, RootPitch=-90, RootForward=-2.2)
        falling = add(falling, RootPitch=-50, RootForward=-1.2, RootDrop=-0.6)
    else:
        lie = add(lie, RootPitch=-90, RootForward=-FALL_BACK)
        falling = add(falling, RootPitch=-35, RootForward=-FALL_BACK * 0.35)
    land = 0.45 if how == 3 else 0.32
    return lambda t: track([(0, start), (land * 0.5, falling), (land, lie), (1, lie)], t)


def stand_up(lying_back):
    """From lying on the back to the guard. `lying_back` is how far behind the fighter's place its
    hips lie: where a fall without root motion left them, or 0 where root motion took the fighter
    there with the fall."""
    back = -lying_back
    lying = with_(relaxed(), RootDrop=0.8, RootPitch=-90, RootForward=back, LShoulderRoll=60, RShoulderRoll=60)
    sitting = with_(relaxed(), RootDrop=0.75, RootPitch=-40, RootForward=back + 0.1, SpinePitch=35, LHipPitch=60,
                    RHipPitch=60, LKnee=80, RKnee=80, LShoulderPitch=-20, RShoulderPitch=-20)
    crouch = with_(relaxed(), RootDrop=0.42, RootForward=back * 0.45, SpinePitch=35, LHipPitch=95, RHipPitch=70,
                   LKnee=115, RKnee=100, LShoulderPitch=30, RShoulderPitch=30)
    return lambda t: track([(0, lying), (0.3, sitting), (0.62, crouch), (1, guard(False))], t)


def victory(t):
    pump = abs(math.sin(2 * math.pi * t))
    return with_(relaxed(), LShoulderPitch=160, RShoulderPitch=160, LShoulderRoll=25, RShoulderRoll=25,
                 LElbow=10 + 45 * pump, RElbow=10 + 45 * pump, SpinePitch=-8, HeadPitch=-15, RootDrop=-0.04 * pump)


def start_pose(t):
    stand = relaxed()
    bow = with_(relaxed(), SpinePitch=45, HeadPitch=15, LShoulderPitch=35, RShoulderPitch=35, LShoulderRoll=-20,
                RShoulderRoll=-20, LElbow=95, RElbow=95)
    return track([(0, stand), (0.25, stand), (0.45, bow), (0.6, bow), (0.85, guard()), (1, guard())], t)


def pick_up(grab):
    low = with_(relaxed(), RootDrop=0.42, LHipPitch=95, RHipPitch=70, LKnee=115, RKnee=95, SpinePitch=38,
                RShoulderPitch=65, RElbow=10)
    return lambda t: track([(0, guard()), (grab, low), (min(1, grab + 0.15), low), (1, guard())], t)


def jump(t):
    g = guard()
    crouch = add(g, RootDrop=0.18, LKnee=45, RKnee=45, LHipPitch=30, RHipPitch=30)
    tuck = add(g, RootDrop=-0.4, LHipPitch=60, RHipPitch=50, LKnee=90, RKnee=80, LShoulderPitch=40, RShoulderPitch=40)
    return track([(0, g), (0.15, crouch), (0.45, tuck), (0.8, crouch), (1, g)], t)


def roll(t):
    ball = with_(relaxed(), RootDrop=0.5, SpinePitch=50, LHipPitch=110, RHipPitch=110, LKnee=130, RKnee=130,
                 LShoulderPitch=60, RShoulderPitch=60, LElbow=90, RElbow=90)
    return track([(0, guard()), (0.15, ball), (0.75, with_(ball, RootPitch=360, RootForward=1.2)),
                  (1, with_(guard(), RootPitch=360, RootForward=1.4))], t)


def super_punch(hit):
    g = guard()
    load, strike = heavy_keys(False)
    return lambda t: track([(0, g), (max(0.05, hit - 0.12), load), (hit, strike), (hit + 0.25, strike), (1, g)], t)


def super_kick(first, second):
    """A crouch, a leap with a spin and the left leg out for two blows, the landing."""
    g = guard()
    crouch = add(g, RootDrop=0.3, LHipPitch=60, RHipPitch=60, LKnee=90, RKnee=90, SpinePitch=25)
    air = add(with_(g, LHipPitch=85, LKnee=90, RHipPitch=40, RKnee=100), RootDrop=-0.45, RootYaw=-180)
    strike = add(with_(g, LHipPitch=95, LKnee=0, LHipRoll=35, RHipPitch=30, RKnee=80), RootDrop=-0.35, RootYaw=-360,
                 SpineRoll=20, SpinePitch=-10)
    land = add(g, RootYaw=-360, RootDrop=0.15, LKnee=40, RKnee=40)
    return lambda t: track([(0, g), (first * 0.45, crouch), (first * 0.8, air), (first, strike), (second, strike),
                            (min(0.9, second + 0.3), land), (1, with_(g, RootYaw=-360))], t)


# ---- from a pose to bone rotations ------------------------------------------------------------


def bone_rotations(p):
    """Each bone's local rotation (and the hips' translation) for a body pose; the axes are those of
    the skeleton above, so an elbow folds the forearm forward and a knee the shin back."""
    r = {
        "Hips": q_chain(ry(p["RootYaw"]), rx(p["RootPitch"]), rz(-p["RootRoll"])),
        "Spine": q_chain(ry(p["SpineYaw"]), rx(p["SpinePitch"]), rz(-p["SpineRoll"])),
        "Head": rx(p["HeadPitch"]),
        "Hand.L": (0, 0, 0, 1), "Hand.R": (0, 0, 0, 1), "Foot.L": (0, 0, 0, 1), "Foot.R": (0, 0, 0, 1),
    }
    for side, s in (("L", -1), ("R", 1)):
        r["UpperArm." + side] = q_chain(rz(s * p[side + "ShoulderRoll"]), rx(-p[side + "ShoulderPitch"]))
        r["ForeArm." + side] = rx(-p[side + "Elbow"])
        r["Thigh." + side] = q_chain(rz(s * p[side + "HipRoll"]), rx(-p[side + "HipPitch"]))
        r["Shin." + side] = rx(p[side + "Knee"])
    hips = (0.0, BONES[0][2][1] - p["RootDrop"], p["RootForward"])
    return r, hips


# ---- which motion a controller state shows ----------------------------------------------------


def striking_limb(event):
    """Which limb an impact event reads (True: the left one; 'hand' or 'foot'), or None."""
    op = event.get("operation")
    if op == "Check4Hit" and "int" in event:
        a = event["int"]
        if a == 1:
            return ("hand", True)
        if a in (2, 7):
            return ("hand", False)
        if a in (3, 4):
            return ("foot", False)
        return ("foot", True)
    if op in ("Check4Hit", "Check4BuntHit") and "asset" in event:
        with open(os.path.join(CONTENT, event["asset"] + ".json")) as f:
            where = json.load(f).get("hitPosition", "RightHand")
        return ("foot" if "Foot" in where else "hand", where.startswith("Left"))
    if op in ("Check4SwordHit",):
        return ("weapon", False)
    return None


def lunge(controller, state):
    """How far a strike carries the fighter forward (see strikes): the sword fighter's cuts lunge,
    combo finishers and smashes step in, the rest strike from where the fighter stands."""
    if controller == "EnemySword" and state.startswith("punch"):
        return 0.35
    if controller == "PlayerSword" and "combo" in state:
        return 0.3
    if controller == "PlayerSword" and "sword_attack" in state:
        return 0.2
    if controller == "PlayerUnarmed" and (state.endswith("_c") or state == "strong_punch"):
        return 0.2
    if controller == "PlayerBuntTorch" and "smash" in state:
        return 0.2
    return 0.0


def motion_of(controller, layer, state, player):
    """(pose function of normalized time, bones it covers) for a state, or None for no clip."""
    name = state["name"]
    s = name.lower()
    length = state.get("length", 1.0)
    armed = controller in ("PlayerSword", "PlayerBuntTorch", "EnemySword", "EnemyBunt")
    events = state.get("events", [])
    at = {e["operation"]: e["time"] for e in events}
    if s == "null":
        return None
    if layer == "Defense" and s == "block":
        return block(armed), UPPER_BODY
    if "sword_block" in s:
        return sword_block("left" in s), None
    hits = []
    for e in events:
        limb = striking_limb(e)
        if not limb:
            continue
        kind, left = limb
        n = len(hits)
        if kind == "foot":
            keys = kick_keys(armed, 2 if "3" in s or "spin" in e.get("asset", "").lower() else 1 if "_c" in s or "low" in e.get("asset", "").lower() else 0)
        elif kind == "weapon" or (armed and kind == "hand"):
            keys = swing_keys(2 if ("smash" in s or "strong" in s or "overhead" in e.get("asset", "").lower()) else (n + (1 if "2" in s else 0)) % 2)
            left = False
        elif "strong" in s or "heavy" in e.get("asset", "").lower() or s.endswith("_c"):
            keys = heavy_keys(armed)
        elif e.get("int") == 7 or s.endswith("3"):
            keys = uppercut_keys(armed)
        else:
            keys = jab_keys(armed)
        hits.append((e["time"], keys, left))
    # The player's super moves and throws have their own shapes.
    if s == "superpunch":
        return super_punch(at.get("SuperPunch", 0.9) / length), None
    if s == "kick_ko" and player:
        return super_kick(at.get("First_SupperKick", 0.7) / length, at.get("Seccond_SupperKick", 1.3) / length), None
    if "ShurikenInstantiate" in at or "throw" in s:
        release = at.get("ShurikenInstantiate", 0.35 * length)
        # The enemies' star leaves the left hand.
        left = not player or "left" in s
        return strikes(armed, [(release, throw_keys(armed), left)], length), None
    if hits:
        # Two checks of one blow (a sword's block test just before its cut) are one strike.
        merged = []
        for h in sorted(hits, key=lambda h: h[0]):
            if merged and h[0] - merged[-1][0] < 0.12:
                continue
            merged.append(h)
        return strikes(armed, merged, length, lunge(controller, s)), None
    if "locomotion" in s:
        return None  # a blend of idle, walk and run: see the locomotion clips below
    if s == "walkback":
        return stride(armed, 0.15, -1), None
    if s == "walk":
        return stride(armed, 0.15), None
    if s == "idle":
        return idle(armed), None
    if "standingup" in s or "standup" in s:
        # The enemies fall with root motion on (their knock-downs turn it on); the player without.
        return stand_up(FALL_BACK if player else 0.0), None
    if "sword_hit" in s:
        return hit_reaction(armed, 2 if "_l_" in s else 3 if "_r_" in s else 4), None
    if s in ("ko", "kick_ko"):
        return fall(3), None
    if "r_dead" in s:
        return fall(int(s[-1]) % 3), None
    if "died" in s:
        n = int(s[-1])
        return fall(1 if n == 2 else 2 if n == 3 else 0), None
    if "knockdown" in s or "death" in s:
        return fall(0), None
    if "recoil" in s:
        return hit_reaction(armed, 5), None
    if s.startswith("hit"):
        return hit_reaction(armed, 1 if s.endswith("2") else 0), None
    if "victory" in s:
        return victory, None
    if s == "start":
        return start_pose, None
    if "pick" in s:
        return pick_up(at.get("GrabItem", 0.5) / length), None
    if "jump" in s:
        return jump, None
    if "roll" in s:
        return roll, None
    return idle(armed), None


# ---- glTF writing -----------------------------------------------------------------------------


class Gltf:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "scripts/content/make_fighters.py"},
                    "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [], "buffers": [], "bufferViews": [],
                    "accessors": []}
        self.data = bytearray()

    def accessor(self, values, kind, ctype=5126, target=None, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {5126: "f", 5125: "I", 5121: "B", 5123: "H"}[ctype]
        flat = [v for item in values for v in (item if width > 1 else (item,))]
        while len(self.data) % 4:
            self.data.append(0)
        blob = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        view = {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob)}
        if target:
            view["target"] = target
        self.data += blob
        self.doc["bufferViews"].append(view)
        acc = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": ctype, "count": len(values), "type": kind}
        if minmax:
            cols = [[item[i] if width > 1 else item for item in values] for i in range(width)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def add_skeleton(self, root_name):
        """A root node holding the bones; returns each bone's node index."""
        self.doc["nodes"].append({"name": root_name, "children": [1]})
        nodes = {}
        for i, (name, parent, t) in enumerate(BONES):
            nodes[name] = len(self.doc["nodes"])
            self.doc["nodes"].append({"name": name, "translation": list(t)})
        for name, parent, _ in BONES:
            if parent:
                self.doc["nodes"][nodes[parent]].setdefault("children", []).append(nodes[name])
        return nodes

    def write(self, path):
        base = os.path.splitext(os.path.basename(path))[0] + ".bin"
        self.doc["buffers"] = [{"byteLength": len(self.data), "uri": base}]
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(self.doc, f, separators=(",", ":"))
            f.write("\n")
        with open(os.path.join(os.path.dirname(path), base), "wb") as f:
            f.write(bytes(self.data))


def rest_world():
    """Each bone's position in the model at the rest pose (rotations are all identity there)."""
    out = {}
    for name, parent, t in BONES:
        base = out[parent] if parent else (0.0, 0.0, 0.0)
        out[name] = tuple(base[i] + t[i] for i in range(3))
    return out


def write_clips(controller_name, controller, player):
    g = Gltf()
    nodes = g.add_skeleton("Clips")
    g.doc["animations"] = []
    names = {}
    for layer in controller["layers"]:
        for state in layer["states"]:
            m = motion_of(controller_name, layer["name"], state, player)
            if m is None:
                continue
            fn, cover = m
            clip = layer["name"] + "/" + state["name"]
            length = state.get("length", 1.0)
            names[(layer["name"], state["name"])] = clip
            add_animation(g, nodes, clip, length, fn, cover, state.get("loop", False))
    # Free locomotion blends these by how fast the fighter moves.
    armed = controller_name in ("PlayerSword", "PlayerBuntTorch")
    if any(s["name"] == "Free Locomotion" for l in controller["layers"] for s in l["states"]):
        for clip, fn in (("Idle", idle(armed)), ("Walk", stride(armed, 0.3)), ("Run", stride(armed, 1.0))):
            add_animation(g, nodes, "Locomotion/" + clip, 1.0, fn, None, True)
    g.write(os.path.join(CONTENT, "models", "clips", controller_name + ".gltf"))
    return names


def add_animation(g, nodes, name, length, fn, cover, loop):
    count = max(2, int(round(length * FPS)) + 1)
    times = [length * i / (count - 1) for i in range(count)]
    samples = [bone_rotations(fn(t / length)) for t in times]
    time_acc = g.accessor(times, "SCALAR", minmax=True)
    channels, samplers = [], []
    for bone, _, _ in BONES:
        if cover is not None and bone not in cover:
            continue
        rot = g.accessor([s[0][bone] for s in samples], "VEC4")
        samplers.append({"input": time_acc, "output": rot, "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": nodes[bone], "path": "rotation"}})
        if bone == "Hips":
            pos = g.accessor([s[1] for s in samples], "VEC3")
            samplers.append({"input": time_acc, "output": pos, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": nodes[bone], "path": "translation"}})
    g.doc["animations"].append({"name": name, "channels": channels, "samplers": samplers})


# ---- bodies -----------------------------------------------------------------------------------

class Mesh:
    """Triangles gathered per material, each vertex held by one bone."""

    def __init__(self):
        self.parts = {}

    def part(self, material):
        return self.parts.setdefault(material, {"pos": [], "nrm": [], "joint": [], "idx": []})

    def box(self, material, bone, centre, size, turn=None):
        p = self.part(material)
        base = rest_world()[bone]
        hx, hy, hz = (s / 2 for s in size)
        faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                 ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                 ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]
        for n, u, v in faces:
            start = len(p["pos"])
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                local = [n[i] * (hx, hy, hz)[i] + a * u[i] * (hx, hy, hz)[i] + b * v[i] * (hx, hy, hz)[i] for i in range(3)]
                nn = n
                if turn:
                    local = q_rotate(turn, local)
                    nn = q_rotate(turn, n)
                p["pos"].append(tuple(base[i] + centre[i] + local[i] for i in range(3)))
                p["nrm"].append(tuple(nn))
                p["joint"].append(BONE_INDEX[bone])
            p["idx"] += [start, start + 1, start + 2, start, start + 2, start + 3]

    def ellipsoid(self, material, bone, centre, radii, rings=8, segments=12):
        p = self.part(material)
        base = rest_world()[bone]
        start = len(p["pos"])
        for i in range(rings + 1):
            phi = math.pi * i / rings
            for j in range(segments + 1):
                theta = 2 * math.pi * j / segments
                n = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
                p["pos"].append(tuple(base[k] + centre[k] + n[k] * radii[k] for k in range(3)))
                length = math.sqrt(sum((n[k] / radii[k]) ** 2 for k in range(3))) or 1
                p["nrm"].append(tuple(n[k] / radii[k] / length for k in range(3)))
                p["joint"].append(BONE_INDEX[bone])
        for i in range(rings):
            for j in range(segments):
                a = start + i * (segments + 1) + j
                b = a + segments + 1
                p["idx"] += [a, b, a + 1, a + 1, b, b + 1]

    def limb(self, material, bone, length, radius, segments=10, end_radius=None):
        """A tapered tube down the bone's -y, from its joint to `length` below it."""
        p = self.part(material)
        base = rest_world()[bone]
        end_radius = radius if end_radius is None else end_radius
        start = len(p["pos"])
        for ring, (y, r) in enumerate(((0.02, radius), (-length, end_radius))):
            for j in range(segments + 1):
                a = 2 * math.pi * j / segments
                n = (math.cos(a), 0.0, math.sin(a))
                p["pos"].append((base[0] + n[0] * r, base[1] + y, base[2] + n[2] * r))
                p["nrm"].append(n)
                p["joint"].append(BONE_INDEX[bone])
        for j in range(segments):
            a, b = start + j, start + segments + 1 + j
            p["idx"] += [a, b, a + 1, a + 1, b, b + 1]


# Looks: what tells the fighters apart. Colours are linear RGB.
LOOKS = {
    # Player fighters, by template.
    "Fighter": dict(skin=(0.85, 0.66, 0.5), top=(0.16, 0.36, 0.82), bottom=(0.13, 0.13, 0.17), accent=(0.95, 0.8, 0.2),
                    hair=(0.16, 0.11, 0.08), hairStyle="short", build=1.0, extra="headband"),
    "ScifiFighter": dict(skin=(0.9, 0.72, 0.6), top=(0.1, 0.62, 0.62), bottom=(0.12, 0.16, 0.2), accent=(0.9, 0.25, 0.6),
                         hair=(0.55, 0.15, 0.35), hairStyle="long", build=0.9, extra="visor"),
    "Player2Rig": dict(skin=(0.6, 0.42, 0.3), top=(0.9, 0.9, 0.88), bottom=(0.1, 0.1, 0.1), accent=(0.1, 0.1, 0.1),
                       hair=(0.05, 0.04, 0.03), hairStyle="bald", build=0.95, extra="belt"),
    "SwordFighter": dict(skin=(0.85, 0.66, 0.5), top=(0.3, 0.3, 0.36), bottom=(0.16, 0.14, 0.2), accent=(0.75, 0.65, 0.3),
                         hair=(0.1, 0.08, 0.06), hairStyle="topknot", build=1.0, extra="shoulders"),
    "BatFighter": dict(skin=(0.78, 0.58, 0.42), top=(0.85, 0.3, 0.12), bottom=(0.25, 0.3, 0.5), accent=(0.95, 0.95, 0.92),
                       hair=(0.35, 0.2, 0.08), hairStyle="cap", build=1.05, extra="none"),
    "TorchFighter": dict(skin=(0.7, 0.5, 0.36), top=(0.7, 0.56, 0.15), bottom=(0.3, 0.2, 0.1), accent=(0.9, 0.4, 0.1),
                         hair=(0.2, 0.12, 0.05), hairStyle="short", build=1.05, extra="shoulders"),
    "HammerFighter": dict(skin=(0.8, 0.6, 0.45), top=(0.42, 0.42, 0.47), bottom=(0.2, 0.2, 0.22), accent=(0.7, 0.7, 0.75),
                          hair=(0.5, 0.3, 0.1), hairStyle="beard", build=1.2, extra="shoulders"),
    "ScifiSwordFighter": dict(skin=(0.9, 0.72, 0.6), top=(0.2, 0.2, 0.25), bottom=(0.1, 0.1, 0.14), accent=(0.3, 0.9, 0.95),
                              hair=(0.9, 0.85, 0.75), hairStyle="long", build=0.9, extra="visor"),
    # Enemy kinds.
    "Unarmed": dict(skin=(0.85, 0.66, 0.5), top=(0.75, 0.18, 0.14), bottom=(0.13, 0.13, 0.17), accent=(0.95, 0.95, 0.92),
                    hair=(0.16, 0.11, 0.08), hairStyle="short", build=1.0, extra="none"),
    "Sword": dict(skin=(0.8, 0.62, 0.48), top=(0.45, 0.2, 0.55), bottom=(0.15, 0.1, 0.18), accent=(0.8, 0.8, 0.85),
                  hair=(0.1, 0.1, 0.1), hairStyle="mask", build=1.0, extra="none"),
    "Bunt": dict(skin=(0.75, 0.55, 0.4), top=(0.88, 0.5, 0.1), bottom=(0.2, 0.2, 0.3), accent=(0.2, 0.2, 0.2),
                 hair=(0.1, 0.1, 0.1), hairStyle="cap", build=1.05, extra="none"),
    "Torch": dict(skin=(0.7, 0.5, 0.36), top=(0.55, 0.45, 0.12), bottom=(0.25, 0.2, 0.12), accent=(0.9, 0.4, 0.1),
                  hair=(0.3, 0.15, 0.05), hairStyle="short", build=1.05, extra="none"),
    "Mutant": dict(skin=(0.45, 0.62, 0.35), top=(0.3, 0.42, 0.22), bottom=(0.2, 0.25, 0.15), accent=(0.6, 0.2, 0.2),
                   hair=(0.2, 0.3, 0.12), hairStyle="bald", build=1.3, extra="spikes"),
    "Boss": dict(skin=(0.8, 0.6, 0.45), top=(0.12, 0.12, 0.12), bottom=(0.08, 0.08, 0.08), accent=(0.9, 0.72, 0.2),
                 hair=(0.05, 0.05, 0.05), hairStyle="short", build=1.25, extra="shoulders"),
    "Hammar": dict(skin=(0.8, 0.6, 0.45), top=(0.42, 0.42, 0.47), bottom=(0.2, 0.2, 0.22), accent=(0.6, 0.6, 0.65),
                   hair=(0.4, 0.25, 0.1), hairStyle="beard", build=1.15, extra="none"),
}


def body(look):
    m = Mesh()
    w = look["build"]
    m.box("bottom", "Hips", (0, 0.02, 0), (0.3 * w, 0.16, 0.19 * w))
    m.box("accent", "Hips", (0, 0.1, 0), (0.31 * w, 0.04, 0.2 * w))  # belt
    m.box("top", "Spine", (0, 0.26, 0), (0.38 * w, 0.36, 0.22 * w))
    m.box("top", "Spine", (0, 0.06, 0), (0.32 * w, 0.12, 0.2 * w))
    m.limb("skin", "Head", 0.08, 0.05 * w, end_radius=0.055 * w)  # neck, drawn upwards below
    # The head: a skull, a face towards +z (eyes, a mouth), then hair by style.
    m.ellipsoid("skin", "Head", (0, 0.17, 0.01), (0.1, 0.12, 0.11))
    m.box("eyes", "Head", (-0.038, 0.19, 0.1), (0.03, 0.022, 0.02))
    m.box("eyes", "Head", (0.038, 0.19, 0.1), (0.03, 0.022, 0.02))
    m.box("mouth", "Head", (0, 0.12, 0.103), (0.05, 0.012, 0.01))
    style = look["hairStyle"]
    if style in ("short", "beard", "topknot", "long"):
        m.ellipsoid("hair", "Head", (0, 0.215, -0.012), (0.108, 0.085, 0.115))
    if style == "topknot":
        m.ellipsoid("hair", "Head", (0, 0.31, -0.03), (0.04, 0.04, 0.04))
    if style == "long":
        m.box("hair", "Head", (0, 0.1, -0.09), (0.2, 0.24, 0.06))
    if style == "beard":
        m.ellipsoid("hair", "Head", (0, 0.1, 0.06), (0.08, 0.06, 0.06))
    if style == "cap":
        m.ellipsoid("accent", "Head", (0, 0.23, 0), (0.11, 0.07, 0.115))
        m.box("accent", "Head", (0, 0.23, 0.12), (0.16, 0.015, 0.09))
    if style == "mask":
        m.ellipsoid("hair", "Head", (0, 0.2, -0.005), (0.108, 0.1, 0.115))
        m.box("skin", "Head", (0, 0.19, 0.095), (0.13, 0.04, 0.03))
        m.box("eyes", "Head", (0, 0.19, 0.111), (0.11, 0.02, 0.01))
    extra = look["extra"]
    if extra == "headband":
        m.box("accent", "Head", (0, 0.24, 0), (0.215, 0.035, 0.225))
    if extra == "visor":
        m.box("accent", "Head", (0, 0.19, 0.1), (0.17, 0.035, 0.025))
    if extra == "shoulders":
        for x in (-0.2, 0.2):
            m.ellipsoid("accent", "Spine", (x * w, 0.45, 0), (0.09 * w, 0.05, 0.09 * w))
    if extra == "spikes":
        for x in (-0.12, 0.0, 0.12):
            m.box("accent", "Spine", (x * w, 0.3, -0.13 * w), (0.04, 0.12, 0.06), turn=rx(-30))
    if extra == "belt":
        m.box("accent", "Hips", (0.09, 0.05, 0.1), (0.05, 0.14, 0.02))
    for side in ("L", "R"):
        m.ellipsoid("top", "UpperArm." + side, (0, 0, 0), (0.07 * w, 0.07 * w, 0.07 * w))
        m.limb("top", "UpperArm." + side, 0.29, 0.058 * w, end_radius=0.05 * w)
        m.ellipsoid("skin", "ForeArm." + side, (0, 0, 0), (0.05 * w, 0.05 * w, 0.05 * w))
        m.limb("skin", "ForeArm." + side, 0.27, 0.047 * w, end_radius=0.04 * w)
        m.ellipsoid("fist", "Hand." + side, (0, -0.03, 0), (0.058 * w, 0.062 * w, 0.058 * w))
        m.limb("bottom", "Thigh." + side, 0.45, 0.082 * w, end_radius=0.065 * w)
        m.ellipsoid("bottom", "Shin." + side, (0, 0, 0), (0.066 * w, 0.066 * w, 0.066 * w))
        m.limb("bottom", "Shin." + side, 0.43, 0.062 * w, end_radius=0.05 * w)
        m.box("shoes", "Foot." + side, (0, -0.01, 0.06), (0.1 * w, 0.07, 0.25))
    return m


def material_colours(look):
    return {"skin": look["skin"], "top": look["top"], "bottom": look["bottom"], "accent": look["accent"],
            "hair": look["hair"], "fist": look["accent"] if look["extra"] != "spikes" else look["skin"],
            "eyes": (0.06, 0.06, 0.08), "mouth": (0.45, 0.15, 0.15), "shoes": (0.1, 0.08, 0.07)}


def write_body(name, look):
    g = Gltf()
    nodes = g.add_skeleton(name)
    joints = [nodes[b[0]] for b in BONES]
    world = rest_world()
    inverse_bind = []
    for b in BONES:
        x, y, z = world[b[0]]
        inverse_bind.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1))
    g.doc["skins"] = [{"joints": joints, "skeleton": nodes["Hips"],
                       "inverseBindMatrices": g.accessor(inverse_bind, "MAT4")}]
    colours = material_colours(look)
    g.doc["materials"] = []
    primitives = []
    for material, p in body(look).parts.items():
        g.doc["materials"].append({"name": material, "pbrMetallicRoughness": {
            "baseColorFactor": list(colours[material]) + [1.0], "metallicFactor": 0.0, "roughnessFactor": 0.8}})
        primitives.append({
            "attributes": {
                "POSITION": g.accessor(p["pos"], "VEC3", target=34962, minmax=True),
                "NORMAL": g.accessor(p["nrm"], "VEC3", target=34962),
                "JOINTS_0": g.accessor([(j, 0, 0, 0) for j in p["joint"]], "VEC4", ctype=5121, target=34962),
                "WEIGHTS_0": g.accessor([(1.0, 0.0, 0.0, 0.0)] * len(p["joint"]), "VEC4", target=34962),
            },
            "indices": g.accessor(p["idx"], "SCALAR", ctype=5125, target=34963),
            "material": len(g.doc["materials"]) - 1,
        })
    g.doc["meshes"] = [{"name": name + "Body", "primitives": primitives}]
    # The skinned mesh's node sits at the root, beside the bones, as glTF asks.
    g.doc["nodes"].append({"name": name + "Body", "mesh": 0, "skin": 0})
    g.doc["nodes"][0]["children"].append(len(g.doc["nodes"]) - 1)
    g.write(os.path.join(CONTENT, "models", "fighters", name + ".gltf"))


# ---- pointing content at the files ------------------------------------------------------------


def load(path):
    with open(path) as f:
        return json.load(f)


def save(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def walk(children, fn):
    for c in children:
        fn(c)
        walk(c.get("children", []), fn)


def compact(value, indent=0, width=120):
    """JSON in the templates' hand-written style: what fits on a line below the top level stays on it."""
    flat = json.dumps(value, separators=(", ", ": "))
    if indent >= 4 and indent + len(flat) <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + compact(v, indent + 2, width) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + compact(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


# What each held weapon looks like, by the name of the object its tip hangs under (or of that
# object's parent): a bar from the grip to the tip, and a look for the tip itself.
WEAPON_LOOKS = [
    (("sword",), dict(size=(0.035, 0.012, 1.0), colour=(0.82, 0.84, 0.9)), None),
    (("bat", "bunt"), dict(size=(0.065, 0.065, 1.0), colour=(0.62, 0.42, 0.22)), None),
    (("torch",), dict(size=(0.045, 0.045, 1.0), colour=(0.45, 0.3, 0.15)),
     dict(primitive="Sphere", size=[0.17, 0.17, 0.17], colour=[1.0, 0.55, 0.1], lit=False)),
    (("hammer", "hammar"), dict(size=(0.04, 0.04, 1.0), colour=(0.45, 0.32, 0.2)),
     dict(primitive="Box", size=[0.26, 0.14, 0.14], colour=[0.35, 0.35, 0.38])),
]
TIPS = ("Tip", "Flame", "Head")


def dress_weapons(holder):
    def visit(o, parent_name):
        tip = next((c for c in o.get("children", []) if c["name"] in TIPS), None)
        if tip is not None:
            names = (o["name"] + " " + parent_name).lower()
            for keys, bar, tip_look in WEAPON_LOOKS:
                if any(k in names for k in keys):
                    length = abs(tip.get("position", [0, 0, 0.8])[2])
                    o.setdefault("components", {})["Appearance"] = {
                        "primitive": "Box", "size": [bar["size"][0], bar["size"][1], round(length, 3)],
                        "offset": [0, 0, round(length / 2, 3)], "colour": list(bar["colour"])}
                    if tip_look:
                        tip.setdefault("components", {})["Appearance"] = dict(tip_look)
                    break
        for c in o.get("children", []):
            visit(c, o["name"])
    for c in holder.get("children", []):
        visit(c, holder["name"])


def update_template(path, model_id, height):
    doc = load(path)
    comps = doc.setdefault("components", {})
    comps["SkinnedModel"] = {"model": model_id, "scale": round(height / HEIGHT, 4)}
    comps["Appearance"] = {"primitive": "Hidden", "shadow": True}

    scale = comps["SkinnedModel"]["scale"]
    rest = rest_world()

    def mark(o):
        for marker, (bone, offset) in MARKERS.items():
            if marker in o.get("components", {}):
                o["components"]["BoneAnchor"] = {"bone": bone, "offset": list(offset)}
        bone = CAMERA_POINTS.get(o["name"])
        if bone:
            # Offset so that at the rest pose the point is where the template puts it.
            at = o.get("position", [0, 0, 0])
            offset = [round(at[i] / scale - rest[bone][i], 4) for i in range(3)]
            o.setdefault("components", {})["BoneAnchor"] = {"bone": bone, "offset": offset}
    walk(doc.get("children", []), mark)
    walk(doc.get("children", []), lambda o: dress_weapons(o) if o["name"] == "RightHandWeapons" else None)
    with open(path, "w") as f:
        f.write(compact(doc) + "\n")


def main():
    controllers = sorted(f[:-5] for f in os.listdir(os.path.join(CONTENT, "animators")) if f.endswith(".json"))
    fighter_controllers = [c for c in controllers if c.startswith(("Player", "Enemy")) or c in ("Fighter", "MenuFighter")]
    for name in fighter_controllers:
        path = os.path.join(CONTENT, "animators", name + ".json")
        doc = load(path)
        clips = write_clips(name, doc, player=name.startswith("Player"))
        model = "models/clips/" + name + ".gltf"
        for layer in doc["layers"]:
            for state in layer["states"]:
                clip = clips.get((layer["name"], state["name"]))
                state.pop("clip", None)
                state.pop("blend", None)
                if clip:
                    state["clip"] = model + "#" + clip
                elif state["name"] == "Free Locomotion":
                    state["blend"] = {"parameter": "InputMagnitude", "clips": [
                        {"at": 0.0, "clip": model + "#Locomotion/Idle"},
                        {"at": 0.35, "clip": model + "#Locomotion/Walk"},
                        {"at": 1.0, "clip": model + "#Locomotion/Run"}]}
        # Keys in a stable order: name, then the clip, then the rest as they were.
        for layer in doc["layers"]:
            layer["states"] = [reorder(s) for s in layer["states"]]
        save(path, doc)
    for folder in ("players", "enemies"):
        for f in sorted(os.listdir(os.path.join(CONTENT, "templates", folder))):
            name = f[:-5]
            look = LOOKS.get(name)
            if not look:
                print("no look for", folder, name, file=sys.stderr)
                continue
            write_body(name, look)
            tpl = load(os.path.join(CONTENT, "templates", folder, f))
            capsule = tpl.get("components", {}).get("CapsuleCollider", {})
            height = capsule.get("height", 1.8) * (1.06 if look["build"] >= 1.2 else 1.0)
            update_template(os.path.join(CONTENT, "templates", folder, f), "models/fighters/" + name + ".gltf", height)


def reorder(state):
    out = {"name": state["name"]}
    for k in ("tag", "clip", "blend"):
        if k in state:
            out[k] = state[k]
    for k, v in state.items():
        if k not in out:
            out[k] = v
    return out


if __name__ == "__main__":
    main()
