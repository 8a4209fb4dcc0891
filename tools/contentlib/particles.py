"""Particle systems: a property list in the particle editor's format and its texture.

A row of a "particle" array: path (".plist"), and optionally colour and end_colour
([r, g, b(, a)], the end fades to clear by default), count (most particles alive, 30),
duration (seconds, -1 endless, 0.6 by default), life (1.0), speed (120), angle (90, up),
spread (angle variance, 180), size (24), end_size (-1 keeps the start size), gravity
([x, y], [0, 0]), area ([x, y] start position variance). The texture is a soft disc in
the start colour, written beside the list with the same name and ".png".
"""

import io
import os

from .core import ContentError
from .pictures import parse_colour

KEYS = {"path", "colour", "end_colour", "count", "duration", "life", "speed", "angle", "spread", "size",
        "end_size", "gravity", "area"}


def recipe(row, where):
    unknown = set(row) - KEYS
    if unknown:
        raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
    path = row.get("path", "")
    if not path.endswith(".plist"):
        raise ContentError("%s: a particle path ends in .plist, got %r" % (where, path))
    start = parse_colour(row.get("colour", [255, 230, 120]), where)
    end = parse_colour(row.get("end_colour", list(start[:3]) + [0]), where)
    r = {"path": path, "colour": list(start), "end_colour": list(end)}
    for key, default in (("count", 30), ("duration", 0.6), ("life", 1.0), ("speed", 120.0), ("angle", 90.0),
                         ("spread", 180.0), ("size", 24.0), ("end_size", -1.0)):
        value = row.get(key, default)
        if not isinstance(value, (int, float)):
            raise ContentError("%s: %s is a number, got %r" % (where, key, value))
        r[key] = value
    if r["count"] < 1 or r["life"] <= 0:
        raise ContentError("%s: count must be at least 1 and life above 0" % where)
    r["gravity"] = list(row.get("gravity", [0, 0]))
    r["area"] = list(row.get("area", [0, 0]))
    return r


def outputs(r):
    return [r["path"], r["path"][:-len(".plist")] + ".png"]


def plist(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>"]
    for key, value in entries:
        out.append("    <key>%s</key>" % key)
        if isinstance(value, str):
            out.append("    <string>%s</string>" % value)
        elif isinstance(value, int):
            out.append("    <integer>%d</integer>" % value)
        else:
            out.append("    <real>%r</real>" % float(value))
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def build(r):
    from PIL import Image, ImageDraw, ImageFilter
    texture = outputs(r)[1]
    s, e = [c / 255.0 for c in r["colour"]], [c / 255.0 for c in r["end_colour"]]
    entries = [
        ("emitterType", 0), ("maxParticles", int(r["count"])), ("duration", r["duration"]),
        ("particleLifespan", r["life"]), ("particleLifespanVariance", r["life"] * 0.25),
        ("angle", r["angle"]), ("angleVariance", r["spread"]),
        ("startColorRed", s[0]), ("startColorGreen", s[1]), ("startColorBlue", s[2]), ("startColorAlpha", s[3]),
        ("startColorVarianceRed", 0.0), ("startColorVarianceGreen", 0.0), ("startColorVarianceBlue", 0.0),
        ("startColorVarianceAlpha", 0.0),
        ("finishColorRed", e[0]), ("finishColorGreen", e[1]), ("finishColorBlue", e[2]), ("finishColorAlpha", e[3]),
        ("finishColorVarianceRed", 0.0), ("finishColorVarianceGreen", 0.0), ("finishColorVarianceBlue", 0.0),
        ("finishColorVarianceAlpha", 0.0),
        ("startParticleSize", r["size"]), ("startParticleSizeVariance", r["size"] * 0.25),
        ("finishParticleSize", r["end_size"]), ("finishParticleSizeVariance", 0.0),
        ("rotationStart", 0.0), ("rotationStartVariance", 0.0), ("rotationEnd", 0.0), ("rotationEndVariance", 0.0),
        ("sourcePositionx", 0.0), ("sourcePositiony", 0.0),
        ("sourcePositionVariancex", float(r["area"][0])), ("sourcePositionVariancey", float(r["area"][1])),
        ("blendFuncSource", 770), ("blendFuncDestination", 1),
        ("gravityx", float(r["gravity"][0])), ("gravityy", float(r["gravity"][1])),
        ("speed", r["speed"]), ("speedVariance", r["speed"] * 0.25),
        ("radialAcceleration", 0.0), ("radialAccelVariance", 0.0),
        ("tangentialAcceleration", 0.0), ("tangentialAccelVariance", 0.0),
        ("maxRadius", 0.0), ("maxRadiusVariance", 0.0), ("minRadius", 0.0), ("minRadiusVariance", 0.0),
        ("rotatePerSecond", 0.0), ("rotatePerSecondVariance", 0.0),
        ("textureFileName", os.path.basename(texture)),
    ]
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    ImageDraw.Draw(image).ellipse([6, 6, 25, 25], fill=(255, 255, 255, 255))
    image = image.filter(ImageFilter.GaussianBlur(3))
    data = io.BytesIO()
    image.save(data, format="PNG", compress_level=9)
    return {r["path"]: plist(entries), texture: data.getvalue()}
