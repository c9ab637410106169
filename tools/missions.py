#!/usr/bin/env python3
"""Lays out the first version of missions 4 to 15 (data/scenes/missionNN.json).

The scene files are the source of truth: designers edit the JSON. This script wrote their
first layout from the short descriptions below and refuses to overwrite a scene that exists
unless it is run with --force (and then only the missions named: `missions.py --force 7`).

Every mission follows the same skeleton as missions 1 to 3: sun and sky, a terrain named
"Terrain_close" whose middle is flat ground at y 0 around the action, fences that keep the
player near the post, the ads and analytics services, the GameManager, the armed player, the
HUD, the wind, the opening camera cut with its typed objective, the soldiers and the scenery.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TOGGLES = "UIController/InGameUI/VisionToggles/"


def r3(v):
    return [round(float(x), 3) for x in v]


# --- Skeleton ---------------------------------------------------------------------------------

def sky(m):
    s = m["sky"]
    return [
        {"name": "Sun", "rotation": r3(s["sun_rot"]), "components": [
            {"type": "Light", "color": r3(s["sun"]) + [1], "intensity": s["intensity"],
             "shadows": s.get("shadows", True), "shadowDistance": 90}]},
        {"name": "RenderSettings", "components": [
            {"type": "RenderSettings", "sun": "Sun", "ambientLight": r3(s["ambient"]) + [1],
             "ambientGroundColor": r3(s["ground"]) + [1], "skyTopColor": r3(s["top"]) + [1],
             "skyHorizonColor": r3(s["horizon"]) + [1], "skyGroundColor": r3(s["ground"]) + [1],
             "fog": True, "fogColor": r3(s["fog"]) + [1], "fogStartDistance": s["fog_start"],
             "fogEndDistance": s["fog_end"]}]},
    ]


def terrain(m):
    t = m["terrain"]
    fields = {"size": [800, t.get("height", 60), 800], "resolution": 129, "seed": t["seed"],
              "hills": t.get("hills", 16), "flatCentre": 0.5, "baseHeight": 0}
    look = {k: r3(t[k]) + [1] for k in ("grassColor", "dirtColor", "rockColor") if k in t}
    return {"name": "Terrain_close", "layer": "Terrain", "position": [-400, 0, -250],
            "components": [dict({"type": "Terrain"}, **fields, **look), dict({"type": "TerrainCollider"}, **fields)]}


def fences(m):
    # The player's post: walls round it keep the player from walking into the battlefield.
    x0, x1, z0, z1 = m.get("post_area", (-25, 25, -15, 25))
    y = m.get("player", (0, 0, 0))[1] + 5
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    walls = [("North", (cx, y, z1), (x1 - x0, 10, 1)), ("South", (cx, y, z0), (x1 - x0, 10, 1)),
             ("East", (x1, y, cz), (1, 10, z1 - z0)), ("West", (x0, y, cz), (1, 10, z1 - z0))]
    return {"name": "Bounds", "children": [
        {"name": n, "layer": "Ignore Raycast", "position": r3(p), "components": [{"type": "BoxCollider", "size": r3(s)}]}
        for n, p, s in walls]}


def services():
    return [{"prefab": "ads_services"}, {"name": "Analytics", "components": [{"type": "AnalyticsStartup"}]}]


def game_manager(m):
    gm = {"EnemiesTotal": m["total"], "objectiveCompleted": "UIController/InGameUI/Objective",
          "uicontroller": "UIController", "player": "Player", "cameraPrefab": "Player/CameraRig",
          "useRain": m.get("rain", False)}
    if not m.get("complete_on_kills", True):
        gm["levelCompleteWhenEnemiesKilled"] = False
    if m.get("all_killed"):
        gm["allEnemiesKilledEvent"] = m["all_killed"]
    return {"prefab": "game_manager", "name": "GameManager", "overrides": {"": {"components": {"GameManager": gm}}}}


def player(m):
    overrides = {"TouchControls/Fire": {"components": {"Button": {"targetGraphic": "Player/TouchControls/Fire/Icon"}}}}
    for i in range(1, 9):
        overrides["CameraRig/MainCamera/WeaponCamera/GunView/Rifle%d" % i] = {"components": {"Gun": {
            "nightVision": TOGGLES + "NightVision", "heatVision": TOGGLES + "HeatVision"}}}
    return {"prefab": "player_armed", "name": "Player", "position": r3(m.get("player", (0, 0, 0))),
            "rotation": [0, m.get("player_yaw", 0), 0], "overrides": overrides, "components": [{"type": "PlayerScript"}]}


def show(path, on):
    return {"target": path, "component": "GameObject", "method": "SetActive", "arg": on}


def hud(m):
    ui = {"fpsPlayer": "Player", "_touchPada": "Player", "Shoot": "Player/TouchControls/Fire"}
    if m.get("timer"):
        ui.update({"allowTimer": True, "clockTime": m["timer"]})
    # Closing the objective gives the controls back, and opens the field notes if any.
    close = [{"target": "GameManager", "component": "GameManager", "method": "CameraCutEnd"},
             show("Player/TouchControls", True)]
    overrides = {"": {"components": {"UIController": ui}}}
    if m.get("hints"):
        close.append(show("HintVolume", True))
        overrides["HintPanel/Next"] = {"components": {"Button": {"onClick": [
            {"target": "HintVolume", "component": "TriggerActionScript", "method": "UpdatePointText"}]}}}
        overrides["HintPanel/PointText"] = {"components": {"Text": {"text": m["hints"][0]}}}
        overrides["HintPanel/Close"] = {"components": {"Button": {"onClick": [
            show("UIController/HintPanel", False), show("Player/TouchControls", True)]}}}
    overrides["CameraCutPanel/Close"] = {"components": {"Button": {"onClick": close}}}
    return {"prefab": "hud_canvas", "name": "UIController", "overrides": overrides}


def trigger(name, pos, size, comps, active=True, enabled=True):
    o = {"name": name, "layer": "Ignore Raycast", "position": r3(pos),
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": r3(size), "enabled": enabled}] + comps}
    if not active:
        o["active"] = False
    return o


def opening(m):
    p = m.get("player", (0, 0, 0))
    cut = trigger("CutPoint", (p[0], p[1] + 1, p[2] + 1), (8, 4, 8), [
        {"type": "CameraCutPoint", "text": m["objective"], "target": "Objective", "triggerTags": ["Player"],
         "triggerEnterEvent": [show("Player/TouchControls", False)]}])
    out = [{"name": "Objective", "position": r3(m["objective_at"])}, cut]
    if m.get("hints"):
        # Armed by the objective's close button, so the notes open after the objective, not over it.
        out.append(trigger("HintVolume", (p[0], p[1] + 1, p[2] + 1), (8, 4, 8), [
            {"type": "TriggerActionScript", "PointUI": "UIController/HintPanel", "activatorTags": ["Player"],
             "PointText": m["hints"], "disableOnTriggerEnter": True,
             "TriggerEnterEvents": [show("UIController/HintPanel", True), show("Player/TouchControls", False)]}],
            active=False))
    return out


def marker(name, pos):
    return {"name": name, "position": r3(pos), "active": False, "scale": [0.6, 0.6, 0.6], "components": [
        {"type": "MeshFilter", "mesh": "Sphere"},
        {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [1, 0.55, 0.1, 1],
                                              "_EmissionColor": [1.6, 0.7, 0.1, 1]}}]}


def helpers(m):
    """Help markers over the objective's key places, shown while the player stands at the post."""
    out = []
    if m.get("help"):
        p = m.get("player", (0, 0, 0))
        out.append(trigger("HelpVolume", (p[0], p[1] + 1, p[2] + 1), (8, 4, 8), [
            {"type": "CharacterCollisions", "help_mech": ["Markers/" + n for n, _ in m["help"]]}]))
    if m.get("edge"):
        # Stepping up to the parapet arms a volume a little further on that lights the markers.
        sensor, armed = m["edge"]
        out.append(trigger("EdgeSensor", sensor, (10, 4, 3), [
            {"type": "EdgeClimbTriggerActivate", "triggerToActivate": "EdgeMarker"}]))
        out.append(trigger("EdgeMarker", armed, (10, 4, 3), [
            {"type": "TriggerActionScript", "activatorTags": ["Player"], "disableOnTriggerEnter": True,
             "TriggerEnterEvents": [show("Markers/" + n, True) for n, _ in m.get("edge_marks", [])]}],
            enabled=False))
    marks = list(m.get("help", [])) + list(m.get("edge_marks", []))
    if marks:
        out.append({"name": "Markers", "children": [marker(n, p) for n, p in marks]})
    return out


