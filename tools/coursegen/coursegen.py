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


# --- content ------------------------------------------------------------------------------------

class Hole:
    def __init__(self, name, shape, cards, tutorial=0, guide_rank=0):
        self.name, self.shape, self.cards = name, shape, cards
        self.tutorial, self.guide_rank = tutorial, guide_rank
        self.id = 0
        self.par = 4


def fix_free(cards, ranks):
    """Gives the cards nothing covers these ranks, left to right."""
    top = sorted(free(cards), key=lambda c: c.x)
    for c, r in zip(top, ranks):
        c.rank = r


def courses():
    rng = random.Random(20240611)
    out = []

    def hole(name, shape, points, **kw):
        return Hole(name, shape, build(points), **kw)

    # 1: first steps. Three guided holes, then three for replays.
    t1 = hole("First Tee", "pyramid", tiers([2, 3, 4, 5, 6]), tutorial=1, guide_rank=6)
    fix_free(t1.cards, [5, 3, 1, 2, 13, 4])
    t2 = hole("Great Shot", "wall", tiers([5, 6, 5, 6]), tutorial=1, guide_rank=7)
    fix_free(t2.cards, [10, 8, 12, 9, 13, 11])
    t3 = hole("In The Bag", "arches", arches(3), tutorial=1, guide_rank=9)
    fix_free(t3.cards, [7, 2, 5, 6, 3, 4, 1, 12, 13])
    out.append(("Meadow Links", [
        t1, t2, t3,
        hole("Three Peaks", "peaks", peaks(3, 4)),
        hole("Little Pyramid", "pyramid", tiers([1, 2, 3, 4, 5, 6])),
        hole("Garden Wall", "wall", tiers([6, 7, 6, 7])),
    ]))

    # 2: par and the heap. Three guided holes, then three more.
    out.append(("Orchard Green", [
        hole("Counting Par", "pyramid", tiers([3, 4, 5, 6, 7])),
        hole("Cards Left", "pyramid", tiers([2, 3, 4, 5, 6])),
        hole("Course Card", "wall", tiers([5, 6, 5, 6])),
        hole("Twin Peaks", "peaks", peaks(2, 5)),
        hole("Open Diamond", "diamond", tiers([1, 2, 3, 4, 5, 4, 3, 2, 1], depths=[0, 1, 2, 3, 4, 3, 2, 1, 0], dy=50, y0=90)),
        hole("Stone Bridge", "bridge", bridge()),
    ]))
    for h in out[1][1][:3]:
        h.tutorial = 1

    # 3: water.
    def water_hole(name, shape, points, shallow):
        h = hole(name, shape, points)
        add_water(h.cards, rng, shallow)
        return h

    out.append(("Lakeside", [
        water_hole("The Pond", "peaks", peaks(3, 4), True),
        water_hole("Reed Pyramid", "pyramid", tiers([3, 4, 5, 6, 7], dy=70), True),
        water_hole("Harbour Wall", "wall", tiers([7, 6, 7, 6]), False),
        water_hole("Island Green", "diamond", tiers([2, 3, 4, 5, 4, 3, 2], depths=[0, 1, 2, 3, 2, 1, 0], dy=62), False),
    ]))

    # 4: bigger layouts, no hazards.
    out.append(("Pine Valley", [
        hole("Four Peaks", "peaks", peaks(4, 3)),
        hole("Twin Towers", "towers", towers(2, 2, 6, 420, base=4)),
        hole("Long Bridge", "bridge", bridge()),
        hole("Cathedral", "arches", arches(3)),
        hole("Great Pyramid", "pyramid", tiers([3, 4, 5, 6, 7], dy=70)),
    ]))

    # 5: rough. The first hole has a rough 5 that a 4 opens (the guided run deals the 4).
    r1 = hole("First Cut", "peaks", peaks(3, 4), guide_rank=4)
    add_rough(r1.cards, rng, 1, rank=5)
    r2 = hole("Long Grass", "wall", tiers([7, 6, 7, 6]))
    add_rough(r2.cards, rng, 2)
    r3 = hole("Thicket", "pyramid", tiers([3, 4, 5, 6, 7], dy=70))
    add_rough(r3.cards, rng, 1)
    add_rough(r3.cards, rng, 2, open_first=False)
    r4 = hole("Heather Bridge", "bridge", bridge())
    add_rough(r4.cards, rng, 3)
    out.append(("Heathland", [r1, r2, r3, r4]))

    # 6: water and rough together.
    m1 = hole("Marsh", "peaks", peaks(3, 4))
    add_water(m1.cards, rng, False)
    add_rough(m1.cards, rng, 2)
    m2 = hole("Creek Towers", "towers", towers(3, 2, 4, 330, base=6))
    add_rough(m2.cards, rng, 2)
    m3 = hole("Dune Diamond", "diamond", tiers([2, 3, 4, 5, 4, 3, 2], depths=[0, 1, 2, 3, 2, 1, 0], dy=62))
    add_water(m3.cards, rng, True)
    m4 = hole("Water Arches", "arches", arches(3))
    add_water(m4.cards, rng, False)
    m5 = hole("Reed Wall", "wall", tiers([8, 7, 8, 7]))
    add_rough(m5.cards, rng, 3)
    out.append(("Fenway Marsh", [m1, m2, m3, m4, m5]))

    # 7: sand traps and wedges. The first hole has its wedges free to take at once.
    s1 = hole("Bunker", "pyramid", tiers([3, 4, 5, 6, 7], dy=70))
    add_sand(s1.cards, rng, wedges=2, traps=2)
    s2 = hole("Sandy Peaks", "peaks", peaks(3, 4))
    add_sand(s2.cards, rng, wedges=2, traps=3, buried_wedges=1)
    s3 = hole("Desert Bridge", "bridge", bridge())
    add_sand(s3.cards, rng, wedges=1, traps=3, buried_wedges=1)
    s4 = hole("Pot Bunkers", "arches", arches(3))
    add_sand(s4.cards, rng, wedges=2, traps=3)
    out.append(("Dunes", [s1, s2, s3, s4]))

    # 8: sun glare.
    g1 = hole("Morning Sun", "peaks", peaks(3, 4))
    add_sun(g1.cards, rng)
    g2 = hole("High Noon", "pyramid", tiers([3, 4, 5, 6, 7], dy=70))
    add_sun(g2.cards, rng)
    g3 = hole("Glare Wall", "wall", tiers([7, 6, 7, 6]))
    add_sun(g3.cards, rng)
    add_rough(g3.cards, rng, 1)
    g4 = hole("Sunset Towers", "towers", towers(2, 2, 6, 420, base=4))
    add_sun(g4.cards, rng, reach=1)
    out.append(("Sunridge", [g1, g2, g3, g4]))

    # 9: the mixed course.
    x1 = hole("Old Quarry", "bridge", bridge())
    add_water(x1.cards, rng, False)
    add_sand(x1.cards, rng, wedges=1, traps=2)
    x2 = hole("Storm Peaks", "peaks", peaks(2, 5))
    add_sun(x2.cards, rng)
    x3 = hole("Cliff Arches", "arches", arches(3))
    add_rough(x3.cards, rng, 2)
    add_sand(x3.cards, rng, wedges=1, traps=2)
    x4 = hole("Sun Diamond", "diamond", tiers([1, 2, 3, 4, 5, 4, 3, 2, 1], depths=[0, 1, 2, 3, 4, 3, 2, 1, 0], dy=50, y0=90))
    add_sun(x4.cards, rng)
    x5 = hole("Lighthouse", "towers", towers(3, 2, 4, 330, base=6))
    add_water(x5.cards, rng, False)
    out.append(("Cape Rocks", [x1, x2, x3, x4, x5]))

    # 10: championship.
    c1 = hole("Three Summits", "peaks", peaks(3, 4))
    add_water(c1.cards, rng, False)
    add_sun(c1.cards, rng)
    c2 = hole("Royal Wall", "wall", tiers([8, 7, 8, 7]))
    add_sand(c2.cards, rng, wedges=2, traps=3, buried_wedges=1)
    c3 = hole("Grand Bridge", "bridge", bridge())
    add_rough(c3.cards, rng, 2)
    add_sun(c3.cards, rng)
    c4 = hole("Temple", "pyramid", tiers([3, 4, 5, 6, 7], dy=70))
    add_water(c4.cards, rng, False)
    add_rough(c4.cards, rng, 2)
    c5 = hole("Crown Towers", "towers", towers(2, 2, 6, 420, base=4))
    add_sand(c5.cards, rng, wedges=2, traps=2)
    c6 = hole("Final Peaks", "peaks", peaks(4, 3))
    add_sun(c6.cards, rng)
    add_rough(c6.cards, rng, 1)
    out.append(("Championship", [c1, c2, c3, c4, c5, c6]))

    for number, (_, holes) in enumerate(out, start=1):
        for k, h in enumerate(holes, start=1):
            h.id = number * 100 + k
    return out


