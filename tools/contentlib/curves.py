"""Curve files: property lists of Bezier points and the curves through them.

A row of a "curve" array: path (".plist"), points (a list of [ax, ay, bx, by, cx, cy]:
the anchor A, the control point B before it and C after it; [ax, ay] alone makes B and
C equal to A) and curves (lists of indices into points; by default one curve through
every point in order).
"""

from .core import ContentError

KEYS = {"path", "points", "curves"}


def recipe(row, where):
    unknown = set(row) - KEYS
    if unknown:
        raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
    path = row.get("path", "")
    if not path.endswith(".plist"):
        raise ContentError("%s: a curve path ends in .plist, got %r" % (where, path))
    points = []
    for p in row.get("points", []):
        if not (isinstance(p, list) and len(p) in (2, 6) and all(isinstance(v, (int, float)) for v in p)):
            raise ContentError("%s: a point is [ax, ay] or [ax, ay, bx, by, cx, cy], got %r" % (where, p))
        points.append([float(v) for v in (p * 3 if len(p) == 2 else p)])
    if not points:
        raise ContentError("%s: a curve file needs points" % where)
    curves = row.get("curves", [list(range(len(points)))])
    for c in curves:
        if not c or any(not isinstance(i, int) or not 0 <= i < len(points) for i in c):
            raise ContentError("%s: curve %r names a point that is not there" % (where, c))
    return {"path": path, "points": points, "curves": curves}


def number(v):
    return ("%d" % v) if v == int(v) else ("%g" % v)


def build(r):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>points</key>", "    <array>"]
    for p in r["points"]:
        text = "|".join("{%s,%s}" % (number(p[i]), number(p[i + 1])) for i in (0, 2, 4))
        lines.append("        <string>%s</string>" % text)
    lines += ["    </array>", "    <key>curves</key>", "    <array>"]
    for c in r["curves"]:
        lines.append("        <string>%s</string>" % ",".join(str(i) for i in c))
    lines += ["    </array>", "</dict>", "</plist>", ""]
    return {r["path"]: "\n".join(lines)}