def wind(m):
    return {"name": "Wind", "components": [{"type": "WindManager", "WindSpeed": r3(m.get("wind", (0, 0, 0)))}]}


def alerts(m):
    return {"name": "SoldierAlerts", "components": [{"type": "SoldierAlerts", "nearMissRadius": m.get("near_miss", 0)}]}


# --- Soldiers, civilians, scenery -------------------------------------------------------------

def yaw_to(frm, to):
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])), 1)


def soldier(m, i, s):
    """s: dict with at (x, y, z), optional name, counted, route (points), face, ai fields."""
    pos = s["at"]
    name = s.get("name", "Soldier")
    # Soldiers look out over their own ground, away from the player's post, unless told.
    pl = m.get("player", (0, 0, 0))
    face = s.get("face", (2 * pos[0] - pl[0], pos[1], 2 * pos[2] - pl[2]))
    ai = dict(m.get("ai", {}))
    ai.update(s.get("ai", {}))
    route = s.get("route")
    extra = []
    if route:
        ai["waypoints"] = ["Routes/Route%d/P%d" % (i, k) for k in range(len(route))]
        extra = [{"name": "Route%d" % i, "children": [
            {"name": "P%d" % k, "position": r3(p)} for k, p in enumerate(route)]}]
    comps = {"SoldierAI": ai} if ai else {}
    if not s.get("counted", True):
        comps["EnemyScript"] = {"incrementEnemiesKilled": False}
    o = {"prefab": "enemy_soldier", "name": name, "position": r3(pos), "rotation": [0, yaw_to(pos, face), 0]}
    if comps:
        o["overrides"] = {"": {"components": comps}}
    return o, extra


