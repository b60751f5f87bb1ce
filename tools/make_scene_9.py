#!/usr/bin/env python3
"""Writes scenes/Scene_9.json: the last scene, the mechanics of the earlier scenes in one run.

The scene is laid out west to east in sections, each a step harder than where the player met
it first:

  1. the forest pool: carry the trunk into the water and ride it across (a fall in drowns);
  2. the log gate: a log hangs in its shaft from a vine and bars the way; cut the vine;
  3. the mover: a platform shuttles over a wide pool; board it at the near end and ride;
  4. the sinking platform: the only step across a pool too wide to jump; it tips and sinks
     soon after the landing, so jump on and straight off;
  5. the creatures: an insect patrols the ground (put it to sleep with the projectile and run
     past), then a plant on a ledge watches the way below it (run through its line);
  6. the vines: a gap too wide to jump; catch the first vine in the air, let go onto the
     second, climb it and let go across the rest; past the gap a frog jumps to and fro (put it
     to sleep, or time the way past it);
  7. the cave: the mouth switches the content to the cave's, two craters on timers, a turtle
     ride across the last pool, the goal on the far shore.

Trees that wake while the character runs and rustle when it runs through them stand along the
forest part.

The frame (cameras, handler, pause overlay, energy bar, checkpoints, character) is taken from
Scene_4, whose character can carry; the pool with the floating trunk also comes from there.
The other sections are taken from the scenes that teach them, moved east, with their object
ids prefixed so that the copies keep their own references: the mover from Scene_6, the sinking
platform from Scene_10, the insect and the plant from Scene_5, the vines' gap from Scene_3 and
the cave from Scene_7. The gate's vine is written link by link like Scene_8's. The bundled
replay replays/scene_9.json plays through it, so a change here may need its taps and timings
written again (replays/make_replays.py, scene_9).

    python3 tools/make_scene_9.py && ./build/asan/liana --validate scenes
"""
import copy
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scene_8 as cut  # noqa: E402  (the vine, log and shaft builders)

GATE_X = 24.0        # the log gate's shaft
MOVER_DX = 24.0      # Scene_6's first pool and its mover, moved east by this
SINK_POOL = (46.0, 56.0)  # the pool of the sinking platform, too wide for a running jump
SINK_X = 52.5        # the platform: a running jump from the west shore reaches it
CREATURES_DX = 45.0  # Scene_5's insect and its plant on the ledge, moved east by this
VINES_DX = 85.0      # Scene_3's first gap and its two vines, moved east by this
FROG_X = 110.0       # the frog's patrol, past the third trigger before the cave floor
TREES = (20.0, 29.0, 62.0)  # waking trees where the character runs
CAVE_DX = 100.0      # Scene_7's cave, moved east by this
# The goal triggers (x, content restored), spaced so that a death costs at most about 25 s:
# before the forest pool, past the mover, past the vines' gap before the cave mouth.
TRIGGERS = (3.0, 43.5, 18.5 + VINES_DX)


def load(name):
    with open(os.path.join(ROOT, "scenes", name + ".json")) as f:
        return json.load(f)["objects"]


def by_id(objs):
    return {o["id"]: o for o in objs if o.get("id")}


def ids_in(obj, out):
    if obj.get("id"):
        out.add(obj["id"])
    for child in obj.get("children", []):
        ids_in(child, out)
    return out


def renamed(value, ids, prefix):
    """`value` with every reference to one of `ids` ("id", "id/Component", "id.part") prefixed."""
    if isinstance(value, dict):
        return {k: renamed(v, ids, prefix) for k, v in value.items()}
    if isinstance(value, list):
        return [renamed(v, ids, prefix) for v in value]
    if isinstance(value, str):
        head = re.split(r"[/.]", value, maxsplit=1)[0]
        if head in ids:
            return prefix + value
    return value


def moved(objs, dx, prefix):
    """Copies of `objs` moved east by `dx`, their own ids (and references to them) prefixed."""
    ids = set()
    for o in objs:
        ids_in(o, ids)
    out = []
    for o in objs:
        o = copy.deepcopy(o)
        pos = o.get("transform", {}).get("position")
        if pos:
            pos[0] = round(pos[0] + dx, 4)
        out.append(renamed(o, ids, prefix))  # the "id" keys themselves are among the values
    return out


