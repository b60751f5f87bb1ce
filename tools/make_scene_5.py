#!/usr/bin/env python3
"""Writes scenes/Scene_5.json: plants, insects and frogs, and the frog tutorial.

The scene's frame (camera, handler, pause overlay, checkpoints, character, goal triggers, goal,
hills and the parallax background) is taken from Scene_2, the energy bar and the hints object
from Scene_4; the creatures are laid out here: the tutorial frog waiting in the way after the
frog tutorial's trigger, an insect patrolling before the second trigger, a plant on a rock ledge
watching the ground below it. The bundled replay replays/scene_5.json plays through it, so a
change here may need its taps and timings written again (replays/make_replays.py).

    python3 tools/make_scene_5.py && ./build/asan/liana --validate scenes
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def load(name):
    with open(os.path.join(ROOT, "scenes", name)) as f:
        return json.load(f)["objects"]


src = load('Scene_2.json')
s4 = load('Scene_4.json')
def by(pred, objs=src): return copy.deepcopy([o for o in objs if pred(o)][0])
def named(n, objs=src): return by(lambda o: o.get('name') == n, objs)
def ided(i, objs=src): return by(lambda o: o.get('id') == i, objs)
objs = []
cam = ided('camera'); cam['transform']['position'] = [-4, 3.0, -10]; objs.append(cam)
objs += [ided('uiCamera'), ided('gm')]
h = ided('handler'); h['components']['SceneHandler']['sceneNum'] = 5; objs.append(h)
objs += [ided('overlay'), ided('checkpoint')]
bar = ided('bar', s4)
bar['overrides']['BarFrame'].setdefault('components', {})['Animator'] = {"controller": "BarFrame"}
objs.append(bar)
ins = named('Instructions', s4); objs.append(ins)
player = ided('player')
player['components']['PlayerInteraction'] = {"barController": "bar.energyBar"}
player['components']['PlayerState'].update({
    "barAnim": "bar.energyBar", "barParticle": "bar.barParticle",
    "enableFrogIns": True, "frogMovement": "frog", "pressCollFrog": "frog/BoxCollider",
    "frogAnim": "frog", "barFrameAnim": "bar.barFrame", "spritesFrog": ["frogBody", "frogEyes", "frogThroat"]})
objs.append(player)
for i, (x, y, z) in enumerate([(0, 0, 9), (16, -1, 7), (32, 0, 9), (48, -1, 7), (64, 0, 9)]):
    hill = named('Hill'); hill['transform']['position'] = [x, y, z]; objs.append(hill)
objs.append(named('WallWest'))
def ground(name, x0, w):
    g = named('GroundA'); g['name'] = name
    g['transform']['position'] = [x0 + w / 2, -1.5, 0]
    g['components']['BoxCollider']['size'] = [w, 3.0]
    sr = g['components']['SpriteRenderer']; sr['size'] = [w, 3.0]
    sr['sprite'] = 'ground_forest_' + ('%g' % w).replace('.', '_')
    return g
objs += [ground('GroundA', -8, 32), ground('GroundB', 24, 32)]
def marker(i, n, x, y): return {"id": i, "name": n, "transform": {"position": [x, y, 0]}}

# The frog tutorial: the trigger, then the tutorial frog waiting in the way.
objs.append({"name": "FrogInstTrigger", "tag": "MiddleTrigger", "transform": {"position": [1, 1.5, 0]},
             "components": {"BoxCollider": {"size": [1, 3], "isTrigger": True}}})
objs.append({"id": "frog", "template": "Frog", "transform": {"position": [9, 0, 0]},
  "components": {
    "BoxCollider": {"enabled": False},
    "FrogController": {"anim": "frog", "playerColl": "player/CapsuleCollider",
        "impactColl": "frog/BoxCollider#impact", "thrustY": 100, "jumpNum": 2, "isInstFrog": True},
    "TargetController": {"playerInteraction": "player", "playerMovement": "player"}},
  "overrides": {"Voice": {"components": {"FrogSound": {"frogMovement": "frog",
        "frogSound": ["frog_croak_1", "frog_croak_2"]}}},
    "Body": {"id": "frogBody"}, "Body/Eyes": {"id": "frogEyes"}, "Body/Throat": {"id": "frogThroat"}}})
t0 = named('GoalTrigger0'); t0['transform']['position'] = [13, 1.5, 0]; objs.append(t0)
p0 = named('RestartPoint0'); p0['transform']['position'] = [13.5, 0.91, -1.3]; objs.append(p0)

# An insect patrolling the ground before the second trigger.
objs.append({"id": "insect", "template": "Insect", "transform": {"position": [18, 0.16, 0]},
  "components": {
    "InsectController": {"groundState": "insect.feet", "groundStateSize": [0.4, 0.1], "groundLayer": ["Ground"],
        "anim": "insect", "playerColl": "player/CapsuleCollider", "playerArmColl": "player.hand",
        "impactColl": "insect/BoxCollider#impact", "startPos": "insectStart", "endPos": "insectEnd", "speed": 0.1},
    "InsectSound": {"insectController": "insect", "insectSound": ["insect_chirp_1", "insect_chirp_2"]},
    "TargetController": {"playerInteraction": "player", "playerMovement": "player"}}})
objs += [marker("insectStart", "InsectStart", 17, 0.16), marker("insectEnd", "InsectEnd", 23, 0.16)]
t1 = named('GoalTrigger1'); t1['transform']['position'] = [27, 1.5, 0]; objs.append(t1)
p1 = named('RestartPoint1'); p1['transform']['position'] = [27.5, 0.91, -1.3]; objs.append(p1)

# A plant on a rock ledge above the way, watching the ground below it: run through its line.
ledge = {"name": "PlantLedge", "layer": "Ground", "transform": {"position": [33, 2.75, 0]},
  "components": {"BoxCollider": {"size": [2.5, 0.5]},
    "SpriteRenderer": {"color": "#FFFFFF", "size": [2.5, 0.5], "drawShape": "Rect", "sortingOrder": 0,
                       "outlineColor": "#4A3519", "sprite": "ledge_rock"}}}
objs.append(ledge)
objs.append({"id": "plant", "name": "Plant", "tag": "PlantEnemie", "transform": {"position": [33, 3.9, 0]},
  "components": {
    "BoxCollider": {"size": [0.8, 1.8]},
    "SpriteRenderer": {"color": "#FFFFFF", "size": [0.8, 1.8], "drawShape": "Rect", "sortingOrder": 8,
                       "sprite": "plant_body"},
    "Animator": {"controller": "Plant"},
    "PlantController": {"player": "player", "projectile": "PlantProjectile", "muzzleParticle": "PlantShotMuzzle",
        "spawnPosition": "plantSpawn", "startSight": "sightStart", "endSight": "sightEnd", "isFacingLeft": False},
    "TargetController": {"playerInteraction": "player", "playerMovement": "player"}},
  "children": [{"id": "plantSpawn", "name": "Spawn", "transform": {"position": [-0.18, -0.07, 0.2]}}]})
objs += [marker("sightStart", "SightStart", 31, 0.9), marker("sightEnd", "SightEnd", 41, 0.9)]
t2 = named('GoalTrigger2'); t2['transform']['position'] = [45, 1.5, 0]; objs.append(t2)
p2 = named('RestartPoint2'); p2['transform']['position'] = [45.5, 0.91, -1.3]; objs.append(p2)

lim = named('LimitCamera'); lim['transform']['position'] = [50, 1.5, 0]; objs.append(lim)
for i in range(3):
    img = named('TriggerImage%d' % i); img['transform']['position'] = [53 + i, 4.2, 0]; objs.append(img)
gc = named('GoalClosed'); gc['transform']['position'] = [54, 1.5, 0]; objs.append(gc)
goal = ided('goal'); goal['transform']['position'] = [54, 1.5, 0]; objs.append(goal)
fx = ided('fx'); fx['transform']['position'] = [54, 3.0, 0]; objs.append(fx)
objs.append(ided('goalUI'))
we = named('WallEast'); we['transform']['position'] = [56.5, 4.0, 0]; objs.append(we)
objs.append(named('Parallax'))
with open(os.path.join(ROOT, "scenes", "Scene_5.json"), "w") as f:
    json.dump({"objects": objs}, f, indent=2)
    f.write("\n")
