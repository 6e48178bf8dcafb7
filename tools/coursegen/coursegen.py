#!/usr/bin/env python3
"""Makes the starter courses: data/level.csv, data/card.csv and data/chapter.csv.

    coursegen.py --out Resources/data [--solver build/debug/tools/holesolver/holesolver] [--seeds N]

Layouts are built from parameterised shapes (peaks, tiers for pyramids, diamonds and walls,
towers, a bridge, arches). Which cards cover which follows from the geometry: a card lies on
another when its depth is higher and the two 100 x 140 cards overlap. Cards that nothing covers
start face up. Hazards are then marked on chosen cards.

With --solver, the tables are written once, the hole solver rates every hole, and the tables are
written again with its suggested pars and with star thresholds taken from its figures. Without
it, the pars already in the output's level.csv are kept (4 for a hole not found there).
"""

import argparse
import csv
import io
import os
import random
import subprocess
import sys

CARD_W, CARD_H = 100, 140
# The heap, the open card and the Great Shot panel take the bottom of the screen: a card reaching
# into that strip would lie under their buttons and could not be tapped.
BOTTOM_STRIP = 548
FRAME_W, FRAME_H = 1024, 720
CX = FRAME_W / 2

NORMAL, WATER, WEDGE, TRAP, ROUGH, SUN = "N", "W", "D", "S", "R", "G"


class Card:
    def __init__(self, x, y, depth):
        self.x, self.y, self.depth = float(x), float(y), float(depth)
        self.id = 0
        self.covers = []
        self.face_up = False
        self.rank = 0
        self.type = NORMAL
        self.glares = []
        self.rotation = 0.0
        self.reserved = False  # part of a hazard: no other hazard may take it


# --- shapes -------------------------------------------------------------------------------------
# Each returns a list of (x, y, depth); y grows downward, depth grows toward the player.

def peaks(count, height, y0=110, dy=70):
    """`count` peaks of `height` rows joined by a full bottom row (three peaks: 3, 4)."""
    base = count * (height - 1) + 1
    x0 = CX - 50 * (base - 1)
    out = []
    for r in range(height - 1):
        for j in range(count):
            tip = x0 + 50 * (height - 1) + 100 * (height - 1) * j
            for k in range(r + 1):
                out.append((tip - 50 * r + 100 * k, y0 + dy * r, r))
    for k in range(base):
        out.append((x0 + 100 * k, y0 + dy * (height - 1), height - 1))
    return out


def tiers(widths, depths=None, y0=110, dy=70, gap=0):
    """Centred rows of the given widths (pyramid, diamond, wall); `gap` leaves that many middle
    places of each row empty."""
    depths = depths if depths is not None else list(range(len(widths)))
    out = []
    for r, (w, d) in enumerate(zip(widths, depths)):
        x0 = CX - 50 * (w - 1)
        for k in range(w):
            mid = (w - 1) / 2
            if gap and abs(k - mid) < gap / 2:
                continue
            out.append((x0 + 100 * k, y0 + dy * r, d))
    return out


def towers(count, width, height, spacing, y0=100, dy=45, base=0):
    """`count` towers of `width` columns and `height` rows, and a base row of `base` cards on top."""
    out = []
    first = CX - spacing * (count - 1) / 2
    for t in range(count):
        cx = first + spacing * t
        for r in range(height):
            for k in range(width):
                out.append((cx - 50 * (width - 1) + 100 * k, y0 + dy * r, r))
    if base:
        yb = y0 + dy * (height - 1) + 70
        for k in range(base):
            out.append((CX - 50 * (base - 1) + 100 * k, yb, height))
    return out


def bridge(span=9, pier=3, pier_rows=2, y0=120, dy=70):
    """A deck of `span` cards resting on a row below it, held by two piers of `pier` columns and
    `pier_rows` rows."""
    out = []
    x0 = CX - 50 * (span - 1)
    for k in range(span):
        out.append((x0 + 100 * k, y0, 0))
    for k in range(span - 1):
        out.append((x0 + 50 + 100 * k, y0 + dy, 1))
    for r in range(pier_rows):
        w = pier if r % 2 == 0 else pier - 1
        for side in (0, 1):
            left = x0 + 50 * (r % 2) if side == 0 else x0 + 100 * (span - 1) - 100 * (w - 1) - 50 * (r % 2)
            for k in range(w):
                out.append((left + 100 * k, y0 + dy * (2 + r), 2 + r))
    return out


def arches(count, spacing=300, y0=120, legs=3):
    """`count` arches: two cards on top, legs of `legs` cards, and a card hanging inside."""
    out = []
    first = CX - spacing * (count - 1) / 2
    for a in range(count):
        cx = first + spacing * a
        out += [(cx - 50, y0, 0), (cx + 50, y0, 0)]
        for r in range(legs):
            out += [(cx - 100, y0 + 70 * (r + 1), r + 1), (cx + 100, y0 + 70 * (r + 1), r + 1)]
        out.append((cx, y0 + 120, 2))
    return out


