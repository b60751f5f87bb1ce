#!/usr/bin/env python3
"""Writes the game's own vector sprites into assets/sprites/ (the same bytes every run).

One world unit is 100 px of SVG source, so a sprite's viewBox matches the size its renderer draws
it at. The first comment of every file says where its pivot sits. Style: flat shapes of two or
three tones (base, shade below, light on top) with a dark outline of about 4 px; friendly things
round, hazards toothed; standable tops carry a lighter edge, touchable things a light rim.

    python3 tools/make_sprites.py            # writes assets/sprites/*.svg
"""

import os
import random
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")

OUTLINE = "#3A2A10"
BODY = "#F2B705"
BODY_SHADE = "#D39A00"
BODY_LIGHT = "#FFD94A"


def num(v):
    """A number written short and always the same way."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(w, h, pivot, body):
    """One SVG document of w x h world units (100 px each)."""
    W, H = w * 100, h * 100
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
        "<!-- pivot: %s -->\n%s</svg>\n" % (num(W), num(H), num(W), num(H), pivot, body)
    )


def path(points, close=True):
    d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)
    return d + (" Z" if close else "")


SPRITES = {}


def sprite(name):
    def wrap(fn):
        SPRITES[name] = fn
        return fn

    return wrap


# ---- the character: a cut-out figure, one part a file, each pivoting at its joint ----


@sprite("player_body")
def player_body():
    # 62 x 80: a round torso; pivot at the hips (bottom middle).
    return svg(0.62, 0.8, "bottom middle (the hips)",
               '<rect x="4" y="4" width="54" height="72" rx="24" fill="%s" stroke="%s" '
               'stroke-width="4"/>\n'
               '<path d="M6 52 Q31 70 56 52 L56 54 Q56 74 31 76 Q6 74 6 54 Z" fill="%s"/>\n'
               '<ellipse cx="24" cy="22" rx="12" ry="9" fill="%s"/>\n'
               '<rect x="4" y="4" width="54" height="72" rx="24" fill="none" stroke="%s" '
               'stroke-width="4"/>\n' % (BODY, OUTLINE, BODY_SHADE, BODY_LIGHT, OUTLINE))


@sprite("player_head")
def player_head():
    # 70 x 62: round head facing right, a big eye and a leaf tuft; pivot at the neck.
    return svg(0.7, 0.62, "bottom middle (the neck)",
               '<path d="M30 12 Q26 0 40 2 Q36 8 36 14 Z" fill="#6DBE45" stroke="%s" '
               'stroke-width="3"/>\n'
               '<ellipse cx="35" cy="34" rx="31" ry="25" fill="%s" stroke="%s" '
               'stroke-width="4"/>\n'
               '<path d="M8 40 Q35 62 62 40 Q60 56 35 58 Q10 56 8 40 Z" fill="%s"/>\n'
               '<ellipse cx="26" cy="20" rx="11" ry="6" fill="%s"/>\n'
               '<ellipse cx="47" cy="31" rx="8" ry="10" fill="#FFFFFF" stroke="%s" '
               'stroke-width="3"/>\n'
               '<circle cx="50" cy="32" r="4.5" fill="#1A1A1A"/>\n'
               '<circle cx="51.5" cy="30" r="1.6" fill="#FFFFFF"/>\n'
               '<path d="M52 46 Q57 49 61 45" fill="none" stroke="%s" stroke-width="3" '
               'stroke-linecap="round"/>\n'
               '<ellipse cx="35" cy="34" rx="31" ry="25" fill="none" stroke="%s" '
               'stroke-width="4"/>\n'
               % (OUTLINE, BODY, OUTLINE, BODY_SHADE, BODY_LIGHT, OUTLINE, OUTLINE, OUTLINE))


def limb(w, h, foot=None, hand=False, shade=False):
    base = BODY_SHADE if shade else BODY
    W, H = w * 100, h * 100
    r = W / 2 - 2
    out = ('<rect x="2" y="2" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
           'stroke-width="4"/>\n' % (num(W - 4), num(H - 4), num(r), base, OUTLINE))
    if hand:
        out += ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="4"/>\n'
                % (num(W / 2), num(H - W / 2 - 1), num(W / 2 + 1), BODY_LIGHT, OUTLINE))
    if foot:
        out += ('<ellipse cx="%s" cy="%s" rx="%s" ry="7" fill="#553621" stroke="%s" '
                'stroke-width="3"/>\n' % (num(W / 2 + 2), num(H - 8), num(W / 2 + 1), OUTLINE))
    return out


@sprite("player_arm_upper")
def player_arm_upper():
    return svg(0.16, 0.34, "top middle (the shoulder)", limb(0.16, 0.34))


@sprite("player_arm_lower")
def player_arm_lower():
    return svg(0.16, 0.36, "top middle (the elbow)", limb(0.16, 0.36, hand=True))


@sprite("player_arm_back")
def player_arm_back():
    return svg(0.16, 0.6, "top middle (the shoulder)", limb(0.16, 0.6, hand=True, shade=True))


@sprite("player_leg")
def player_leg():
    return svg(0.2, 0.6, "top middle (the hip)", limb(0.2, 0.6, foot=True))


@sprite("player_leg_back")
def player_leg_back():
    return svg(0.2, 0.6, "top middle (the hip)", limb(0.2, 0.6, foot=True, shade=True))


# ---- ground: forest ground of each width the scenes use, with a grass edge and round ends ----

GROUND_WIDTHS = [9.5, 13, 13.5, 16, 17, 17.5, 19.5, 22, 25.5, 32]


def ground(w, h, seed):
    rnd = random.Random(seed)
    W, H = w * 100, h * 100
    body = ('<path d="M4 18 L%s 18 L%s %s Q%s %s %s %s L10 %s Q4 %s 4 %s Z" fill="#7A5233" '
            'stroke="%s" stroke-width="4"/>\n'
            % (num(W - 4), num(W - 4), num(H - 12), num(W - 4), num(H - 4), num(W - 12),
               num(H - 4), num(H - 4), num(H - 4), num(H - 12), OUTLINE))
    # Deep dirt band and stones.
    body += ('<path d="M6 %s Q%s %s %s %s L%s %s L6 %s Z" fill="#553621"/>\n'
             % (num(H * 0.62), num(W / 2), num(H * 0.55), num(W - 6), num(H * 0.64), num(W - 6),
                num(H - 6), num(H - 6)))
    for _ in range(int(w * 1.6)):
        x = rnd.uniform(20, W - 20)
        y = rnd.uniform(50, H - 30)
        r = rnd.uniform(5, 11)
        body += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#8E6744" stroke="#553621" '
                 'stroke-width="2"/>\n' % (num(x), num(y), num(r * 1.4), num(r)))
    # Grass edge: a light top the character stands on, with tufts hanging over the dirt.
    points = [(4, 30)]
    x = 4.0
    while x < W - 4:
        x = min(W - 4, x + rnd.uniform(14, 26))
        points.append((x, 24 + rnd.uniform(4, 14)))
    grass = path([(4, 4), (W - 4, 4)] + list(reversed(points)))
    body += ('<path d="%s" fill="#5DAA46" stroke="%s" stroke-width="4" '
             'stroke-linejoin="round"/>\n' % (grass, OUTLINE))
    body += '<rect x="4" y="6" width="%s" height="7" rx="3" fill="#8FD46E"/>\n' % num(W - 8)
    return svg(w, h, "centre", body)


def ground_name(w):
    return "ground_forest_" + num(w).replace(".", "_")


for _w in GROUND_WIDTHS:
    SPRITES[ground_name(_w)] = (lambda w: lambda: ground(w, 3.0, int(w * 10)))(_w)


@sprite("wall_rock")
def wall_rock():
    # 1 x 14: a tall mossy rock column closing the scene's side.
    rnd = random.Random(7)
    body = '<rect x="4" y="0" width="92" height="1400" rx="16" fill="#6E6680" stroke="%s" ' \
        'stroke-width="4"/>\n' % OUTLINE
    body += '<rect x="60" y="4" width="32" height="1392" rx="12" fill="#4A4166"/>\n'
    for i in range(14):
        y = i * 100 + rnd.uniform(10, 60)
        body += '<path d="M8 %s L%s %s" stroke="%s" stroke-width="3"/>\n' % (
            num(y), num(rnd.uniform(40, 90)), num(y + rnd.uniform(-8, 8)), OUTLINE)
    body += '<rect x="10" y="4" width="14" height="1392" rx="6" fill="#9A93AE"/>\n'
    return svg(1, 14, "centre", body)


@sprite("ledge_rock")
def ledge_rock():
    # 3 x 1: a flat-topped rock ledge; the light top is where the character stands.
    body = ('<path d="M6 14 L294 14 L286 70 Q270 96 230 94 L70 94 Q24 96 12 70 Z" '
            'fill="#6E6680" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
            '<path d="M14 60 Q150 84 286 60 L282 72 Q266 92 230 90 L70 90 Q28 92 16 72 Z" '
            'fill="#4A4166"/>\n'
            '<rect x="4" y="4" width="292" height="16" rx="7" fill="#B9B2CC" stroke="%s" '
            'stroke-width="4"/>\n' % (OUTLINE, OUTLINE))
    return svg(3, 1, "centre", body)


@sprite("rock_cave")
def rock_cave():
    # 2.5 x 2: a boulder with crystals, scenery behind the play plane.
    body = ('<path d="M20 196 L8 120 Q20 40 100 22 Q170 6 220 60 Q250 110 240 196 Z" '
            'fill="#4A4166" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
            '<path d="M30 80 Q90 40 170 44" fill="none" stroke="#6E6680" stroke-width="14" '
            'stroke-linecap="round"/>\n'
            '<path d="M150 196 L164 120 L182 196 Z M176 196 L196 140 L206 196 Z" fill="#7FD1C7" '
            'stroke="%s" stroke-width="3"/>\n' % (OUTLINE, OUTLINE))
    return svg(2.5, 2, "centre", body)


@sprite("rock_row")
def rock_row():
    # 10 x 6: one tile of a cave background row, a jagged rock ridge; tiles meet edge to edge.
    top = [(0, 300), (80, 200), (170, 240), (260, 120), (340, 180), (430, 90), (520, 170),
           (600, 130), (690, 220), (780, 110), (870, 190), (940, 160), (1000, 300)]
    body = ('<path d="%s" fill="#4A4166"/>\n' % path(top + [(1000, 600), (0, 600)]) +
            '<path d="%s" fill="none" stroke="#6E6680" stroke-width="8" '
            'stroke-linejoin="round"/>\n' % path(top, close=False))
    return svg(10, 6, "centre", body)


@sprite("tree_canopy")
def tree_canopy():
    # 2.2 x 3: a round crown of three tones.
    body = ('<ellipse cx="110" cy="160" rx="104" ry="134" fill="#3F7D2C" stroke="%s" '
            'stroke-width="4"/>\n'
            '<ellipse cx="96" cy="130" rx="76" ry="96" fill="#5DAA46"/>\n'
            '<ellipse cx="80" cy="90" rx="36" ry="40" fill="#6DBE45"/>\n'
            '<ellipse cx="110" cy="160" rx="104" ry="134" fill="none" stroke="%s" '
            'stroke-width="4"/>\n' % (OUTLINE, OUTLINE))
    return svg(2.2, 3, "centre", body)


@sprite("tree_trunk")
def tree_trunk():
    body = ('<rect x="4" y="0" width="32" height="156" rx="6" fill="#7A5233" stroke="%s" '
            'stroke-width="4"/>\n<rect x="24" y="4" width="9" height="148" fill="#553621"/>\n'
            % OUTLINE)
    return svg(0.4, 1.6, "centre", body)


@sprite("hill_far")
def hill_far():
    return svg(10, 6, "centre",
               '<ellipse cx="500" cy="300" rx="500" ry="300" fill="#A9CBA4"/>\n'
               '<ellipse cx="420" cy="150" rx="260" ry="90" fill="#BCD9B6"/>\n')


@sprite("hill_mid")
def hill_mid():
    return svg(10, 6, "centre",
               '<ellipse cx="500" cy="300" rx="500" ry="300" fill="#6FA36B"/>\n'
               '<ellipse cx="380" cy="140" rx="240" ry="80" fill="#83B77E"/>\n')


# ---- cave light: a shaft falling from a crack in the ceiling, and its glow on the floor ----


@sprite("light_ray")
def light_ray():
    """2 x 9: wide at the floor, narrow at the crack; the scene tints it to pulse."""
    return svg(2, 9, "centre",
               '<defs><linearGradient id="fall" x1="0" y1="0" x2="0" y2="1">\n'
               '<stop offset="0" stop-color="#FFF3B0" stop-opacity="0.7"/>\n'
               '<stop offset="1" stop-color="#FFF3B0" stop-opacity="0.15"/>\n'
               '</linearGradient></defs>\n'
               '<path d="%s" fill="url(#fall)"/>\n' % path([(70, 0), (130, 0), (200, 900), (0, 900)]))


@sprite("light_glow")
def light_glow():
    """3 x 1: the pool of light where the shaft meets the floor."""
    return svg(3, 1, "centre",
               '<defs><radialGradient id="pool" cx="150" cy="50" r="150" '
               'gradientUnits="userSpaceOnUse">\n'
               '<stop offset="0" stop-color="#FFF3B0" stop-opacity="0.8"/>\n'
               '<stop offset="1" stop-color="#FFF3B0" stop-opacity="0"/>\n'
               '</radialGradient></defs>\n'
               '<ellipse cx="150" cy="50" rx="150" ry="50" fill="url(#pool)"/>\n')


# ---- overlays: stretched over the whole view by the scene ----


@sprite("cave_vignette")
def cave_vignette():
    """The cave's darkness closing in from the edges of the view; clear in the middle."""
    return svg(2, 2, "centre",
               '<defs><radialGradient id="dark" cx="100" cy="100" r="142" '
               'gradientUnits="userSpaceOnUse">\n'
               '<stop offset="0.5" stop-color="#241C38" stop-opacity="0"/>\n'
               '<stop offset="0.8" stop-color="#241C38" stop-opacity="0.45"/>\n'
               '<stop offset="1" stop-color="#120C1E" stop-opacity="0.8"/>\n'
               '</radialGradient></defs>\n'
               '<rect x="0" y="0" width="200" height="200" fill="url(#dark)"/>\n')


