"""Skeletons: the runtime's JSON, its atlas text and one packed page picture.

A description's [skeleton] table:
  path        the .json file; the .atlas and the page .png sit beside it, same name
  size        [w, h], the skeleton's size as the editor reports it
  bones       [{name, parent, x, y, rotation, length, scale}], parents first; "root" first
  slots       [{name, bone, attachment, colour}] in drawing order
  attachments [{slot, name, size, x, y, rotation, skin ("default"), region (the picture;
              the name by default), type ("region" or "mesh"), grid ([columns, rows] of a
              mesh, [1, 1] by default), shape, colour, text}]: every attachment of every
              skin; a region is painted once (a labelled placeholder) and packed into the page
  events      {name = {string, int, float}}
  animations  {name = {bones = {bone = {rotate = [[t, angle]], translate = [[t, x, y]],
              scale = [[t, x, y]]}}, slots = {slot = {attachment = [[t, name]],
              colour = [[t, "rrggbbaa"]]}}, events = [[t, name]]}}
"""

import io
import json
import os

from . import pictures
from .core import ContentError

KEYS = {"path", "size", "bones", "slots", "attachments", "events", "animations"}
ATTACHMENT_KEYS = {"slot", "name", "size", "x", "y", "rotation", "skin", "region", "type", "grid", "shape", "colour",
                   "text"}
PADDING = 2


def recipe(table, source):
    unknown = set(table) - KEYS
    if unknown:
        raise ContentError("%s: [skeleton] has unknown key(s) %s" % (source, ", ".join(sorted(unknown))))
    path = table.get("path", "")
    if not path.endswith(".json"):
        raise ContentError("%s: the skeleton path ends in .json, got %r" % (source, path))
    bones = table.get("bones", [])
    names = []
    for b in bones:
        if "name" not in b:
            raise ContentError("%s: a bone needs a name" % source)
        if names and b.get("parent") not in names:
            raise ContentError("%s: bone %s: parent %r is not an earlier bone" % (source, b["name"], b.get("parent")))
        if not names and "parent" in b:
            raise ContentError("%s: the first bone is the root and has no parent" % source)
        names.append(b["name"])
    if not names:
        raise ContentError("%s: a skeleton needs bones" % source)
    slots = table.get("slots", [])
    slot_names = []
    for s in slots:
        if s.get("bone") not in names:
            raise ContentError("%s: slot %s: bone %r is not there" % (source, s.get("name"), s.get("bone")))
        slot_names.append(s["name"])
    regions = {}
    for i, a in enumerate(table.get("attachments", [])):
        where = "%s: attachment %d (%s)" % (source, i + 1, a.get("name", "?"))
        unknown = set(a) - ATTACHMENT_KEYS
        if unknown:
            raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
        if a.get("slot") not in slot_names:
            raise ContentError("%s: slot %r is not there" % (where, a.get("slot")))
        if a.get("type", "region") not in ("region", "mesh"):
            raise ContentError("%s: type is region or mesh" % where)
        size = a.get("size")
        if not (isinstance(size, list) and len(size) == 2 and all(isinstance(v, int) and v > 0 for v in size)):
            raise ContentError("%s: size is [width, height] in whole pixels" % where)
        region = a.get("region", a.get("name"))
        if region in regions and regions[region]["size"] != size:
            raise ContentError("%s: region %s is used at two sizes" % (where, region))
        regions.setdefault(region, {"size": size, "shape": a.get("shape", "round"), "text": a.get("text", region),
                                    "colour": a.get("colour")})
    for name, anim in table.get("animations", {}).items():
        for bone in anim.get("bones", {}):
            if bone not in names:
                raise ContentError("%s: animation %s moves bone %r, which is not there" % (source, name, bone))
        for slot in anim.get("slots", {}):
            if slot not in slot_names:
                raise ContentError("%s: animation %s changes slot %r, which is not there" % (source, name, slot))
    return dict(table, regions=regions, source=source)


def outputs(r):
    base = r["path"][:-len(".json")]
    return [r["path"], base + ".atlas", base + ".png"]


def pack(regions):
    """Shelf packing, tallest first: {name: (x, y)} and the page size (powers of two)."""
    order = sorted(regions, key=lambda n: (-regions[n]["size"][1], n))
    widest = max(regions[n]["size"][0] for n in order) + 2 * PADDING
    area = sum((regions[n]["size"][0] + 2 * PADDING) * (regions[n]["size"][1] + 2 * PADDING) for n in order)
    width = 16
    while width < widest or width * width < area:
        width *= 2
    while True:
        places, x, y, shelf = {}, PADDING, PADDING, 0
        for n in order:
            w, h = regions[n]["size"]
            if x + w + PADDING > width:
                x, y, shelf = PADDING, y + shelf + PADDING, 0
            places[n] = (x, y)
            x += w + PADDING
            shelf = max(shelf, h)
        height = 16
        while height < y + shelf + PADDING:
            height *= 2
        if height <= width * 2:
            return places, width, height
        width *= 2


