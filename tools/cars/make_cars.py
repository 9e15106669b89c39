#!/usr/bin/env python3
"""Writes the car templates content/cars/<car>.json from the table below.

Every car is a body (the root: Engine, Rigidbody, BoxCollider, two WheelJoints) with two wheel
children; every part carries PartCar and a LevelBody (still while building, dynamic in a run).
The table is in the units of the body's picture: pixels of its SVG (100 pixels a metre, y down
from the picture's top), so a wheel is placed on the arch drawn for it. Change the table and run
this from the repository root; the driving speed of each car lives in config/Game.json.

Feel, per car: `density` of the body and of the wheels (heavier cars push harder and bounce
less), `frequency` and `damping` of the suspension (low frequency and damping: springy),
`deceleration` (the share of the speed kept at each braking step: near 1 rolls on).

The chassis carries the car's weight and stays within the red mini's bounds about its wheels
(about 0.45 m ahead of and behind them, from 0.27 to 0.82 m above the road): a longer or taller
heavy box catches on ramps or tips the car over backwards on a steep slope. What is drawn above
it (a turret, a dome, a head) is a cabin box of little weight, so the whole picture meets stars
and walls.
"""
import json
import os

CARS = [
    # name, engine type, body picture and its size in px, wheel picture, wheel radius (m),
    # wheel centres (px), the chassis box (left, top, right, bottom in px), an optional light cabin
    # box above it, feel
    dict(file="red_mini", name="RedMini", type=0, body="red_mini_body.svg", px=(200, 100),
         wheel="wheel.svg", radius=0.3, wheels=((50, 86), (150, 86)), box=(5, 34.5, 195, 89.5),
         density=8, wheel_density=3, frequency=4, damping=0.7, deceleration=0.8),
    dict(file="cake", name="Cake", type=1, body="cake_body.svg", px=(200, 100),
         wheel="wheel_donut.svg", radius=0.3, wheels=((50, 86), (150, 86)), box=(6, 34, 194, 84),
         density=6, wheel_density=3, frequency=3, damping=0.5, deceleration=0.8),
    dict(file="elephant", name="Elephant", type=2, body="elephant_body.svg", px=(240, 120),
         wheel="wheel.svg", radius=0.34, wheels=((60, 104), (170, 104)),
         box=(16, 58, 216, 100), cabin=(20, 22, 228, 58), density=6, wheel_density=6, frequency=3.5, damping=0.8,
         deceleration=0.85),
    dict(file="aquarium", name="Aquarium", type=3, body="aquarium_body.svg", px=(200, 110),
         wheel="wheel.svg", radius=0.3, wheels=((50, 96), (150, 96)), box=(6, 46, 194, 98), cabin=(14, 8, 186, 46),
         density=5, wheel_density=6, frequency=2.5, damping=0.4, deceleration=0.8),
    dict(file="jam", name="Jam", type=4, body="jam_body.svg", px=(170, 120),
         wheel="wheel.svg", radius=0.28, wheels=((34, 100), (136, 100)), box=(20, 48, 150, 94), cabin=(26, 10, 144, 48),
         density=5, wheel_density=6, frequency=4.5, damping=0.7, deceleration=0.8),
    dict(file="ufo", name="UFO", type=5, body="ufo_body.svg", px=(200, 100),
         wheel="wheel_small.svg", radius=0.2, wheels=((50, 90), (150, 90)), box=(6, 46, 194, 84), cabin=(58, 6, 142, 46),
         density=5, wheel_density=2, frequency=5, damping=0.7, deceleration=0.9),
    dict(file="blue_jeep", name="BlueJeep", type=6, body="blue_jeep_body.svg", px=(200, 100),
         wheel="wheel.svg", radius=0.32, wheels=((50, 86), (150, 86)), box=(5, 40, 195, 88), cabin=(44, 8, 132, 40),
         density=8, wheel_density=3, frequency=5, damping=0.8, deceleration=0.75),
    dict(file="rabbit", name="Rabbit", type=7, body="rabbit_body.svg", px=(190, 110),
         wheel="wheel.svg", radius=0.28, wheels=((48, 96), (142, 96)), box=(10, 44, 184, 94),
         density=6, wheel_density=3, frequency=2.5, damping=0.3, deceleration=0.8),
    dict(file="banana", name="Banana", type=8, body="banana_body.svg", px=(220, 90),
         wheel="wheel.svg", radius=0.26, wheels=((60, 76), (160, 76)), box=(20, 48, 200, 76),
         density=6, wheel_density=3, frequency=4, damping=0.7, deceleration=0.9),
    dict(file="tank", name="Tank", type=9, body="tank_body.svg", px=(200, 100),
         wheel="wheel_small.svg", radius=0.16, wheels=((30, 70), (170, 70)), box=(6, 44, 194, 62), cabin=(50, 10, 196, 44),
         density=10, wheel_density=6, frequency=6, damping=1.0, deceleration=0.6),
    dict(file="premium", name="Premium", type=10, body="premium_body.svg", px=(210, 100),
         wheel="wheel_gold.svg", radius=0.32, wheels=((52, 86), (158, 86)), box=(5, 40, 205, 92), cabin=(64, 18, 150, 40),
         density=6, wheel_density=5, frequency=4.5, damping=0.7, deceleration=0.8),
]