# ---- water and lava: bodies, and surface bands that the scene's clips move ----


@sprite("water_body")
def water_body():
    return svg(3, 3.8, "centre",
               '<rect x="0" y="0" width="300" height="380" fill="#2F8FD0" fill-opacity="0.85"/>\n'
               '<rect x="0" y="250" width="300" height="130" fill="#1F6FA8" '
               'fill-opacity="0.85"/>\n')


@sprite("water_wave")
def water_wave():
    # 3.4 x 0.3: a wavy light band riding the surface.
    pts = []
    for i in range(35):
        x = i * 10
        pts.append((x, 12 + (6 if i % 4 < 2 else -2)))
    d = "M0 30 " + " ".join("L%s %s" % (num(x), num(y)) for x, y in pts) + " L340 30 Z"
    return svg(3.4, 0.3, "centre", '<path d="%s" fill="#9ED8F5" fill-opacity="0.6"/>\n' % d)


@sprite("waterfall")
def waterfall():
    # 1.2 x 2: falling water that repeats top to bottom (its material scrolls it). Streaks that
    # run over the bottom edge are drawn again one height up, so the seam never shows; the long
    # bands run past the top and bottom, so a picture made a little short of the sprite's shape
    # still covers its edge rows.
    W, H = 120, 200
    body = ('<rect x="0" y="-10" width="%d" height="%d" fill="#2F8FD0" fill-opacity="0.9"/>\n'
            '<rect x="0" y="-10" width="22" height="%d" fill="#1F6FA8" fill-opacity="0.9"/>\n'
            '<rect x="98" y="-10" width="22" height="%d" fill="#1F6FA8" fill-opacity="0.9"/>\n'
            % (W, H + 20, H + 20, H + 20))
    rng = random.Random(20)
    streaks = []
    for lane in range(7):
        x = 12 + lane * 16
        y = rng.uniform(0, H)
        while len(streaks) < 3 * (lane + 1):
            length = rng.uniform(30, 70)
            width = rng.choice((3, 4, 5))
            streaks.append((x + rng.uniform(-2, 2), y % H, width, length))
            y += length + rng.uniform(18, 40)
    for x, y, w, length in streaks:
        for shift in (0, -H):
            if y + shift + length <= 0 or y + shift >= H:
                continue
            body += ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#9ED8F5" '
                     'fill-opacity="0.6"/>\n' % (num(x - w / 2), num(y + shift), num(w),
                                                  num(length), num(w / 2)))
    body += ('<rect x="0" y="-10" width="4" height="%d" fill="%s"/>\n'
             '<rect x="116" y="-10" width="4" height="%d" fill="%s"/>\n'
             % (H + 20, OUTLINE, H + 20, OUTLINE))
    return svg(1.2, 2, "centre", body)