def forest_ground(name, left, right, top=0.0):
    width = right - left
    return {"name": name, "tag": "Ground", "layer": "Ground",
            "transform": {"position": [round(left + width / 2.0, 4), top - 1.5, 0]},
            "components": {
                "BoxCollider": {"size": [width, 3.0], "friction": 0.4},
                "BoxCollider#landing": {"size": [width, 3.2], "isTrigger": True},
                "SpriteRenderer": {"color": "#7A5233", "size": [width, 3.0], "drawShape": "Rect",
                                   "outlineColor": "#553621"}},
            "children": [{"name": "Grass", "transform": {"position": [0, 1.4, -0.1]},
                          "components": {"SpriteRenderer": {
                              "color": "#5DAA46", "size": [width, 0.2], "drawShape": "Rect",
                              "sortingOrder": 1}}}]}


def frame():
    base = by_id(load("Scene_4"))
    objs = [copy.deepcopy(base[k]) for k in
            ("camera", "uiCamera", "gm", "handler", "overlay", "checkpoint", "player", "bar",
             "objectSplash")]
    camera, handler, player = objs[0], objs[3], objs[6]
    camera["components"]["Camera2DFollow"]["maxPosY"] = 6
    handler["components"]["SceneHandler"]["sceneNum"] = 9
    # Vines can be caught; their hint belongs to the scene that teaches them.
    player["components"]["PlayerRope"] = {"camera2DFollow": "camera", "enableRopeIns": False}
    # The trunk lies ready on the ground: the carrying hint belongs to the scene that teaches it.
    state = player["components"]["PlayerState"]
    for key in ("enableTrunkIns", "trunkAnim", "pressCollTrunk", "rbTrunk", "trunkImage"):
        state.pop(key, None)
    return objs


def forest_pool():
    """Scene_4's start: the west wall, the trunk and the pool it floats across."""
    src = load("Scene_4")
    keep = [o for o in src if o.get("name") in ("WallWest", "Pool", "DriftEnd", "MO Trunk")
            or (o.get("name") == "Hill" and o["transform"]["position"][0] < 40)]
    keep = copy.deepcopy(keep)
    for o in keep:
        if o.get("name") == "MO Trunk":
            # On the ground at the start, under gravity like any carried object.
            o["transform"]["position"] = [-1.5, 0.21, 0]
            o["components"]["RigidBody"]["gravityScale"] = 1
            o["components"]["BoxCollider"]["enabled"] = True
            o["components"].pop("Animator", None)
    return [forest_ground("GroundA", -9.0, 7.0)] + keep


def log_gate():
    """A log in its shaft, hanging from one vine; the cutter that cuts it."""
    objs = [forest_ground("GroundB", 16.0, GATE_X - 0.3), cut.slot_floor(GATE_X),
            forest_ground("GroundC", GATE_X + 0.3, 32.0), cut.branch(GATE_X, 7.2)]
    log = cut.log_gate("log1", GATE_X)
    objs.append(log)
    rope, last = cut.vine("vine1", "Chains Holder", (GATE_X, 7.0), (GATE_X, 2.65),
                          tied_to="log1")
    objs.append(rope)
    log["components"]["HingeJoint"] = {"connectedBody": f"{last}/RigidBody", "anchor": [0, 1.5]}
    scene_8 = by_id(load("Scene_8"))
    objs.append(copy.deepcopy(scene_8["cutter"]))
    return objs


def mover():
    """Scene_6's first pool with its horizontal mover."""
    src = load("Scene_6")
    keep = [o for o in src if o.get("name") == "PoolA" or o.get("id") == "platHor"]
    return moved(keep, MOVER_DX, "m_")


def cave():
    """Scene_7 from its cave mouth on: the content switch, the craters, the turtle ride."""
    src = load("Scene_7")
    names = ("CaveBack", "Crystal", "CaveCeiling", "GroundB", "Crater0", "Crater1",
             "ContentSwitch", "PoolTurtle", "TurtleDestination", "MasterTurtle", "GroundD",
             "SpraySound", "SprayCrater", "WallEast", "Tree", "CaveLight0", "CaveLight1")
    keep = [o for o in src if o.get("name") in names]
    objs = moved(keep, CAVE_DX, "c_")
    for o in objs:
        if o.get("name") == "ContentSwitch":
            o["components"]["SceneObjectsState"]["sceneHandler"] = "handler"
        if o.get("id") == "c_forest0":  # out of the vines' gap, onto the ground before the mouth
            o["transform"]["position"][0] = 12.0 + CAVE_DX
    return objs


