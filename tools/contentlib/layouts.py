"""Layouts in the editor's 2.x JSON format from a flat list of described nodes.

A description holds a [layout] table (output path, root name and size, optional "id"),
[[node]] rows in drawing order and, for animated layouts, [[timeline]] and [[animation]]
rows. A node names its parent ("parent", the root when absent); a parent is the latest
earlier node of that name, so names may repeat across sub-layers as they do in the game.

Node keys: name, kind, parent, tag, pos, size, anchor, scale, rotation, skew, z (orders
siblings, stable), visible, alpha, colour, user, callback (click-able with that name),
picture, and the kind's own keys (see KINDS and node_json). "raw" is a table of editor
keys copied as they are, for anything the short keys do not cover.

Timelines name their node; the node gets an action tag of its own (or keeps its
"action_tag"). Frames are inline tables: {at = frame, ...} with x/y, value, colour or
picture by property, and optional tween (bool) and ease (the editor's tween type).
"""

from .core import ContentError

KINDS = {
    "sprite": "SpriteObjectData",
    "image": "ImageViewObjectData",
    "button": "ButtonObjectData",
    "label": "TextObjectData",
    "bmfont": "TextBMFontObjectData",
    "layer": "PanelObjectData",
    "node": "SingleNodeObjectData",
    "scroll": "ScrollViewObjectData",
    "list": "ListViewObjectData",
    "page": "PageViewObjectData",
    "skeleton": "QVSpineObjectData",
    "particle": "ParticleObjectData",
    "nested": "ProjectNodeObjectData",
    "map": "GameMapObjectData",
}

# Kinds whose editor default anchor is their middle; layers and lists sit on their corner.
CENTRED = {"sprite", "image", "button", "label", "bmfont", "skeleton", "particle"}

NODE_KEYS = {
    "name", "kind", "parent", "tag", "pos", "size", "anchor", "scale", "rotation", "skew", "z", "visible",
    "alpha", "colour", "user", "callback", "picture", "pressed", "disabled", "text", "font", "font_size",
    "text_colour", "align", "valign", "outline", "shadow", "clip", "background", "background_colour",
    "nine", "direction", "json", "skin", "animation", "loop", "autoplay", "file", "flip", "action_tag",
    "layout_only", "editor_only", "enabled", "raw", "picture_shape", "picture_text",
}

PROPERTIES = {
    "visible": "VisibleForFrame", "pos": "Position", "scale": "Scale", "rotation": "RotationSkew",
    "colour": "CColor", "event": "FrameEvent", "picture": "FileData", "alpha": "Alpha",
    "anchor": "AnchorPoint", "z": "ZOrder", "inner": "ActionValue",
}


def point(value, where):
    if not (isinstance(value, list) and len(value) == 2 and all(isinstance(v, (int, float)) for v in value)):
        raise ContentError("%s: expected [x, y], got %r" % (where, value))
    return float(value[0]), float(value[1])


def colour(value, where):
    if not (isinstance(value, list) and len(value) in (3, 4) and all(isinstance(v, int) for v in value)):
        raise ContentError("%s: expected [r, g, b], got %r" % (where, value))
    return {"R": value[0], "G": value[1], "B": value[2]}


def file_ref(path):
    return {"Type": "Normal", "Path": path}