@sprite("waterfall_foam")
def waterfall_foam():
    # 1.8 x 0.6: white water where a waterfall lands, round puffs over a pale band.
    puffs = [(30, 34, 22), (62, 26, 26), (96, 24, 28), (130, 28, 24), (154, 36, 20)]
    body = '<rect x="8" y="34" width="164" height="22" rx="11" fill="#9ED8F5" fill-opacity="0.6"/>\n'
    for x, y, r in puffs:
        body += ('<circle cx="%d" cy="%d" r="%d" fill="#E8F6FD" fill-opacity="0.85" '
                 'stroke="#9ED8F5" stroke-width="4"/>\n' % (x, y, r))
    return svg(1.8, 0.6, "centre", body)


@sprite("lava")
def lava():
    # 2.5 x 2.4: molten rock with a toothed crust edge (what kills is warm and toothed).
    teeth = [(0, 40)]
    for i in range(10):
        teeth += [(i * 25 + 12.5, 14), ((i + 1) * 25, 40)]
    d = path(teeth + [(250, 240), (0, 240)])
    return svg(2.5, 2.4, "centre",
               '<path d="%s" fill="#FF5A1F" stroke="#7A1E05" stroke-width="4" '
               'stroke-linejoin="round"/>\n'
               '<rect x="4" y="120" width="242" height="116" fill="#D8400F"/>\n'
               '<circle cx="70" cy="90" r="12" fill="#FFB000"/>\n'
               '<circle cx="170" cy="70" r="8" fill="#FFB000"/>\n' % d)


