"""PNG pictures through PIL: exact test fixtures and labelled placeholders.

A [[picture]] row has a path (under content/), a size [w, h] and a paint:
  solid      colours = [c]                      every pixel the same
  quadrants  colours = [tl, tr, bl, br]         four quarters
  frame      colours = [border, inside], border = px
  disc       colours = [c]                      a circle touching the edges, clear outside
  splash     colours = [top, bottom, star, ink]  a top-to-bottom gradient with a star above the
             middle and the game's name below it (the desktop host's splash picture)
  label      (the default) a shape in a colour of its own, derived from the path so that
             neighbours differ, with the picture's name written on it in DejaVu Sans.
A label picture may set: shape ("box", "round", "disc", "ring", "outline", "diamond",
"star"), margin (clear pixels around the shape), hole (the ring's or outline's clear
middle, as a fraction of the size, default 0.6), text (instead of the name), colour.
A colour is [r, g, b] or [r, g, b, a], or a name from COLOURS.
"""

import hashlib
import io
import math
import os

from .core import ContentError

COLOURS = {
    "red": (255, 0, 0, 255), "green": (0, 255, 0, 255), "blue": (0, 0, 255, 255),
    "yellow": (255, 255, 0, 255), "white": (255, 255, 255, 255), "black": (0, 0, 0, 255),
    "clear": (0, 0, 0, 0), "grey": (128, 128, 128, 255), "pink": (255, 105, 180, 255),
}
SHAPES = ("box", "round", "disc", "ring", "outline", "diamond", "star")
PAINTS = ("solid", "quadrants", "frame", "disc", "splash", "label")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
KEYS = {"path", "size", "paint", "colours", "border", "shape", "margin", "hole", "text", "colour"}


def parse_colour(value, where):
    if isinstance(value, str):
        if value not in COLOURS:
            raise ContentError("%s: unknown colour %r" % (where, value))
        return COLOURS[value]
    if isinstance(value, list) and len(value) in (3, 4) and all(isinstance(v, int) and 0 <= v <= 255 for v in value):
        return tuple(value) + ((255,) if len(value) == 3 else ())
    raise ContentError("%s: a colour is [r, g, b(, a)] or a name, got %r" % (where, value))


def recipe(row, where):
    unknown = set(row) - KEYS
    if unknown:
        raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
    path = row.get("path", "")
    if not path.endswith(".png"):
        raise ContentError("%s: a picture path ends in .png, got %r" % (where, path))
    size = row.get("size")
    if not (isinstance(size, list) and len(size) == 2 and all(isinstance(v, (int, float)) and v >= 1 for v in size)):
        raise ContentError("%s: size is [width, height] of at least 1, got %r" % (where, size))
    paint = row.get("paint", "label")
    if paint not in PAINTS:
        raise ContentError("%s: unknown paint %r (one of %s)" % (where, paint, ", ".join(PAINTS)))
    out = {"path": path, "size": [int(math.ceil(size[0])), int(math.ceil(size[1]))], "paint": paint}
    if paint == "label":
        shape = row.get("shape", "box")
        if shape not in SHAPES:
            raise ContentError("%s: unknown shape %r (one of %s)" % (where, shape, ", ".join(SHAPES)))
        out.update({"shape": shape, "margin": int(row.get("margin", 0)), "hole": float(row.get("hole", 0.6)),
                    "text": row.get("text", os.path.splitext(os.path.basename(path))[0])})
        if "colour" in row:
            out["colour"] = list(parse_colour(row["colour"], where))
    else:
        counts = {"solid": 1, "quadrants": 4, "frame": 2, "disc": 1, "splash": 4}
        colours = [list(parse_colour(c, where)) for c in row.get("colours", [])]
        if len(colours) != counts[paint]:
            raise ContentError("%s: %s takes %d colour(s)" % (where, paint, counts[paint]))
        out["colours"] = colours
        if paint == "frame":
            out["border"] = int(row.get("border", 1))
    return out