MOTOR_TORQUE = 2500
CABIN_DENSITY = 0.5


def metres(value):
    """A length in metres as the templates write it: 2 rather than 2.0."""
    value = round(value, 4)
    return int(value) if value == int(value) else value


def units(car, x, y):
    """A point of the picture (px, y down from the top left) in metres about the body's centre."""
    w, h = car["px"]
    return [metres((x - w / 2) / 100), metres((h / 2 - y) / 100)]


def wheel(car, side, centre):
    r = car["radius"]
    return {
        "name": "Wheel" + side,
        "id": "wheel" + side,
        "position": units(car, *centre),
        "components": [
            {"type": "SpriteRenderer",
             "fields": {"_sprite": "art/cars/" + car["wheel"], "_size": [metres(2 * r), metres(2 * r)]}},
            {"type": "Rigidbody", "fields": {"_bodyType": 2, "_keepAwake": True}},
            {"type": "CircleCollider",
             "fields": {"_radius": r, "_friction": 1.0, "_density": car["wheel_density"]}},
            {"type": "PartCar"},
            {"type": "LevelBody", "fields": {"_bodyTypeEdit": 0, "_bodyTypeGame": 2}},
        ],
    }


def joint(car, side):
    return {"type": "WheelJoint",
            "fields": {"_connectedBody": {"ref": "wheel" + side},
                       "_frequency": car["frequency"], "_dampingRatio": car["damping"],
                       "_maxMotorTorque": MOTOR_TORQUE}}


def box(car, edges, density):
    left, top, right, bottom = edges
    return {"type": "BoxCollider",
            "fields": {"_size": [metres((right - left) / 100), metres((bottom - top) / 100)],
                       "_offset": units(car, (left + right) / 2, (top + bottom) / 2),
                       "_density": density}}


def template(car):
    w, h = car["px"]
    (lx, ly), (rx, ry) = car["wheels"]
    # Raised so that the lowest wheel stands on the marker.
    lowest = min(units(car, lx, ly)[1], units(car, rx, ry)[1])
    return {
        "name": car["name"],
        "position": [0, metres(car["radius"] - lowest)],
        "components": [
            {"type": "SpriteRenderer",
             "fields": {"_sprite": "art/cars/" + car["body"], "_size": [metres(w / 100), metres(h / 100)]}},
            {"type": "Rigidbody",
             "fields": {"_bodyType": 2, "_keepAwake": True,
                        "_angularDamping": car.get("angular_damping", 5)}},
            box(car, car["box"], car["density"]),
        ] + ([box(car, car["cabin"], CABIN_DENSITY)] if "cabin" in car else []) + [
            joint(car, "Back"),
            joint(car, "Front"),
            {"type": "PartCar"},
            {"type": "LevelBody", "fields": {"_bodyTypeEdit": 0, "_bodyTypeGame": 2}},
            {"type": "Engine",
             "fields": {"_type": car["type"], "_factorDeceleration": car["deceleration"],
                        "_soundMotor": car.get("motor", "sounds/motor.wav"),
                        "_soundGas": car.get("gas", "sounds/gas.wav")}},
        ],
        "children": [wheel(car, "Back", (lx, ly)), wheel(car, "Front", (rx, ry))],
    }


def main():
    out = os.path.join("content", "cars")
    for car in CARS:
        with open(os.path.join(out, car["file"] + ".json"), "w") as f:
            json.dump(template(car), f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