@sprite("lava_glow")
def lava_glow():
    return svg(2.7, 0.5, "centre",
               '<ellipse cx="135" cy="25" rx="135" ry="22" fill="#FFB000" fill-opacity="0.55"/>\n')


@sprite("floor_dark")
def floor_dark():
    return svg(3, 1, "centre",
               '<rect x="2" y="2" width="296" height="96" rx="8" fill="#3B2616" stroke="%s" '
               'stroke-width="4"/>\n' % OUTLINE)


# ---- goal triggers and the goal ----


def post(crystal, glow):
    body = ""
    if glow:
        body += '<ellipse cx="40" cy="70" rx="40" ry="64" fill="#FFF3B0" fill-opacity="0.5"/>\n'
    body += ('<rect x="22" y="110" width="36" height="186" rx="8" fill="#6E6680" stroke="%s" '
             'stroke-width="4"/>\n<rect x="44" y="114" width="10" height="178" fill="#4A4166"/>\n'
             '<path d="M40 20 L64 70 L40 120 L16 70 Z" fill="%s" stroke="%s" stroke-width="4" '
             'stroke-linejoin="round"/>\n<path d="M40 30 L50 68 L40 66 Z" fill="#FFFFFF" '
             'fill-opacity="0.7"/>\n' % (OUTLINE, crystal, OUTLINE))
    return svg(0.8, 3, "centre", body)