SHAPES = {
    "peaks": peaks,
    "tiers": tiers,
    "towers": towers,
    "bridge": bridge,
    "arches": arches,
}


def build(points, shift_y=0):
    assert fits([(x, y + shift_y, d) for x, y, d in points]), "a layout overlaps itself or leaves the frame"
    cards = [Card(x, y + shift_y, d) for x, y, d in points]
    cards.sort(key=lambda c: (c.depth, c.y, c.x))
    for i, c in enumerate(cards):
        c.id = i + 1
    for c in cards:
        c.covers = [o.id for o in cards
                    if o.depth > c.depth and abs(o.x - c.x) < CARD_W and abs(o.y - c.y) < CARD_H]
        c.face_up = not c.covers
    return cards


# --- hazards ------------------------------------------------------------------------------------

def usable(c):
    return c.type == NORMAL and not c.reserved


def free(cards):
    return [c for c in cards if not c.covers]


def by_id(cards, i):
    return cards[i - 1]


def add_water(cards, rng, shallow):
    """Turns the cards lying on one card into water: that card becomes the water hazard. With
    `shallow` the water cards are ones nothing covers, so they can be played at once."""
    options = []
    for c in cards:
        if len(c.covers) < 2 or not usable(c):
            continue
        lying = [by_id(cards, i) for i in c.covers]
        if any(not usable(o) for o in lying):
            continue
        if shallow == all(not o.covers for o in lying):
            options.append(c)
    target = rng.choice(options)
    target.reserved = True
    for i in target.covers:
        by_id(cards, i).type = WATER
    return target


def add_rough(cards, rng, count, rank=0, open_first=True):
    pool = [c for c in cards if usable(c) and (not c.covers) == open_first]
    chosen = rng.sample(pool, count)
    if rank:
        chosen[0].rank = rank
    for c in chosen:
        c.type = ROUGH
    return chosen


def add_sand(cards, rng, wedges, traps, buried_wedges=0):
    """Wedges start face up (a face-down wedge would not hold the traps shut); traps lie under
    other cards."""
    top = [c for c in cards if usable(c) and not c.covers]
    for c in rng.sample(top, wedges):
        c.type = WEDGE
    under = [c for c in cards if usable(c) and c.covers and c.depth >= 1]
    for c in rng.sample(under, buried_wedges):
        c.type = WEDGE
        c.face_up = True
    mids = [c for c in cards if usable(c) and c.covers]
    for c in rng.sample(mids, traps):
        c.type = TRAP


def add_sun(cards, rng, reach=2):
    """A sun card on top; its glare reaches up to `reach` cards on each side of it in its row and
    the row under it."""
    sun = rng.choice([c for c in cards if usable(c) and not c.covers and c.depth > 0])
    sun.type = SUN
    near = [c for c in cards if c is not sun and usable(c) and abs(c.x - sun.x) <= 100 * reach + 1
            and 0 <= sun.depth - c.depth <= 1 and abs(c.y - sun.y) <= 80]
    near.sort(key=lambda c: (abs(c.x - sun.x), -c.depth))
    sun.glares = [c.id for c in near[: 2 * reach]]
    for c in near[: 2 * reach]:
        c.reserved = True
    return sun


# --- more shapes --------------------------------------------------------------------------------

def spiral(n, turns=1.6, r0=70, r1=260, cy=300):
    """A spiral wound inward: each card lies on the one before it."""
    import math
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        a = 2 * math.pi * turns * t
        r = r1 - (r1 - r0) * t
        out.append((CX + r * 1.5 * math.cos(a), cy + r * 0.65 * math.sin(a), i))
    return out