# --- tables -------------------------------------------------------------------------------------

def num(v):
    return ("%.1f" % v).rstrip("0").rstrip(".") if v != int(v) else "%d" % int(v)


def write_tables(out_dir, course_list, thresholds):
    os.makedirs(out_dir, exist_ok=True)
    levels = ["id,course,par,guide_rank,tutorial,name,shape,cards",
              "int,int,int,int,int,string,string,int",
              "Level id,Course number,Par (cards left),Guided open-card rank,Tutorial hole,Name,Layout shape,Cards"]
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
            levels.append("%d,%d,%d,%d,%d,%s,%s,%d" % (h.id, number, h.par, h.guide_rank, h.tutorial, h.name,
                                                       h.shape, len(h.cards)))
            for n, c in enumerate(h.cards, start=1):
                cards.append(",".join([
                    "%d%02d" % (h.id, n), str(h.id), str(n), str(c.id), "1" if c.face_up else "0",
                    "~".join(str(i) for i in c.covers) if c.covers else "-1", str(c.rank), num(c.x), num(c.y),
                    num(c.depth), num(c.rotation), c.type, "~".join(str(i) for i in c.glares) if c.glares else "0"]))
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
            pars[int(r[0])] = int(r[2])
    return pars


def read_thresholds(out_dir):
    path = os.path.join(out_dir, "chapter.csv")
    out = {}
    if os.path.exists(path):
        with open(path) as f:
            for r in list(csv.reader(f))[3:]:
                out[int(r[1])] = (int(r[5]) - int(r[4]), int(r[6]) - int(r[4]))
    return out


