"""Reads the descriptions under content/src/ and turns them into jobs.

Each *.toml file (folder character/ excepted: tools/make-character reads it) may hold:
  [layout] with [[node]], [[timeline]], [[animation]]   one layout (see layouts.py)
  picture = [...] or [[picture]]                         pictures (pictures.py)
  sound = [...]                                          sounds (sounds.py)
  particle = [...]                                       particle systems (particles.py)
  curve = [...]                                          curve files (curves.py)
  [skeleton] with its bones, slots, skins, animations    one skeleton (skeletons.py)
  font = [...]                                           {path, source}: a font file copied in
A node that shows a picture and has a size gets a labelled placeholder of that size,
unless a picture row describes the file.
"""

import os
import tomllib

from . import layouts, particles, pictures, skeletons, sounds, curves
from .core import ContentError, Job

TOP_KEYS = {"layout", "node", "timeline", "animation", "picture", "sound", "particle", "curve", "skeleton", "font",
            "note"}


def description_files(src):
    out = []
    for folder, dirs, names in os.walk(src):
        rel = os.path.relpath(folder, src)
        if rel == "character" or rel.startswith("character" + os.sep):
            dirs[:] = []
            continue
        dirs.sort()
        out += [os.path.join(folder, n) for n in sorted(names) if n.endswith(".toml")]
    return out


def collect(src):
    jobs = []
    owners = {}  # output -> source
    auto_pictures = {}  # path -> (size, shape, text, source)

    def add(job):
        for o in job.outputs:
            if os.path.isabs(o) or ".." in o.split("/") or "\\" in o:
                raise ContentError("%s: %s is not a path inside the content folder" % (job.source, o))
            if o in owners:
                raise ContentError("%s and %s both describe %s" % (owners[o], job.source, o))
            owners[o] = job.source
        jobs.append(job)

    for path in description_files(src):
        source = os.path.relpath(path, os.path.dirname(src))
        try:
            with open(path, "rb") as f:
                doc = tomllib.load(f)
        except tomllib.TOMLDecodeError as e:
            raise ContentError("%s: %s" % (source, e))
        unknown = set(doc) - TOP_KEYS
        if unknown:
            raise ContentError("%s: unknown table(s) %s" % (source, ", ".join(sorted(unknown))))
        if "layout" in doc:
            r = layouts.recipe(doc, source)
            add(Job([r["layout"]["output"]], "layouts:build", r, source))
            for pic, size, shape, text in layouts.pictures_wanted(doc):
                auto_pictures.setdefault(pic, (size, shape, text, source))
        elif any(k in doc for k in ("node", "timeline", "animation")):
            raise ContentError("%s: nodes need a [layout] table with the output path" % source)
        for i, row in enumerate(doc.get("picture", [])):
            r = pictures.recipe(row, "%s: picture %d" % (source, i + 1))
            add(Job([r["path"]], "pictures:build", r, source))
        for i, row in enumerate(doc.get("sound", [])):
            r = sounds.recipe(row, "%s: sound %d" % (source, i + 1))
            add(Job([r["path"]], "sounds:build", r, source))
        for i, row in enumerate(doc.get("particle", [])):
            r = particles.recipe(row, "%s: particle %d" % (source, i + 1))
            add(Job(particles.outputs(r), "particles:build", r, source))
        for i, row in enumerate(doc.get("curve", [])):
            r = curves.recipe(row, "%s: curve %d" % (source, i + 1))
            add(Job([r["path"]], "curves:build", r, source))
        if "skeleton" in doc:
            r = skeletons.recipe(doc["skeleton"], source)
            add(Job(skeletons.outputs(r), "skeletons:build", r, source))
        for i, row in enumerate(doc.get("font", [])):
            if set(row) != {"path", "source"}:
                raise ContentError("%s: font %d needs path and source" % (source, i + 1))
            add(Job([row["path"]], "fonts:build", dict(row, digest=fonts_digest(row["source"])), source))

    for pic, (size, shape, text, source) in sorted(auto_pictures.items()):
        if pic in owners:
            continue
        row = {"path": pic, "size": size}
        if shape:
            row["shape"] = shape
        if text is not None:
            row["text"] = text
        r = pictures.recipe(row, "%s: picture of a node" % source)
        add(Job([pic], "pictures:build", r, source))
    return jobs


def fonts_digest(path):
    # The copy is made again when the installed font changes.
    try:
        st = os.stat(path)
    except OSError:
        return "missing"
    return "%d:%d" % (st.st_size, int(st.st_mtime))
