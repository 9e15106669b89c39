#!/usr/bin/env python3
"""Writes every level of the game from the short descriptions below, so that their numbers stay
readable in one place: the layouts (content/levels/level_NN.json), their recorded solutions
(level_NN.solution.json, input scripts that play them), the block prices in
content/config/Game.json, the level list there, the plan the playthrough test follows
(content/levels/plan.json) and the table of nuts and prices in content/levels/README.md.
Run it from the repository root after changing a description; the JSON it writes is what the
game reads.

A level is described by its pieces (ground, walls, ramps), its stars, the items of its design
and its solution: the blocks a child places (kind, and where in world metres), then Play and
how long to hold a drive button. The solution is turned into pointer events on the reference
screen of 1920 x 1080 with the palette as it stands at that level: the kinds owned by then, in
the configuration's order."""
import copy
import json

GROUND_TOP = -2.4  # the road's height: just above the palette strip
FPS = 60

# --- block kinds, in the configuration's order (the palette's order) -------------------------

KINDS = ["Ball0", "Ball1", "Ball2", "LeftSlope0", "LeftSlope1", "LeftSlope2",
         "RightSlope0", "RightSlope1", "RightSlope2", "Box0", "Box1", "Box2",
         "Board0", "Board1", "Board2", "Barrel0", "Barrel1", "Barrel2"]
TEMPLATE = {k: "blocks/" + {"Ball": "ball", "LeftSlope": "left_slope", "RightSlope": "right_slope",
                            "Box": "box", "Board": "board", "Barrel": "barrel"}[k[:-1]] + "_" + k[-1] + ".json"
            for k in KINDS}

# Prices in nuts (0: owned from the start) and the nuts a bonus block of the kind pays.
# Planned against the nuts a child has earned by the level that first needs a kind: see PLAN.
PRICES = {"Ball0": 0, "Ball1": 15, "Ball2": 30, "LeftSlope0": 0, "LeftSlope1": 15, "LeftSlope2": 25,
          "RightSlope0": 0, "RightSlope1": 15, "RightSlope2": 25, "Box0": 0, "Box1": 20, "Box2": 35,
          "Board0": 0, "Board1": 15, "Board2": 30, "Barrel0": 25, "Barrel1": 35, "Barrel2": 45}
BONUS = {"Box1": 2, "Box2": 3}

# --- pieces ----------------------------------------------------------------------------------


def r3(v):
    return round(v, 3)


def ground(name, x0, x1, top=GROUND_TOP, bottom=-6.0):
    w, h = x1 - x0, top - bottom
    return {"name": name, "position": [r3((x0 + x1) / 2), r3((top + bottom) / 2)],
            "components": [{"type": "SpriteRenderer", "fields": {"_sprite": "art/level/ground.svg", "_size": [r3(w), r3(h)]}},
                           {"type": "BoxCollider", "fields": {"_size": [r3(w), r3(h)], "_friction": 0.9}}]}


def wedge(name, points, art, friction=0.9):
    """A fixed ramp or bump: a polygon in world metres, drawn with `art` stretched over its box
    (art/level/ramp_up.svg rises to the right, ramp_down.svg to the left, bump.svg both ways)."""
    xs, ys = [x for x, _ in points], [y for _, y in points]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    return {"name": name, "position": [r3(cx), r3(cy)], "components": [
        {"type": "SpriteRenderer", "fields": {"_sprite": f"art/level/{art}.svg", "_size": [r3(max(xs) - min(xs)), r3(max(ys) - min(ys))]}},
        {"type": "PolygonCollider", "fields": {"_points": [[r3(x - cx), r3(y - cy)] for x, y in points], "_friction": friction}}]}


def road(*spans):
    """Ground pieces from (x0, x1, top) spans, left to right."""
    return [ground(f"Ground{i}", x0, x1, top) for i, (x0, x1, top) in enumerate(spans)]


def gap(left, right, notch=0.25, ledge=0.6, top=GROUND_TOP, far_left=-9.5, far_right=9.5, right_top=None):
    """A road with a gap from `left` to `right`, its edges notched a board's thickness deep so a
    board laid across lies flush with the road and the wheels roll onto it."""
    rt = top if right_top is None else right_top
    return [ground("GroundLeft", far_left, left - ledge, top), ground("LedgeLeft", left - ledge, left, top - notch),
            ground("LedgeRight", right, right + ledge, rt - notch), ground("GroundRight", right + ledge, far_right, rt)]


