"""The static half of the content check: what game/ and scenes/ name must be in the pack.

Read from the sources (comments left out):
  - path literals ending in a content extension ("game/json/welcome.json", "….png", …): the
    file must be in the pack (made or committed); a printf field (%d, %03d, %s) matches any
    text, and then at least one file must match;
  - keys with a sound-table prefix ("Common:…", "BGM:…", "P0nn:…"): a row of the sound table,
    whose files must be in the pack too;
  - keys with a message-table prefix ("Button:…", "msg:…", …): a row of the message table;
  - the files the game's layouts (game/json/) name: pictures, skeletons with their atlases,
    particles and nested layouts must be in the pack too;
  - node names given to a layout look-up (getSub…("name"), getButtonFromJson(layout, "name"))
    in a source that names layout files: the name must be in one of those layouts or in the
    public bar's layout.
Deliberate exceptions, each with its reason, are listed in tools/content-check-exceptions.toml.
"""

import json
import os
import re
import tomllib

EXTENSIONS = ("json", "png", "jpg", "plist", "atlas", "mp3", "ttf", "fnt", "tmx", "tsx", "gltf", "xml")
PATH = re.compile(r'"([A-Za-z0-9_%./-]+\.(?:' + "|".join(EXTENSIONS) + r'))"')
KEY = re.compile(r'"([A-Za-z][A-Za-z0-9]*):([^"\s%]+)"')
LOOKUP = re.compile(r'\bgetSub(?:Node|Base|Sprite|ImageView|Layer|Button|Label|Particle|Skeleton|ScrollLayer|LayerJson|'
                    r'TMXTiledMap)\s*\(\s*"([^"]+)"\s*\)|\bgetButtonFromJson\s*\([^,()]*,\s*"([^"]+)"')
SOUND_ROW = re.compile(r'\{\s*"([^"]+)"\s*,\s*"([^"]*)"')
MESSAGE_ROW = re.compile(r'<Row\s+Key="([^"]*)"')
SOUND_PREFIX = re.compile(r"^(Common|BGM|P\d{3})$")
SCAN = ("game", "scenes")
PUBLIC_LAYOUT = "game/json/publicUI.json"


def strip_comments(text):
    # Keeps string literals whole, drops // and /* */ comments.
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def pack_files(content, made):
    files = set(made)
    for folder, dirs, names in os.walk(content):
        if os.path.relpath(folder, content) == ".":
            dirs[:] = [d for d in dirs if d != "src"]
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), content).replace(os.sep, "/"))
    return files


def sound_table(root):
    rows = {}
    try:
        with open(os.path.join(root, "shell", "config", "sound_template.cpp"), encoding="utf-8") as f:
            for key, files in SOUND_ROW.findall(strip_comments(f.read())):
                if ":" in key:
                    rows[key] = [p for p in files.split(":") if p]
    except OSError:
        pass
    # "sound/a.mp3:sound/b.mp3" splits on the colon as well: put the paths together again.
    for key, parts in rows.items():
        rows[key] = [p for p in parts if "." in p]
    return rows


def message_table(content):
    try:
        with open(os.path.join(content, "configXml", "MessageTemplate.xml"), encoding="utf-8") as f:
            return set(MESSAGE_ROW.findall(f.read()))
    except OSError:
        return set()