def rate(solver, out_dir, seeds):
    """Runs the hole solver over the written tables; answers {level: row} of its CSV report."""
    res = subprocess.run([solver, "--resources", os.path.dirname(os.path.abspath(out_dir)), "--all", "--csv",
                          "--seeds", str(seeds)], check=True, capture_output=True, text=True)
    return {int(r["level"]): r for r in csv.DictReader(io.StringIO(res.stdout))}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the data folder (Resources/data)")
    ap.add_argument("--solver", help="the holesolver executable: rate the holes and set pars and stars")
    ap.add_argument("--seeds", type=int, default=40)
    args = ap.parse_args()
    if os.path.basename(os.path.normpath(args.out)) != "data":
        sys.exit("coursegen: --out must be a folder named data (the solver reads DIR/data/*.csv)")

    course_list = courses()
    pars = read_pars(args.out)
    thresholds = read_thresholds(args.out)
    for _, holes in course_list:
        for h in holes:
            h.par = pars.get(h.id, 4)
    write_tables(args.out, course_list, thresholds)
    if not args.solver:
        return

    report = rate(args.solver, args.out, args.seeds)
    thresholds = {}
    for number, (_, holes) in enumerate(course_list, start=1):
        best = 0.0
        for h in holes:
            h.par = int(report[h.id]["suggested_par"])
            if not h.tutorial:
                best += float(report[h.id]["median_best"]) - h.par
        # Two stars for about a third of what perfect sight of every card gives, three for
        # two thirds of it: a real achievement without clubs, and reachable with them.
        t2 = min(-1, round(best / 3))
        t3 = min(t2 - 2, round(2 * best / 3))
        thresholds[number] = (t2, t3)
    write_tables(args.out, course_list, thresholds)
    for number, (name, holes) in enumerate(course_list, start=1):
        print("%2d %-14s pars %-18s stars <= 0 / %d / %d" % (
            number, name, " ".join(str(h.par) for h in holes), thresholds[number][0], thresholds[number][1]))


if __name__ == "__main__":
    main()