STAR_FILES = {}


def star_json(kind):
    if kind not in STAR_FILES:
        with open(f"content/stars/{kind}.json") as f:
            STAR_FILES[kind] = json.load(f)
    return copy.deepcopy(STAR_FILES[kind])


def star(x, y, kind="star"):
    return {"template": f"stars/{kind}.json", "position": [r3(x), r3(y)]}


def frozen(x, y):
    return star(x, y, "star_frozen")


def moving_star(kind):
    """A star copied into the level to be moved; it rings as a moving star does, not as a still one."""
    node = star_json(kind)
    for c in node["components"]:
        if c["type"] == "Star":
            c["fields"]["_sound"] = "sounds/nut.wav"
    return node


def circling(x, y, radius=0.6, speed=1.5, angle=90, kind="star"):
    node = moving_star(kind)
    node["position"] = [r3(x), r3(y)]
    node["components"].append({"type": "CircleMoverBaseStar", "fields": {"_speed": speed, "_radius": radius, "_startAngle": angle}})
    return node


def path(x, y, points, speed=1.0, kind="star"):
    node = moving_star(kind)
    node["position"] = [r3(x), r3(y)]
    node["components"].append({"type": "LinesMoverBaseStar", "fields": {"_speed": speed, "_points": [[r3(a), r3(b)] for a, b in points]}})
    return node


BLOCK_FILES = {}


def item(kind, x, y, locked=False):
    """A block of the level's design in the items container; a locked one cannot be moved."""
    if not locked:
        return {"template": TEMPLATE[kind], "name": kind, "position": [r3(x), r3(y)]}
    if kind not in BLOCK_FILES:
        with open("content/" + TEMPLATE[kind]) as f:
            BLOCK_FILES[kind] = json.load(f)
    node = copy.deepcopy(BLOCK_FILES[kind])
    node["position"] = [r3(x), r3(y)]
    for c in node["components"]:
        if c["type"] == "LevelBlock":
            c["fields"]["_locked"] = True
    return node


# --- solutions -------------------------------------------------------------------------------

PALETTE_Y = 960              # the palette buttons' centre on the reference screen
PALETTE_VIEW = 1660          # the scroll view's width: the screen less the add-blocks button
BUTTON_PITCH, BUTTON_FIRST = 224, 120