def layout_names(content, path):
    """Every node name of a 2.x layout in the pack, or None when it cannot be read."""
    try:
        with open(os.path.join(content, path), encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return None
    names = set()

    def walk(node):
        if isinstance(node, dict):
            if "Name" in node:
                names.add(node["Name"])
            for child in node.get("Children", []):
                walk(child)

    walk(doc.get("Content", {}).get("Content", {}).get("ObjectData", {}))
    return names


def load_exceptions(path):
    try:
        with open(path, "rb") as f:
            rows = tomllib.load(f).get("exception", [])
    except OSError:
        return {}
    out = {}
    for row in rows:
        if not row.get("literal") or not row.get("reason"):
            raise ValueError("%s: every exception needs a literal and a reason" % path)
        out[row["literal"]] = row["reason"]
    return out


def check(root, content, made=(), exceptions=None):
    """Returns the problems found, each "file:line: what"."""
    files = pack_files(content, made)
    sounds = sound_table(root)
    messages = message_table(content)
    message_prefixes = {k.split(":", 1)[0] for k in messages}
    exceptions = exceptions or {}
    problems = []
    for key, paths in sorted(sounds.items()):
        for p in paths:
            if p not in files and p not in exceptions:
                problems.append("shell/config/sound_template.cpp: sound key %s plays %s, which is not in the pack"
                                % (key, p))
    for path in sorted(f for f in files if f.startswith("game/json/") and f.endswith(".json")):
        problems += check_layout_files(content, path, files, exceptions)
    for top in SCAN:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root)
                with open(full, encoding="utf-8") as f:
                    text = strip_comments(f.read())
                problems += check_source(rel, text, content, files, sounds, messages, message_prefixes, exceptions)
    return problems


def check_layout_files(content, path, files, exceptions):
    try:
        with open(os.path.join(content, path), encoding="utf-8") as f:
            doc = json.load(f)
    except OSError:
        return []  # described but not made yet: make-content reports that
    except ValueError as e:
        return ["%s: not JSON (%s)" % (path, e)]
    problems = []

    def walk(item, key=None):
        if isinstance(item, dict):
            named = item.get("Path")
            if isinstance(named, str) and named:
                wanted = [named]
                if key == "JsonFile" and named.endswith(".json"):
                    wanted.append(named[:-len(".json")] + ".atlas")
                for w in wanted:
                    if w not in files and w not in exceptions:
                        problems.append("%s: node file %s is not in the pack" % (path, w))
            for k, v in item.items():
                walk(v, k)
        elif isinstance(item, list):
            for v in item:
                walk(v, key)

    walk(doc)
    return problems


def line_of(text, index):
    return text.count("\n", 0, index) + 1


def check_source(rel, text, content, files, sounds, messages, message_prefixes, exceptions):
    problems = []
    layouts = []
    for m in PATH.finditer(text):
        literal = m.group(1)
        if literal in exceptions or literal.startswith("."):
            continue
        if literal.endswith(".json") and literal.startswith("game/json/"):
            layouts.append(literal)
        if "%" in literal:
            pattern = re.compile("^" + re.sub(r"%0?\d*[ds]", ".+", re.escape(literal).replace("\\%", "%")) + "$")
            if not any(pattern.match(f) for f in files):
                problems.append("%s:%d: no file in the pack matches %s" % (rel, line_of(text, m.start()), literal))
        elif literal not in files:
            problems.append("%s:%d: %s is not in the pack" % (rel, line_of(text, m.start()), literal))
    for m in KEY.finditer(text):
        prefix, key = m.group(1), m.group(0)[1:-1]
        if key in exceptions or key in sounds or key in messages:
            continue
        # A scene's prefix ("P010") names sounds and texts alike: such a key may be in either table.
        tables = []
        if SOUND_PREFIX.match(prefix):
            tables.append("sound")
        if prefix in message_prefixes:
            tables.append("message")
        if len(tables) == 1:
            problems.append("%s:%d: %s key %s is not in the %s table"
                            % (rel, line_of(text, m.start()), tables[0], key, tables[0]))
        elif tables:
            problems.append("%s:%d: key %s is in neither the sound table nor the message table"
                            % (rel, line_of(text, m.start()), key))
    if layouts:
        known = set()
        readable = False
        for path in layouts + [PUBLIC_LAYOUT]:
            names = layout_names(content, path)
            if names is not None:
                known |= names
                readable = True
        if readable:
            for m in LOOKUP.finditer(text):
                name = m.group(1) or m.group(2)
                if name not in known and name not in exceptions:
                    problems.append("%s:%d: node %s is in none of the layouts this file names (%s)"
                                    % (rel, line_of(text, m.start()), name, ", ".join(sorted(set(layouts)))))
    return problems