def node_json(node, where):
    kind = node["kind"]
    out = {"ctype": KINDS[kind], "Name": node["name"]}
    centred = kind in CENTRED
    anchor = point(node.get("anchor", [0.5, 0.5] if centred else [0, 0]), where + ".anchor")
    out["AnchorPoint"] = {"ScaleX": anchor[0], "ScaleY": anchor[1]}
    if "pos" in node:
        x, y = point(node["pos"], where + ".pos")
        out["Position"] = {"X": x, "Y": y}
    if "size" in node:
        w, h = point(node["size"], where + ".size")
        out["Size"] = {"X": w, "Y": h}
    if "scale" in node:
        s = node["scale"]
        sx, sy = (s, s) if isinstance(s, (int, float)) else point(s, where + ".scale")
        out["Scale"] = {"ScaleX": float(sx), "ScaleY": float(sy)}
    if "rotation" in node:
        out["Rotation"] = float(node["rotation"])
        out["RotationSkewX"] = float(node["rotation"])
        out["RotationSkewY"] = float(node["rotation"])
    if "skew" in node:
        out["RotationSkewX"], out["RotationSkewY"] = point(node["skew"], where + ".skew")
    if "tag" in node:
        out["Tag"] = int(node["tag"])
    if node.get("visible", True) is not True:
        out["VisibleForFrame"] = False
    if "alpha" in node:
        out["Alpha"] = int(node["alpha"])
    if "colour" in node:
        out["CColor"] = colour(node["colour"], where + ".colour")
    if "user" in node:
        out["UserData"] = str(node["user"])
    if "callback" in node:
        out["CallBackName"] = str(node["callback"])
    if node.get("action_tag"):
        out["ActionTag"] = int(node["action_tag"])
    if node.get("layout_only"):
        out["LayoutOnly"] = True
    if node.get("editor_only"):
        out["EditorOnly"] = True

    if kind in ("sprite", "image", "button") and "picture" in node:
        out["FileData"] = file_ref(node["picture"])
    if kind in ("sprite", "image", "button") and "flip" in node:
        flips = node["flip"]
        out["FlipX"] = "x" in flips
        out["FlipY"] = "y" in flips
    if kind in ("image", "button", "layer", "scroll", "list", "page") and "nine" in node:
        left, top, width, height = node["nine"]
        out.update({"Scale9Enable": True, "Scale9OriginX": left, "Scale9OriginY": top,
                    "Scale9Width": width, "Scale9Height": height})
    if kind == "button":
        if "picture" in node:
            out["NormalFileData"] = file_ref(node["picture"])
        if "pressed" in node:
            out["PressedFileData"] = file_ref(node["pressed"])
        if "disabled" in node:
            out["DisabledFileData"] = file_ref(node["disabled"])
        if "text" in node:
            out["ButtonText"] = node["text"]
        if "font" in node:
            out["FontResource"] = file_ref(node["font"])
        if "font_size" in node:
            out["FontSize"] = int(node["font_size"])
        if "text_colour" in node:
            out["TextColor"] = colour(node["text_colour"], where + ".text_colour")
        if node.get("enabled", True) is not True:
            out["DisplayState"] = False
    if kind == "label":
        if "text" in node:
            out["LabelText"] = node["text"]
        if "size" in node:
            out["IsCustomSize"] = True
        out["FontSize"] = int(node.get("font_size", 24))
        if "font" in node:
            out["FontResource"] = file_ref(node["font"])
        # A label's text colour is its node colour in this format; "colour" wins when both are given.
        if "text_colour" in node and "colour" not in node:
            out["CColor"] = colour(node["text_colour"], where + ".text_colour")
        align = node.get("align", "center")
        if align != "left":
            out["HorizontalAlignmentType"] = "HT_Center" if align == "center" else "HT_Right"
        valign = node.get("valign", "center")
        if valign != "top":
            out["VerticalAlignmentType"] = "VT_Center" if valign == "center" else "VT_Bottom"
        if "outline" in node:
            c, width = node["outline"]
            out.update({"OutlineEnabled": True, "OutlineColor": colour(c, where + ".outline"), "OutlineSize": width})
        if "shadow" in node:
            c, dx, dy = node["shadow"]
            out.update({"ShadowEnabled": True, "ShadowColor": colour(c, where + ".shadow"),
                        "ShadowOffsetX": dx, "ShadowOffsetY": dy})
    if kind == "bmfont":
        out["LabelBMFontFile_CNB"] = file_ref(node["font"])
        if "text" in node:
            out["LabelText"] = node["text"]
    if kind in ("layer", "scroll", "list", "page"):
        if node.get("clip"):
            out["ClipAble"] = True
        if "background_colour" in node:
            c = node["background_colour"]
            out.update({"ComboBoxIndex": 1, "SingleColor": colour(c, where + ".background_colour"),
                        "BackColorAlpha": c[3] if len(c) == 4 else 255})
        if "background" in node:
            out["FileData"] = file_ref(node["background"])
    if kind in ("scroll", "list", "page"):
        key = "ScrollDirectionType" if kind == "scroll" else "DirectionType"
        out[key] = "Vertical" if node.get("direction", "horizontal") == "vertical" else "Horizontal"
    if kind == "skeleton":
        out["JsonFile"] = file_ref(node["json"])
        if "skin" in node:
            out["Skin"] = node["skin"]
        if "animation" in node:
            out["Animation"] = node["animation"]
        if "loop" in node:
            out["Loop"] = bool(node["loop"])
        if "autoplay" in node:
            out["AutoPlay"] = bool(node["autoplay"])
    if kind in ("particle", "nested", "map"):
        out["FileData"] = file_ref(node["file"])
    out.update(node.get("raw", {}))
    return out


def frame_json(prop, frame, where):
    if "at" not in frame:
        raise ContentError("%s: a frame needs 'at'" % where)
    out = {"FrameIndex": int(frame["at"])}
    if frame.get("tween", True) is not True:
        out["Tween"] = False
    if "ease" in frame:
        out["EasingData"] = {"Type": int(frame["ease"])}
    if prop in ("pos", "scale", "rotation", "anchor"):
        # A scale or a turn given by x alone is the same on both axes.
        same = prop in ("scale", "rotation")
        x, y = point([frame.get("x", 0), frame.get("y", frame.get("x", 0) if same else 0)], where)
        out.update({"X": x, "Y": y})
    elif prop == "colour":
        out["Color"] = colour(frame["colour"], where)
    elif prop == "picture":
        out["TextureFile"] = file_ref(frame["picture"])
    elif prop == "inner":
        out["InnerActionType"] = {"loop": "LoopAction", "once": "NoLoopAction"}.get(frame.get("play"), "SingleFrame")
        out["SingleFrameIndex"] = int(frame.get("frame", 0))
        out["CurrentAniamtionName"] = frame.get("animation", "-- ALL --")
    elif prop == "visible":
        out["Value"] = bool(frame["value"])
    elif prop == "event":
        out["Value"] = str(frame["value"])
    else:  # alpha, z
        out["Value"] = int(frame["value"])
    return out