@sprite("trigger_unlit")
def trigger_unlit():
    return post("#8E7FB8", False)


@sprite("trigger_lit")
def trigger_lit():
    return post("#FFD94A", True)


@sprite("goal_closed")
def goal_closed():
    # 1.5 x 3: a stone arch with its way barred.
    return svg(1.5, 3, "centre",
               '<path d="M8 296 L8 80 Q8 8 75 8 Q142 8 142 80 L142 296 Z" fill="#6E6680" '
               'stroke="%s" stroke-width="4"/>\n'
               '<path d="M32 296 L32 86 Q32 34 75 34 Q118 34 118 86 L118 296 Z" '
               'fill="#241C38"/>\n'
               '<path d="M52 50 L52 296 M75 36 L75 296 M98 50 L98 296" stroke="#4A4166" '
               'stroke-width="8"/>\n' % OUTLINE)


@sprite("goal_open")
def goal_open():
    # 1.5 x 3: the arch with a bright way through.
    return svg(1.5, 3, "centre",
               '<path d="M8 296 L8 80 Q8 8 75 8 Q142 8 142 80 L142 296 Z" fill="#6E6680" '
               'stroke="%s" stroke-width="4"/>\n'
               '<path d="M32 296 L32 86 Q32 34 75 34 Q118 34 118 86 L118 296 Z" '
               'fill="#FFF3B0"/>\n'
               '<path d="M44 296 L44 92 Q44 52 75 52 Q106 52 106 92 L106 296 Z" '
               'fill="#FFFFFF" fill-opacity="0.8"/>\n' % OUTLINE)