class Solution:
    """A child's moves, as input script events: blocks are pulled out of the palette (a place on
    the screen) and dropped at a place in the level (world metres, which the game maps through
    its camera, so the drop lands there whatever the framing); Space starts the run and the
    arrow keys hold the drive buttons."""

    def __init__(self, owned):
        self.owned = [k for k in KINDS if k in owned]
        self.events = []
        self.frame = 20
        self.scroll = 0  # how far the palette is scrolled to the left

    def _button(self, kind):
        """The button's place on the screen, scrolling the palette first when it is out of view:
        a stroke that begins with a jump past the drag threshold (so the palette follows the
        pointer from there exactly) and is held still before it lets go (so it does not glide)."""
        i = self.owned.index(kind)
        x = BUTTON_FIRST + BUTTON_PITCH * i - self.scroll
        if 110 <= x <= PALETTE_VIEW - 110:
            return x
        end = max(0, 16 + BUTTON_PITCH * len(self.owned) - PALETTE_VIEW)
        target = min(max(BUTTON_FIRST + BUTTON_PITCH * i - PALETTE_VIEW // 2, 0), end)
        while self.scroll != target:
            d = max(-900, min(900, target - self.scroll))
            start = 1300 if d > 0 else 360
            at = start - (120 if d > 0 else -120)
            f = self.frame
            self.events += [{"frame": f, "type": "down", "x": start, "y": PALETTE_Y},
                            {"frame": f + 1, "type": "move", "x": at, "y": PALETTE_Y}]
            steps = 10
            for k in range(1, steps + 1):
                self.events.append({"frame": f + 1 + k, "type": "move", "x": round(at - d * k / steps), "y": PALETTE_Y})
            self.events.append({"frame": f + steps + 45, "type": "up", "x": round(at - d), "y": PALETTE_Y})
            self.frame = f + steps + 60
            self.scroll += d
        return BUTTON_FIRST + BUTTON_PITCH * i - self.scroll

    def place(self, kind, x, y):
        bx, f = self._button(kind), self.frame
        # Up out of the palette steeply enough to be a pull rather than a scroll...
        self.events += [{"frame": f, "type": "down", "x": bx, "y": PALETTE_Y},
                        {"frame": f + 2, "type": "move", "x": bx, "y": PALETTE_Y - 40},
                        {"frame": f + 4, "type": "move", "x": bx, "y": PALETTE_Y - 100}]
        # ...then over to the spot in the level, and let go there.
        for k in (6, 8, 10):
            self.events.append({"frame": f + k, "type": "move", "x": r3(x), "y": r3(y), "world": True})
        self.events.append({"frame": f + 14, "type": "up", "x": r3(x), "y": r3(y), "world": True})
        self.frame = f + 30
        return self

    def key(self, key, seconds=1 / FPS):
        self.events.append({"frame": self.frame, "type": "key_down", "key": key})
        self.frame += max(1, round(seconds * FPS))
        self.events.append({"frame": self.frame, "type": "key_up", "key": key})
        self.frame += 10
        return self

    def play(self):
        return self.key("Space").wait(0.3)

    def drive(self, direction, seconds):
        return self.key({"right": "Right", "left": "Left"}[direction], seconds)

    def wait(self, seconds):
        self.frame += round(seconds * FPS)
        return self


# --- levels ----------------------------------------------------------------------------------

class L:
    def __init__(self, idea, pieces, stars, solve, items=(), start=-7.0, finish=7.6, start_y=GROUND_TOP,
                 finish_y=GROUND_TOP, buy=(), bonus=0, keep_solution=False):
        self.idea, self.pieces, self.stars, self.items = idea, pieces, stars, list(items)
        self.start, self.finish, self.start_y, self.finish_y = start, finish, start_y, finish_y
        self.solve, self.buy, self.bonus, self.keep_solution = solve, list(buy), bonus, keep_solution


def flat(top=GROUND_TOP):
    return [ground("Ground", -9.5, 9.5, top)]


LEVELS = [
    # 1. A flat road with a gap: a board bridges it.
    L("a board bridges a gap", gap(-0.55, 0.55), [star(-4, -1.6), star(4, -1.6)],
      lambda s: s.place("Board0", 0, -2.45).play().drive("right", 10.5)),
    # 2. A step up: a slope climbs it.
    L("a slope climbs a step", road((-9.5, 0.0, GROUND_TOP), (0.0, 9.5, GROUND_TOP + 0.5)),
      [star(-3, -1.6), star(3, -1.1)],
      lambda s: s.place("RightSlope0", -0.5, -1.9).play().drive("right", 10.5), finish_y=GROUND_TOP + 0.5),
    # 3. Stars on the way, one of them up in the air over a bump.
    L("stars on the road and over a bump", flat() + [wedge("Bump", [(-1.5, GROUND_TOP), (1.5, GROUND_TOP), (0, GROUND_TOP + 0.5)], "bump")],
      [star(-4.5, -1.7), star(-2, -1.7), star(0, -1.2), star(2.5, -1.7)],
      lambda s: s.play().drive("right", 11)),
    # 4. A barrel on the road: touch it and it clears the crates behind it.
    L("a barrel clears the way", flat(), [star(-3, -1.7), star(5, -1.7)],
      lambda s: s.play().drive("right", 14.5),
      items=[item("Barrel0", 0, GROUND_TOP + 0.4), item("Box1", 2.2, GROUND_TOP + 0.45)], bonus=2),
    # 5. A frozen star to thaw and come back for, and a star that circles.
    L("a frozen star: touch, leave, touch again", flat(), [frozen(-2, -1.7), star(3.5, -1.6, "star_circling")],
      lambda s: s.play().drive("right", 1.8).drive("left", 1.5).drive("right", 9.5)),
]

HIGH = -1.8  # a raised road, so that holes in it stay above the palette


def hole(x0, x1, depth, top=HIGH):
    """A raised road with a hole from x0 to x1 (fill it with blocks of its depth), gentle fixed
    ramps up to it and down from it, the start and the finish on the road below."""
    return (road((-9.5, -6.0, GROUND_TOP), (-4.0, x0, top), (x0, x1, top - depth), (x1, 4.0, top),
                 (6.0, 9.5, GROUND_TOP)) +
            [ground("Under", -6.0, -4.0), ground("UnderRight", 4.0, 6.0),
             wedge("RampUp", [(-6.0, GROUND_TOP), (-4.0, GROUND_TOP), (-4.0, top)], "ramp_up"),
             wedge("RampDown", [(4.0, GROUND_TOP), (6.0, GROUND_TOP), (4.0, top)], "ramp_down")])


def steps(*edges, top=GROUND_TOP):
    """A road that steps up (or down) at each (x, height above the road) edge, left to right."""
    spans, x, h = [], -9.5, 0.0
    for ex, eh in edges:
        spans.append((x, ex, top + h))
        x, h = ex, eh
    spans.append((x, 9.5, top + h))
    return road(*spans)


LEVELS += [
    # 6. Boxes fill a hole in the road.
    L("boxes fill a hole", hole(-0.6, 0.6, 0.6), [star(-4, -1.1), star(0, -1.1), star(4, -1.1)],
      lambda s: s.place("Box0", -0.3, -2.08).place("Box0", 0.3, -2.08).play().drive("right", 10),
      ),
    # 7. The car goes left: a slope that climbs to the left.
    L("the car goes left, up a slope", road((-9.5, 0.0, GROUND_TOP + 0.8), (0.0, 9.5, GROUND_TOP)),
      [star(3.5, -1.7), star(-3.5, -0.9)],
      lambda s: s.place("LeftSlope0", 0.5, -1.9).play().drive("left", 10), start=7.0, finish=-7.6,
      finish_y=GROUND_TOP + 0.8),
    # 8. A star that circles over the gap a board bridges.
    L("a circling star over a bridge", gap(-0.55, 0.55), [star(-4, -1.7), circling(0, -1.7, radius=0.5), star(4, -1.7)],
      lambda s: s.place("Board0", 0, -2.45).play().drive("right", 10.5)),
    # 9. Balls roll into a hole and fill it.
    L("balls fill a hole", hole(-0.6, 0.6, 0.6), [star(-4, -1.1), star(0, -1.1), star(4, -1.1)],
      lambda s: s.place("Ball0", -0.3, -2.08).place("Ball0", 0.3, -2.08).play().drive("right", 10),
      ),
    # 10. Two steps, a slope for each.
    L("two steps, two slopes", steps((-3.0, 0.5), (2.0, 1.3)), [star(-5, -1.7), star(-0.5, -1.2), star(4.5, -0.4)],
      lambda s: s.place("RightSlope0", -3.5, -1.9).place("RightSlope0", 1.5, -1.4).play().drive("right", 11),
      finish_y=GROUND_TOP + 1.3),
]

LEVELS += [
    # 11. A wider gap needs a longer board (the first purchase).
    L("a longer board for a wider gap", gap(-1.0, 1.0), [star(-4, -1.7), star(0, -1.7), star(4, -1.7)],
      lambda s: s.place("Board1", 0, -2.45).play().drive("right", 10.5), buy=["Board1"]),
    # 12. A taller step needs a bigger slope.
    L("a bigger slope for a taller step", steps((0.0, 1.5)), [star(-4, -1.7), star(-1.2, -1.2), star(4, -0.2)],
      lambda s: s.place("RightSlope1", -0.75, -1.65).play().drive("right", 10.5), finish_y=GROUND_TOP + 1.5,
      buy=["RightSlope1"]),
    # 13. Crates block the road: a barrel the child places blows them away.
    L("a barrel of your own clears the crates", flat(), [star(-4, -1.7), star(-1.8, -1.7), star(4.5, -1.7)],
      lambda s: s.place("Barrel0", -0.2, -2.0).play().drive("right", 12),
      items=[item("Box0", 0.8, -2.1), item("Box0", 0.8, -1.5), item("Box0", 0.8, -0.9), item("Box0", 1.4, -2.1), item("Box0", 1.4, -1.5)],
      buy=["Barrel0"]),
    # 14. A frozen star beyond a bridge: drive past it, back, and through it again.
    L("a frozen star beyond a bridge", gap(-2.55, -1.45), [star(-5, -1.7), frozen(1, -1.7), star(5.5, -1.7)],
      lambda s: s.place("Board0", -2.0, -2.45).play().drive("right", 3.0).drive("left", 1.4).drive("right", 8)),
    # 15. A bonus block: boxes that pay nuts when the car touches them.
    L("bonus boxes fill a deep hole", hole(-0.9, 0.9, 0.9), [star(-4, -1.1), star(0, -1.1), star(4, -1.1)],
      lambda s: s.place("Box1", -0.45, -2.23).place("Box1", 0.45, -2.23).play().drive("right", 10),
      buy=["Box1"], bonus=4),
]


LEVELS += [
    # 16. A star that travels round a closed path along the road.
    L("a star on a closed path", flat() + [wedge("Bump", [(2.0, GROUND_TOP), (4.0, GROUND_TOP), (3.0, GROUND_TOP + 0.4)], "bump")],
      [star(-4.5, -1.7), path(-1.5, -1.75, [(0, 0), (2.0, 0), (2.0, 0.25), (0, 0.25)], speed=1.2), star(3.0, -1.3)],
      lambda s: s.play().drive("right", 10)),
    # 17. A bigger ball for a bigger hole.
    L("bigger balls for a bigger hole", hole(-0.9, 0.9, 0.9), [star(-4.5, -1.7), star(-0.45, -1.1), star(0.45, -1.1), star(4.5, -1.7)],
      lambda s: s.place("Ball1", -0.45, -2.23).place("Ball1", 0.45, -2.23).play().drive("right", 10), buy=["Ball1"]),
    # 18. Left again, over a bridge.
    L("the car goes left over a bridge", gap(-0.55, 0.55), [star(4, -1.7), star(0, -1.7), star(-4, -1.7)],
      lambda s: s.place("Board0", 0, -2.45).play().drive("left", 10.5), start=7.0, finish=-7.6),
    # 19. One big box fills a deep hole and pays a bonus.
    L("a big bonus box for a deep hole", hole(-0.6, 0.6, 1.2), [star(-4.5, -1.7), star(0, -1.1), star(4.5, -1.7)],
      lambda s: s.place("Box2", 0, -2.38).play().drive("right", 10), buy=["Box2"], bonus=3),
    # 20. The longest board for the widest gap.
    L("the longest board for the widest gap", gap(-1.5, 1.5), [star(-5, -1.7), star(-1, -1.7), star(1, -1.7), star(5, -1.7)],
      lambda s: s.place("Board2", 0, -2.45).play().drive("right", 10.5), buy=["Board2"]),
    # 21. The biggest ball for a deep hole.
    L("the biggest ball for a deep hole", hole(-0.6, 0.6, 1.2), [star(-4.5, -1.7), star(0, -1.1), star(4.5, -1.7)],
      lambda s: s.place("Ball2", 0, -2.38).play().drive("right", 10), buy=["Ball2"]),
    # 22. Left, up a taller step.
    L("the car goes left up a taller step", road((-9.5, 0.0, GROUND_TOP + 1.5), (0.0, 9.5, GROUND_TOP)),
      [star(4, -1.7), star(1.2, -1.2), star(-4, -0.2)],
      lambda s: s.place("LeftSlope1", 0.75, -1.65).play().drive("left", 10.5), start=7.0, finish=-7.6,
      finish_y=GROUND_TOP + 1.5, buy=["LeftSlope1"]),
    # 23. A bigger barrel for a bigger pile of crates.
    L("a bigger barrel for a bigger pile", flat(), [star(-4.5, -1.7), star(-2, -1.7), star(5, -1.7)],
      lambda s: s.place("Barrel1", -0.4, -1.9).play().drive("right", 12),
      items=[item(k, x, y) for k, x, y in [("Box0", 0.8, -2.1), ("Box0", 0.8, -1.5), ("Box0", 0.8, -0.9), ("Box0", 1.4, -2.1),
                                           ("Box0", 1.4, -1.5), ("Box0", 1.4, -0.9), ("Box0", 2.0, -2.1), ("Box0", 2.0, -1.5)]],
      buy=["Barrel1"]),
    # 24. Down from a cliff on a big slope: the stars lie along it.
    L("a big slope down from a cliff", road((-9.5, -1.0, GROUND_TOP + 2.0), (-1.0, 9.5, GROUND_TOP)),
      [star(-5, 0.3), star(0.2, -1.3), star(4.5, -1.7)],
      lambda s: s.place("LeftSlope2", 0.0, -1.38).play().drive("right", 10), start_y=GROUND_TOP + 2.0, buy=["LeftSlope2"]),
    # 25. Left and down from a cliff on the other big slope.
    L("left and down a big slope", road((-9.5, 1.0, GROUND_TOP), (1.0, 9.5, GROUND_TOP + 2.0)),
      [star(5, 0.3), star(-0.2, -1.3), star(-4.5, -1.7)],
      lambda s: s.place("RightSlope2", 0.0, -1.38).play().drive("left", 10), start=7.0, finish=-7.6,
      start_y=GROUND_TOP + 2.0, buy=["RightSlope2"]),
]


def ledges(left, right, top, notch=0.25, ledge=0.6):
    """The two notched ledges of a gap from `left` to `right` in a road at `top`."""
    return [ground(f"Ledge{left:+.2f}", left - ledge, left, top - notch), ground(f"Ledge{right:+.2f}", right, right + ledge, top - notch)]


def crates(x0, columns, rows, size=0.6, kind="Box0"):
    """A pile of crates of the level's design standing on the road from x0 to the right."""
    return [item(kind, x0 + c * size, GROUND_TOP + size / 2 + 0.01 + r * size) for c in range(columns) for r in range(rows)]


GT = GROUND_TOP
LEVELS += [
    # 26. The biggest barrel for a wall of crates.
    L("the biggest barrel for a wall of crates", flat(), [star(-4.5, -1.7), star(-2.2, -1.7), star(5.5, -1.7)],
      lambda s: s.place("Barrel2", -0.9, -1.8).play().drive("right", 12), items=crates(0.3, 3, 4), buy=["Barrel2"]),
    # 27. A bridge, then a step.
    L("a bridge, then a step", [ground("G0", -9.5, -4.15), ground("G1", -1.85, 2.0), ground("G2", 2.0, 9.5, GT + 1.0)] + ledges(-3.55, -2.45, GT),
      [star(-6, -1.7), star(-3, -1.7), star(0, -1.7), star(5, -0.7)],
      lambda s: s.place("Board0", -3.0, -2.45).place("RightSlope0", 1.5, -1.9).play().drive("right", 11), finish_y=GT + 1.0),
    # 28. A hole to fill, then a frozen star to thaw.
    L("a hole to fill, then a frozen star", hole(-0.6, 0.6, 0.6), [star(-4.5, -1.7), star(0, -1.1), frozen(2.0, -1.1)],
      lambda s: s.place("Box0", -0.3, -2.08).place("Box0", 0.3, -2.08).play().drive("right", 3.4).drive("left", 1.2).drive("right", 8)),
    # 29. Left, over a hole the balls fill.
    L("the car goes left over a hole of balls", hole(-0.6, 0.6, 0.6), [star(4.5, -1.7), star(0, -1.1), star(-4.5, -1.7)],
      lambda s: s.place("Ball0", -0.3, -2.08).place("Ball0", 0.3, -2.08).play().drive("left", 10), start=7.0, finish=-7.6),
    # 30. Two gaps, two boards.
    L("two gaps, two boards", [ground("G0", -9.5, -4.6), ground("G1", -1.4, 1.85), ground("G2", 4.15, 9.5)] + ledges(-4.0, -2.0, GT) + ledges(2.45, 3.55, GT),
      [star(-6.5, -1.7), star(-3, -1.7), star(0.2, -1.7), star(3, -1.7), star(6, -1.7)],
      lambda s: s.place("Board1", -3.0, -2.45).place("Board0", 3.0, -2.45).play().drive("right", 11)),
    # 31. Stars circle over a deep hole; a big bonus box fills it.
    L("circling stars over a deep hole", hole(-0.6, 0.6, 1.2), [star(-4.5, -1.7), circling(0, -1.2, radius=0.4), circling(2.5, -1.2, radius=0.4, angle=270)],
      lambda s: s.place("Box2", 0, -2.38).play().drive("right", 10), bonus=3),
    # 32. Up a tall step, then a gap up there.
    L("up a tall step, then a gap", [ground("G0", -9.5, -2.0), ground("G1", -2.0, 0.4, GT + 1.5), ground("G2", 3.6, 9.5, GT + 1.5)] + ledges(1.0, 3.0, GT + 1.5),
      [star(-5, -1.7), star(-2.7, -1.3), star(2.0, -0.2), star(5.5, -0.2)],
      lambda s: s.place("RightSlope1", -2.75, -1.65).place("Board1", 2.0, GT + 1.45).play().drive("right", 11), finish_y=GT + 1.5),
    # 33. A barrel clears the crates in front of a bridge.
    L("a barrel, then a bridge", [ground("G0", -9.5, 2.85), ground("G1", 5.15, 9.5)] + ledges(3.45, 4.55, GT),
      [star(-4.5, -1.7), star(-2.4, -1.7), star(4.0, -1.7), star(6.5, -1.7)],
      lambda s: s.place("Board0", 4.0, -2.45).place("Barrel0", -1.6, -2.0).play().drive("right", 12), items=crates(-0.8, 2, 3)),
    # 34. Two frozen stars: past both, back through both, and on.
    L("two frozen stars", flat(), [frozen(-3.0, -1.7), frozen(2.0, -1.7), star(5.5, -1.7)],
      lambda s: s.play().drive("right", 3.6).drive("left", 2.6).drive("right", 9)),
    # 35. Left over the widest gap, then up a step.
    L("left over the widest gap and up a step", [ground("G0", -9.5, -5.0, GT + 0.6), ground("G1", -5.0, -2.1), ground("G2", 2.1, 9.5)] + ledges(-1.3, 1.3, GT, ledge=0.8),
      [star(5, -1.7), star(0, -1.7), star(-3, -1.7), star(-6.5, -1.1)],
      lambda s: s.place("Board2", 0, -2.45).place("LeftSlope0", -4.5, -1.9).play().drive("left", 11), start=7.0, finish=-7.6, finish_y=GT + 0.6),
    # 36. Down a slope from a cliff onto a road with a hole.
    L("down a slope, then fill a hole", [ground("G0", -9.5, -2.0, -0.3), ground("G1", -2.0, 1.4, HIGH), ground("G2", 1.4, 2.6, HIGH - 0.6),
                                         ground("G3", 2.6, 4.0, HIGH), ground("Under", 4.0, 6.0), ground("G4", 6.0, 9.5),
                                         wedge("RampDown", [(4.0, GT), (6.0, GT), (4.0, HIGH)], "ramp_down")],
      [star(-5, 0.4), star(-1.0, -0.9), star(2.0, -1.1), star(5.5, -1.7)],
      lambda s: s.place("LeftSlope1", -1.25, -1.03).place("Box0", 1.7, -2.08).place("Box0", 2.3, -2.08).play().drive("right", 10),
      start_y=-0.3),
    # 37. Three steps up, each its own slope.
    L("three steps up", steps((-4.0, 0.5), (-0.5, 1.5), (3.5, 3.0)), [star(-6, -1.7), star(-2.5, -1.2), star(1.5, -0.2), star(6, 1.3)],
      lambda s: s.place("RightSlope0", -4.5, -1.9).place("RightSlope0", -1.0, -1.4).place("RightSlope1", 2.75, -0.15).play().drive("right", 12),
      finish_y=GT + 3.0),
    # 38. A circling star, a travelling star and a frozen star around a bridge.
    L("every kind of star around a bridge", gap(-0.55, 0.55), [circling(-3.5, -1.7, radius=0.5), path(-1.0, -1.75, [(0, 0), (2.0, 0)], speed=1.0), frozen(2.5, -1.7)],
      lambda s: s.place("Board0", 0, -2.45).play().drive("right", 3.3).drive("left", 1.2).drive("right", 8)),
    # 39. Left: down a big slope, then over a gap.
    L("left down a big slope and over a gap", [ground("G0", -9.5, -4.6), ground("G1", -1.4, 1.0), ground("G2", 1.0, 9.5, GT + 2.0)] + ledges(-4.0, -2.0, GT),
      [star(5, 0.3), star(-0.2, -1.3), star(-3, -1.7), star(-6, -1.7)],
      lambda s: s.place("RightSlope2", 0.0, -1.38).place("Board1", -3.0, -2.45).play().drive("left", 11), start=7.0, finish=-7.6,
      start_y=GT + 2.0),
    # 40. Everything at once: a step, a gap up there, crates and a barrel, a circling star.
    L("a step, a gap, crates and a barrel", [ground("G0", -9.5, -5.0), ground("G1", -5.0, -2.6, GT + 0.5), ground("G2", 0.6, 9.5, GT + 0.5)] + ledges(-2.0, 0.0, GT + 0.5),
      [star(-3.5, -1.2), circling(-1.0, -1.2, radius=0.4), star(1.4, -1.2), star(6.0, -1.2)],
      lambda s: s.place("RightSlope0", -5.5, -1.9).place("Board1", -1.0, GT + 0.45).place("Barrel0", 2.4, -1.5).play().drive("right", 13),
      items=[item("Box0", x, GT + 0.5 + 0.31 + r * 0.6) for x in (3.2, 3.8) for r in range(3)], finish_y=GT + 0.5),
]

def solution_for(level, owned):
    s = Solution(owned)
    level.solve(s)
    return {"events": s.events}


def layout(number, lv):
    children = [{"name": "Start", "id": "start", "position": [lv.start, lv.start_y],
                 "components": [{"type": "SpriteRenderer", "fields": {"_sprite": "art/level/marker_start.svg", "_size": [1, 0.5], "_layer": "Background"}}]}]
    children += lv.pieces
    refs = []
    for i, s in enumerate(lv.stars):
        s = dict(s)
        s["id"] = f"s{i}"
        s["name"] = f"s{i}"
        children.append(s)
        refs.append({"ref": s["id"]})
    children.append({"template": "level/finish.json", "name": "Finish", "id": "finish", "position": [lv.finish, lv.finish_y]})
    children.append({"name": "Items", "id": "items", "children": list(lv.items)})
    return {"name": f"Level{number}",
            "components": [{"type": "LevelConfig", "fields": {"_positionCar": {"ref": "start"}, "_stars": refs, "_items": {"ref": "items"},
                                                          "_finish": {"ref": "finish"}}}],
            "children": children}


def dump(path, data):
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def main():
    owned = {k for k, p in PRICES.items() if p == 0}
    nuts = 0
    plan, table = [], []
    for number, lv in enumerate(LEVELS, start=1):
        name = f"levels/level_{number:02d}"
        cost = 0
        for k in lv.buy:
            assert k not in owned, f"level {number} buys {k} twice"
            cost += PRICES[k]
            owned.add(k)
        assert cost <= nuts, f"level {number}: {lv.buy} cost {cost}, the child has {nuts}"
        before = nuts
        nuts += len(lv.stars) * 5 + lv.bonus - cost
        dump(f"content/{name}.json", layout(number, lv))
        if not lv.keep_solution:
            dump(f"content/{name}.solution.json", solution_for(lv, owned))
        plan.append({"file": name + ".json", "solution": name + ".solution.json", "buy": lv.buy,
                     "stars": len(lv.stars), "bonus": lv.bonus, "nutsAfter": nuts})
        spare = f"{before - cost}" if lv.buy else ""
        table.append(f"| {number} | {lv.idea} | {before} | {', '.join(f'{k} ({PRICES[k]})' for k in lv.buy) or '-'} | {spare} | "
                     f"{len(lv.stars)}{' + ' + str(lv.bonus) + ' bonus' if lv.bonus else ''} | {nuts} |")
    dump("content/levels/plan.json", {"levels": plan})

    with open("content/config/Game.json") as f:
        config = json.load(f)
    config["_levels"] = [p["file"] for p in plan]
    config["_blocks"] = [{"_type": i, "_cost": PRICES[k], "_bonus": BONUS.get(k, 0)} for i, k in enumerate(KINDS)]
    with open("content/config/Game.json", "w") as out:
        json.dump(config, out, indent=2)
        out.write("\n")

    with open("content/levels/README.md") as f:
        readme = f.read()
    begin, end = "<!-- plan: written by tools/levels/make_levels.py -->", "<!-- end of plan -->"
    text = (begin + "\n\n| level | new idea | nuts before | bought before it (price) | left after buying | stars (+ bonus) | nuts after |\n"
            "|---|---|---|---|---|---|---|\n" + "\n".join(table) + "\n\n" +
            f"The {sum(1 for p in PRICES.values() if p)} kinds that cost nuts come to {sum(PRICES.values())}; the {len(LEVELS)} levels "
            f"pay {sum(len(l.stars) for l in LEVELS) * 5 + sum(l.bonus for l in LEVELS)} "
            f"({sum(len(l.stars) for l in LEVELS)} stars and {sum(l.bonus for l in LEVELS)} nuts of bonus), so a child who plays them "
            f"all owns every kind and keeps {nuts} nuts for cars; the least room left at a purchase is "
            f"{min(int(row.split('|')[5]) for row in table if row.split('|')[5].strip())} nuts.\n\n" + end)
    if begin in readme:
        readme = readme[:readme.index(begin)] + text + readme[readme.index(end) + len(end):]
    else:
        readme += "\n" + text + "\n"
    with open("content/levels/README.md", "w") as out:
        out.write(readme)


if __name__ == "__main__":
    main()
