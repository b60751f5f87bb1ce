#!/usr/bin/env python3
"""Writes the game's sound clips into assets/sounds/: small mono WAV files made from sine
tones, plucked strings and filtered noise, the same bytes on every run (fixed seeds).

    tools/make_sounds.py [OUTPUT_DIR]

Loops (music, water, ambience, footsteps) are built to join end to start without a click:
their tones have whole numbers of cycles over the loop, and noise is cross-faded round.
"""

import math
import os
import random
import struct
import sys

RATE = 22050


def write_wav(path, samples, rate=RATE):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(out, start, samples, gain=1.0):
    for i, s in enumerate(samples):
        j = start + i
        if j >= len(out):
            break
        out[j] += s * gain


def note_freq(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def bell(freq, seconds, decay=4.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, t * 400)
        s = math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * freq * 2.76 * t) * math.exp(-3 * t)
        out.append(0.5 * env * s)
    return out


def pluck(freq, seconds, rng, brightness=0.5):
    """A Karplus-Strong string: a burst of noise through a delay line with a soft filter."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    prev = 0.0
    for i in range(int(seconds * RATE)):
        s = line[i % period]
        nxt = line[(i + 1) % period]
        filtered = 0.996 * (brightness * s + (1 - brightness) * nxt)
        line[i % period] = filtered
        prev = 0.6 * prev + 0.4 * s
        out.append(prev * 0.6)
    return out


def noise(seconds, rng, smooth):
    """Noise low-passed by a one-pole filter (smooth near 1: darker)."""
    out, v = [], 0.0
    for _ in range(int(seconds * RATE)):
        v = smooth * v + (1 - smooth) * rng.uniform(-1, 1)
        out.append(v)
    peak = max(1e-9, max(abs(s) for s in out))
    return [s / peak for s in out]


def crossfade_loop(samples, fade_seconds):
    """Folds the tail over the head so that the end runs straight into the start."""
    fade = int(fade_seconds * RATE)
    body = samples[:len(samples) - fade]
    tail = samples[len(samples) - fade:]
    for i in range(fade):
        w = i / fade
        body[i] = body[i] * w + tail[i] * (1 - w)
    return body


def halve_rate(samples):
    """Every pair of samples averaged: half the rate, for the long music loops."""
    return [(samples[i] + samples[i + 1]) * 0.5 for i in range(0, len(samples) - 1, 2)]


def normalize(samples, peak=0.8):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / m for s in samples]


def footsteps(step_times, loop_seconds, rng, level):
    out = silence(loop_seconds)
    for t in step_times:
        step = noise(0.09, rng, 0.7)
        env = [math.exp(-40 * i / RATE) for i in range(len(step))]
        thump = [0.6 * math.sin(2 * math.pi * 110 * i / RATE) * math.exp(-30 * i / RATE) for i in range(len(step))]
        mix_into(out, int(t * RATE), [s * e * 0.7 + th for s, e, th in zip(step, env, thump)], level)
    return out


def melody_loop(notes, beat, bass, rng, seconds):
    """Plucked notes on a beat grid with a soft bass, faded to nothing by the loop's end."""
    out = silence(seconds)
    for k, name in enumerate(notes):
        if name:
            mix_into(out, int(k * beat * RATE), pluck(note_freq(name), min(1.2, seconds - k * beat), rng), 0.8)
    for k, name in enumerate(bass):
        if name:
            f = note_freq(name)
            length = int(min(beat * 4, seconds - k * beat * 4) * RATE)
            tone = [0.35 * math.sin(2 * math.pi * f * i / RATE) * math.exp(-1.5 * i / RATE) * min(1, i / 200)
                    for i in range(length)]
            mix_into(out, int(k * beat * 4 * RATE), tone)
    # The last half second fades out, so the loop starts again from silence.
    fade = int(0.5 * RATE)
    for i in range(fade):
        out[len(out) - fade + i] *= 1 - i / fade
    return normalize(out, 0.7)


