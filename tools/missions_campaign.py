"""The twelve later missions as short descriptions, read by tools/missions.py.

Positions are world metres: the player's post is at the origin looking along +Z unless a
mission says otherwise; the ground is flat at y 0 out to about 280 m around (0, 0, 150).
Standing heights of the pieces: container top 2.6, flat-roof house 4.8, watchtower 5.25,
bridge deck 7.04, factory roof 9.3, crane walkway 20.5, env_building_a roof 7.05.
"""

SNOW = {"grassColor": (0.9, 0.92, 0.95), "dirtColor": (0.78, 0.8, 0.84), "rockColor": (0.42, 0.44, 0.48)}
SAND = {"grassColor": (0.83, 0.7, 0.5), "dirtColor": (0.74, 0.6, 0.42), "rockColor": (0.6, 0.48, 0.36)}
DRY = {"grassColor": (0.55, 0.52, 0.32), "dirtColor": (0.5, 0.42, 0.3), "rockColor": (0.45, 0.42, 0.4)}
FOREST = {"grassColor": (0.2, 0.32, 0.16), "dirtColor": (0.3, 0.25, 0.18), "rockColor": (0.35, 0.35, 0.36)}


def sky(sun_rot, sun, intensity, ambient, top, horizon, ground, fog, fog_start, fog_end, shadows=True):
    return {"sun_rot": sun_rot, "sun": sun, "intensity": intensity, "ambient": ambient, "top": top,
            "horizon": horizon, "ground": ground, "fog": fog, "fog_start": fog_start, "fog_end": fog_end,
            "shadows": shadows}


def ai(n, reach):
    """Soldiers grow sharper with the mission number: they see and shoot from farther, hit harder."""
    return {"sightDistance": reach, "firingRange": reach, "spreadDegrees": 0.35, "accuracyFalloff": 120,
            "bulletDamage": round(3 + 0.4 * n, 1), "reactionDelay": max(0.3, 0.9 - 0.04 * n)}


def tint(c):
    return {"Body": {"components": {"MeshRenderer": {"material": {
        "shader": "Standard", "_Color": list(c) + [1], "_Glossiness": 0.1}}}}}


RED, BLUE, GREEN, GREY = (0.62, 0.22, 0.14), (0.16, 0.3, 0.55), (0.2, 0.42, 0.28), (0.5, 0.5, 0.5)