@sprite("goal_gem")
def goal_gem():
    return svg(0.5, 0.5, "centre",
               '<circle cx="25" cy="25" r="21" fill="#FFD94A" stroke="%s" stroke-width="4"/>\n'
               '<circle cx="19" cy="18" r="6" fill="#FFFFFF" fill-opacity="0.8"/>\n' % OUTLINE)


# ---- creatures: warm, toothed or spiked where they hurt; cut-out parts that clips move ----

INSECT = "#D9462B"
INSECT_SHADE = "#A8311C"
INSECT_LIGHT = "#F07A52"
FROG = "#2E9E6E"
FROG_SHADE = "#1F7550"
FROG_LIGHT = "#5CC994"
DANGER = "#FFB000"


@sprite("insect_body")
def insect_body():
    # 0.6 x 0.36: a beetle facing right with a spiked back and a stinger; pivot at the centre.
    return svg(0.6, 0.36, "centre",
               '<path d="M4 22 L10 14 L14 20 L20 8 L26 18 L32 6 L38 18 L44 10 L48 20 '
               'L56 18 L58 24 L50 30 L10 30 Z" fill="%s" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round"/>\n'
               '<path d="M10 30 L50 30 L48 26 L12 26 Z" fill="%s"/>\n'
               '<path d="M18 16 L26 14 L30 18 Z" fill="%s"/>\n'
               '<path d="M4 22 L0 26 L8 26 Z" fill="%s" stroke="%s" stroke-width="2"/>\n'
               '<circle cx="50" cy="20" r="3.5" fill="#FFFFFF" stroke="%s" stroke-width="1.5"/>\n'
               '<circle cx="51" cy="20" r="1.6" fill="#1A1A1A"/>\n'
               '<path d="M16 30 L12 35 M28 30 L26 35 M40 30 L42 35" stroke="%s" '
               'stroke-width="3" stroke-linecap="round"/>\n'
               % (INSECT, OUTLINE, INSECT_SHADE, INSECT_LIGHT, DANGER, OUTLINE, OUTLINE,
                  OUTLINE))


@sprite("insect_wings")
def insect_wings():
    # 0.44 x 0.3: two see-through wings; pivot at their root (bottom middle).
    return svg(0.44, 0.3, "bottom middle (the wing root)",
               '<ellipse cx="14" cy="14" rx="12" ry="11" fill="#D6EEF8" fill-opacity="0.7" '
               'stroke="%s" stroke-width="3"/>\n'
               '<ellipse cx="30" cy="12" rx="12" ry="10" fill="#D6EEF8" fill-opacity="0.7" '
               'stroke="%s" stroke-width="3"/>\n'
               '<path d="M14 26 L14 8 M30 26 L30 6" stroke="%s" stroke-width="1.5"/>\n'
               % (OUTLINE, OUTLINE, OUTLINE))