def sinking():
    """Scene_10's sinking platform, hinged at its east end, in a pool of its own."""
    left, right = SINK_POOL
    middle, width = (left + right) / 2.0, right - left
    src = load("Scene_10")
    pool = copy.deepcopy([o for o in src if o.get("name") == "PoolSink"][0])
    pool["transform"]["position"][0] = middle
    for child in pool["children"]:
        if "BoxCollider" in child["components"]:
            child["components"]["BoxCollider"]["size"][0] = width
        if child["name"] == "WaterLight":
            child["components"]["SpriteRenderer"]["size"] = [width, 0.1]
        if child["name"] == "WaterBody":
            child["components"]["SpriteRenderer"]["size"] = [width, 3.4]
    base = by_id(src)
    splash, plat = copy.deepcopy(base["sinkSplash"]), copy.deepcopy(base["platSink"])
    plat["transform"]["position"][0] = SINK_X
    post = copy.deepcopy([o for o in src if o.get("name") == "SinkPost"][0])
    post["transform"]["position"][0] = SINK_X + 1.5
    # The ground from the mover's pool to the sinking pool.
    return [forest_ground("GroundE", 41.2, left), pool, splash, plat, post]


def creatures():
    """Scene_5's insect on its patrol and its plant on the rock ledge."""
    ids = ("insect", "insectStart", "insectEnd", "plant", "sightStart", "sightEnd")
    keep = [o for o in load("Scene_5") if o.get("id") in ids or o.get("name") == "PlantLedge"]
    return moved(keep, CREATURES_DX, "k_")


def vines():
    """Scene_3's first gap: a "Cliff" zone below it and two vines over it, built at the start
    from their link template."""
    src = load("Scene_3")
    names = ("Cliff", "GapFloor", "Branch1", "VineFoot1", "Vine1", "Branch2", "VineFoot2",
             "Vine2")
    keep = [o for o in src if o.get("name") in names
            or o.get("id") in ("vineLink", "leaves1", "leaves2")
            or (o.get("name") == "Canopy" and o["transform"]["position"][0] < 20)]
    objs = moved(keep, VINES_DX, "v_")
    for o in objs:
        if o.get("id") == "v_vineLink":  # the link template stays out of sight
            o["transform"]["position"][0] = 0
    gap_left, gap_right = 5.0 + VINES_DX, 16.0 + VINES_DX
    return objs, gap_left, gap_right


def frog(x):
    """A frog patrolling by jumps on the ground between the vines' gap and the cave mouth."""
    return {"id": "frog", "template": "Frog", "transform": {"position": [x, 0, 0]},
            "components": {
                "FrogController": {"anim": "frog", "playerColl": "player/CapsuleCollider",
                                   "impactColl": "frog/BoxCollider#impact", "thrustY": 100,
                                   "jumpNum": 2},
                "TargetController": {"playerInteraction": "player", "playerMovement": "player"}},
            "overrides": {"Voice": {"components": {"FrogSound": {
                "frogMovement": "frog", "frogSound": ["frog_croak_1", "frog_croak_2"]}}}}}


def trees(xs):
    """Scene_6's waking tree, along the way where the character runs past."""
    tree = by_id(load("Scene_6"))["treeA"]
    out = []
    for i, x in enumerate(xs):
        t = copy.deepcopy(tree)
        t["id"] = f"tree{i}"
        t["transform"]["position"][0] = x
        out.append(t)
    return out


def goal():
    src = by_id(load("Scene_7"))
    objs = moved([src[k] for k in ("img0", "img1", "img2", "goal", "fx")], CAVE_DX, "")
    objs.append(copy.deepcopy(src["goalUI"]))
    return objs


def triggers():
    objs = []
    for i, x in enumerate(TRIGGERS):
        trig = {"goalMain": "goal", "triggerNum": i}
        objs.append({"id": f"t{i}", "template": "GoalTrigger", "name": f"GoalTrigger{i}",
                     "transform": {"position": [x, 1.5, 0]}, "components": {"GoalTrigger": trig}})
        objs.append({"id": f"p{i}", "name": f"RestartPoint{i}",
                     "transform": {"position": [x + 0.5, 0.91, -1.3]}})
    return objs


def parallax():
    return [copy.deepcopy(o) for o in load("Scene_7") if o.get("name") == "Parallax"]


def build():
    gap, gap_left, gap_right = vines()
    grounds = [forest_ground("GroundF", SINK_POOL[1], gap_left),
               forest_ground("GroundG", gap_right, 14.0 + CAVE_DX)]
    objs = frame() + forest_pool() + log_gate() + mover() + sinking() + creatures() + gap
    objs += grounds + [frog(FROG_X)] + cave() + triggers() + goal() + trees(TREES)
    objs += parallax()
    return {"objects": objs}


def main():
    path = os.path.join(ROOT, "scenes", "Scene_9.json")
    with open(path, "w") as f:
        json.dump(build(), f, indent=2)
        f.write("\n")
    print(os.path.normpath(path))


if __name__ == "__main__":
    main()