def civilians(m):
    out = []
    for k, c in enumerate(m.get("civilians", [])):
        out.append({"prefab": "civilian", "name": c.get("name", "Civilian"), "position": r3(c["at"]),
                    "overrides": {"": {"components": {"EnemyScript": {"onDeathEvent": [
                        {"target": "GameManager", "component": "GameManager", "method": "CallLevelFail", "arg": 1.5}]}}}}})
    if m.get("pen"):
        # Invisible walls (rays pass through them) keep the wanderers in their quarter.
        x0, x1, z0, z1 = m["pen"]
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        walls = [("N", (cx, 2, z1), (x1 - x0, 4, 1)), ("S", (cx, 2, z0), (x1 - x0, 4, 1)),
                 ("E", (x1, 2, cz), (1, 4, z1 - z0)), ("W", (x0, 2, cz), (1, 4, z1 - z0))]
        out.append({"name": "Pen", "children": [
            {"name": n, "layer": "Ignore Raycast", "position": r3(p), "components": [{"type": "BoxCollider", "size": r3(s)}]}
            for n, p, s in walls]})
    return out


def piece(p):
    prefab, name, at = p[0], p[1], p[2]
    o = {"prefab": prefab, "name": name, "position": r3(at), "rotation": [0, p[3] if len(p) > 3 else 0, 0]}
    if len(p) > 4 and p[4]:
        o["overrides"] = p[4]
    return o


def colour(c):
    return {"Body": {"components": {"MeshRenderer": {"material": {
        "shader": "Standard", "_Color": r3(c) + [1], "_Glossiness": 0.08}}}}}


def paratroopers(m):
    out = []
    for k, at in enumerate(m.get("para", [])):
        n = "Paratrooper%d" % (k + 1)
        out.append({"name": n, "position": r3(at), "components": [
            {"type": "Rigidbody", "mass": 80, "drag": 4},
            {"type": "BoxCollider", "size": [0.7, 1.8, 0.7], "center": [0, 0.9, 0]},
            {"type": "CloseParachute", "parachute": "Drop/%s/Canopy" % n}], "children": [
            {"name": "Body", "position": [0, 0.9, 0], "scale": [0.45, 0.9, 0.45], "components": [
                {"type": "MeshFilter", "mesh": "Capsule"},
                {"type": "MeshRenderer", "material": {"shader": "Standard", "_Color": [0.2, 0.24, 0.18, 1]}}]},
            {"prefab": "env_parachute", "name": "Canopy", "position": [0, 1.9, 0], "components": [
                {"type": "Rigidbody", "mass": 8, "drag": 1, "isKinematic": True}]}]})
    return [{"name": "Drop", "children": out}] if out else []


def convoy(m):
    """A truck that drives in along the road and stops; its escort walks off the tailboard."""
    c = m.get("convoy")
    if not c:
        return []
    start, stop, yaw = c["from"], c["to"], c.get("yaw", 0)
    secs = c.get("seconds", 12)
    clip = {"name": "Arrive", "wrapMode": "clampForever", "tracks": [
        {"path": "", "property": "localPosition", "interpolation": "smooth",
         "keys": [{"t": 0, "value": r3(start)}, {"t": secs, "value": r3(stop)}]}]}
    return [{"prefab": "env_truck", "name": "ConvoyTruck", "position": r3(start), "rotation": [0, yaw, 0],
             "components": [{"type": "Animation", "clips": [clip], "clip": "Arrive", "playAutomatically": True}]}]


