#!/usr/bin/env python3
"""Writes scenes/Scene_8.json: vines that must be cut or torn to open the way.

The scene's frame (camera, handler, pause overlay, checkpoints, character, goal, backdrop) is
taken from Scene_2; the ground, the gates and the vines are laid out here. The vines are written
ready-made, link by link, in the layout the rope builder leaves (links "chain 1".."chain N"
under a holder with a UseLineRenderer, the end links triggers without a joint, link 2 hinged to
both neighbours), so the log a vine holds can hang from its last link.

    python3 tools/make_scene_8.py && ./build/asan/liana --validate scenes
"""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LINK = 0.3          # the vine link's length (VineLink.json draws and collides 0.3 long)
GROUND_TOP = 0.0


def load_scene_2():
    with open(os.path.join(ROOT, "scenes", "Scene_2.json")) as f:
        return json.load(f)["objects"]


def sprite(name, size, order=0, outline=None, shape="Rect"):
    s = {"color": "#FFFFFF", "size": list(size), "drawShape": shape, "sortingOrder": order,
         "sprite": name}
    if outline:
        s["outlineColor"] = outline
    return s


def ground(name, left, width, sprite_name):
    return {"name": name, "layer": "Ground",
            "transform": {"position": [left + width / 2.0, GROUND_TOP - 1.5, 0]},
            "components": {"BoxCollider": {"size": [width, 3.0], "friction": 0.1},
                           "SpriteRenderer": sprite(sprite_name, (width, 3.0), 0, "#4A3519")}}


def slot_floor(x):
    """The bottom of the shaft a dropped log falls into: its top lies a log's length down."""
    return {"name": "SlotFloor", "layer": "Ground",
            "transform": {"position": [x, GROUND_TOP - 3.5, 0]},
            "components": {"BoxCollider": {"size": [0.6, 1.0]},
                           "SpriteRenderer": sprite("floor_dark", (0.6, 1.0))},
            "children": [{"name": "ShaftBack", "transform": {"position": [0, 2.0, 0.2]},
                          "components": {"SpriteRenderer": sprite("floor_dark", (0.6, 3.0), -1)}}]}


def log_gate(ident, x):
    """A log standing in its shaft, hanging from its vines: 2.5 above the ground, 0.5 below."""
    return {"id": ident, "name": "Log Gate", "layer": "Ground",
            "transform": {"position": [x, GROUND_TOP + 1.0, 0]},
            "components": {"RigidBody": {"mass": 6, "fixedRotation": True, "angularDamping": 2},
                           "BoxCollider": {"size": [0.5, 3.0], "friction": 0.0},
                           "SpriteRenderer": sprite("tree_trunk", (0.5, 3.0), 1, "#3A2A10")}}


def vine(ident, name, top, bottom, tied_to=None, breakable=None, rope_width=0.14):
    """A ready-made vine from `top` down to `bottom`. Link 1 is held still at the top; the last
    link is held still too unless `tied_to` names a body that hangs from it instead."""
    dx, dy = bottom[0] - top[0], bottom[1] - top[1]
    length = math.hypot(dx, dy)
    count = max(3, int(round(length / LINK)) + 1)
    ux, uy = dx / (count - 1), dy / (count - 1)
    angle = math.degrees(math.atan2(dy, dx))  # each link's x axis points down the vine
    links = []
    for k in range(1, count + 1):
        lid = f"{ident}_{k}"
        comps = {
            "SpriteRenderer": {"sprite": "vine_link", "color": "#FFFFFF", "size": [LINK, 0.12],
                               "sortingOrder": -2, "enabled": False},
            "RigidBody": {"mass": 0.2, "linearDamping": 0.1, "angularDamping": 0.5},
            "BoxCollider": {"size": [LINK, 0.1]},
        }
        if k in (1, count):
            comps["BoxCollider"]["isTrigger"] = True
            if k == 1 or tied_to is None:
                comps["RigidBody"]["bodyType"] = "Kinematic"
        else:
            comps["HingeJoint"] = {"connectedBody": f"{ident}_{k + 1}/RigidBody",
                                   "anchor": [LINK / 2.0, 0], "useLimits": True,
                                   "lowerAngle": -40, "upperAngle": 40}
            if k == count - 1:
                comps["HingeJoint"]["useLimits"] = False
            if breakable:
                comps["Breakable"] = dict(breakable)
        link = {"id": lid, "name": f"chain {k}", "tag": "rope2D",
                "transform": {"position": [round(top[0] + ux * (k - 1), 4),
                                           round(top[1] + uy * (k - 1), 4), 0],
                              "rotation": round(angle, 3)},
                "components": comps}
        links.append(link)
    # Link 2 also holds link 1, as the builder leaves it.
    second = links[1]["components"]
    second["HingeJoint#back"] = {"connectedBody": f"{ident}_1/RigidBody",
                                 "anchor": [-LINK / 2.0, 0]}
    holder = {"id": ident, "name": name,
              "components": {"UseLineRenderer": {"ropeMaterial": "Vine", "width": rope_width,
                                                 "useLeaves": False}},
              "children": links}
    return holder, f"{ident}_{count}"


def branch(x, y, width=1.6):
    return {"name": "Branch", "transform": {"position": [x, y, 0.5]},
            "components": {"SpriteRenderer": sprite("tree_trunk", (width, 0.35), -3, "#3A2A10")}}