def recipe(doc, source):
    """Checks a layout description and reduces it to the recipe of its JSON file."""
    layout = doc["layout"]
    output = layout.get("output")
    if not output or not output.endswith(".json"):
        raise ContentError("%s: [layout] needs an output path ending in .json" % source)
    nodes = doc.get("node", [])
    names = set()
    for i, node in enumerate(nodes):
        where = "%s: node %d (%s)" % (source, i + 1, node.get("name", "?"))
        if "name" not in node or "kind" not in node:
            raise ContentError("%s: a node needs a name and a kind" % where)
        if node["kind"] not in KINDS:
            raise ContentError("%s: unknown kind %r (one of %s)" % (where, node["kind"], ", ".join(sorted(KINDS))))
        unknown = set(node) - NODE_KEYS
        if unknown:
            raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
        parent = node.get("parent")
        if parent is not None and parent not in names:
            raise ContentError("%s: parent %r is not an earlier node" % (where, parent))
        names.add(node["name"])
    for i, row in enumerate(doc.get("timeline", [])):
        if row.get("node") not in names:
            raise ContentError("%s: timeline %d animates %r, which is no node" % (source, i + 1, row.get("node")))
        if row.get("property") not in PROPERTIES:
            raise ContentError("%s: timeline %d: unknown property %r (one of %s)"
                               % (source, i + 1, row.get("property"), ", ".join(sorted(PROPERTIES))))
    # The placeholder keys shape pictures, not the layout: a change to them leaves the JSON be.
    kept = [{k: v for k, v in n.items() if k not in ("picture_shape", "picture_text")} for n in nodes]
    return {"layout": layout, "nodes": kept, "timelines": doc.get("timeline", []),
            "animations": doc.get("animation", []), "source": source}


def build(recipe):
    source = recipe["source"]
    layout = recipe["layout"]
    nodes = [dict(n) for n in recipe["nodes"]]

    # Action tags: a node animated by a timeline gets the next free number from 1001.
    used = {n["action_tag"] for n in nodes if n.get("action_tag")}
    next_tag = 1001
    latest = {}
    for n in nodes:
        latest[n["name"]] = n
    for row in recipe["timelines"]:
        target = latest[row["node"]]
        if not target.get("action_tag"):
            while next_tag in used:
                next_tag += 1
            target["action_tag"] = next_tag
            used.add(next_tag)

    root = {"ctype": "GameLayerObjectData", "Name": layout.get("name", "Layer"), "Children": []}
    if "size" in layout:
        w, h = point(layout["size"], source + ": layout.size")
        root["Size"] = {"X": w, "Y": h}
    holders = {}  # name -> latest json object of that name
    pending = []  # (parent json, z, order, child json)
    for i, node in enumerate(nodes):
        obj = node_json(node, "%s: node %s" % (source, node["name"]))
        obj["Children"] = []
        parent = holders[node["parent"]] if node.get("parent") else root
        pending.append((parent, node.get("z", 0), i, obj))
        holders[node["name"]] = obj
    for parent, z, i, obj in sorted(pending, key=lambda p: (p[1], p[2])):
        parent["Children"].append(obj)

    content = {"ObjectData": root}
    timelines = []
    duration = int(layout.get("duration", 0))
    for row in recipe["timelines"]:
        prop = row["property"]
        frames = [frame_json(prop, f, "%s: timeline of %s" % (source, row["node"])) for f in row.get("frames", [])]
        frames.sort(key=lambda f: f["FrameIndex"])
        if frames:
            duration = max(duration, frames[-1]["FrameIndex"])
        timelines.append({"ActionTag": latest[row["node"]]["action_tag"], "Property": PROPERTIES[prop],
                          "Frames": frames})
    ranges = []
    for row in recipe["animations"]:
        start, end = row["range"]
        duration = max(duration, int(end))
        ranges.append({"Name": row["name"], "StartIndex": int(start), "EndIndex": int(end)})
    if timelines or ranges or duration:
        content["Animation"] = {"Duration": duration, "Speed": float(layout.get("speed", 1.0)), "Timelines": timelines}
        content["AnimationList"] = ranges
    doc = {"ID": layout.get("id", layout["output"].rsplit("/", 1)[-1][:-5]), "Type": "Layer",
           "Content": {"Content": content}}
    import json
    return {layout["output"]: json.dumps(doc, indent=1, ensure_ascii=False) + "\n"}


def pictures_wanted(doc):
    """(path, size, shape, text) of every picture a node shows with a size given, for placeholders."""
    out = []
    for node in doc.get("node", []):
        for key in ("picture", "pressed", "disabled", "background"):
            if key in node and "size" in node:
                out.append((node[key], node["size"], node.get("picture_shape"), node.get("picture_text")))
    return out
