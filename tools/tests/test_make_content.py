"""tools/make-content: what a description makes, and that runs are incremental."""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

from contentlib import pictures, skeletons, sounds  # noqa: E402

LAYOUT = """
layout = {output = "game/json/room.json", size = [768, 1663]}
node = [
    {name = "panel", kind = "layer", size = [400, 300]},
    {name = "back", kind = "sprite", parent = "panel", pos = [10, 20], z = 5, picture = "game/room/back.png", size = [120, 80]},
    {name = "front", kind = "sprite", parent = "panel", pos = [30, 40], picture = "game/room/front.png", size = [50, 60]},
    {name = "ok", kind = "label", parent = "front", text = "OK", text_colour = [60, 30, 80]},
]
timeline = [{node = "front", property = "alpha", frames = [{at = 0, value = 0}, {at = 40, value = 255}]}]
animation = [{name = "show", range = [0, 20]}]
"""
PICTURES = """
picture = [
    {path = "game/room/item001.png", size = [40, 40]},
    {path = "game/room/item002.png", size = [40, 40]},
    {path = "game/room/ring.png", size = [40, 40], shape = "ring", hole = 0.5, text = ""},
    {path = "game/room/edge.png", size = [40, 20], margin = 4},
    {path = "fixtures/frame.png", size = [6, 6], paint = "frame", colours = ["red", "blue"], border = 2},
]
"""
SOUNDS = """
sound = [{name = "ping", seconds = 0.25, pitch = 880}, {name = "tune", seconds = 0.5, pitch = 311, loop = true}]
particle = [{path = "particles/puff.plist", colour = [255, 0, 0]}]
curve = [{path = "curves/arc.plist", points = [[0, 0], [10, 20, 5, 15, 15, 25]]}]
"""
SKELETON = """
[skeleton]
path = "game/skeletons/doll/doll.json"
bones = [{name = "root"}, {name = "body", parent = "root", y = 20}]
slots = [{name = "body", bone = "body", attachment = "torso"}, {name = "cape", bone = "body", attachment = "cape"}]
attachments = [
    {slot = "body", name = "torso", size = [30, 50]},
    {slot = "body", name = "torsoB", size = [20, 10], skin = "alt"},
    {slot = "cape", name = "cape", size = [40, 40], type = "mesh", grid = [2, 2]},
]
[skeleton.animations.aniIdle.bones.body]
rotate = [[0, 0], [0.5, 10], [1, 0]]
"""


class Tree:
    """A description folder and a content folder of their own."""

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory()
        self.src = os.path.join(self._folder.name, "src")
        self.out = os.path.join(self._folder.name, "content")
        os.makedirs(self.src)

    def describe(self, name, text):
        path = os.path.join(self.src, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(textwrap.dedent(text))

    def make(self, out=None):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "make-content"), "--src", self.src, "--out",
                               out or self.out, "--no-parts", "--jobs", "2"], capture_output=True, text=True)

    def files(self, out=None):
        """{path: (mtime_ns, bytes)} of everything in the content folder."""
        out = out or self.out
        result = {}
        for folder, _, names in os.walk(out):
            for n in names:
                full = os.path.join(folder, n)
                with open(full, "rb") as f:
                    result[os.path.relpath(full, out)] = (os.stat(full).st_mtime_ns, f.read())
        return result

    def cleanup(self):
        self._folder.cleanup()


