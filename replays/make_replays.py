#!/usr/bin/env python3
"""Writes the bundled replays from short scripts of steering and jumps.

A finger on the left half of the screen slid sideways steers the character; a tap on the right
half jumps. Each script below is a list of (frame, action) steps; the replays come out in the
format of docs/replay-format.md. Check them with:

    liana --headless --replay replays/scene_1.json

Run this file again after changing a scene, then check the replays again. Some bundled files
were edited by hand after they were written: name the files to write, and only those are
written:

    python3 replays/make_replays.py scene_10.json whole_run.json

The whole-run replays are chained from the bundled replays of the scenes they pass through, by
playing the game (see chain() and docs/replay-format.md); they need a built game: the script
uses $LIANA, else build/release/liana, else build/asan/liana.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The files to write ("scene_8" or "scene_8.json"); none named: all of them.
ONLY = {a if a.endswith(".json") else a + ".json" for a in sys.argv[1:]}

WIDTH, HEIGHT = 1280, 720
STEER_AT = (320.0, 200.0)  # where the steering finger comes down
SWIPE = 100.0              # well past the 50-pixel steering threshold
JUMP_AT = (960.0, 360.0)
STEER, JUMP = 0, 1         # the replay's finger numbers


class Script:
    def __init__(self):
        self.frames = {}
        self.steering = 0  # -1 left, 0 none, +1 right

    def _touch(self, frame, finger, phase, position=None):
        t = {"finger": finger, "phase": phase}
        if position is not None:
            t["position"] = [position[0], position[1]]
        self.frames.setdefault(frame, []).append(t)

    def run(self, frame, direction):
        """Steers right (+1) or left (-1) from `frame` on; 0 lifts the finger."""
        if self.steering != 0:
            self._touch(frame, STEER, "ended")
            frame += 1
        self.steering = direction
        if direction != 0:
            self._touch(frame, STEER, "began", STEER_AT)
            self._touch(frame + 1, STEER, "moved", (STEER_AT[0] + direction * SWIPE, STEER_AT[1]))
        return self

    def jump(self, frame):
        self._touch(frame, JUMP, "began", JUMP_AT)
        self._touch(frame + 2, JUMP, "ended")
        return self

    def tap(self, frame, position, finger=2):
        """A finger down and up again at `position` (a button)."""
        self._touch(frame, finger, "began", position)
        self._touch(frame + 2, finger, "ended")
        return self

    def events(self):
        return [{"frame": f, "touches": self.frames[f]} for f in sorted(self.frames)]


def write(name, description, scene, frames, script, expect, prefs=None):
    if ONLY and name not in ONLY:
        return
    doc = {"format": "liana-replay", "version": 1, "description": description,
           "scene": scene, "seed": 1, "screen": [WIDTH, HEIGHT], "frames": frames}
    if prefs:
        doc["prefs"] = prefs
    doc["expect"] = expect
    head = json.dumps(doc, indent=2)[:-2]
    lines = [json.dumps(e) for e in script.events()]
    body = head + ',\n  "events": [\n    ' + ',\n    '.join(lines) + '\n  ]\n}\n'
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "w") as f:
        f.write(body)


def scene_1():
    """Waits out the controls hint, runs into the cliff gap and dies, comes back at the first
    checkpoint, then jumps the gap, the pool, onto the high ledge (and drops off it) and over
    the lava to the goal."""
    s = Script()
    s.run(700, 1)                 # the hint is over: run, and fall into the "Cliff" gap
    s.run(1374, 1).jump(1443)     # back at checkpoint 0: run and jump the gap
    s.jump(1597)                  # the pool
    s.jump(1753)                  # onto the "CliffHigh" ledge; the drop off its end stops the run
    s.run(1940, 1).jump(1992)     # run on, jump the lava, reach the goal
    return s


def scene_2():
    """Runs through scene 2 without a death: the gap, the lava, over the high ledge, the pool,
    the second gap, to the goal."""
    s = Script()
    s.run(90, 1).jump(222)        # the "Cliff" gap
    s.jump(362)                   # the lava
    s.jump(476)                   # over the "CliffHigh" ledge
    s.jump(594)                   # the pool
    s.jump(786)                   # the second gap, then on to the goal
    return s


def scene_6():
    """Rides the horizontal mover across the first pool and the vertical one up to the ledge,
    jumps onto the sinking platform and waits on it, so it tips into the water and the character
    drowns; back at the second checkpoint, rides up again, jumps on and straight off the sinking
    platform, walks into the elevator cage, where the terrain limit stops it, pulls the bottom
    lever, rides up and walks left to the goal."""
    s = Script()
    s.run(90, 1)                  # onto the horizontal mover at its left end
    s.run(262, 0)                 # stand on it while it crosses
    s.run(425, 1)                 # off at the far side, on to the vertical mover and up
    s.jump(900)                   # onto the sinking platform...
    s.run(968, 0)                 # ...and stay: it tips into the water
    s.run(1538, 1)                # back at checkpoint 1: the vertical mover again
    s.run(1758, 1)                # steer again on the ledge
    s.jump(1930)                  # onto the sinking platform
    s.run(1998, 0)
    s.jump(2032)                  # and straight off it
    s.run(2135, 1)                # into the cage, up to the terrain limit
    s.run(2310, 0)
    s.tap(2335, (125.0, 208.0))   # the bottom lever
    s.run(2680, -1)               # at the top: left to the goal
    return s


def scene_7():
    """Walks into the cave (the content switches to the cave's) and into the first crater, still
    hot from before the cave opened, and dies; back at the second checkpoint, jumps both craters
    (whatever their timers), rides the turtle across the pool and walks on to the goal."""
    s = Script()
    s.run(90, 1)                  # through the cave mouth into the first crater
    s.run(743, 1)                 # back at checkpoint 1
    s.jump(797)                   # over the first crater
    s.jump(905)                   # over the second, then onto the turtle
    s.run(1550, 0)
    s.run(1570, 1)                # off the turtle at the far side
    s.run(1700, 0)
    s.run(1720, 1)                # on to the goal
    return s

def scene_4():
    """Sits out the trunk hint, runs into the pool and drowns, comes back at the first checkpoint,
    carries the trunk to the water, rides it across, carries the rock to the high ledge and climbs
    it, throws at the practice target, waits for the bar, knocks the boulder down, reaches the goal.
    Taps on objects are at their screen points as the camera shows them then."""
    s = Script()
    s.run(90, 1)
    s.run(486, 0)
    s.run(516, 1)
    s.run(636, 0)
    s.tap(1137, (78.4, 151.6))
    s.run(1597, 1)
    s.run(1663, 0)
    s.tap(1703, (731.7, 230.4))
    s.jump(1746)
    s.jump(1990)
    s.tap(2118, (595.8, 168.8))
    s.run(2194, 1)
    s.run(2303, 0)
    s.tap(2313, (576.5, 230.4))
    s.run(2367, -1)
    s.run(2395, 0)
    s.run(2455, 1)
    s.run(2457, 0)
    s.jump(2517)
    s.jump(2620)
    s.run(2714, 1)
    s.run(2757, 0)
    s.tap(2817, (436.1, 323.7))
    s.run(2937, 1)
    s.run(2995, 0)
    s.run(3041, 1)
    s.run(3045, 0)
    s.tap(3459, (542.3, 263.5))
    s.run(3578, 1)
    s.run(3667, 0)
    return s


def menus():
    """From the main menu to the scene selection, back, to it again, and into scene 1."""
    s = Script()
    s.tap(60, (640.0, 230.0))      # "Scenes" on the main menu
    s.tap(180, (90.0, 95.0))       # "Back" on the scene selection
    s.tap(300, (640.0, 230.0))     # "Scenes" again
    s.tap(420, (200.0, 480.0))     # the button of scene 1
    return s


CUT = 3  # the replay's finger number for cutting strokes


def stroke(s, frame, start, end, frames=8):
    """A cutting stroke: a finger down at `start`, slid to `end` in `frames` steps, lifted."""
    s._touch(frame, CUT, "began", start)
    for i in range(1, frames + 1):
        t = i / frames
        s._touch(frame + i, CUT, "moved",
                 (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t))
    s._touch(frame + frames + 1, CUT, "ended")
    return s


def scene_8():
    """Runs to the first log gate and cuts its vine with a stroke across it (the log drops into
    its shaft), steps over the fallen vine, tears through the curtain of vines (a step onto the
    torn vine stops the run: a new swipe goes on), cuts the two vines of the second gate one
    after the other and runs on to the goal."""
    s = Script()
    s.run(120, 1)
    s.run(260, 0)                                 # stopped at the first log
    stroke(s, 280, (300.0, 490.0), (560.0, 490.0))
    s.run(360, 1)
    s.run(440, 1)                                 # on again after the step over the fallen vine
    s.run(560, 1)
    s.run(700, 0)                                 # stopped at the second log
    # One slow stroke across both of its vines: they lie far enough apart on the screen that the
    # cutter has rested again when it reaches the second.
    stroke(s, 740, (280.0, 496.0), (600.0, 496.0), frames=60)
    s.run(860, 1)
    s.run(960, 1)
    s.run(1060, 1)
    s.run(1160, 1)
    return s


def write_scene_8():
    write("scene_8.json", "Scene 8: cuts a log gate down, tears through vines, cuts the second gate, completes it",
          "Scene_8", 1500, scene_8(),
          {"store": {"Prefs_scene_8_Completed": 1}, "deaths": 0,
           "trace": [{"kind": "sound", "clip": "vine_cut", "count": 3},
                     {"kind": "sound", "clip": "vine_snap"}]})

def scene_10():
    """The bonus scene's run east from the start: into the cave, where the first crater is still
    hot and kills once; back at the second checkpoint, over both craters, the turtle ride across
    the pool and on to the goal. The west of the start (the elevator, the lift, the trees, the
    rock and trunk, the target) is the playground and is left to the player."""
    return scene_7()


def rope_climb(s, frame, dy, hold):
    """The rope finger: down on the left half, a first move (it sets the reference line after a
    catch), then `dy` pixels up (or down) and held there for `hold` frames, climbing link by link."""
    s._touch(frame, STEER, "began", STEER_AT)
    s._touch(frame + 1, STEER, "moved", (STEER_AT[0], STEER_AT[1] + 1))
    s._touch(frame + 2, STEER, "moved", (STEER_AT[0], STEER_AT[1] + 1 + dy))
    s._touch(frame + 2 + hold, STEER, "ended")
    return s


def scene_3():
    """Jumps too early at the first vine, passes under it into the gap and dies; back at the first
    checkpoint, catches it (the rope hint plays), lets go onto the second vine, climbs it and lets
    go across the rest of the gap, runs on, catches the third vine, climbs it and lets go onto the
    high ledge, and walks into the goal."""
    s = Script()
    s.run(90, 1).jump(125)        # too early: under the first vine, into the "Cliff" gap
    s.run(600, 1).jump(628)       # back at checkpoint 0: catch the first vine
    s.run(634, 0)
    s.tap(1345, JUMP_AT, 1)       # the hint is over: let go toward the second vine
    rope_climb(s, 1400, 100, 85)  # climb it
    s.tap(1500, JUMP_AT, 1)       # let go across the rest of the gap
    s.run(1620, 1).jump(1804)     # run on and catch the third vine
    s.run(1810, 0)
    rope_climb(s, 1870, 100, 150) # climb it
    s.tap(2030, JUMP_AT, 1)       # let go onto the high ledge
    s.run(2120, 1)                # into the goal
    return s


def write_scene_3():
    write(
        "scene_3.json", "Scene 3: misses the first vine once, then catches, climbs and swings across and up to the goal",
        "Scene_3", 2900, scene_3(),
        {"scene": "Scene_4", "store": {"Prefs_scene_3_Completed": 1, "Prefs_onceRopeIns": 1}, "deaths": 1,
         "trace": [{"kind": "zoneBegin", "tag": "Cliff", "count": 1},
                   {"kind": "sound", "clip": "rope_grab_1"},
                   {"kind": "zoneBegin", "zone": "GoalTrigger2"}]})


def scene_5():
    """Sits out the frog tutorial, throws at the tutorial frog and walks past it asleep, runs into
    the insect and dies, comes back at the first checkpoint, throws at the insect and runs past it
    asleep, runs under the plant's ledge before it fires, reaches the goal. Taps on creatures are
    at their screen points as the camera shows them then."""
    s = Script()
    s.run(90, 1)                  # into the frog tutorial
    s.run(200, 0)
    s.tap(900, (926.0, 157.0))    # the tutorial frog, still on its spot
    s.run(985, 1)                 # past it asleep, on into the insect
    s.run(1300, 0)
    s.tap(1630, (1213.8, 147.6))  # back at checkpoint 0: the insect as it turns at its far end
    s.run(1710, 1)                # past it asleep, under the plant's ledge, to the goal
    return s


# ---- whole runs, chained from the bundled replays of the scenes they pass through ----

def liana():
    root = os.path.dirname(HERE)
    for candidate in (os.environ.get("LIANA"), os.path.join(root, "build/release/liana"),
                      os.path.join(root, "build/asan/liana")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("make_replays.py: no built game to play the chain with: set LIANA or build one")


def play(doc):
    """Plays a replay document headless and returns the run's report (with its trace)."""
    with tempfile.TemporaryDirectory() as folder:
        replay, report = os.path.join(folder, "run.json"), os.path.join(folder, "report.json")
        with open(replay, "w") as f:
            json.dump(doc, f)
        subprocess.run([liana(), "--headless", "--replay", replay, "--report", report],
                       cwd=os.path.dirname(HERE), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        with open(report) as f:
            return json.load(f)


def first_frame(report, pattern, after, what):
    """The frame of the first trace entry after `after` holding every key of `pattern`."""
    for entry in report["trace"]:
        if entry["frame"] > after and all(entry.get(k) == v for k, v in pattern.items()):
            return entry["frame"]
    sys.exit("make_replays.py: %s: %s never happened after frame %d" % (what, pattern, after))


class Chain:
    """One run through several scenes, from the input of each scene's own bundled replay.

    A scene's replay is cut into segments at the reloads of its scene (after a death). Each segment starts at an anchor: its load, or for the first one
    the entry given (scene 1 waits for the end of its controls hint). The scene's replay played
    on its own and the chain so far played on both give the anchor's frame, and the difference
    shifts that segment's input into the chain. Input of a segment that came before its anchor
    (a finger put down while the controls were still off) follows the anchor at once, in its
    order. The previous scene's input ends where the next scene's begins, with every finger it
    still holds lifted."""

    def __init__(self, scene="Scene_Start", prefs=None):
        self.scene, self.prefs = scene, dict(prefs or {})
        self.events = {}  # frame -> {"touches": [...], "keys": [...]}
        self.end = 0
        self.anchor_frame = 0
        self.deaths = 0

    def doc(self, frames, expect=None):
        doc = {"format": "liana-replay", "version": 1, "scene": self.scene, "seed": 1,
               "screen": [WIDTH, HEIGHT], "frames": frames}
        if self.prefs:
            doc["prefs"] = self.prefs
        if expect:
            doc["expect"] = expect
        doc["events"] = [dict(frame=f, **self.events[f]) for f in sorted(self.events)]
        return doc

    def _cut(self, frame):
        for f in [f for f in self.events if f >= frame]:
            del self.events[f]
        down = set()
        for f in sorted(self.events):
            for t in self.events[f].get("touches", []):
                (down.add if t["phase"] in ("began", "moved") else down.discard)(t["finger"])
        if down:
            self.events[frame] = {"touches": [{"finger": n, "phase": "ended"} for n in sorted(down)]}

    def _merge(self, frame, event):
        slot = self.events.setdefault(frame, {})
        for kind in ("touches", "keys", "mouse"):
            if kind in event:
                slot.setdefault(kind, []).extend(event[kind])

    def _locate(self, anchor, what, wait):
        report = play(self.doc(max(self.end, self.anchor_frame) + wait))
        return first_frame(report, anchor, self.anchor_frame, what)

    def add(self, replay_file, anchor=None, wait=3600):
        with open(os.path.join(HERE, replay_file)) as f:
            own = json.load(f)
        own_report = play(own)
        first = anchor or {"kind": "load", "scene": own["scene"]}
        segments = [(first_frame(own_report, first, -1, replay_file), first)]
        for e in own_report["trace"]:
            if e["kind"] == "load" and e["scene"] == own["scene"] and e["frame"] > segments[0][0]:
                segments.append((e["frame"], {"kind": "load", "scene": e["scene"]}))
        for i, (own_at, pattern) in enumerate(segments):
            chain_at = self._locate(pattern, "the chain at %s of %s" % (pattern, replay_file), wait)
            if i == 0:
                self._cut(chain_at)
            shift = chain_at - own_at
            start = own_at if i > 0 else -1  # a reload's segment: only its own input
            stop = segments[i + 1][0] if i + 1 < len(segments) else float("inf")
            mine = [e for e in own["events"] if start < e["frame"] <= stop]
            early = [e for e in mine if e["frame"] + shift <= chain_at]
            for k, e in enumerate(early):
                self._merge(chain_at + 1 + (e["frame"] - early[0]["frame"]), e)
            for e in mine[len(early):]:
                self._merge(e["frame"] + shift, e)
            self.anchor_frame = chain_at
            self.end = own["frames"] + shift
        self.deaths += own.get("expect", {}).get("deaths", 0)
        return self


def write_chain(name, description, chain, expect):
    if ONLY and name not in ONLY:
        return
    doc = chain.doc(chain.end, expect)
    doc = dict(list(doc.items())[:1] + [("version", 1), ("description", description)] +
               [kv for kv in doc.items() if kv[0] not in ("format", "version")])
    events = doc.pop("events")
    head = json.dumps(doc, indent=2)[:-2]
    body = head + ',\n  "events": [\n    ' + ',\n    '.join(json.dumps(e) for e in events) + '\n  ]\n}\n'
    path = os.path.join(HERE, name)
    with open(path, "w") as f:
        f.write(body)
    with open(path) as f:
        report = play(json.load(f))
    if report["outcome"] != "as asked":
        sys.exit("make_replays.py: %s does not end as it expects: %s" % (name, report["reasons"]))


def whole_run():
    """A whole run from an empty store: the start-up scene and the intro (no input), then scenes
    1 to 9 in order as their own replays play them, and the intro again after scene 9. Scene 1's
    input is placed by the end of its controls hint, since the first arrival from the intro holds
    the controls until the hint is over; each later scene's by its load, and after a death by its
    reload. The gameplay draws start again at every scene load from the run's seed, the scene and
    its load count, so the creatures of a scene do in the chain what they do in its own replay."""
    chain = Chain("Scene_Start")
    chain.add("scene_1.json", {"kind": "store", "key": "Prefs_onceInitialIns", "value": 1})
    for n in range(2, LAST_SCENE + 1):
        chain.add("scene_%d.json" % n)
    return chain


LAST_SCENE = 9  # the last play scene of a run: it completes into the intro


def scene_9():
    """Runs into the forest pool and drowns; back at the first checkpoint, carries the trunk to
    the water, drops it in and rides it across, cuts the log gate's vine with a slow stroke,
    waits at the pool's edge for the mover to come to the near end and rides it over, jumps
    onto the sinking platform and straight off it, waits for the insect to land and puts it to
    sleep, runs past it and through the plant's line, catches the first vine over the gap, lets
    go onto the second, climbs it and lets go across, puts the frog to sleep and runs past it,
    walks through the cave mouth, jumps both craters, rides the turtle across the last pool and walks on to the goal. Taps and strokes
    are at the screen points of their objects as the camera shows them then."""
    s = Script()
    s.run(90, 1)                  # into the pool
    s.run(300, 0)
    s.tap(720, (186.4, 151.2))    # back at checkpoint 0: pick the trunk up
    s.run(780, 1)                 # walk it to the water's edge
    s.run(874, 0)
    s.tap(930, (836.0, 230.0))    # drop it in: it floats and drifts east
    s.jump(973)                   # onto the trunk...
    s.jump(1217)                  # ...and off it at the far side
    s.run(1320, 1)
    s.run(1410, 0)                # stopped by the log gate
    stroke(s, 1430, (280.0, 490.0), (540.0, 490.0), frames=30)
    s.run(1500, 1)
    s.run(1590, 0)                # at the mover's pool: wait for the platform
    s.run(1760, 1)                # onto it at its near end
    s.run(1795, 0)
    s.run(1935, 1)                # off at the far end
    s.jump(1972)                  # onto the sinking platform...
    s.jump(2074)                  # ...and off it as soon as the landing is over
    s.run(2165, 0)                # before the insect's patrol: wait until it has landed again
    s.tap(2901, (834.0, 148.0))   # the insect as it turns at its near end: it sleeps
    s.run(3000, 1)                # past it and through the plant's line
    s.jump(3392)                  # at the gap: catch the first vine in the air
    s.run(3398, 0)
    s.tap(3490, JUMP_AT, 1)       # let go toward the second vine
    rope_climb(s, 3545, 100, 85)  # climb it
    s.tap(3645, JUMP_AT, 1)       # let go across the rest of the gap
    s.tap(3860, (941.0, 140.0))   # the frog, sitting between two jumps: it sleeps
    s.run(3955, 1)                # past it, into the cave
    s.jump(4120)                  # the first crater
    s.jump(4228)                  # the second
    s.run(4871, 0)                # the turtle has crossed
    s.run(4891, 1)                # on to the goal
    return s


def write_scene_9():
    write("scene_9.json",
          "Scene 9: drowns once, rides the trunk, cuts the gate, the mover, the sinking platform, the insect, the vines, the frog, the craters, the turtle",
          "Scene_9", 5700, scene_9(),
          {"scene": "Scene_0", "store": {"Prefs_scene_9_Completed": 1}, "deaths": 1,
           "trace": [{"kind": "sound", "clip": "trigger_chime", "count": 3},
                     {"kind": "sound", "clip": "vine_cut"},
                     {"kind": "zoneBegin", "zone": "ContentSwitch"},
                     {"kind": "state", "object": "Master_Insect", "state": "Sleep"},
                     {"kind": "state", "object": "Frog", "state": "Sleep"},
                     {"kind": "sound", "clip": "tree_rustle"},
                     {"kind": "state", "object": "Player", "state": "Climb"},
                     {"kind": "zoneBegin", "tag": "Cliff", "count": 0},
                     {"kind": "zoneBegin", "tag": "Finish"},
                     {"kind": "load", "scene": "Scene_0"}]})

if __name__ == "__main__":
    write("first_run.json", "The first start: the start-up scene, the intro, scene 1 and its hint",
          "Scene_Start", 2160, Script(),
          {"scene": "Scene_1", "store": {"Prefs_firstGame": 1}, "deaths": 0})
    write("menus.json", "The main menu, the scene selection and back, then scene 1",
          "Scene_Main", 600, menus(),
          {"scene": "Scene_1", "deaths": 0}, prefs={"Prefs_firstGame": 1})
    write("scene_1.json", "Scene 1: runs, dies once, comes back at a checkpoint, completes it",
          "Scene_1", 2760, scene_1(),
          {"scene": "Scene_2", "store": {"Prefs_scene_1_Completed": 1}, "deaths": 1,
           "trace": [
               {"kind": "zoneBegin", "tag": "Finish", "time": {"max": 40}},
               {"kind": "sound", "clip": "trigger_chime", "count": 3},
               {"kind": "zoneBegin", "zone": "Lava", "count": 0},
               {"kind": "position", "role": "character", "position": [{"max": 0}, {}, {}]},
           ]})
    write("scene_4.json", "Scene 4: carries, drowns once, rides the trunk, climbs on the rock, throws, completes it",
          "Scene_4", 4300, scene_4(),
          {"store": {"Prefs_scene_4_Completed": 1}, "deaths": 1})
    write("scene_2.json", "Scene 2: runs and jumps through it without a death and completes it",
          "Scene_2", 1800, scene_2(),
          {"store": {"Prefs_scene_2_Completed": 1}, "deaths": 0})
    write("scene_6.json", "Scene 6: platforms, a sinking platform that drowns it once, the elevator",
          "Scene_6", 3300, scene_6(),
          {"scene": "Scene_7", "store": {"Prefs_scene_6_Completed": 1}, "deaths": 1})
    write("scene_7.json", "Scene 7: the cave, a hot crater kills once, the craters jumped, the turtle ride",
          "Scene_7", 2420, scene_7(), {"store": {"Prefs_scene_7_Completed": 1}, "deaths": 1})
    write_scene_8()
    write("scene_10.json", "Scene 10, the bonus: the cave run east, a hot crater kills once, the turtle ride",
          "Scene_10", 2600, scene_10(),
          {"scene": "Scene_0", "store": {"Prefs_scene_10_Completed": 1}, "deaths": 1,
           "trace": [{"kind": "load", "scene": "Scene_0"}]})
    write_scene_3()
    write("scene_5.json", "Scene 5: the frog tutorial, past a frog and an insect asleep, killed once by the insect, under the plant, completes it",
          "Scene_5", 2700, scene_5(),
          {"scene": "Scene_6", "store": {"Prefs_scene_5_Completed": 1, "Prefs_onceFrogIns": 1}, "deaths": 1,
           "trace": [
               {"kind": "state", "object": "Frog", "state": "FrogIns", "count": 1},
               {"kind": "state", "object": "Frog", "state": "Sleep"},
               {"kind": "zoneBegin", "zone": "Master_Insect"},
               {"kind": "state", "object": "Master_Insect", "state": "Sleep"},
               {"kind": "sound", "clip": "trigger_chime", "count": 3},
           ]})
    write_scene_9()
    whole = whole_run() if not ONLY or "whole_run.json" in ONLY else None
    if whole:
        write_chain("whole_run.json",
                    "A whole run from an empty store: start-up, intro, scenes 1 to 9, the intro again",
                    whole,
                    {"scene": "Scene_0",
                     "store": dict([("Prefs_firstGame", 1)] +
                                   [("Prefs_scene_%d_Completed" % n, 1)
                                    for n in range(1, LAST_SCENE + 1)]),
                     "deaths": whole.deaths,
                     "trace": [{"kind": "load", "scene": "Scene_0", "count": 2}] +
                              [{"kind": "load", "scene": "Scene_%d" % n}
                               for n in range(1, LAST_SCENE + 1)],
                     # Completing scenes 1 to 8 unlocks the buttons of scenes 2 to 9; the first
                     # scene's and the bonus scene's buttons are there from the start.
                     "unlocked": ["Scene_%d" % n for n in range(1, LAST_SCENE + 1)] + ["Scene_10"]})