def ledge(at, size, colour):
    """A rock shelf the player's post stands on."""
    return {"name": "Ledge", "position": list(at), "scale": list(size), "components": [
        {"type": "MeshFilter", "mesh": "Cube"},
        {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": list(colour) + [1], "_Glossiness": 0.05}},
        {"type": "BoxCollider"}]}


CAMPAIGN = {
    4: {
        "objective": "Operation Longshot begins at the docks. Five guards watch the container yard where the "
                     "smuggled rifles came ashore. Clear the yard before the dockers arrive at sunrise; the man "
                     "on the pier is not on the list.",
        "objective_at": (0, 0, 100),
        "sky": sky((7, 75, 0), (1.0, 0.7, 0.5), 0.95, (0.36, 0.31, 0.33), (0.24, 0.34, 0.55), (0.96, 0.66, 0.46),
                   (0.22, 0.2, 0.2), (0.82, 0.64, 0.52), 60, 420),
        "terrain": dict({"seed": 41, "hills": 10}, **DRY),
        "total": 5, "near_miss": 6, "wind": (2, 0, 0), "ai": ai(4, 100),
        "water": {"at": (0, -0.4, 190), "size": (700, 60), "color": (0.1, 0.22, 0.3)},
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_container", "Container", (-12, 0, 78), 90), ("env_container", "Container", (-12, 2.6, 78), 90, tint(BLUE)),
            ("env_container", "Container", (4, 0, 92), 0, tint(GREEN)), ("env_container", "Container", (6, 0, 104), 0),
            ("env_container", "Container", (28, 0, 66), 90, tint(GREY)), ("env_container", "Container", (-26, 0, 92), 0, tint(BLUE)),
            ("env_container", "Container", (-34, 0, 118), 90, tint(GREEN)), ("env_container", "Container", (30, 0, 112), 90),
            ("env_crane", "Crane", (-30, 0, 140)), ("env_crane", "Crane", (26, 0, 150)),
            ("env_crates", "Crates", (34, 0, 58)), ("env_barrels", "Barrels", (-4, 0, 84), 30),
            ("env_building_b", "Warehouse", (44, 0, 90), -90), ("env_lamp", "Lamp", (0, 0, 120)),
        ],
        "soldiers": [
            {"at": (-6, 0, 72)},
            {"at": (12, 0, 86), "route": [(12, 0, 86), (24, 0, 88), (24, 0, 100), (12, 0, 98)]},
            {"at": (-22, 0, 100)},
            {"at": (6, 2.65, 104)},
            {"at": (-30, 20.6, 136), "name": "Crane guard"},
            {"at": (40, 0, 160), "name": "Pier sentry", "counted": False},
        ],
        "help": [("Yard", (0, 10, 92)), ("Crane", (-30, 26, 136))],
    },
    5: {
        "objective": "The smugglers ran for the mountains. Their rear guard holds the pass below your ledge at noon. "
                     "Five men between the cabins; keep your head down after a miss.",
        "objective_at": (0, 0, 125),
        "player": (0, 10.05, 0), "post_area": (-7, 7, -3, 6),
        "sky": sky((58, 160, 0), (1.0, 0.98, 0.94), 1.15, (0.46, 0.5, 0.58), (0.22, 0.42, 0.8), (0.76, 0.83, 0.93),
                   (0.6, 0.62, 0.66), (0.84, 0.88, 0.94), 80, 480),
        "terrain": dict({"seed": 52, "hills": 22, "height": 90}, **SNOW),
        "total": 5, "near_miss": 6, "wind": (3, 0, 1), "ai": ai(5, 110),
        "scenery": [
            ("env_snow_rock", "SnowRock", (-14, 0, 22), 30),
            ("env_cabin", "Cabin", (-16, 0, 100), 20), ("env_cabin", "Cabin", (22, 0, 128), -30),
            ("env_cabin", "Cabin", (-6, 0, 164), 5), ("env_snow_rock", "SnowRock", (10, 0, 96)),
            ("env_snow_rock", "SnowRock", (-28, 0, 130), 60), ("env_snow_rock", "SnowRock", (34, 0, 150), -40),
            ("env_tree_pine", "Tree", (-40, 0, 90)), ("env_tree_pine", "Tree", (44, 0, 110)),
            ("env_tree_pine", "Tree", (-36, 0, 170)), ("env_fence", "Fence", (6, 0, 140), 10),
            ("env_truck", "Truck", (-24, 0, 148), 80),
        ],
        "extra": [ledge((0, 5, 1.5), (16, 10, 11), (0.8, 0.83, 0.88))],
        "soldiers": [
            {"at": (-10, 0, 96)},
            {"at": (18, 0, 118), "route": [(18, 0, 118), (6, 0, 124), (18, 0, 134)]},
            {"at": (34, 0, 140)},
            {"at": (-4, 0, 154)},
            {"at": (-18, 0, 140), "route": [(-18, 0, 140), (-8, 0, 146), (-18, 0, 150)]},
            {"at": (-50, 0, 200), "name": "Ridge lookout", "counted": False},
        ],
        "hints": ["The targets stand below you: hold a little low, the round drops less than you think.",
                  "A miss that lands near a soldier sends him hunting you, and from up here he has a clear line."],
    },
    6: {
        "objective": "Over the mountains lies Qasr, a desert market town. Six gunmen hold its roofs and alleys. "
                     "The townspeople in the market are innocent: one civilian hit and the mission is over.",
        "objective_at": (0, 0, 95),
        "sky": sky((66, 205, 0), (1.0, 0.95, 0.84), 0.95, (0.44, 0.4, 0.34), (0.28, 0.5, 0.86), (0.88, 0.8, 0.64),
                   (0.4, 0.35, 0.28), (0.82, 0.74, 0.6), 90, 520),
        "terrain": {"seed": 63, "hills": 14, "grassColor": (0.7, 0.58, 0.4), "dirtColor": (0.62, 0.5, 0.34),
                    "rockColor": (0.55, 0.44, 0.33)},
        "total": 6, "near_miss": 7, "wind": (1, 0, 2), "ai": ai(6, 110),
        "scenery": [
            ("env_wall", "Wall", (-3, 0, 5)),
            ("env_house_flat", "House", (-22, 0, 80), 10), ("env_house_flat", "House", (24, 0, 96), -5),
            ("env_house_flat", "House", (-6, 0, 124)), ("env_house_flat", "House", (12, 0, 130), 0),
            ("env_house_flat", "House", (-44, 0, 116), 30), ("env_house_flat", "House", (40, 0, 70), -20),
            ("env_tent", "Stall", (-8, 0, 58), 0), ("env_tent", "Stall", (8, 0, 60), 15),
            ("env_crates", "Crates", (0, 0, 92)), ("env_barrels", "Barrels", (16, 0, 86)),
            ("env_tree_leafy", "Palm", (-28, 0, 56)), ("env_tree_leafy", "Palm", (30, 0, 120)),
            ("env_wall", "Wall", (-12, 0, 96), 0), ("env_wall", "Wall", (12, 0, 98), 0),
        ],
        "soldiers": [
            {"at": (-22, 4.85, 80)},
            {"at": (24, 4.85, 96)},
            {"at": (-6, 4.85, 124)},
            {"at": (46, 0, 110), "route": [(46, 0, 110), (46, 0, 124), (50, 0, 132)]},
            {"at": (-44, 4.85, 116)},
            {"at": (40, 4.85, 70)},
            {"at": (60, 0, 170), "name": "Gate guard", "counted": False},
        ],
        "civilians": [{"at": (-6, 0, 72)}, {"at": (4, 0, 80)}, {"at": (10, 0, 66)}],
        "pen": (-14, 14, 62, 88),
        "hints": ["Townspeople shop in the market: they wander and they do not hide. Wait for a clear line.",
                  "Gunmen on the roofs stand above the crowd. Take them first."],
    },
    7: {
        "objective": "The rifles are being flown out of the desert airstrip at dusk. A truck brings the last crates "
                     "in now. Six men guard the hangar: you have three minutes before the plane is loaded.",
        "objective_at": (0, 0, 125),
        "sky": sky((6, 265, 0), (1.0, 0.46, 0.26), 0.85, (0.3, 0.23, 0.28), (0.16, 0.14, 0.34), (0.92, 0.46, 0.3),
                   (0.2, 0.16, 0.16), (0.56, 0.36, 0.32), 50, 420),
        "terrain": dict({"seed": 74, "hills": 12}, **SAND),
        "total": 6, "timer": 180, "near_miss": 7, "wind": (-2, 0, 1), "ai": ai(7, 130),
        "convoy": {"from": (90, 0, 100), "to": (22, 0, 100), "yaw": -90, "seconds": 14},
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_hangar", "Hangar", (-4, 0, 168)),
            ("env_watchtower", "Watchtower", (46, 0, 140)), ("env_tent", "Tent", (-38, 0, 110), -20),
            ("env_crates", "Crates", (-18, 0, 126)), ("env_barrels", "Barrels", (10, 0, 130), 20),
            ("env_lamp", "Lamp", (-12, 0, 132)), ("env_lamp", "Lamp", (8, 0, 134)),
            ("env_building_b", "Office", (-46, 0, 150), 90),
        ],
        "extra": [{"name": "Runway", "position": [0, 0.02, 240], "scale": [300, 0.04, 16], "components": [
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [0.2, 0.19, 0.19, 1]}}]}],
        "soldiers": [
            {"at": (-14, 0, 122)},
            {"at": (12, 0, 126)},
            {"at": (96, 0, 104), "route": [(96, 0, 104), (30, 0, 106), (30, 0, 118), (30, 0, 106)]},
            {"at": (-40, 0, 124), "route": [(-40, 0, 124), (-28, 0, 134), (-40, 0, 140)]},
            {"at": (46, 5.3, 140)},
            {"at": (2, 0, 142)},
            {"at": (-70, 0, 190), "name": "Runway guard", "counted": False},
        ],
    },
    8: {
        "objective": "The plane never left: it is down in the river valley and its crew hold the old bridge in the "
                     "morning fog. Six of them on and around the bridge. Heat sight cuts through the fog.",
        "objective_at": (0, 7, 118),
        "sky": sky((18, 120, 0), (0.92, 0.92, 0.86), 0.6, (0.46, 0.48, 0.5), (0.6, 0.63, 0.66), (0.73, 0.75, 0.77),
                   (0.4, 0.42, 0.42), (0.73, 0.75, 0.77), 12, 230, shadows=False),
        "terrain": dict({"seed": 85, "hills": 18}, **FOREST),
        "total": 6, "near_miss": 8, "wind": (0, 0, 0), "ai": ai(8, 120),
        "water": {"at": (0, -0.1, 118), "size": (700, 34), "color": (0.16, 0.26, 0.3)},
        "scenery": [
            ("env_rock", "Rock", (-4, 0, 6)),
            ("env_bridge", "Bridge", (0, 0, 118)),
            ("env_tree_pine", "Tree", (-36, 0, 80)), ("env_tree_pine", "Tree", (38, 0, 86)),
            ("env_tree_pine", "Tree", (-48, 0, 150)), ("env_tree_pine", "Tree", (44, 0, 160)),
            ("env_tree_leafy", "Tree", (-20, 0, 60)), ("env_tree_leafy", "Tree", (24, 0, 56)),
            ("env_truck", "Truck", (-30, 0, 142), 90), ("env_tent", "Tent", (26, 0, 150), 20),
            ("env_sandbags", "Sandbags", (-20, 0, 96)), ("env_crates", "Crates", (8, 0, 150)),
        ],
        "soldiers": [
            {"at": (-10, 7.1, 116)},
            {"at": (14, 7.1, 119), "route": [(14, 7.1, 119), (-18, 7.1, 119)]},
            {"at": (-22, 0, 92)},
            {"at": (-40, 0, 156)},
            {"at": (24, 0, 146)},
            {"at": (4, 0, 160)},
            {"at": (-60, 0, 200), "name": "Far bank sentry", "counted": False},
        ],
        "hints": ["Tap the river to watch the fog's ripples: the water shows where your rounds would land.",
                  "Heat sight (the flame button) shows warm bodies through the fog.",
                  "The men on the bridge stand higher than you: aim at the chest."],
    },
    9: {
        "objective": "The crew led us to the factory where the rifles are made. It is night and the chimneys choke "
                     "the yard with smoke. Seven guards; switch on the custom heat sight to find them.",
        "objective_at": (0, 0, 130),
        "sky": sky((35, 60, 0), (0.5, 0.55, 0.8), 0.35, (0.14, 0.13, 0.15), (0.01, 0.01, 0.03), (0.22, 0.13, 0.08),
                   (0.05, 0.05, 0.05), (0.12, 0.09, 0.07), 15, 240, shadows=False),
        "terrain": dict({"seed": 96, "hills": 12}, **DRY),
        "total": 7, "near_miss": 8, "wind": (1, 0, 0), "ai": ai(9, 120),
        "smoke": [(9, 33, 144), (14, 33, 144), (-18, 1, 104), (18, 1, 96), (-30, 1, 130)],
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_factory", "Factory", (0, 0, 140)),
            ("env_container", "Container", (-36, 0, 110), 90, tint(GREY)), ("env_container", "Container", (26, 0, 112), 0),
            ("env_lamp", "Lamp", (-10, 0, 118)), ("env_lamp", "Lamp", (12, 0, 120)), ("env_lamp", "Lamp", (-32, 0, 140)),
            ("env_barrels", "Barrels", (4, 0, 112)), ("env_crates", "Crates", (-14, 0, 124)),
            ("env_fence", "Fence", (-10, 0, 96)), ("env_fence", "Fence", (10, 0, 96)),
        ],
        "soldiers": [
            {"at": (-8, 9.35, 136)},
            {"at": (6, 9.35, 134)},
            {"at": (-22, 0, 120)},
            {"at": (20, 0, 112), "route": [(20, 0, 112), (34, 0, 120), (20, 0, 126)]},
            {"at": (-36, 0, 150)},
            {"at": (32, 0, 128)},
            {"at": (0, 0, 110), "route": [(0, 0, 110), (-12, 0, 112), (0, 0, 110), (12, 0, 114)]},
            {"at": (50, 0, 180), "name": "Gate guard", "counted": False},
        ],
        "edge": ((0, 1, 3), (0, 1, 9)),
        "edge_marks": [("Roof", (0, 14, 136)), ("Yard", (0, 6, 112))],
        "hints": ["The third sight button (the red one) is the custom heat sight: warm bodies glow through smoke.",
                  "Two guards walk the roof. Drop them before they see you."],
    },
    10: {
        "objective": "Papers from the factory name a forest camp as the smugglers' depot. A storm rolls in at dusk. "
                     "Seven men guard the tents; finish before the convoy leaves in under four minutes.",
        "objective_at": (0, 0, 150),
        "rain": True,
        "sky": sky((14, 230, 0), (0.62, 0.62, 0.68), 0.4, (0.22, 0.24, 0.27), (0.14, 0.16, 0.19), (0.3, 0.32, 0.35),
                   (0.1, 0.11, 0.1), (0.27, 0.29, 0.31), 25, 260, shadows=False),
        "terrain": dict({"seed": 107, "hills": 24}, **FOREST),
        "total": 7, "timer": 230, "near_miss": 8, "wind": (4, 0, 0), "ai": ai(10, 150),
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_tent", "Tent", (-14, 0, 140), 10), ("env_tent", "Tent", (10, 0, 150), -15),
            ("env_tent", "Tent", (42, 0, 134), 30), ("env_truck", "Truck", (-30, 0, 160), 80),
            ("env_truck", "Truck", (20, 0, 172), 100), ("env_crates", "Crates", (0, 0, 132)),
            ("env_barrels", "Barrels", (-6, 0, 160)), ("env_watchtower", "Watchtower", (-40, 0, 130)),
        ] + [("env_tree_pine", "Tree", (x, 0, z)) for x, z in
             [(-60, 100), (-52, 140), (-66, 180), (56, 110), (62, 150), (50, 190), (-20, 200), (30, 210),
              (-30, 60), (34, 70)]],
        "soldiers": [
            {"at": (-12, 0, 128)},
            {"at": (8, 0, 138), "route": [(8, 0, 138), (20, 0, 146), (8, 0, 158)]},
            {"at": (30, 0, 150)},
            {"at": (-40, 5.3, 130)},
            {"at": (-24, 0, 150), "route": [(-24, 0, 150), (-10, 0, 168), (-24, 0, 176)]},
            {"at": (14, 0, 180)},
            {"at": (-2, 0, 190)},
            {"at": (70, 0, 230), "name": "Forest sentry", "counted": False},
        ],
    },
    11: {
        "objective": "The depot's radio called in help: paratroopers are dropping on the snow village at night. "
                     "Eight soldiers in all. Night sight will show them against the snow.",
        "objective_at": (0, 0, 160),
        "player": (0, 8.05, 0), "post_area": (-7, 7, -3, 6),
        "sky": sky((40, 30, 0), (0.6, 0.7, 0.95), 0.35, (0.12, 0.14, 0.22), (0.02, 0.03, 0.08), (0.1, 0.13, 0.22),
                   (0.1, 0.1, 0.14), (0.1, 0.12, 0.18), 25, 300, shadows=False),
        "terrain": dict({"seed": 118, "hills": 20, "height": 80}, **SNOW),
        "total": 8, "near_miss": 9, "wind": (2, 0, 3), "ai": ai(11, 160),
        "extra": [ledge((0, 4, 1.5), (16, 8, 11), (0.8, 0.83, 0.88))],
        "para": [(-10, 60, 170), (14, 70, 176), (2, 80, 186)],
        "scenery": [
            ("env_snow_rock", "SnowRock", (12, 0, 20), -20),
            ("env_cabin", "Cabin", (-20, 0, 140), 15), ("env_cabin", "Cabin", (16, 0, 150), -20),
            ("env_cabin", "Cabin", (-4, 0, 186)), ("env_cabin", "Cabin", (30, 0, 190), -40),
            ("env_watchtower", "Watchtower", (-36, 0, 170)), ("env_lamp", "Lamp", (0, 0, 160)),
            ("env_lamp", "Lamp", (-14, 0, 176)), ("env_landing_ground", "Landing", (4, 0, 178)),
            ("env_snow_rock", "SnowRock", (24, 0, 124)), ("env_snow_rock", "SnowRock", (-30, 0, 200)),
            ("env_tree_pine", "Tree", (-50, 0, 150)), ("env_tree_pine", "Tree", (52, 0, 170)),
        ],
        "soldiers": [
            {"at": (-16, 0, 132)},
            {"at": (12, 0, 140), "route": [(12, 0, 140), (24, 0, 160), (12, 0, 168)]},
            {"at": (-36, 5.3, 170)},
            {"at": (-10, 0, 170), "route": [(-10, 0, 170), (6, 0, 170)]},
            {"at": (26, 0, 176)},
            {"at": (-14, 0, 198)},
            {"at": (8, 0, 196)},
            {"at": (-2, 0, 150)},
            {"at": (-60, 0, 240), "name": "Pass sentry", "counted": False},
        ],
        "help": [("Village", (0, 12, 160)), ("Tower", (-36, 12, 170))],
    },
    12: {
        "objective": "The last courier fled to the oasis at sunset with the ledger. Eight guards, and the date "
                     "pickers must not be touched. When the guards are down, call the helicopter from the radio "
                     "beside you to end the mission.",
        "objective_at": (0, 0, 170),
        "sky": sky((4, 290, 0), (1.0, 0.55, 0.3), 1.0, (0.42, 0.31, 0.3), (0.3, 0.24, 0.5), (1.0, 0.6, 0.36),
                   (0.3, 0.22, 0.18), (0.86, 0.56, 0.4), 70, 460),
        "terrain": dict({"seed": 129, "hills": 16}, **SAND),
        "total": 8, "complete_on_kills": False, "near_miss": 9, "wind": (4, 0, 2), "ai": ai(12, 180),
        "all_killed": [{"target": "Radio", "component": "GameObject", "method": "SetActive", "arg": True},
                       {"target": "Markers/Radio", "component": "GameObject", "method": "SetActive", "arg": True}],
        "water": {"at": (0, -0.1, 150), "size": (40, 24), "color": (0.12, 0.32, 0.34)},
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_house_flat", "House", (-30, 0, 170), 20), ("env_house_flat", "House", (30, 0, 186), -15),
            ("env_house_flat", "House", (-6, 0, 210)), ("env_tent", "Tent", (18, 0, 140)),
            ("env_truck", "Truck", (-58, 0, 136), 60), ("env_crates", "Crates", (10, 0, 196)),
        ] + [("env_tree_leafy", "Palm", (x, 0, z)) for x, z in
             [(-36, 132), (-16, 160), (22, 156), (28, 130), (-8, 130), (14, 168)]],
        "soldiers": [
            {"at": (-30, 4.85, 170)},
            {"at": (30, 4.85, 186)},
            {"at": (-6, 4.85, 210)},
            {"at": (40, 0, 150), "route": [(40, 0, 150), (44, 0, 172), (40, 0, 194)]},
            {"at": (-44, 0, 160)},
            {"at": (-20, 0, 196), "route": [(-20, 0, 196), (-12, 0, 204)]},
            {"at": (16, 0, 214)},
            {"at": (48, 0, 220)},
            {"at": (-80, 0, 250), "name": "Dune lookout", "counted": False},
        ],
        "civilians": [{"at": (-4, 0, 140), "name": "Picker"}, {"at": (6, 0, 150), "name": "Picker"},
                      {"at": (0, 0, 160), "name": "Picker"}],
        "pen": (-12, 12, 134, 166),
        "extra": [{"name": "Radio", "active": False, "layer": "Ignore Raycast", "position": [4, 1, 3], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2.5, 3, 2.5]},
            {"type": "TriggerActionScript", "activatorTags": ["Player"], "disableOnTriggerEnter": True,
             "TriggerEnterEvents": [{"target": "GameManager", "component": "GameManager",
                                     "method": "CallLevelComplete", "arg": 2}]}], "children": [
            {"name": "Set", "position": [0, -0.6, 0], "scale": [0.6, 0.8, 0.4], "components": [
                {"type": "MeshFilter", "mesh": "Cube"},
                {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [0.25, 0.3, 0.22, 1]}}]}]}],
        "help": [("Radio", (4, 3, 3))],
    },
    13: {
        "objective": "The ledger names the ship: a freighter loading at the oil harbour tonight, in a storm. Nine "
                     "guards on the quay and the cranes, and only four minutes before she casts off.",
        "objective_at": (0, 0, 190),
        "rain": True,
        "sky": sky((30, 100, 0), (0.5, 0.55, 0.72), 0.3, (0.12, 0.13, 0.17), (0.04, 0.05, 0.08), (0.13, 0.15, 0.2),
                   (0.06, 0.06, 0.07), (0.12, 0.13, 0.17), 25, 320, shadows=False),
        "terrain": dict({"seed": 131, "hills": 10}, **DRY),
        "total": 9, "timer": 240, "near_miss": 10, "wind": (5, 0, 0), "ai": ai(13, 200),
        "water": {"at": (0, -0.4, 280), "size": (700, 80), "color": (0.06, 0.1, 0.14)},
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_crane", "Crane", (-40, 0, 230)), ("env_crane", "Crane", (10, 0, 236)), ("env_crane", "Crane", (60, 0, 228)),
            ("env_container", "Container", (-20, 0, 180), 90), ("env_container", "Container", (-20, 2.6, 180), 90, tint(GREEN)),
            ("env_container", "Container", (14, 0, 190), 0, tint(BLUE)), ("env_container", "Container", (30, 0, 170), 90, tint(GREY)),
            ("env_container", "Container", (-64, 0, 204), 0), ("env_container", "Container", (62, 0, 196), 90, tint(BLUE)),
            ("env_building_b", "Shed", (-60, 0, 170), 90), ("env_lamp", "Lamp", (8, 0, 176)), ("env_lamp", "Lamp", (-60, 0, 186)),
            ("env_barrels", "Barrels", (4, 0, 170)), ("env_barrels", "Barrels", (22, 0, 210)),
        ],
        "extra": [{"name": "Freighter", "position": [10, 4, 262], "scale": [90, 9, 16], "components": [
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [0.16, 0.18, 0.2, 1]}},
            {"type": "BoxCollider"}]}],
        "soldiers": [
            {"at": (-16, 0, 168)},
            {"at": (-20, 5.25, 180)},
            {"at": (12, 0, 182), "route": [(12, 0, 182), (24, 0, 184), (24, 0, 200)]},
            {"at": (-40, 20.6, 226), "name": "Crane guard"},
            {"at": (10, 20.6, 232), "name": "Crane guard"},
            {"at": (38, 0, 186)},
            {"at": (-46, 0, 210), "route": [(-46, 0, 210), (-30, 0, 214)]},
            {"at": (0, 0, 214)},
            {"at": (50, 0, 214)},
            {"at": (70, 0, 250), "name": "Gangway guard", "counted": False},
        ],
        "hints": ["Rain and thunder cover your shots, but the crane guards see far in the lightning.",
                  "Long shots: hold over the head at 200 m and more, and lead a walking man."],
    },
    14: {
        "objective": "The freighter's captain talked: the smugglers' chief waits at the snowbound airbase at dawn. "
                     "Nine men in the fog, more dropping from the sky. Three and a half minutes.",
        "objective_at": (0, 0, 220),
        "sky": sky((10, 100, 0), (1.0, 0.8, 0.7), 0.8, (0.46, 0.46, 0.52), (0.46, 0.55, 0.7), (0.9, 0.78, 0.75),
                   (0.56, 0.56, 0.6), (0.86, 0.83, 0.86), 40, 380),
        "terrain": dict({"seed": 142, "hills": 18, "height": 80}, **SNOW),
        "total": 9, "timer": 210, "near_miss": 10, "wind": (-3, 0, 2), "ai": ai(14, 220),
        "para": [(-20, 70, 230), (16, 80, 240)],
        "scenery": [
            ("env_snow_rock", "SnowRock", (-10, 0, 4)),
            ("env_hangar", "Hangar", (-40, 0, 270)), ("env_hangar", "Hangar", (40, 0, 276)),
            ("env_watchtower", "Watchtower", (0, 0, 200)), ("env_cabin", "Cabin", (-54, 0, 204), 10),
            ("env_cabin", "Cabin", (50, 0, 204), -10), ("env_truck", "Truck", (14, 0, 226), 80),
            ("env_landing_ground", "Landing", (-6, 0, 238)), ("env_crates", "Crates", (-14, 0, 214)),
            ("env_snow_rock", "SnowRock", (44, 0, 176)), ("env_snow_rock", "SnowRock", (-46, 0, 176)),
        ],
        "extra": [{"name": "Runway", "position": [0, 0.02, 320], "scale": [400, 0.04, 18], "components": [
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [0.3, 0.3, 0.32, 1]}}]}],
        "soldiers": [
            {"at": (0, 5.3, 200)},
            {"at": (-24, 0, 196)},
            {"at": (22, 0, 200), "route": [(22, 0, 200), (30, 0, 220)]},
            {"at": (-12, 0, 222)},
            {"at": (10, 0, 238)},
            {"at": (-36, 0, 236), "route": [(-36, 0, 236), (-20, 0, 246)]},
            {"at": (40, 0, 244)},
            {"at": (-50, 0, 252)},
            {"at": (30, 0, 262)},
            {"at": (-90, 0, 300), "name": "Runway sentry", "counted": False},
        ],
    },
    15: {
        "objective": "The finale. The chief has fallen back to his fortress over the gorge with his last ten men. "
                     "Workers are held in the yard: do not hit them. Five minutes: end Operation Longshot.",
        "objective_at": (0, 0, 220),
        "sky": sky((16, 240, 0), (1.0, 0.78, 0.52), 1.0, (0.4, 0.35, 0.3), (0.2, 0.34, 0.64), (0.96, 0.74, 0.5),
                   (0.3, 0.26, 0.2), (0.8, 0.64, 0.5), 70, 500),
        "terrain": dict({"seed": 153, "hills": 20, "height": 90}, **DRY),
        "total": 10, "timer": 300, "near_miss": 10, "wind": (4, 0, -2), "ai": ai(15, 240),
        "all_killed": [{"target": "EndCutscene", "component": "GameObject", "method": "SetActive", "arg": True}],
        "fly_by": {"camera": (0, 30, 150), "targets": ["Objective", "Fortress", "Bridge", "Hangar"]},
        "water": {"at": (0, -0.2, 130), "size": (700, 30), "color": (0.14, 0.26, 0.3)},
        "scenery": [
            ("env_sandbags", "Sandbags", (-4, 0, 5)),
            ("env_bridge", "Bridge", (-70, 0, 130)),
            ("env_factory", "Fortress", (0, 0, 240)), ("env_hangar", "Hangar", (-60, 0, 280)),
            ("env_house_flat", "House", (40, 0, 200), -10), ("env_house_flat", "House", (-36, 0, 196), 10),
            ("env_watchtower", "Watchtower", (60, 0, 240)), ("env_watchtower", "Watchtower", (-30, 0, 250)),
            ("env_container", "Container", (20, 0, 176), 90), ("env_truck", "Truck", (-14, 0, 180), 70),
            ("env_lamp", "Lamp", (-8, 0, 200)), ("env_lamp", "Lamp", (14, 0, 206)),
        ],
        "soldiers": [
            {"at": (-78, 7.1, 128)},
            {"at": (-62, 7.1, 132), "route": [(-62, 7.1, 132), (-86, 7.1, 132)]},
            {"at": (40, 4.85, 200)},
            {"at": (-36, 4.85, 196)},
            {"at": (6, 0, 190), "route": [(6, 0, 190), (-10, 0, 196)]},
            {"at": (-8, 9.35, 236)},
            {"at": (8, 9.35, 238)},
            {"at": (60, 5.3, 240)},
            {"at": (-30, 5.3, 250)},
            {"at": (-30, 0, 300)},
            {"at": (90, 0, 300), "name": "Gorge sentry", "counted": False},
        ],
        "civilians": [{"at": (24, 0, 214), "name": "Worker"}, {"at": (30, 0, 222), "name": "Worker"}],
        "pen": (18, 36, 208, 228),
        "hints": ["Ten men at 130 to 300 m: hold over the head on the far ones and lead the men who walk.",
                  "Workers are held in the yard on the right. Wait until they step clear."],
    },
}