class MakeContentRuns(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()
        self.addCleanup(self.tree.cleanup)
        self.tree.describe("game/room.toml", LAYOUT)
        self.tree.describe("pictures.toml", PICTURES)
        self.tree.describe("sounds.toml", SOUNDS)
        self.tree.describe("game/doll.toml", SKELETON)

    def test_a_fresh_run_makes_every_described_file_and_a_second_run_nothing(self):
        first = self.tree.make()
        self.assertEqual(first.returncode, 0, first.stderr)
        made = self.tree.files()
        expected = {"game/json/room.json", "game/room/back.png", "game/room/front.png", "game/room/item001.png",
                    "game/room/item002.png", "game/room/ring.png", "game/room/edge.png", "fixtures/frame.png",
                    "sound/ping.mp3", "sound/tune.mp3", "particles/puff.plist", "particles/puff.png",
                    "curves/arc.plist", "game/skeletons/doll/doll.json", "game/skeletons/doll/doll.atlas",
                    "game/skeletons/doll/doll.png", ".make-content.json"}
        self.assertEqual(set(made), expected)

        second = self.tree.make()
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(second.stderr, "")
        self.assertEqual(self.tree.files(), made, "a second run touches no file")

    def test_a_changed_description_remakes_only_its_own_files(self):
        self.tree.make()
        before = self.tree.files()
        # Each case changes the file as the cases before it left it.
        texts = {"pictures.toml": PICTURES, "game/room.toml": LAYOUT, "sounds.toml": SOUNDS}
        cases = [
            ("a picture row's shape", "pictures.toml", "margin = 4", "margin = 6", {"game/room/edge.png"}),
            ("a node's position (its picture keeps its size)", "game/room.toml", "pos = [30, 40]", "pos = [31, 40]",
             {"game/json/room.json"}),
            ("a node's picture size", "game/room.toml", "size = [50, 60]", "size = [52, 60]",
             {"game/json/room.json", "game/room/front.png"}),
            ("a node's placeholder text (the layout stays)", "game/room.toml", "size = [120, 80]",
             'size = [120, 80], picture_text = "rear"', {"game/room/back.png"}),
            ("a sound's length", "sounds.toml", "seconds = 0.25", "seconds = 0.3", {"sound/ping.mp3"}),
        ]
        for name, file, old, new, changed in cases:
            with self.subTest(name):
                self.assertIn(old, texts[file])
                texts[file] = texts[file].replace(old, new)
                self.tree.describe(file, texts[file])
                result = self.tree.make()
                self.assertEqual(result.returncode, 0, result.stderr)
                after = self.tree.files()
                differ = {p for p in after if p != ".make-content.json" and after[p] != before.get(p)}
                self.assertEqual(differ, changed)
                before = after

    def test_files_no_description_asks_for_go_and_files_it_never_made_stay(self):
        self.tree.make()
        keep = os.path.join(self.tree.out, "sound", "recorded.mp3")
        with open(keep, "wb") as f:
            f.write(b"not ours")
        self.tree.describe("sounds.toml", 'sound = [{name = "ping", seconds = 0.25, pitch = 880}]\n')

        self.tree.make()
        files = self.tree.files()
        self.assertNotIn("sound/tune.mp3", files)
        self.assertNotIn("particles/puff.plist", files)
        self.assertIn("sound/ping.mp3", files)
        self.assertIn("sound/recorded.mp3", files)

    def test_a_deleted_output_is_made_again(self):
        self.tree.make()
        os.remove(os.path.join(self.tree.out, "game", "room", "back.png"))
        self.tree.make()
        self.assertIn("game/room/back.png", self.tree.files())

    def test_two_fresh_runs_make_the_same_bytes(self):
        other = os.path.join(self.tree.src, "..", "other")
        self.tree.make()
        self.tree.make(out=other)
        a = {p: v[1] for p, v in self.tree.files().items()}
        b = {p: v[1] for p, v in self.tree.files(other).items()}
        self.assertEqual(a, b)


class MakeContentRefuses(unittest.TestCase):
    def test_a_bad_description_stops_the_run_naming_its_file_and_entry(self):
        cases = [
            ("unknown kind", 'layout = {output = "a.json"}\nnode = [{name = "x", kind = "blob"}]\n', "unknown kind"),
            ("parent after child", 'layout = {output = "a.json"}\nnode = [{name = "x", kind = "sprite", parent = "y"}]\n',
             "parent 'y' is not an earlier node"),
            ("misspelt key", 'layout = {output = "a.json"}\nnode = [{name = "x", kind = "sprite", poss = [1, 2]}]\n',
             "unknown key(s) poss"),
            ("timeline of no node", 'layout = {output = "a.json"}\nnode = []\n'
             'timeline = [{node = "x", property = "alpha", frames = []}]\n', "animates 'x', which is no node"),
            ("nodes without a layout", 'node = [{name = "x", kind = "sprite"}]\n', "need a [layout]"),
            ("picture without a size", 'picture = [{path = "a.png"}]\n', "size is [width, height]"),
            ("sound too long", 'sound = [{name = "s", seconds = 90, pitch = 440}]\n', "seconds must lie"),
            ("skeleton slot on no bone", '[skeleton]\npath = "s.json"\nbones = [{name = "root"}]\n'
             'slots = [{name = "a", bone = "arm"}]\n', "bone 'arm' is not there"),
            ("a path out of the content folder", 'picture = [{path = "../up.png", size = [4, 4]}]\n',
             "../up.png is not a path inside the content folder"),
            ("not TOML", "picture = [\n", "broken.toml"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                tree = Tree()
                self.addCleanup(tree.cleanup)
                tree.describe("broken.toml", text)
                result = tree.make()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("broken.toml", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(tree.out, ".make-content.json")))

    def test_two_descriptions_of_one_file_are_refused(self):
        tree = Tree()
        self.addCleanup(tree.cleanup)
        tree.describe("a.toml", 'picture = [{path = "x.png", size = [4, 4]}]\n')
        tree.describe("b.toml", 'picture = [{path = "x.png", size = [8, 8]}]\n')
        result = tree.make()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("a.toml and src/b.toml both describe x.png", result.stderr)


class WhatIsMade(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = Tree()
        for name, text in (("game/room.toml", LAYOUT), ("pictures.toml", PICTURES), ("sounds.toml", SOUNDS),
                           ("game/doll.toml", SKELETON)):
            cls.tree.describe(name, text)
        result = cls.tree.make()
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def path(self, rel):
        return os.path.join(self.tree.out, rel)

    def image(self, rel):
        from PIL import Image
        with Image.open(self.path(rel)) as picture:
            return picture.convert("RGBA")

    def test_the_layout_holds_the_nodes_in_z_order_with_tags_for_the_animated_ones(self):
        with open(self.path("game/json/room.json")) as f:
            content = json.load(f)["Content"]["Content"]
        panel = content["ObjectData"]["Children"][0]
        self.assertEqual([c["Name"] for c in panel["Children"]], ["front", "back"], "z 0 draws before z 5")
        front = panel["Children"][0]
        self.assertEqual(front["ctype"], "SpriteObjectData")
        self.assertEqual(front["AnchorPoint"], {"ScaleX": 0.5, "ScaleY": 0.5})
        self.assertEqual(panel["AnchorPoint"], {"ScaleX": 0.0, "ScaleY": 0.0})
        self.assertEqual(front["FileData"], {"Type": "Normal", "Path": "game/room/front.png"})
        self.assertEqual(front["Children"][0]["LabelText"], "OK")
        self.assertEqual(front["Children"][0]["CColor"], {"R": 60, "G": 30, "B": 80}, "a label's text colour")
        timeline = content["Animation"]["Timelines"][0]
        self.assertEqual(timeline["ActionTag"], front["ActionTag"])
        self.assertNotIn("ActionTag", panel)
        self.assertEqual(content["Animation"]["Duration"], 40, "the last frame, beyond the last range")
        self.assertEqual(content["AnimationList"], [{"Name": "show", "StartIndex": 0, "EndIndex": 20}])

    def test_placeholders_take_the_node_size_and_a_colour_of_their_own(self):
        self.assertEqual(self.image("game/room/back.png").size, (120, 80))
        one = self.image("game/room/item001.png")
        two = self.image("game/room/item002.png")
        self.assertNotEqual(one.getpixel((3, 3)), two.getpixel((3, 3)), "numbered variants differ")

    def test_described_alpha_shapes_are_clear_where_they_say(self):
        ring = self.image("game/room/ring.png")
        self.assertEqual(ring.getpixel((20, 20))[3], 0, "the hole")
        self.assertEqual(ring.getpixel((20, 3))[3], 255, "the band")
        self.assertEqual(ring.getpixel((0, 0))[3], 0, "outside the disc")
        edge = self.image("game/room/edge.png")
        self.assertEqual([edge.getpixel(p)[3] for p in ((3, 10), (4, 10), (35, 10), (36, 10))], [0, 255, 255, 0])
        frame = self.image("fixtures/frame.png")
        self.assertEqual([frame.getpixel((x, 3)) for x in range(6)],
                         [(255, 0, 0, 255)] * 2 + [(0, 0, 255, 255)] * 2 + [(255, 0, 0, 255)] * 2)

    def test_the_skeleton_atlas_places_every_region_on_the_page_without_overlap(self):
        with open(self.path("game/skeletons/doll/doll.atlas")) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[1], "doll.png")
        width, height = [int(v) for v in lines[2].split(":")[1].split(",")]
        regions = {}
        for i, line in enumerate(lines):
            if line and not line.startswith(" ") and i > 5:
                x, y = [int(v) for v in lines[i + 2].split(":")[1].split(",")]
                w, h = [int(v) for v in lines[i + 3].split(":")[1].split(",")]
                regions[line] = (x, y, w, h)
        self.assertEqual(set(regions), {"torso", "torsoB", "cape"})
        page = self.image("game/skeletons/doll/doll.png")
        self.assertEqual(page.size, (width, height))
        boxes = list(regions.values())
        for i, (x, y, w, h) in enumerate(boxes):
            self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height)
            self.assertEqual(page.getpixel((x + w // 2, y + h // 2))[3], 255)
            for (x2, y2, w2, h2) in boxes[i + 1:]:
                self.assertFalse(x < x2 + w2 and x2 < x + w and y < y2 + h2 and y2 < y + h, "regions overlap")
        with open(self.path("game/skeletons/doll/doll.json")) as f:
            doc = json.load(f)
        cape = doc["skins"]["default"]["cape"]["cape"]
        self.assertEqual(len(cape["uvs"]), len(cape["vertices"]))
        self.assertEqual(len(cape["uvs"]) // 2, 9, "a 2 x 2 grid has 9 vertices")
        self.assertEqual(len(cape["triangles"]), 2 * 2 * 2 * 3)
        self.assertIn("torsoB", doc["skins"]["alt"]["body"])
        self.assertEqual(doc["animations"]["aniIdle"]["bones"]["body"]["rotate"][1], {"time": 0.5, "angle": 10})


class Tones(unittest.TestCase):
    def test_a_tone_has_its_length_to_the_sample(self):
        for seconds, loop in ((0.25, False), (1.3, True)):
            with self.subTest(seconds=seconds, loop=loop):
                self.assertEqual(len(sounds.tone(seconds, 440, loop)), round(seconds * sounds.RATE))

    def test_a_looped_tone_runs_from_its_end_into_its_start_without_a_jump(self):
        samples = sounds.tone(2.0, 311, True)
        largest_step = max(abs(samples[i + 1] - samples[i]) for i in range(2000))
        self.assertLessEqual(abs(samples[0] - samples[-1]), largest_step)
        plain = sounds.tone(2.0, 311, False)
        self.assertEqual((plain[0], plain[-1]), (0, 0), "a plain tone fades in and out")


if __name__ == "__main__":
    unittest.main()