def pad_loop(freqs, seconds):
    """A held chord; every tone has a whole number of cycles over the loop."""
    n = int(seconds * RATE)
    tones = [round(f * seconds) / seconds for f in freqs]
    out = []
    for i in range(n):
        t = i / RATE
        tremolo = 0.8 + 0.2 * math.sin(2 * math.pi * t / seconds * 2)
        out.append(tremolo * sum(math.sin(2 * math.pi * f * t) for f in tones))
    return normalize(out, 0.4)


def clips():
    rng = random.Random(20240611)
    c = {}
    c["sound"] = normalize([math.sin(2 * math.pi * 1200 * i / RATE) * math.exp(-60 * i / RATE)
                            for i in range(int(0.06 * RATE))], 0.6)
    c["trigger_chime"] = normalize([a + b for a, b in zip(bell(note_freq("E6"), 0.9), silence(0.15) + bell(note_freq("B6"), 0.75))], 0.7)
    fanfare = silence(1.8)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(fanfare, int(k * 0.18 * RATE), bell(note_freq(name), 1.8 - k * 0.18, 3.0))
    c["goal_finish"] = normalize(fanfare, 0.75)
    c["goal_ambience"] = pad_loop([note_freq("C4"), note_freq("G4"), note_freq("E5")], 3.0)
    water = noise(3.3, rng, 0.93)
    swell = [0.7 + 0.3 * math.sin(2 * math.pi * i / RATE / 1.5) for i in range(len(water))]
    c["water_loop"] = normalize(crossfade_loop([w * s for w, s in zip(water, swell)], 0.3), 0.5)
    c["player_run"] = footsteps([0.0, 0.3], 0.6, rng, 0.9)
    c["player_walk"] = footsteps([0.0, 0.45], 0.9, rng, 0.6)
    c["player_stand"] = normalize([s * math.exp(-25 * i / RATE) for i, s in enumerate(noise(0.15, rng, 0.8))], 0.35)
    land = [0.9 * math.sin(2 * math.pi * (90 - 40 * i / RATE) * i / RATE) * math.exp(-12 * i / RATE)
            for i in range(int(0.3 * RATE))]
    c["player_land"] = normalize([l + 0.3 * n * math.exp(-30 * i / RATE) for i, (l, n) in enumerate(zip(land, noise(0.3, rng, 0.6)))], 0.8)
    beat = 0.25
    c["menu_music"] = melody_loop(["E5", "", "G5", "", "A5", "G5", "E5", "", "D5", "", "E5", "", "C5", "", "", "",
                                   "E5", "", "G5", "", "B5", "A5", "G5", "", "E5", "", "D5", "", "C5", "", "", ""],
                                  beat, ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"], rng, 8.0)
    c["scene_music"] = melody_loop(["A4", "C5", "E5", "", "D5", "", "C5", "", "A4", "", "G4", "", "A4", "", "", "",
                                    "C5", "E5", "G5", "", "F5", "", "E5", "", "D5", "", "C5", "", "A4", "", "", ""],
                                   beat, ["A2", "A2", "F2", "G2", "C3", "C3", "D3", "E3"], rng, 8.0)
    c["intro_music"] = melody_loop(["C5", "", "", "", "G4", "", "", "", "A4", "", "", "", "E4", "", "", "",
                                    "F4", "", "", "", "C5", "", "", "", "D5", "", "", "", "G4", "", "", ""],
                                   beat * 1.5, ["C3", "A2", "F2", "G2", "F2", "C3", "D3", "G2"], rng, 12.0)
    # Its own generator, so adding it left the other clips' bytes as they were.
    splash_rng = random.Random(20261223)
    burst = noise(0.7, splash_rng, 0.55)
    thump = [math.sin(2 * math.pi * (140 - 90 * i / RATE) * i / RATE) * math.exp(-9 * i / RATE)
             for i in range(len(burst))]
    c["water_splash"] = normalize([0.8 * b * math.exp(-6 * i / RATE) + 0.5 * t
                                   for i, (b, t) in enumerate(zip(burst, thump))], 0.8)
    # The world objects' clips, from their own generator for the same reason.
    world_rng = random.Random(20261225)
    c["tree_rustle"] = normalize([n * math.sin(math.pi * i / (0.5 * RATE))
                                  for i, n in enumerate(noise(0.5, world_rng, 0.3))], 0.45)
    c["lever_click"] = normalize([math.sin(2 * math.pi * 700 * i / RATE) * math.exp(-40 * i / RATE)
                                  + 0.4 * n * math.exp(-50 * i / RATE)
                                  for i, n in enumerate(noise(0.15, world_rng, 0.5))], 0.7)
    hum = [0.6 * math.sin(2 * math.pi * 55 * i / RATE) + 0.3 * math.sin(2 * math.pi * 110 * i / RATE)
           for i in range(int(1.2 * RATE))]
    c["elevator_loop"] = normalize(crossfade_loop([h + 0.2 * n for h, n in zip(hum, noise(1.2, world_rng, 0.9))], 0.2), 0.45)
    c["elevator_stop"] = normalize([math.sin(2 * math.pi * (120 - 60 * i / RATE) * i / RATE) * math.exp(-10 * i / RATE)
                                    for i in range(int(0.4 * RATE))], 0.7)
    c["turtle_call"] = normalize([math.sin(2 * math.pi * (220 + 80 * math.sin(2 * math.pi * 3 * i / RATE)) * i / RATE)
                                  * math.sin(math.pi * i / (0.6 * RATE)) for i in range(int(0.6 * RATE))], 0.6)
    c["crater_burst"] = normalize([n * math.exp(-4 * i / RATE) for i, n in enumerate(noise(0.9, world_rng, 0.7))], 0.8)
    # Carrying and throwing, with their own generator so the clips above keep their bytes.
    carry_rng = random.Random(20261225)
    scrape = noise(0.35, carry_rng, 0.85)
    c["object_drag"] = normalize([v * math.sin(math.pi * i / len(scrape)) for i, v in enumerate(scrape)], 0.5)
    knock = [math.sin(2 * math.pi * (70 - 30 * i / RATE) * i / RATE) * math.exp(-14 * i / RATE)
             for i in range(int(0.35 * RATE))]
    c["object_land"] = normalize([k + 0.25 * n * math.exp(-40 * i / RATE)
                                  for i, (k, n) in enumerate(zip(knock, noise(0.35, carry_rng, 0.5)))], 0.8)
    whoosh = noise(0.8, carry_rng, 0.7)
    c["projectile_fly"] = normalize(crossfade_loop([w * (0.6 + 0.4 * math.sin(2 * math.pi * 5 * i / RATE))
                                                    for i, w in enumerate(whoosh)], 0.1), 0.35)
    pop = [math.sin(2 * math.pi * (900 - 600 * i / RATE) * i / RATE) * math.exp(-30 * i / RATE)
           for i in range(int(0.25 * RATE))]
    c["projectile_impact"] = normalize([p + 0.4 * n * math.exp(-25 * i / RATE)
                                        for i, (p, n) in enumerate(zip(pop, noise(0.25, carry_rng, 0.4)))], 0.7)
    rumble = noise(1.2, carry_rng, 0.95)
    c["rock_fall"] = normalize([r * math.exp(-2.5 * i / RATE) for i, r in enumerate(rumble)], 0.8)
    # Cut and torn vines, with their own generator so the clips above keep their bytes.
    vine_rng = random.Random(20261226)
    swish = noise(0.18, vine_rng, 0.2)
    c["vine_cut"] = normalize([w * math.sin(math.pi * i / len(swish)) ** 2
                               + 0.5 * math.sin(2 * math.pi * (1800 - 3000 * i / RATE) * i / RATE)
                               * math.exp(-35 * i / RATE)
                               for i, w in enumerate(swish)], 0.6)
    creak = noise(0.4, vine_rng, 0.6)
    c["vine_snap"] = normalize([0.6 * n * math.exp(-9 * i / RATE)
                                + math.sin(2 * math.pi * (260 - 200 * i / RATE) * i / RATE)
                                * math.exp(-18 * i / RATE)
                                for i, n in enumerate(creak)], 0.7)
    # The creatures' clips, with their own generator so the clips above keep their bytes.
    creature_rng = random.Random(20261226)

    def chirp(f0, f1, seconds, trill):
        n = int(seconds * RATE)
        return normalize([math.sin(2 * math.pi * (f0 + (f1 - f0) * i / n) * i / RATE)
                          * (0.5 + 0.5 * math.sin(2 * math.pi * trill * i / RATE))
                          * math.sin(math.pi * i / n) for i in range(n)], 0.5)
    c["insect_chirp_1"] = chirp(3200, 4200, 0.25, 40)
    c["insect_chirp_2"] = chirp(4400, 3600, 0.35, 55)
    buzz = [math.sin(2 * math.pi * 180 * i / RATE) + 0.5 * math.sin(2 * math.pi * 360 * i / RATE)
            for i in range(int(0.5 * RATE))]
    c["insect_fly"] = normalize([b * math.sin(math.pi * i / len(buzz)) + 0.2 * n
                                 for i, (b, n) in enumerate(zip(buzz, noise(0.5, creature_rng, 0.5)))], 0.4)
    c["insect_walk"] = normalize([n * math.exp(-20 * (i % (RATE // 10)) / RATE)
                                  for i, n in enumerate(noise(0.4, creature_rng, 0.2))], 0.3)

    def croak(f, seconds):
        n = int(seconds * RATE)
        return normalize([math.copysign(1.0, math.sin(2 * math.pi * f * i / RATE))
                          * (0.5 + 0.5 * math.sin(2 * math.pi * 28 * i / RATE))
                          * math.sin(math.pi * i / n) for i in range(n)], 0.45)
    c["frog_croak_1"] = croak(110, 0.4)
    c["frog_croak_2"] = croak(150, 0.3)
    c["frog_jump"] = normalize([math.sin(2 * math.pi * (200 + 500 * i / RATE) * i / RATE) * math.exp(-12 * i / RATE)
                                for i in range(int(0.25 * RATE))], 0.5)
    # Grabbing and swinging on a vine: a leafy rustle with a soft creak on a grab, a short swish
    # on a swing, from a generator of their own so the clips above keep their bytes.
    vine_rng = random.Random(20261226)
    for k, creak in enumerate([180.0, 140.0]):
        leaves = noise(0.3, vine_rng, 0.45)
        c["rope_grab_%d" % k] = normalize([0.7 * n * math.exp(-9 * i / RATE)
                                           + 0.5 * math.sin(2 * math.pi * (creak + 60 * i / RATE) * i / RATE) * math.exp(-14 * i / RATE)
                                           for i, n in enumerate(leaves)], 0.6)
    for k, rise in enumerate([1.0, -1.0]):
        swish = noise(0.28, vine_rng, 0.75 + 0.08 * rise)
        c["rope_swing_%d" % k] = normalize([n * math.sin(math.pi * i / len(swish))
                                            for i, n in enumerate(swish)], 0.4)
    return c


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sorted(clips().items()):
        path = os.path.join(out_dir, name + ".wav")
        rate = RATE
        if name.endswith("_music"):
            samples, rate = halve_rate(samples), RATE // 2  # small files; plucked tones lose little
        write_wav(path, samples, rate)
        print(f"{os.path.normpath(path)}: {len(samples) / rate:.2f} s")


if __name__ == "__main__":
    main()