def mesh(a):
    columns, rows = a.get("grid", [1, 1])
    w, h = a["size"]
    x0, y0 = a.get("x", 0) - w / 2, a.get("y", 0) - h / 2
    uvs, vertices, triangles = [], [], []
    for r in range(rows + 1):
        for c in range(columns + 1):
            u, v = c / columns, r / rows
            uvs += [u, v]
            # uv v runs down the picture; the skeleton's y runs up
            vertices += [round(x0 + u * w, 2), round(y0 + (1 - v) * h, 2)]
    for r in range(rows):
        for c in range(columns):
            i = r * (columns + 1) + c
            triangles += [i, i + 1, i + columns + 1, i + 1, i + columns + 2, i + columns + 1]
    # the hull: the outline's vertices, as the editor counts them
    hull = 2 * (columns + rows)
    return {"type": "mesh", "uvs": uvs, "triangles": triangles, "vertices": vertices, "hull": hull,
            "width": w, "height": h}


def build(r):
    from PIL import Image
    json_path, atlas_path, page_path = outputs(r)
    regions = r["regions"]
    places, pw, ph = pack(regions) if regions else ({}, 16, 16)

    page = Image.new("RGBA", (pw, ph), (0, 0, 0, 0))
    atlas = ["", os.path.basename(page_path), "size: %d, %d" % (pw, ph), "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for name in sorted(regions):
        reg = regions[name]
        w, h = reg["size"]
        row = {"path": "%s#%s.png" % (r["path"], name), "size": [w, h], "shape": reg["shape"], "text": reg["text"]}
        if reg["colour"]:
            row["colour"] = reg["colour"]
        picture = pictures.paint_label(pictures.recipe(row, r["source"]))
        page.alpha_composite(picture, places[name])
        x, y = places[name]
        atlas += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]

    bones = []
    for b in r["bones"]:
        out = {"name": b["name"]}
        for key in ("parent", "x", "y", "rotation", "length"):
            if key in b:
                out[key] = b[key]
        if "scale" in b:
            out["scaleX"], out["scaleY"] = b["scale"]
        bones.append(out)
    slots = []
    for s in r["slots"]:
        out = {"name": s["name"], "bone": s["bone"]}
        if "attachment" in s:
            out["attachment"] = s["attachment"]
        if "colour" in s:
            out["color"] = s["colour"]
        slots.append(out)
    skins = {}
    for a in r.get("attachments", []):
        skin = skins.setdefault(a.get("skin", "default"), {}).setdefault(a["slot"], {})
        region = a.get("region", a["name"])
        if a.get("type", "region") == "mesh":
            entry = mesh(a)
        else:
            entry = {"width": a["size"][0], "height": a["size"][1]}
            for key in ("x", "y", "rotation"):
                if key in a:
                    entry[key] = a[key]
        if region != a["name"]:
            entry["path"] = region
        skin[a["name"]] = entry
    animations = {}
    for name, anim in r.get("animations", {}).items():
        out = {}
        for bone, kinds in anim.get("bones", {}).items():
            track = {}
            for kind, keys in kinds.items():
                if kind == "rotate":
                    track[kind] = [{"time": k[0], "angle": k[1]} for k in keys]
                else:
                    track[kind] = [{"time": k[0], "x": k[1], "y": k[2]} for k in keys]
            out.setdefault("bones", {})[bone] = track
        for slot, kinds in anim.get("slots", {}).items():
            track = {}
            for kind, keys in kinds.items():
                if kind == "attachment":
                    track["attachment"] = [{"time": k[0], "name": k[1]} for k in keys]
                else:
                    track["color"] = [{"time": k[0], "color": k[1]} for k in keys]
            out.setdefault("slots", {})[slot] = track
        if "events" in anim:
            out["events"] = [{"time": k[0], "name": k[1]} for k in anim["events"]]
        animations[name] = out
    w, h = r.get("size", [pw, ph])
    doc = {"skeleton": {"hash": os.path.basename(json_path), "spine": "3.6.53", "width": w, "height": h,
                        "images": ""},
           "bones": bones, "slots": slots, "skins": skins, "events": r.get("events", {}), "animations": animations}
    data = io.BytesIO()
    page.save(data, format="PNG", compress_level=9)
    return {json_path: json.dumps(doc, indent=1) + "\n", atlas_path: "\n".join(atlas) + "\n",
            page_path: data.getvalue()}