LETTERS = {
    "V": ["X.....X", "X.....X", ".X...X.", ".X...X.", "..X.X..", "...X..."],
    "X": ["X.....X", ".X...X.", "..X.X..", "...X...", "..X.X..", ".X...X.", "X.....X"],
    "H": ["X...X", "X...X", "XXXXX", "X...X", "X...X"],
    "T": ["XXXXXXX", "...X...", "...X...", "...X...", "...X..."],
    "L": ["X....", "X....", "X....", "X....", "XXXXX"],
    "U": ["X...X", "X...X", "X...X", "X...X", ".XXX."],
    "Z": ["XXXXXX", "....X.", "...X..", "..X...", ".X....", "XXXXXX"],
    "W": ["X.......X", "X.......X", ".X..X..X.", ".X.X.X.X.", "..X...X.."],
    "O": [".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "E": ["XXXX", "X...", "XXX.", "X...", "XXXX"],
}


def letter(ch, double=False, dy=70):
    """A letter drawn with cards, row by row (lower rows lie on the rows above); `double` lays a
    second stroke on top, half a card to the right."""
    rows = LETTERS[ch]
    w = max(len(r) for r in rows)
    x0 = CX - 50 * (w - 1) - (25 if double else 0)
    y0 = 270 - dy * (len(rows) - 1) / 2
    out = []
    for r, line in enumerate(rows):
        for k, c in enumerate(line):
            if c == "X":
                out.append((x0 + 100 * k, y0 + dy * r, r))
                if double:
                    out.append((x0 + 100 * k + 50, y0 + dy * r + 20, r + 0.5))
    return out


def zigzag(cols, rows=3, dy=70):
    """Columns that step up and down like a saw."""
    out = []
    x0 = CX - 50 * (cols - 1)
    for k in range(cols):
        top = 120 + (k % 4 if k % 4 < 3 else 1) * 50
        for r in range(rows):
            out.append((x0 + 100 * k, top + dy * r, r))
    return out


def fits(points):
    """Inside the frame, and no two cards of one depth overlapping (neither would cover the
    other, yet one would hide part of the other from the player's taps)."""
    if not all(50 <= x <= FRAME_W - 50 and 70 <= y <= BOTTOM_STRIP - 70 for x, y, _ in points):
        return False
    for i, (x, y, d) in enumerate(points):
        for x2, y2, d2 in points[i + 1:]:
            if d == d2 and abs(x - x2) < CARD_W and abs(y - y2) < CARD_H:
                return False
    return True


def catalogue():
    """Every layout the generator may pick: (shape name, points)."""
    shapes = []

    def add(name, pts):
        if fits(pts) and 20 <= len(pts) <= 40:
            shapes.append((name, pts))

    for c, h in ((3, 4), (2, 5), (4, 3), (2, 4), (3, 3)):
        add("peaks", peaks(c, h))
    for top in range(1, 5):
        for rows in range(4, 8):
            w = [top + i for i in range(rows)]
            add("pyramid", tiers(w, dy=70 if rows <= 7 else 62))
            add("inverted pyramid", tiers(list(reversed(w)), dy=70))
    for mid in range(4, 8):
        w = list(range(2, mid + 1)) + list(range(mid - 1, 1, -1))
        add("diamond", tiers(w, depths=[min(i, len(w) - 1 - i) for i in range(len(w))], dy=min(70, 520 / len(w))))
    for a, b in ((5, 6), (6, 7), (7, 8), (6, 5), (7, 6), (8, 7), (9, 8)):
        for rows in (3, 4, 5):
            add("wall", tiers([a if i % 2 == 0 else b for i in range(rows)]))
    for gap in (2, 3):
        for rows in (4, 5, 6):
            add("split pyramid", tiers([3 + 2 * i for i in range(rows)], dy=70, gap=gap))
    for count, width, height, spacing, base in ((2, 2, 6, 420, 4), (3, 2, 4, 330, 6), (3, 2, 5, 330, 4),
                                                 (4, 1, 6, 240, 6), (2, 3, 4, 480, 5), (3, 1, 7, 300, 7)):
        add("towers", towers(count, width, height, spacing, base=base))
    for span, pier, pr in ((9, 3, 2), (8, 3, 2), (9, 2, 3), (7, 3, 3), (9, 3, 3)):
        add("bridge", bridge(span, pier, pr))
    for count, legs in ((3, 3), (3, 2), (4, 2), (2, 4)):
        add("arches", arches(count, spacing=230 if count == 4 else 300, legs=legs))
    for n in (20, 24, 28, 32, 36):
        for turns in (1.3, 1.7):
            add("spiral", spiral(n, turns))
    for ch in LETTERS:
        add("letter " + ch, letter(ch))
        add("letter " + ch, letter(ch, double=True))
    for cols in (7, 8, 9):
        for rows in (3, 4):
            add("zigzag", zigzag(cols, rows))
    return shapes


# --- guided holes -------------------------------------------------------------------------------

def step(rank, d):
    return (rank - 1 + d) % 13 + 1


# Guided layouts sit lower than the others: the tip panel across the top of the table would hide
# their top row.
GUIDE_SHIFT = 80


def chain_hole(name, shape, points, start, ranks_of, rng, bag=None, budget=200000):
    """A guided hole in which following the highlight clears the table: every card starts face up,
    and at each point exactly one free card fits the open card. The guided run opens on `start`
    and `ranks_of(k)` is the rank of the k-th card played (k from 1). `bag` = (k, rank): after
    the k-th play (0: at the start) no free card fits the open card, and the iron of that rank
    from the bag becomes the open card the next play goes on."""
    cards = build(points, shift_y=GUIDE_SHIFT)
    n = len(cards)
    ranks = [ranks_of(k) for k in range(1, n + 1)]
    counts = {}
    for r in ranks + [start]:
        counts[r] = counts.get(r, 0) + 1
    assert max(counts.values()) <= 4, "a rank would be needed more than four times"

    def fit(a, b):
        return b in (step(a, 1), step(a, -1))

    # The open cards seen before play k (0-based) while the same cards lie free: the one before
    # it, and at the bag also the iron played onto it.
    opens = [[start if k == 0 else ranks[k - 1]] for k in range(n)]
    if bag is not None:
        at, iron = bag
        opens[at].append(iron)
    for k in range(n):
        assert fit(opens[k][-1], ranks[k]), "play %d does not fit the open card" % (k + 1)
        assert all(not fit(o, ranks[k]) for o in opens[k][:-1]), "play %d fits before the bag" % (k + 1)

    order, since = [], {}
    left = {c.id for c in cards}
    nodes = [0]

    def free_now():
        return [i for i in left if not any(o in left for o in by_id(cards, i).covers)]

    def ok(f, j):
        # A card free since play f, played j-th: it never fitted an open card while it lay free
        # (else two cards would have fitted at once).
        return all(not fit(o, ranks[j]) for t in range(f, j) for o in opens[t])

    def dfs(k):
        nodes[0] += 1
        if nodes[0] > budget:
            return False
        if k == n:
            return True
        free_ids = free_now()
        fresh = [i for i in free_ids if i not in since]
        for i in fresh:
            since[i] = k
        cands = [i for i in free_ids if ok(since[i], k)]
        rng.shuffle(cands)
        for cid in cands:
            order.append(cid)
            left.discard(cid)
            # Every other free card must still have a place later on.
            if all(any(ok(since[i], j) for j in range(k + 1, n)) for i in free_ids if i != cid):
                if dfs(k + 1):
                    return True
            left.add(cid)
            order.pop()
        for i in fresh:
            del since[i]
        return False

    if not dfs(0):
        raise SystemExit("coursegen: no single-path order found for " + name)
    for k, cid in enumerate(order):
        c = by_id(cards, cid)
        c.rank = ranks[k]
        c.face_up = True
    return Hole(name, shape, cards, tutorial=1, guide_rank=start)


def guided_chain_holes(rng):
    # "one higher or one lower than the 6": down from the 6 through the Ace to the King.
    t1 = chain_hole("First Tee", "pyramid", tiers([2, 3, 4, 5, 6]), 6, lambda k: step(6, -k), rng)
    # "Play six cards in a row": up from the 7 to the King, then on through the Ace.
    t2 = chain_hole("Great Shot", "wall", tiers([5, 6, 5, 6]), 7, lambda k: step(7, k), rng)
    # Down from the Queen: the Jack, the 10 and the 9 build a Great Shot, then nothing fits the 9;
    # the 8 iron from the bag keeps it going, then the 7 and down.
    t3 = chain_hole("In The Bag", "arches", arches(3), 12, lambda k: step(12, -k) if k <= 3 else step(7, 4 - k),
                    rng, bag=(3, 8))
    return t1, t2, t3


def guided_course2_holes(rng):
    a = chain_hole("Counting Par", "pyramid", tiers([3, 4, 5, 6, 7]), 3, lambda k: step(3, k), rng)
    b = chain_hole("Cards Left", "wall", tiers([6, 5, 6, 5]),
                   10, lambda k: step(10, -k), rng)
    c = chain_hole("Course Card", "wall", tiers([5, 6, 5, 6]), 5,
                   lambda k: step(5, k if k <= 8 else 16 - k), rng)
    return a, b, c


# --- content ------------------------------------------------------------------------------------

class Hole:
    def __init__(self, name, shape, cards, tutorial=0, guide_rank=0):
        self.name, self.shape, self.cards = name, shape, cards
        self.tutorial, self.guide_rank = tutorial, guide_rank
        self.id = 0
        self.par = 4
        self.clear_seed = 0
        self.clear_line = "-1"


def fix_free(cards, ranks):
    """Gives the cards nothing covers these ranks, left to right."""
    top = sorted(free(cards), key=lambda c: c.x)
    for c, r in zip(top, ranks):
        c.rank = r


FIRST_MET = {"water": 3, "rough": 5, "sand": 7, "sun": 25}
COURSE_WORDS = ["Meadow", "Orchard", "Lakeside", "Pine", "Heath", "Fenway", "Dune", "Cedar", "Cape", "Willow",
                "Granite", "Harbour", "Maple", "Falcon", "Ridge", "Juniper", "Copper", "Bramble", "Aspen",
                "Saltmarsh", "Thistle", "Kestrel", "Oakmoor", "Brook", "Sunridge", "Marble", "Heron",
                "Foxglove", "Larch", "Quarry", "Amber", "Linden", "Cliffside", "Moss", "Rowan", "Tidewater"]
COURSE_KINDS = ["Links", "Green", "Valley", "Dunes", "Hills", "Park", "Downs", "Point", "Heights", "Glen",
                "Fields", "Bay"]
HOLE_WORDS = ["Tee", "Fairway", "Dogleg", "Approach", "Carry", "Chip", "Putt", "Drive", "Slope", "Hollow",
              "Crest", "Gully", "Ledge", "Corner", "Straight", "Terrace"]


LATE = 150  # from here on difficulty rises at half the pace: the last bands stay within reach


def difficulty(n):
    """0 (gentle) to 1 (hard): rises slowly over the map and more slowly on its last stretch, with a
    breather every fifth course."""
    d = min(1.0, (min(n, LATE) - 3) / 230.0 + max(0, n - LATE) / 460.0)
    if n % 5 == 0:
        d *= 0.35
    return d


def hazards_for(n, k, rng, d):
    """The hazards of hole k of course n: a course that introduces one has it on every hole."""
    for kind, first in FIRST_MET.items():
        if n == first:
            return [kind]
    known = [kind for kind, first in FIRST_MET.items() if n > first]
    if not known:
        return []
    count = 0
    for _ in range(2):
        if rng.random() < 0.25 + 0.55 * d:
            count += 1
    return rng.sample(known, min(count, len(known)))


def place_hazard(cards, kind, rng, d, first_hole_guide=False):
    if kind == "water":
        try:
            add_water(cards, rng, shallow=first_hole_guide or rng.random() < 0.6 - 0.3 * d)
        except IndexError:
            return False
    elif kind == "rough":
        pool = [c for c in cards if usable(c) and not c.covers]
        if len(pool) < 2:
            return False
        add_rough(cards, rng, 1 if first_hole_guide else min(len(pool) - 1, rng.randint(1, 2 + int(d * 2))),
                  rank=5 if first_hole_guide else 0)
    elif kind == "sand":
        top = [c for c in cards if usable(c) and not c.covers]
        mids = [c for c in cards if usable(c) and c.covers]
        if len(top) < 3 or len(mids) < 3:
            return False
        add_sand(cards, rng, wedges=1 if first_hole_guide else rng.randint(1, 2),
                 traps=2 if first_hole_guide else rng.randint(2, 3))
    elif kind == "sun":
        if not [c for c in cards if usable(c) and not c.covers and c.depth > 0]:
            return False
        add_sun(cards, rng, reach=1 if d < 0.5 else 2)
    return True


def shape_hardness(cards, deals=24):
    """Mean cards left when a simple greedy player (any free card that fits, else the heap) plays
    the bare layout on random deals: how hard the shape is before hazards."""
    rng = random.Random(len(cards) * 31 + sum(int(c.x + c.y) for c in cards))
    total = 0
    for _ in range(deals):
        deck = [r for r in range(1, 14) for _ in range(4)]
        rng.shuffle(deck)
        rank = {c.id: deck[i] for i, c in enumerate(cards)}
        open_rank = deck[len(cards)]
        heap = deck[len(cards) + 1:]
        left = {c.id for c in cards}
        while left:
            free_ids = [i for i in left if not any(o in left for o in by_id(cards, i).covers)]
            fit = [i for i in free_ids if rank[i] in (step(open_rank, 1), step(open_rank, -1))]
            if fit:
                pick = min(fit)
                left.discard(pick)
                open_rank = rank[pick]
            elif heap:
                open_rank = heap.pop()
            else:
                break
        total += len(left)
    return total / deals


def rated_catalogue():
    """The catalogue with each shape's hardness, easiest first."""
    rated = [(shape_hardness(build(pts)), name, pts) for name, pts in catalogue()]
    rated.sort(key=lambda t: t[0])
    return rated


def regular_hole(n, k, reroll, shapes):
    """Hole k of course n. The shape follows the course's difficulty: its card count and its place
    among the shapes from easiest to hardest, with some scatter."""
    rng = random.Random(n * 7919 + k * 104729 + reroll * 15485863)
    d = difficulty(n)
    want = 20 + int(round(d * 14)) + rng.randint(-3, 6)
    want = max(20, min(40, want))
    q = min(0.85, max(0.0, 0.08 + 0.62 * d + rng.uniform(-0.15, 0.15)))
    near = sorted(range(len(shapes)), key=lambda i: abs(i / (len(shapes) - 1) - q) + abs(len(shapes[i][2]) - want) / 40)
    guide = k == 1 and n in FIRST_MET.values()
    for _ in range(50):
        _, shape, pts = shapes[rng.choice(near[:6])]
        h = Hole("", shape, build(pts))
        kinds = hazards_for(n, k, rng, d)
        if all(place_hazard(h.cards, kind, rng, d, guide) for kind in kinds):
            break
    if guide:
        set_guided_start(h, n)
    word = rng.choice(HOLE_WORDS)
    h.name = "%s %s" % (shape.split()[-1].capitalize() if not shape.startswith("letter") else shape.split()[1] + "-Shape",
                        word)
    return h


def calm_free(h, avoid):
    """Gives the free plain cards of a guided first hole fixed ranks outside `avoid`, so the card
    its tip names is the one that fits the guided open card."""
    counts = {}
    for c in h.cards:
        if c.rank:
            counts[c.rank] = counts.get(c.rank, 0) + 1
    counts[h.guide_rank] = counts.get(h.guide_rank, 0) + 1
    allowed = [r for r in range(1, 14) if r not in avoid and r != h.guide_rank]
    k = 0
    for c in sorted(h.cards, key=lambda c: c.x):
        if c.type != NORMAL or c.covers or c.rank:
            continue
        while counts.get(allowed[k % len(allowed)], 0) >= 3:
            k += 1
        c.rank = allowed[k % len(allowed)]
        counts[c.rank] = counts.get(c.rank, 0) + 1
        k += 1


def set_guided_start(h, n):
    """The first hole of a course that introduces a hazard: the guided run opens on a card that
    lets the first plays be the ones its tip asks for."""
    if n == FIRST_MET["water"]:
        water = sorted([c for c in h.cards if c.type == WATER], key=lambda c: c.x)
        for i, c in enumerate(water):
            c.rank = step(5, i + 1)  # 6, 7, ...: one after another from an open 5
        h.guide_rank = 5
        calm_free(h, {4, 6})
    elif n == FIRST_MET["rough"]:
        h.guide_rank = 4  # "Tap the 5"
        calm_free(h, {3, 5})
    elif n == FIRST_MET["sun"]:
        sun = [c for c in h.cards if c.type == SUN][0]
        sun.rank = 8
        h.guide_rank = 9  # the sun card is the one card that fits
        calm_free(h, {8, 10})


def courses(rerolls=None):
    """All courses: [(name, [Hole])]. `rerolls` maps a level id to how many times that hole was
    made again because no deal of it could be cleared."""
    rerolls = rerolls or {}
    rng = random.Random(20240611)
    shapes = rated_catalogue()
    out = []

    t1, t2, t3 = guided_chain_holes(rng)
    out.append(("Meadow Links", [
        t1, t2, t3,
        Hole("Three Peaks", "peaks", build(peaks(3, 4))),
        Hole("Little Pyramid", "pyramid", build(tiers([1, 2, 3, 4, 5, 6]))),
        Hole("Garden Wall", "wall", build(tiers([6, 7, 6, 7]))),
    ]))
    # Course 2's guided holes have a generator of their own: a change to course 1 leaves them be.
    a, b, c = guided_course2_holes(random.Random(20240612))
    out.append(("Orchard Green", [
        a, b, c,
        Hole("Twin Peaks", "peaks", build(peaks(2, 5))),
        Hole("Four Peaks", "peaks", build(peaks(4, 3))),
        Hole("Stone Bridge", "bridge", build(bridge())),
    ]))
    names = set()
    for n in range(3, COURSES + 1):
        crng = random.Random(1000 + n)
        count = crng.randint(4, 5) if n <= 10 else crng.choice([3, 4, 4, 5, 5, 6, 6, 7, 8, 9])
        holes = [regular_hole(n, k, rerolls.get(n * 100 + k, 0), shapes) for k in range(1, count + 1)]
        while True:
            name = "%s %s" % (crng.choice(COURSE_WORDS), crng.choice(COURSE_KINDS))
            if name not in names:
                names.add(name)
                break
        out.append((name, holes))

    for number, (_, holes) in enumerate(out, start=1):
        for k, h in enumerate(holes, start=1):
            h.id = number * 100 + k
    return out


COURSES = 250


# --- tables -------------------------------------------------------------------------------------

def num(v):
    return ("%.1f" % v).rstrip("0").rstrip(".") if v != int(v) else "%d" % int(v)


def card_rows(h):
    return [",".join([
        "%d%02d" % (h.id, n), str(h.id), str(n), str(c.id), "1" if c.face_up else "0",
        "~".join(str(i) for i in c.covers) if c.covers else "-1", str(c.rank), num(c.x), num(c.y),
        num(c.depth), num(c.rotation), c.type, "~".join(str(i) for i in c.glares) if c.glares else "0"])
        for n, c in enumerate(h.cards, start=1)]


def read_rerolls(out_dir, rounds):
    """The holes of the card table that were made again (no deal of the first make cleared): for
    each, how many times, found by making it again until its rows match the table's."""
    path = os.path.join(out_dir, "card.csv")
    if not os.path.exists(path):
        return {}
    rows = {}
    with open(path) as f:
        for line in f.read().splitlines()[3:]:
            rows.setdefault(int(line.split(",")[1]), []).append(line)
    shapes = rated_catalogue()
    rerolls = {}
    for n in range(3, COURSES + 1):
        count = random.Random(1000 + n).randint(4, 5) if n <= 10 else random.Random(1000 + n).choice(
            [3, 4, 4, 5, 5, 6, 6, 7, 8, 9])
        for k in range(1, count + 1):
            lid = n * 100 + k
            if lid not in rows:
                continue
            for r in range(rounds + 1):
                h = regular_hole(n, k, r, shapes)
                h.id = lid
                if card_rows(h) == rows[lid]:
                    if r:
                        rerolls[lid] = r
                    break
    return rerolls


def write_tables(out_dir, course_list, thresholds):
    os.makedirs(out_dir, exist_ok=True)
    levels = ["id,course,par,guide_rank,tutorial,name,shape,cards,clear_seed,clear_line",
              "int,int,int,int,int,string,string,int,int,string",
              "Level id,Course number,Par (cards left),Guided open-card rank,Tutorial hole,Name,Layout shape,Cards,"
              "A seed whose deal the solver clears,Its moves (card ids; 0 a draw)"]
    cards = ["key,level,number,id,face_up,covers,rank,x,y,depth,rotation,type,glares",
             "int,int,int,int,int,string,int,float,float,float,float,string,string",
             "Level id and card number,Level id,Card number,Card id,Starts face up,Ids lying on it,Fixed rank,"
             "X,Y (downward),Depth,Rotation,Type letter,Ids in its glare"]
    chapters = ["id,number,name,present,par_total,two_star_cards,three_star_cards,holes_shown,holes",
                "int,int,string,int,int,int,int,int,string",
                "10001 + course index,Course number,Name,On the map,Par total,Cards left for two stars,"
                "Cards left for three stars,Holes per run,Level ids"]
    for number, (name, holes) in enumerate(course_list, start=1):
        regular = [h for h in holes if not h.tutorial]
        par_total = sum(h.par for h in regular)
        t2, t3 = thresholds.get(number, (-2, -5))
        chapters.append("%d,%d,%s,1,%d,%d,%d,%d,%s" % (10000 + number, number, name, par_total, par_total + t2,
                                                      par_total + t3, len(regular), "~".join(str(h.id) for h in holes)))
        for h in holes:
            levels.append("%d,%d,%d,%d,%d,%s,%s,%d,%d,%s" % (h.id, number, h.par, h.guide_rank, h.tutorial,
                                                             h.name, h.shape, len(h.cards), h.clear_seed,
                                                             h.clear_line))
            cards += card_rows(h)
    for fname, lines in (("level.csv", levels), ("card.csv", cards), ("chapter.csv", chapters)):
        with open(os.path.join(out_dir, fname), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def read_pars(out_dir):
    path = os.path.join(out_dir, "level.csv")
    pars = {}
    if os.path.exists(path):
        with open(path) as f:
            rows = list(csv.reader(f))[3:]
        for r in rows:
            pars[int(r[0])] = (int(r[2]), int(r[8]) if len(r) > 8 else 0, r[9] if len(r) > 9 else "-1")
    return pars


def read_thresholds(out_dir):
    path = os.path.join(out_dir, "chapter.csv")
    out = {}
    if os.path.exists(path):
        with open(path) as f:
            for r in list(csv.reader(f))[3:]:
                out[int(r[1])] = (int(r[5]) - int(r[4]), int(r[6]) - int(r[4]))
    return out


def rate(solver, out_dir, seeds, budget, jobs, only=None):
    """Runs the hole solver over the written tables, `jobs` processes at once, one course each;
    answers {level: row} of its CSV reports."""
    from concurrent.futures import ThreadPoolExecutor
    root = os.path.dirname(os.path.abspath(out_dir))
    with open(os.path.join(out_dir, "chapter.csv")) as f:
        numbers = [int(r[1]) for r in list(csv.reader(f))[3:]]
    if only is not None:
        numbers = [n for n in numbers if n in only]

    def one(number):
        res = subprocess.run([solver, "--resources", root, "--course", str(number), "--csv", "--seeds", str(seeds),
                              "--budget", str(budget)], check=True, capture_output=True, text=True)
        return list(csv.DictReader(io.StringIO(res.stdout)))

    out = {}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for rows in pool.map(one, numbers):
            for r in rows:
                out[int(r["level"])] = r
    return out


def star_thresholds(holes):
    """From the pars of the holes a later run plays: two stars for finishing a third of the par
    total under par, three for two thirds (never below zero cards left)."""
    total = sum(h.par for h in holes if not h.tutorial)
    two = max(1, (2 * total) // 3)
    three = max(0, min(two - 1, total // 3))
    return two - total, three - total



# --- the difficulty curve ------------------------------------------------------------------------

def curve_target(n):
    """The share of deals on which the novice (the first card that fits, else the heap) should pass
    course n's first run: most of them early, falling evenly over the map, more on a breather."""
    t = 0.86 - 0.64 * min(1.0, max(0.0, (n - 3) / 247.0))
    if n % 5 == 0:
        t += 0.12
    return min(0.95, t)


def measure_holes(curve, out_dir, deals, seed, jobs):
    """Runs the curve tool over the written tables: {level: [novice cards left per deal]}."""
    import tempfile
    root = os.path.dirname(os.path.abspath(out_dir))
    with tempfile.TemporaryDirectory() as tmp:
        holes_csv = os.path.join(tmp, "holes.csv")
        subprocess.run([curve, "--resources", root, "--deals", str(deals), "--solver-deals", "0", "--seed", str(seed),
                        "--jobs", str(jobs), "--hole-csv", holes_csv], check=True, capture_output=True, text=True)
        with open(holes_csv) as f:
            rows = list(csv.DictReader(f))
    return {int(r["level"]): [int(v) for v in r["cards_left"].split("~") if v]
            for r in rows if r["player"] == "novice"}


def pass_share(pars, cards):
    """Share of deals whose course score (cards left minus par, at most five over par a hole) is 0
    or below."""
    deals = min(len(c) for c in cards)
    if deals == 0:
        return 0.0
    won = sum(1 for k in range(deals) if sum(min(5, c[k] - p) for p, c in zip(pars, cards)) <= 0)
    return won / deals


def tune_course(n, holes, novice):
    """Moves the pars of course n's first-run holes (1 to 6 each) one step at a time, towards the
    novice's target pass share: raising where that helps most, lowering where that costs least."""
    target = curve_target(n)
    played = [h for h in holes if h.id in novice and not h.tutorial]
    if not played:
        return
    cards = [novice[h.id] for h in played]
    pars = [h.par for h in played]
    for _ in range(6 * len(pars)):
        now = pass_share(pars, cards)
        if now < target:
            tries = [(pass_share(pars[:i] + [p + 1] + pars[i + 1:], cards), -p, i) for i, p in enumerate(pars) if p < 6]
            if not tries:
                break
            _, _, i = max(tries)
            pars[i] += 1
        else:
            tries = [(pass_share(pars[:i] + [p - 1] + pars[i + 1:], cards), p, i) for i, p in enumerate(pars) if p > 1]
            tries = [t for t in tries if t[0] >= target]
            if not tries:
                break
            _, _, i = max(tries)
            pars[i] -= 1
    for h, p in zip(played, pars):
        h.par = p


def tune_curve(args, course_list, thresholds_of):
    """With --curve: measures the novice on every hole of the written tables, moves the pars of each
    course's first run to its target and writes the tables again."""
    if not args.curve:
        return
    novice = measure_holes(args.curve, args.out, args.curve_deals, args.curve_seed, args.jobs)
    for number, (_, holes) in enumerate(course_list, start=1):
        if number >= 3:
            tune_course(number, holes, novice)
    write_tables(args.out, course_list, thresholds_of(course_list))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the data folder (Resources/data)")
    ap.add_argument("--solver", help="the holesolver executable: rate the holes and set pars and stars")
    ap.add_argument("--seeds", type=int, default=40)
    ap.add_argument("--budget", type=int, default=50000, help="positions one search may visit")
    ap.add_argument("--jobs", type=int, default=2, help="solver processes at once")
    ap.add_argument("--rounds", type=int, default=4, help="times a hole that never clears is made again")
    ap.add_argument("--courses", help="with --solver: rate only these courses (\"1,2\"); the others keep "
                    "the pars, seeds and lines of the tables in --out")
    ap.add_argument("--curve", help="the coursecurve executable: tune pars to the novice's target pass share")
    ap.add_argument("--curve-deals", type=int, default=200, help="deals a course the curve is tuned on")
    ap.add_argument("--curve-seed", type=int, default=1, help="first seed of those deals")
    args = ap.parse_args()
    if os.path.basename(os.path.normpath(args.out)) != "data":
        sys.exit("coursegen: --out must be a folder named data (the solver reads DIR/data/*.csv)")

    only = {int(v) for v in args.courses.split(",")} if args.courses else None
    # Without the solver (or when it rates only some courses) the tables are made again as they
    # are: the holes that were made again once the solver found no deal of them cleared keep their
    # later make.
    rerolls = {} if args.solver and only is None else read_rerolls(args.out, args.rounds)
    course_list = courses(rerolls)
    pars = read_pars(args.out)
    for _, holes in course_list:
        for h in holes:
            h.par, h.clear_seed, h.clear_line = pars.get(h.id, (4, 0, "-1"))

    def thresholds_of(cl):
        return {number: star_thresholds(holes) for number, (_, holes) in enumerate(cl, start=1)}

    write_tables(args.out, course_list, thresholds_of(course_list))
    if not args.solver:
        tune_curve(args, course_list, thresholds_of)
        return

    report = rate(args.solver, args.out, args.seeds, args.budget, args.jobs, only)
    for _ in range(args.rounds):
        stuck = [lid for lid, r in report.items() if int(r["cleared"]) == 0 and lid % 100 and lid >= 300]
        if not stuck:
            break
        for lid in stuck:
            rerolls[lid] = rerolls.get(lid, 0) + 1
        course_list = courses(rerolls)
        for _, holes in course_list:
            for h in holes:
                h.par, h.clear_seed, h.clear_line = pars.get(h.id, (4, 0, "-1"))
                if h.id in report:
                    h.par = int(report[h.id]["suggested_par"])
        write_tables(args.out, course_list, thresholds_of(course_list))
        report.update(rate(args.solver, args.out, args.seeds, args.budget, args.jobs,
                           only={lid // 100 for lid in stuck}))
    never = sorted(lid for lid, r in report.items() if int(r["cleared"]) == 0)
    for _, holes in course_list:
        for h in holes:
            if h.id in report:
                h.par = int(report[h.id]["suggested_par"])
                h.clear_seed = int(report[h.id]["first_cleared_seed"])
                h.clear_line = report[h.id]["first_cleared_line"]
    write_tables(args.out, course_list, thresholds_of(course_list))
    tune_curve(args, course_list, thresholds_of)
    for number, (name, holes) in enumerate(course_list, start=1):
        t2, t3 = star_thresholds(holes)
        print("%3d %-20s pars %-26s stars <= 0 / %d / %d" % (
            number, name, " ".join(str(h.par) for h in holes), t2, t3))
    if never:
        sys.exit("coursegen: no deal of these holes was cleared: %s" % " ".join(map(str, never)))


if __name__ == "__main__":
    main()