@sprite("frog_body")
def frog_body():
    # 0.8 x 0.6: a squat frog facing left with a toothed mouth; pivot at its feet (bottom middle).
    return svg(0.8, 0.6, "bottom middle (the feet)",
               '<path d="M6 56 Q2 30 22 20 Q40 12 58 20 Q78 30 74 56 Z" fill="%s" stroke="%s" '
               'stroke-width="4" stroke-linejoin="round"/>\n'
               '<path d="M8 56 Q40 44 72 56 L72 54 Q40 40 8 54 Z" fill="%s"/>\n'
               '<ellipse cx="44" cy="24" rx="14" ry="5" fill="%s"/>\n'
               '<path d="M8 38 L30 38 L27 43 L24 38 L21 43 L18 38 L15 43 L12 38" fill="#FFFFFF" '
               'stroke="%s" stroke-width="2" stroke-linejoin="round"/>\n'
               '<path d="M54 56 Q66 46 76 56 M4 56 Q14 48 22 56" fill="%s" stroke="%s" '
               'stroke-width="3"/>\n'
               '<circle cx="56" cy="40" r="4" fill="%s"/>\n'
               % (FROG, OUTLINE, FROG_SHADE, FROG_LIGHT, OUTLINE, FROG_SHADE, OUTLINE, DANGER))


@sprite("frog_eyes")
def frog_eyes():
    # 0.4 x 0.2: two bulging eyes looking left; pivot at the centre.
    return svg(0.4, 0.2, "centre",
               '<circle cx="10" cy="10" r="8" fill="#FFFFFF" stroke="%s" stroke-width="3"/>\n'
               '<circle cx="30" cy="10" r="8" fill="#FFFFFF" stroke="%s" stroke-width="3"/>\n'
               '<circle cx="8" cy="10" r="3.5" fill="#1A1A1A"/>\n'
               '<circle cx="28" cy="10" r="3.5" fill="#1A1A1A"/>\n' % (OUTLINE, OUTLINE))


@sprite("frog_throat")
def frog_throat():
    # 0.24 x 0.14: the throat sac that swells as it breathes; pivot at the centre.
    return svg(0.24, 0.14, "centre",
               '<ellipse cx="12" cy="7" rx="10" ry="5" fill="#F2E6A0" stroke="%s" '
               'stroke-width="2.5"/>\n' % OUTLINE)


PLANT = "#8E3FA0"
PLANT_SHADE = "#6A2A7A"
PLANT_LIGHT = "#B56CC6"


@sprite("plant_body")
def plant_body():
    # 0.8 x 1.8: a stalk with two leaves and a toothed pod at the top facing right; pivot at the
    # centre.
    return svg(0.8, 1.8, "centre",
               '<path d="M36 176 Q34 120 40 70 L46 70 Q50 120 46 176 Z" fill="#3F7D2C" '
               'stroke="%s" stroke-width="3"/>\n'
               '<path d="M40 140 Q10 128 6 104 Q30 108 42 130 Z" fill="#6DBE45" stroke="%s" '
               'stroke-width="3"/>\n'
               '<path d="M44 120 Q72 110 76 88 Q52 92 42 112 Z" fill="#6DBE45" stroke="%s" '
               'stroke-width="3"/>\n'
               '<path d="M8 40 Q10 6 44 6 Q76 8 76 34 L62 40 L76 46 Q74 74 42 74 Q10 72 8 40 Z" '
               'fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
               '<path d="M12 50 Q40 70 68 52 Q60 70 42 72 Q18 70 12 50 Z" fill="%s"/>\n'
               '<ellipse cx="34" cy="20" rx="14" ry="6" fill="%s"/>\n'
               '<path d="M62 40 L70 34 L68 40 L74 40 L68 44 L70 46 Z" fill="#FFFFFF" stroke="%s" '
               'stroke-width="1.5"/>\n'
               '<circle cx="30" cy="36" r="5" fill="%s"/>\n'
               '<circle cx="46" cy="30" r="4" fill="%s"/>\n'
               % (OUTLINE, OUTLINE, OUTLINE, PLANT, OUTLINE, PLANT_SHADE, PLANT_LIGHT, OUTLINE,
                  DANGER, DANGER))


