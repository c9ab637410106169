#!/usr/bin/env python3
"""Writes the campaign's later scenery pieces (data/prefabs/env_*.json) from primitives.

The JSON files it writes are what the game reads and what a designer edits afterwards; this
script only lays the first version out. It refuses to overwrite a piece unless --force is
given, so hand edits are never lost by running it again.

Conventions of the pieces (see docs/architecture.md, "Scenery pieces"): origin on the
ground at the centre, fronts face -Z, flat colours on the lit "Standard" shader, and box
colliders on every solid part so rounds and soldiers stop where the piece is drawn.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def r3(v):
    return [round(float(x), 3) for x in v]


def part(name, pos, scale, color, mesh="Cube", rot=None, solid=True, gloss=0.08, emission=None, children=None):
    material = {"shader": "Standard", "_Color": r3(color) + [1], "_Glossiness": gloss}
    if emission:
        material["_EmissionColor"] = r3(emission) + [1]
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]}
    if rot:
        o["rotation"] = r3(rot)
    if solid:
        # A box round the mesh: the generated cylinder and capsule stand 2 units tall.
        box = {"type": "BoxCollider"}
        if mesh in ("Cylinder", "Capsule"):
            box["size"] = [1, 2, 1]
        o["components"].append(box)
    if children:
        o["children"] = children
    return o


def group(name, children, pos=(0, 0, 0), rot=None):
    o = {"name": name, "position": r3(pos), "children": children}
    if rot:
        o["rotation"] = r3(rot)
    return o


# --- Pieces ---------------------------------------------------------------------------------

def container():
    # A 20-foot box: corrugated sides (ribs), doors at the back end. Scenes recolour "Body".
    steel = (0.62, 0.22, 0.14)
    rib = (0.5, 0.17, 0.1)
    kids = [part("Body", (0, 1.3, 0), (2.44, 2.6, 6.06), steel)]
    for i in range(7):
        z = -2.6 + i * 0.866
        kids.append(part("RibLeft%d" % i, (-1.24, 1.3, z), (0.06, 2.4, 0.18), rib, solid=False))
        kids.append(part("RibRight%d" % i, (1.24, 1.3, z), (0.06, 2.4, 0.18), rib, solid=False))
    kids.append(part("Doors", (0, 1.3, 3.05), (2.3, 2.45, 0.06), rib, solid=False))
    kids.append(part("Bar", (-0.5, 1.3, 3.1), (0.06, 2.3, 0.06), (0.3, 0.3, 0.3), solid=False))
    kids.append(part("Bar2", (0.5, 1.3, 3.1), (0.06, 2.3, 0.06), (0.3, 0.3, 0.3), solid=False))
    return {"name": "Container", "children": kids}


def crane():
    # A quay gantry crane: four legs, a girder at 20 m with a walkway soldiers can stand on
    # (its top at 20.2 m), the jib reaching out over the water (+Z), cab and hoist cable.
    yellow = (0.85, 0.62, 0.12)
    dark = (0.18, 0.18, 0.2)
    kids = []
    for i, (x, z) in enumerate([(-6, -5), (6, -5), (-6, 5), (6, 5)]):
        kids.append(part("Leg%d" % i, (x, 10, z), (0.9, 20, 0.9), yellow))
    kids.append(part("SillLeft", (-6, 0.6, 0), (1.2, 1.2, 11), yellow))
    kids.append(part("SillRight", (6, 0.6, 0), (1.2, 1.2, 11), yellow))
    kids.append(part("Portal", (0, 12, -5), (13, 0.8, 0.8), yellow))
    kids.append(part("Portal2", (0, 12, 5), (13, 0.8, 0.8), yellow))
    kids.append(part("Girder", (0, 20, 4), (3, 1.0, 34), yellow))
    kids.append(part("Walkway", (0, 20.4, -4), (3.4, 0.2, 8), dark))
    kids.append(part("RailLeft", (-1.65, 21.0, 4), (0.08, 1.0, 34), dark, solid=False))
    kids.append(part("RailRight", (1.65, 21.0, 4), (0.08, 1.0, 34), dark, solid=False))
    kids.append(part("Machinery", (0, 22, 16), (4, 3, 5), (0.75, 0.75, 0.72)))
    kids.append(part("Cab", (0, 18.6, 9), (2.2, 2, 2.4), (0.2, 0.3, 0.35), gloss=0.6))
    kids.append(part("Cable", (0, 13, 17), (0.06, 14, 0.06), dark, solid=False))
    kids.append(part("Spreader", (0, 5.8, 17), (2.6, 0.5, 6), yellow))
    return {"name": "Crane", "children": kids}


def cabin():
    # A log cabin of a mountain pass with snow on its gable roof and a stone chimney.
    wood = (0.42, 0.28, 0.17)
    snow = (0.93, 0.95, 0.98)
    kids = [part("Walls", (0, 1.6, 0), (6, 3.2, 5), wood)]
    for i in range(5):
        kids.append(part("Log%d" % i, (0, 0.35 + i * 0.65, -2.52), (6.1, 0.16, 0.06), (0.33, 0.22, 0.13), solid=False))
    kids.append(part("Door", (1.4, 1.0, -2.53), (0.9, 2.0, 0.06), (0.25, 0.16, 0.1), solid=False))
    kids.append(part("Window", (-1.3, 1.7, -2.53), (1.0, 0.8, 0.06), (0.95, 0.8, 0.45), solid=False,
                     emission=(0.6, 0.45, 0.2)))
    # The gable: a box turned 45 degrees about Z whose lower half hides in the walls.
    kids.append(part("Gable", (0, 3.2, 0), (2.9, 2.9, 5.2), wood, rot=(0, 0, 45)))
    kids.append(part("RoofLeft", (-1.55, 4.05, 0), (4.4, 0.25, 5.8), snow, rot=(0, 0, 42), solid=False))
    kids.append(part("RoofRight", (1.55, 4.05, 0), (4.4, 0.25, 5.8), snow, rot=(0, 0, -42), solid=False))
    kids.append(part("Chimney", (2.1, 4.4, 1.2), (0.7, 2.4, 0.7), (0.45, 0.45, 0.47)))
    return {"name": "Cabin", "children": kids}


def snow_rock():
    # Granite boulders half drowned in snow; the caps are white.
    grey = (0.42, 0.44, 0.47)
    snow = (0.92, 0.94, 0.97)
    kids = [
        part("Boulder", (0, 1.1, 0), (4.6, 2.4, 3.6), grey, rot=(8, 20, 6)),
        part("Cap", (0.1, 2.35, 0), (4.0, 0.35, 3.0), snow, rot=(8, 20, 6), solid=False),
        part("Boulder2", (2.6, 0.7, 1.2), (2.4, 1.6, 2.2), grey, rot=(-6, -30, 10)),
        part("Cap2", (2.6, 1.5, 1.2), (2.1, 0.3, 1.9), snow, rot=(-6, -30, 10), solid=False),
        part("Drift", (-1.5, 0.25, -1.6), (3.0, 0.6, 1.6), snow),
    ]
    return {"name": "SnowRock", "children": kids}


def house_flat():
    # A desert town's flat-roofed house: plastered block, parapet, dark doorway and windows,
    # water tank. The roof's top is at 4.8 m, inside a parapet, where a soldier can stand.
    plaster = (0.86, 0.76, 0.6)
    trim = (0.7, 0.6, 0.45)
    dark = (0.12, 0.1, 0.09)
    kids = [part("Body", (0, 2.25, 0), (8, 4.5, 8), plaster),
            part("Roof", (0, 4.65, 0), (8.1, 0.3, 8.1), trim)]
    for n, (x, z, sx, sz) in {"ParapetFront": (0, -3.95, 8.1, 0.2), "ParapetBack": (0, 3.95, 8.1, 0.2),
                              "ParapetLeft": (-3.95, 0, 0.2, 8.1), "ParapetRight": (3.95, 0, 0.2, 8.1)}.items():
        kids.append(part(n, (x, 5.1, z), (sx, 0.6, sz), plaster))
    kids.append(part("Door", (-1.5, 1.1, -4.02), (1.2, 2.2, 0.06), dark, solid=False))
    kids.append(part("Window", (1.8, 2.8, -4.02), (1.0, 1.0, 0.06), dark, solid=False))
    kids.append(part("WindowSide", (-4.02, 2.8, 1.0), (0.06, 1.0, 1.0), dark, solid=False))
    kids.append(part("Tank", (2.5, 5.4, 2.5), (1.2, 0.6, 1.2), (0.3, 0.32, 0.34), mesh="Cylinder"))
    kids.append(part("Awning", (-1.5, 2.5, -4.5), (2.2, 0.08, 1.1), (0.55, 0.2, 0.15)))
    return {"name": "FlatHouse", "children": kids}


def hangar():
    # An airfield's arched hangar: a half cylinder 30 m wide, 40 m long (along Z),
    # with a dark doorway in its front arch (14 m high at the crown). The lower half of the drum is under the ground.
    metal = (0.52, 0.55, 0.55)
    kids = [part("Arch", (0, 0, 0), (28, 20, 28), metal, mesh="Cylinder", rot=(90, 0, 0), gloss=0.3),
            part("Door", (0, 4.5, -20.05), (16, 9, 0.2), (0.09, 0.09, 0.1), solid=False),
            part("FrontLeft", (-11, 3.5, -20.0), (6, 7, 0.3), (0.44, 0.47, 0.47), solid=False),
            part("FrontRight", (11, 3.5, -20.0), (6, 7, 0.3), (0.44, 0.47, 0.47), solid=False),
            part("Apron", (0, 0.02, -26), (24, 0.04, 12), (0.25, 0.25, 0.26))]
    return {"name": "Hangar", "children": kids}


def bridge():
    # A road bridge along X: 48 m deck at 7 m on three piers, railings, lamp posts.
    concrete = (0.6, 0.6, 0.58)
    kids = [part("Deck", (0, 6.6, 0), (48, 0.8, 8), concrete),
            part("Road", (0, 7.02, 0), (48, 0.04, 6), (0.2, 0.2, 0.21), solid=False)]
    for i, x in enumerate((-16, 0, 16)):
        kids.append(part("Pier%d" % i, (x, 3.1, 0), (2.2, 6.2, 5), (0.5, 0.5, 0.48)))
    for n, z in (("RailNear", -3.9), ("RailFar", 3.9)):
        kids.append(part(n, (0, 7.6, z), (48, 0.9, 0.2), concrete))
    for i, x in enumerate((-20, -6, 8, 22)):
        kids.append(part("Post%d" % i, (x, 8.8, -3.9), (0.15, 3.2, 0.15), (0.2, 0.2, 0.22)))
    return {"name": "Bridge", "children": kids}


def factory():
    # A factory hall with a saw-tooth roof (its top at 10 m) and two banded chimneys of 32 m.
    brick = (0.48, 0.26, 0.2)
    kids = [part("Hall", (0, 4.5, 0), (30, 9, 18), brick),
            part("RoofDeck", (0, 9.15, 0), (30.2, 0.3, 18.2), (0.3, 0.3, 0.32))]
    for i in range(4):
        kids.append(part("Tooth%d" % i, (-11.25 + i * 7.5, 9.8, 0), (1.2, 1.2, 17.6), (0.5, 0.6, 0.65),
                         rot=(0, 0, 45), solid=False))
    kids.append(part("Door", (-6, 2.5, -9.05), (5, 5, 0.1), (0.15, 0.15, 0.17), solid=False))
    for i, x in enumerate((9, 14)):
        kids.append(part("Chimney%d" % i, (x, 16, 4), (2.6, 16, 2.6), brick, mesh="Cylinder"))
        for b in range(2):
            kids.append(part("Band%d_%d" % (i, b), (x, 26 + b * 4, 4), (2.7, 0.8, 2.7), (0.85, 0.85, 0.82),
                             mesh="Cylinder", solid=False))
    return {"name": "Factory", "children": kids}


def civilian():
    # A worker or townsman who wanders on his own (Enemy): no helmet, no rifle, shirt and cap.
    # Rounds hit him by the same zones as a soldier; his death is not counted, and the
    # scene binds it to the mission's failure.
    shirt = (0.78, 0.74, 0.62)
    trousers = (0.3, 0.28, 0.35)
    skin = (0.78, 0.6, 0.46)

    def zone(radius, kind=0):
        return {"type": "HitZone", "zone": kind, "radius": radius}

    def limb(name, pos, colour, length):
        return {"name": name, "position": r3(pos), "children": [
            part("Upper", (0, -length / 2, 0), (0.14, length / 2, 0.14), colour, mesh="Capsule", solid=False)]}

    torso = part("Torso", (0, 0.3, 0), (0.46, 0.55, 0.26), shirt, solid=False)
    head = {"name": "Head", "position": [0, 0.68, 0], "components": [zone(0.15, 1)], "children": [
        part("Face", (0, 0, 0), (0.24, 0.28, 0.26), skin, mesh="Sphere", solid=False),
        part("Cap", (0, 0.12, -0.02), (0.26, 0.08, 0.3), (0.2, 0.35, 0.55), solid=False)]}
    spine = {"name": "Spine1", "position": [0, 0.1, 0], "children": [
        torso, head,
        {"name": "Chest", "position": [0, 0.36, 0], "components": [zone(0.24)]},
        {"name": "Belly", "position": [0, 0.12, 0], "components": [zone(0.2)]},
        limb("LeftArm", (-0.3, 0.5, 0), shirt, 0.6), limb("RightArm", (0.3, 0.5, 0), shirt, 0.6)]}
    hips = {"name": "Hips", "position": [0, 0.95, 0], "components": [zone(0.2)], "children": [
        spine, limb("LeftLeg", (-0.11, -0.05, 0), trousers, 0.88), limb("RightLeg", (0.11, -0.05, 0), trousers, 0.88)]}

    def swing(path, amount):
        return {"path": path, "property": "localEulerAngles", "interpolation": "smooth",
                "keys": [{"t": 0, "value": [amount, 0, 0]}, {"t": 0.35, "value": [-amount, 0, 0]},
                         {"t": 0.7, "value": [amount, 0, 0]}]}

    run = {"name": "Run", "wrapMode": "loop", "tracks": [
        swing("Hips/LeftLeg", 35), swing("Hips/RightLeg", -35),
        swing("Hips/Spine1/LeftArm", -30), swing("Hips/Spine1/RightArm", 30)]}
    still = [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, 0]}]
    idle = {"name": "Idle", "wrapMode": "loop", "tracks": [
        {"path": p, "property": "localEulerAngles", "interpolation": "linear", "keys": still}
        for p in ("Hips/LeftLeg", "Hips/RightLeg", "Hips/Spine1/LeftArm", "Hips/Spine1/RightArm")]}
    model = {"name": "Model", "components": [{"type": "Animation", "clips": [idle, run], "clip": "Idle"}],
             "children": [hips]}
    return {"name": "Civilian", "tag": "Untagged", "layer": "Enemy",
            "components": [
                {"type": "CharacterController", "height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]},
                {"type": "Enemy", "Myself": "Model", "Speed": 1.6},
                {"type": "SoldierDamage"},
                {"type": "EnemyScript", "incrementEnemiesKilled": False}],
            "children": [model]}


PIECES = {
    "env_container": container,
    "env_crane": crane,
    "env_cabin": cabin,
    "env_snow_rock": snow_rock,
    "env_house_flat": house_flat,
    "env_hangar": hangar,
    "env_bridge": bridge,
    "env_factory": factory,
    "civilian": civilian,
}


def main():
    force = "--force" in sys.argv
    for name, build in PIECES.items():
        path = os.path.join(ROOT, "data", "prefabs", name + ".json")
        if os.path.exists(path) and not force:
            print("kept", path)
            continue
        with open(path, "w") as f:
            json.dump({"root": build()}, f, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