def path_colour(path):
    """A bright colour of the picture's own: the hue from a hash of the path. Numbered
    variants (jewel001, jewel002, ...) share the hash of their stem and step round the hue
    circle by the golden angle, so that neighbours always differ clearly."""
    import colorsys
    import re
    stem, number = path, 0
    m = re.match(r"^(.*?)(\d+)(\.png)$", path)
    if m:
        stem, number = m.group(1) + m.group(3), int(m.group(2))
    digest = hashlib.sha256(stem.encode()).digest()
    hue = (digest[0] / 256.0 + number * 0.381966) % 1.0
    saturation = 0.45 + digest[1] / 255.0 * 0.4
    value = 0.7 + digest[2] / 255.0 * 0.25
    r, g, b = colorsys.hsv_to_rgb(hue, saturation, value)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def paint_exact(r):
    from PIL import Image
    w, h = r["size"]
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    c = [tuple(x) for x in r["colours"]]
    px = image.load()
    for y in range(h):
        for x in range(w):
            if r["paint"] == "solid":
                v = c[0]
            elif r["paint"] == "quadrants":
                top, left = y < h // 2, x < w // 2
                v = c[0 if top and left else 1 if top else 2 if left else 3]
            elif r["paint"] == "frame":
                t = r["border"]
                v = c[1] if t <= x < w - t and t <= y < h - t else c[0]
            else:  # disc
                cx, cy, rad = w / 2, h / 2, min(w, h) / 2
                v = c[0] if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= rad * rad else (0, 0, 0, 0)
            px[x, y] = v
    return image


def paint_splash(r):
    from PIL import Image, ImageDraw, ImageFont
    w, h = r["size"]
    top, bottom, star, ink = [tuple(x) for x in r["colours"]]
    image = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(1, h - 1)
        draw.line([(0, y), (w - 1, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    cx, cy, outer = w / 2, h * 0.42, w * 0.3
    points = [(cx + (outer if i % 2 == 0 else outer * 0.45) * math.cos(-math.pi / 2 + i * math.pi / 5),
               cy + (outer if i % 2 == 0 else outer * 0.45) * math.sin(-math.pi / 2 + i * math.pi / 5))
              for i in range(10)]
    draw.polygon(points, fill=star)
    font = ImageFont.truetype(FONT, max(8, int(w * 0.13)))
    draw.text((cx, h * 0.7), "ORVANE", font=font, fill=ink, anchor="mm")
    return image


def paint_label(r):
    from PIL import Image, ImageDraw, ImageFont
    w, h = r["size"]
    fill = tuple(r.get("colour") or path_colour(r["path"]))
    edge = tuple(int(v * 0.55) for v in fill[:3]) + (255,)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    m = r["margin"]
    box = [m, m, w - 1 - m, h - 1 - m]
    if box[2] < box[0] or box[3] < box[1]:
        raise ContentError("%s: margin %d leaves nothing of %dx%d" % (r["path"], m, w, h))
    line = max(1, min(6, min(w, h) // 24))
    shape = r["shape"]
    if shape == "box":
        draw.rectangle(box, fill=fill, outline=edge, width=line)
    elif shape == "round":
        draw.rounded_rectangle(box, radius=max(1, min(w, h) // 6), fill=fill, outline=edge, width=line)
    elif shape in ("disc", "ring"):
        draw.ellipse(box, fill=fill, outline=edge, width=line)
    elif shape == "outline":
        draw.rectangle(box, fill=fill)
    elif shape == "diamond":
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        draw.polygon([(cx, box[1]), (box[2], cy), (cx, box[3]), (box[0], cy)], fill=fill, outline=edge)
    elif shape == "star":
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        rx, ry = (box[2] - box[0]) / 2, (box[3] - box[1]) / 2
        points = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            k = 1.0 if i % 2 == 0 else 0.45
            points.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
        draw.polygon(points, fill=fill, outline=edge)
    if shape in ("ring", "outline"):
        hw, hh = (box[2] - box[0]) * r["hole"] / 2, (box[3] - box[1]) * r["hole"] / 2
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        inner = [cx - hw, cy - hh, cx + hw, cy + hh]
        (draw.ellipse if shape == "ring" else draw.rectangle)(inner, fill=(0, 0, 0, 0))

    text = r["text"]
    if text and w >= 8 and h >= 8:
        luminance = 0.299 * fill[0] + 0.587 * fill[1] + 0.114 * fill[2]
        ink = (20, 20, 20, 255) if luminance > 150 else (255, 255, 255, 255)
        size = max(6, min(int(h * 0.4), 64))
        room = (box[2] - box[0]) * 0.92
        font = ImageFont.truetype(FONT, size)
        while size > 6 and draw.textlength(text, font=font) > room:
            size -= 1
            font = ImageFont.truetype(FONT, size)
        # On a ring or an outline the middle is clear: the name goes on the band below it.
        cy = (box[1] + box[3]) / 2
        if shape in ("ring", "outline"):
            cy = box[3] - (box[3] - box[1]) * (1 - r["hole"]) / 4
        draw.text(((box[0] + box[2]) / 2, cy), text, font=font, fill=ink, anchor="mm")
    return image


def build(r):
    paint = {"label": paint_label, "splash": paint_splash}.get(r["paint"], paint_exact)
    image = paint(r)
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=False, compress_level=9)
    return {r["path"]: out.getvalue()}
