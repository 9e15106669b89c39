#!/usr/bin/env python3
"""Writes the first levels' layout files (content/levels/level_0N.json) from the short
descriptions below, so that their numbers stay readable in one place. Run from the repository
root after changing a description; the JSON it writes is what the game reads."""
import json

GROUND_TOP = -2.4  # the road's height: just above the palette strip


def ground(name, x0, x1, top=GROUND_TOP, bottom=-6.0):
    w, h = x1 - x0, top - bottom
    return {"name": name, "position": [round((x0 + x1) / 2, 3), round((top + bottom) / 2, 3)],
            "components": [{"type": "SpriteRenderer", "fields": {"_sprite": "art/level/ground.svg", "_size": [w, h]}},
                           {"type": "BoxCollider", "fields": {"_size": [w, h], "_friction": 0.9}}]}


def level(number, pieces, stars, items=(), start_x=-7.0, finish_x=7.6, finish_y=GROUND_TOP):
    children = [{"name": "Start", "id": "start", "position": [start_x, GROUND_TOP],
                 "components": [{"type": "SpriteRenderer", "fields": {"_sprite": "art/level/marker_start.svg", "_size": [1, 0.5], "_layer": "Background"}}]}]
    children += pieces
    star_refs = []
    for s in stars:
        children.append(s)
        star_refs.append({"ref": s["id"]})
    children.append({"template": "level/finish.json", "name": "Finish", "id": "finish", "position": [finish_x, finish_y]})
    children.append({"name": "Items", "id": "items", "children": list(items)})
    return {"name": f"Level{number}",
            "components": [{"type": "LevelConfig", "fields": {"_positionCar": {"ref": "start"}, "_stars": star_refs, "_items": {"ref": "items"},
                                                          "_finish": {"ref": "finish"}}}],
            "children": children}


def plain(ident, x, y, kind="star", components=()):
    node = {"template": f"stars/{kind}.json", "id": ident, "name": ident, "position": [x, y]}
    return node


levels = {
    # A flat road with a gap: a board bridges it.
    # The gap's edges are notched a board's thickness deep, so a board laid over it lies flush
    # with the road and the wheels roll onto it instead of shoving it away.
    1: level(1, [ground("GroundLeft", -9.5, -1.15), ground("LedgeLeft", -1.15, -0.55, top=GROUND_TOP - 0.25),
                 ground("LedgeRight", 0.55, 1.15, top=GROUND_TOP - 0.25), ground("GroundRight", 1.15, 9.5)],
             [plain("s0", -4, -1.6), plain("s1", 4, -1.6)]),
    # A step up: a slope climbs it.
    2: level(2, [ground("GroundLow", -9.5, 0.0), ground("Step", 0.0, 9.5, top=GROUND_TOP + 0.5)],
             [plain("s0", -3, -1.6), plain("s1", 3, -1.1)], finish_y=GROUND_TOP + 0.5),
    # Stars on the way, one of them up in the air over a bump.
    3: level(3, [ground("Ground", -9.5, 9.5),
                 {"name": "Bump", "position": [0, GROUND_TOP], "components": [
                     {"type": "PolygonCollider", "fields": {"_points": [[-1.5, 0], [1.5, 0], [0, 0.5]], "_friction": 0.9}}]}],
             [plain("s0", -4.5, -1.7), plain("s1", -2, -1.7), plain("s2", 0, -1.2), plain("s3", 2.5, -1.7)]),
    # A barrel on the road: touch it and it clears the crates behind it.
    4: level(4, [ground("Ground", -9.5, 9.5)], [plain("s0", -3, -1.7), plain("s1", 5, -1.7)],
             items=[{"template": "blocks/barrel_0.json", "name": "Barrel", "position": [0, GROUND_TOP + 0.4]},
                    {"template": "blocks/box_1.json", "name": "Crate", "position": [2.2, GROUND_TOP + 0.45]}]),
    # A frozen star to thaw and come back for, and a star that circles.
    5: level(5, [ground("Ground", -9.5, 9.5)],
             [plain("s0", -2, -1.7, kind="star_frozen"),
              plain("s1", 3.5, -1.6, kind="star_circling")]),
}

if __name__ == "__main__":
    for n, data in levels.items():
        with open(f"content/levels/level_0{n}.json", "w") as out:
            json.dump(data, out, indent=1)
            out.write("\n")