def build():
    base = {o.get("id"): o for o in load_scene_2() if o.get("id")}
    frame = [copy.deepcopy(base[k]) for k in
             ("camera", "uiCamera", "gm", "handler", "overlay", "checkpoint", "player")]
    frame[3]["components"]["SceneHandler"]["sceneNum"] = 8
    # The vines here are gates and a curtain to cut or tear, laid out before the character could
    # climb: its hand does not catch them in this scene.
    frame[6]["components"]["PlayerRope"] = {"enabled": False}

    objs = frame
    objs.append({"name": "WallWest", "layer": "Ground", "transform": {"position": [-8.3, 4.0, 0]},
                 "components": {"BoxCollider": {"size": [1, 14], "friction": 0.0},
                                "SpriteRenderer": sprite("wall_rock", (1, 14), 0, "#5E5E5E")}})
    # The way: ground, the first log gate in its shaft, a curtain of vines to tear, the second
    # gate on two vines, then the goal.
    objs.append(ground("GroundA", -7.8, 13.5, "ground_forest_13_5"))
    objs.append(slot_floor(6.0))
    objs.append(ground("GroundB", 6.3, 13.5, "ground_forest_13_5"))
    objs.append(slot_floor(20.1))
    objs.append(ground("GroundC", 20.4, 17.5, "ground_forest_17_5"))
    objs.append({"name": "WallEast", "layer": "Ground", "transform": {"position": [38.4, 4.0, 0]},
                 "components": {"BoxCollider": {"size": [1, 14], "friction": 0.0},
                                "SpriteRenderer": sprite("wall_rock", (1, 14), 0, "#5E5E5E")}})

    # Gate 1: one vine from a branch to the log's top.
    objs.append(branch(6.0, 7.2))
    gate1 = log_gate("log1", 6.0)
    objs.append(gate1)
    rope, last = vine("vine1", "Chains Holder", (6.0, 7.0), (6.0, 2.65), tied_to="log1")
    objs.append(rope)
    gate1["components"]["HingeJoint"] = {"connectedBody": f"{last}/RigidBody",
                                         "anchor": [0, 1.5]}

    # The curtain: two vines tied at a branch and at the ground; the character tears through.
    objs.append(branch(13.5, 4.8, 1.8))
    snap = {"breakAngle": 28, "breakDistance": 1.3, "chainBreakSound": "vine_snap",
            "breakFX": "VineCutBurst"}
    for i, x in enumerate((13.2, 13.8)):
        rope, _ = vine(f"curtain{i}", "Chains Holder", (x, 4.6), (x, GROUND_TOP + 0.1),
                       breakable=snap)
        objs.append(rope)

    # Gate 2: the log hangs from two vines spread to two branches; both must go.
    objs.append(branch(18.9, 7.2))
    objs.append(branch(21.3, 7.2))
    gate2 = log_gate("log2", 20.1)
    objs.append(gate2)
    joints = []
    for i, x in enumerate((19.1, 21.1)):
        rope, last = vine(f"vine2{'ab'[i]}", "Chains Holder", (x, 7.0),
                          (20.1 + (i - 0.5) * 0.3, 2.6), tied_to="log2")
        objs.append(rope)
        joints.append({"connectedBody": f"{last}/RigidBody", "anchor": [(i - 0.5) * 0.3, 1.5]})
    gate2["components"]["HingeJoint"] = joints[0]
    gate2["components"]["HingeJoint#right"] = joints[1]

    objs.append({"id": "cutter", "name": "Vine Cutter", "layer": "PlayerShot", "transform": {"position": [0, -20, -1]},
                 "components": {
                     "CircleCollider": {"radius": 0.12, "isTrigger": True},
                     "TrailRenderer": {"time": 0.25, "startWidth": 0.12, "endWidth": 0.0,
                                       "color": "#FFFFFFB0", "minVertexDistance": 0.05},
                     "AudioSource": {"volume": 0.8},
                     "RopeCutter": {"useTouch": True, "cutSound": "vine_cut",
                                    "cutFX": "VineCutBurst", "limitCutPerObject": True,
                                    "maxCutPerObject": 2, "newMatPerChunk": True}}})

    # Goal triggers after each obstacle, the goal at the end.
    for i, x in enumerate((9.0, 16.5, 24.0)):
        objs.append({"id": f"t{i}", "template": "GoalTrigger", "name": f"GoalTrigger{i}",
                     "transform": {"position": [x, 1.5, 0]},
                     "components": {"GoalTrigger": {"goalMain": "goal", "triggerNum": i}}})
        objs.append({"id": f"p{i}", "name": f"RestartPoint{i}",
                     "transform": {"position": [x + 0.5, 0.91, -1.3]}})
    goal_x = 33.0
    for k in ("img0", "img1", "img2"):
        o = copy.deepcopy(base[k])
        o["transform"]["position"][0] = goal_x - 1 + int(k[-1])
        objs.append(o)
    closed = [o for o in load_scene_2() if o.get("name") == "GoalClosed"][0]
    closed = copy.deepcopy(closed)
    closed["transform"]["position"][0] = goal_x
    objs.append(closed)
    for k in ("goal", "fx"):
        o = copy.deepcopy(base[k])
        o["transform"]["position"][0] = goal_x
        objs.append(o)
    objs.append(copy.deepcopy(base["goalUI"]))
    for o in load_scene_2():
        if o.get("name") in ("Hill", "Parallax"):
            o = copy.deepcopy(o)
            if o.get("name") == "Hill" and o["transform"]["position"][0] > 40:
                continue
            objs.append(o)
    return {"objects": objs}


def main():
    path = os.path.join(ROOT, "scenes", "Scene_8.json")
    with open(path, "w") as f:
        json.dump(build(), f, indent=2)
        f.write("\n")
    print(os.path.normpath(path))


if __name__ == "__main__":
    main()