def ripple(m):
    r = m.get("water")
    if not r:
        return []
    at, size, col = r["at"], r["size"], r.get("color", (0.12, 0.24, 0.3))
    return [{"name": "Water", "position": r3(at), "scale": [size[0], 0.1, size[1]], "components": [
        {"type": "MeshFilter", "mesh": "Cube"},
        {"type": "MeshRenderer", "material": {"shader": "Ripple", "_Color": r3(col) + [1]}},
        {"type": "BoxCollider"}, {"type": "ShockShader"}]}]


def smoke(m):
    out = []
    for k, at in enumerate(m.get("smoke", [])):
        out.append({"name": "Smoke%d" % k, "position": r3(at), "rotation": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "shape": "Sphere", "shapeSize": [3, 3, 3], "worldSpace": True,
             "emissionRate": 6, "maxParticles": 60, "lifetime": 9, "startSpeed": 2.5, "gravityModifier": -0.02,
             "startSize": 4, "endSize": 14, "startColor": [0.35, 0.34, 0.33, 0.35], "fadeOut": True,
             "loop": True, "playOnAwake": True}]})
    return out


def fly_by(m):
    f = m.get("fly_by")
    if not f:
        return []
    return [{"name": "EndCutscene", "active": False, "components": [
        {"type": "EndCutscene", "timeScaleAtStart": 1,
         "DisableBeforeCutscene": ["UIController/InGameUI", "Player/TouchControls"],
         "EnableAfterCutscene": [], "DisableAfterCutscene": ["EndCutscene/CutsceneCamera"], "setTimeScale": 1}],
        "children": [{"name": "CutsceneCamera", "position": r3(f["camera"]), "components": [
            {"type": "Camera", "depth": 2, "fieldOfView": 50, "farClipPlane": 900},
            {"type": "FollowCamera", "damping": 2}, {"type": "SmoothFollow", "enabled": False},
            {"type": "NightVisionFilter", "enabled": False},
            {"type": "ChangeCamTarget", "Cutscenemanager": "EndCutscene", "newTarget": f["targets"],
             "useThermalVision": f.get("thermal", False), "interval": 0.9}]}]}]


def build(n, m):
    objs = sky(m) + [terrain(m), fences(m)] + services()
    objs += [game_manager(m), player(m), hud(m), wind(m), alerts(m)]
    objs += [piece(p) for p in m["scenery"]]
    objs += ripple(m) + smoke(m) + convoy(m)
    routes = []
    for i, s in enumerate(m["soldiers"]):
        o, extra = soldier(m, i, s)
        objs.append(o)
        routes += extra
    if routes:
        objs.append({"name": "Routes", "children": routes})
    objs += civilians(m) + paratroopers(m) + opening(m) + helpers(m) + fly_by(m) + m.get("extra", [])
    # An empty mark QA scripts move to hold over or lead a target before the driver's aim.
    objs.append({"name": "AimMark", "position": [0, 0, 0]})
    counted = sum(1 for s in m["soldiers"] if s.get("counted", True))
    assert counted == m["total"], "mission %d: %d counted soldiers, total %d" % (n, counted, m["total"])
    return {"name": "mission%02d" % n, "objects": objs}


# --- The campaign -----------------------------------------------------------------------------

SNOW = {"grassColor": (0.9, 0.92, 0.95), "dirtColor": (0.78, 0.8, 0.84), "rockColor": (0.42, 0.44, 0.48)}
SAND = {"grassColor": (0.83, 0.7, 0.5), "dirtColor": (0.74, 0.6, 0.42), "rockColor": (0.6, 0.48, 0.36)}
DRY = {"grassColor": (0.55, 0.52, 0.32), "dirtColor": (0.5, 0.42, 0.3), "rockColor": (0.45, 0.42, 0.4)}

from missions_campaign import CAMPAIGN  # noqa: E402  (the twelve descriptions, kept apart)


def main():
    force = "--force" in sys.argv
    only = {int(a) for a in sys.argv[1:] if a.isdigit()}
    for n, m in sorted(CAMPAIGN.items()):
        if only and n not in only:
            continue
        path = os.path.join(ROOT, "data", "scenes", "mission%02d.json" % n)
        if os.path.exists(path) and not force:
            print("kept", path)
            continue
        scene = build(n, m)
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