# ---- interface: panels, buttons and icons (drawn at any size; corners stay round) ----


@sprite("ui_panel")
def ui_panel():
    return svg(6, 4, "centre",
               '<rect x="0" y="0" width="600" height="400" rx="36" fill="#1D2633" '
               'fill-opacity="0.9"/>\n'
               '<rect x="6" y="6" width="588" height="388" rx="32" fill="none" stroke="#FFFFFF" '
               'stroke-opacity="0.25" stroke-width="4"/>\n')


@sprite("ui_button")
def ui_button():
    return svg(3.2, 0.96, "centre",
               '<rect x="3" y="3" width="314" height="90" rx="30" fill="#F2C94C" stroke="%s" '
               'stroke-width="4"/>\n'
               '<path d="M3 60 L317 60 L317 63 Q317 93 287 93 L33 93 Q3 93 3 63 Z" '
               'fill="#C9A227"/>\n'
               '<rect x="3" y="3" width="314" height="90" rx="30" fill="none" stroke="%s" '
               'stroke-width="4"/>\n'
               '<rect x="24" y="12" width="272" height="12" rx="6" fill="#FFFFFF" '
               'fill-opacity="0.45"/>\n' % (OUTLINE, OUTLINE))


@sprite("ui_round")
def ui_round():
    return svg(0.96, 0.96, "centre",
               '<circle cx="48" cy="48" r="44" fill="#F2C94C" stroke="%s" stroke-width="4"/>\n'
               '<path d="M8 56 Q48 100 88 56 Q84 90 48 92 Q12 90 8 56 Z" fill="#C9A227"/>\n'
               '<ellipse cx="40" cy="24" rx="22" ry="8" fill="#FFFFFF" fill-opacity="0.45"/>\n'
               % OUTLINE)


@sprite("ui_icon_pause")
def ui_icon_pause():
    return svg(0.96, 0.96, "centre",
               '<rect x="28" y="24" width="14" height="48" rx="5" fill="%s"/>\n'
               '<rect x="54" y="24" width="14" height="48" rx="5" fill="%s"/>\n'
               % (OUTLINE, OUTLINE))


def speaker(extra):
    return svg(0.96, 0.96, "centre",
               '<path d="M20 38 L34 38 L50 22 L50 74 L34 58 L20 58 Z" fill="%s" '
               'stroke-linejoin="round"/>\n%s' % (OUTLINE, extra))


@sprite("ui_icon_sound_on")
def ui_icon_sound_on():
    return speaker('<path d="M58 36 Q66 48 58 60 M64 28 Q78 48 64 68" fill="none" stroke="%s" '
                   'stroke-width="6" stroke-linecap="round"/>\n' % OUTLINE)


@sprite("ui_icon_sound_off")
def ui_icon_sound_off():
    return speaker('<path d="M58 36 L78 60 M78 36 L58 60" fill="none" stroke="#B3261E" '
                   'stroke-width="7" stroke-linecap="round"/>\n')


@sprite("ui_icon_home")
def ui_icon_home():
    return svg(0.96, 0.96, "centre",
               '<path d="M18 50 L48 22 L78 50 L70 50 L70 76 L26 76 L26 50 Z" fill="%s" '
               'stroke-linejoin="round"/>\n<rect x="42" y="56" width="12" height="20" '
               'fill="#F2C94C"/>\n' % OUTLINE)


@sprite("ui_hand")
def ui_hand():
    # 0.9 x 0.9: the controls hint's finger, a round pad with a light rim.
    return svg(0.9, 0.9, "centre",
               '<circle cx="45" cy="45" r="36" fill="#FFFFFF" fill-opacity="0.85" stroke="%s" '
               'stroke-width="4"/>\n<circle cx="45" cy="45" r="16" fill="#F2C94C"/>\n'
               % OUTLINE)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in sorted(SPRITES):
        text = SPRITES[name]()
        with open(os.path.join(OUT, name + ".svg"), "w", newline="\n") as f:
            f.write(text)
    print("wrote %d sprites into %s" % (len(SPRITES), os.path.normpath(OUT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
