"""tools/check-content on a small fixture tree: it passes on the whole tree and catches a
removed node, file, sound key, sound file and message key."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SCENE = r'''
// "game/json/commented.json" and "Common:commented" in a comment are not looked up
#include "scenes/p001/p001.h"

void P001::init() {
    initSceneJson("game/json/welcome.json");
    auto* play = MUtils::getButtonFromJson(sceneJson, "play");
    sceneJson->getSubNode("title");
    MUtils::playSound("Common:button");
    label->setString(MUtils::getMessageByKey("Button:play"));
    tip->setString(MUtils::getMessageByKey("P001:tips01"));
    sprite->initWithFile("game/welcome/bg.png");
    icon->initWithFile(ZXUtils::format("game/ui/jewel%03d.png", kind));
    link = "http://example";  // not a table prefix
}
'''
SOUND_TABLE = '''
const SoundRow kRows[] = {
    {"Common:button", "sound/button.mp3", false, 0, ""},
    {"Common:pair", "sound/a.mp3:sound/b.mp3", false, 0, ""},
};
'''
MESSAGES = ('<XML_TABLE>\n    <Row Key="Button:play" Text="Play"/>\n    <Row Key="msg:level" Text="Level"/>\n'
            '    <Row Key="P001:tips01" Text="Tap to play"/>\n</XML_TABLE>\n')
WELCOME = ('{"Content": {"Content": {"ObjectData": {"Name": "welcome", "Children": ['
           '{"Name": "play", "FileData": {"Type": "Normal", "Path": "game/welcome/play.png"}, "Children": []}, '
           '{"Name": "title", "JsonFile": {"Path": "game/title.json"}}]}}}}')
FILES = ["game/json/welcome.json", "game/welcome/bg.png", "game/welcome/play.png", "game/title.json",
         "game/title.atlas", "game/ui/jewel002.png", "sound/button.mp3", "sound/a.mp3", "sound/b.mp3"]


class CheckContent(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.addCleanup(self._folder.cleanup)
        self.root = self._folder.name
        self.write("scenes/p001/p001.cpp", SCENE)
        self.write("shell/config/sound_template.cpp", SOUND_TABLE)
        self.write("content/configXml/MessageTemplate.xml", MESSAGES)
        for f in FILES:
            self.write("content/" + f, WELCOME if f.endswith(".json") else "x")
        os.makedirs(os.path.join(self.root, "content", "src"))

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(textwrap.dedent(text))

    def replace(self, rel, old, new):
        path = os.path.join(self.root, rel)
        with open(path) as f:
            text = f.read()
        self.assertIn(old, text)
        self.write(rel, text.replace(old, new))

    def check(self):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "check-content"), "--root", self.root],
                              capture_output=True, text=True)

    def test_a_complete_tree_passes(self):
        result = self.check()
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_each_missing_piece_is_reported_at_its_place(self):
        cases = [
            ("a removed node", lambda: self.replace("content/game/json/welcome.json", '"title"', '"heading"'),
             "scenes/p001/p001.cpp:8: node title is in none of the layouts this file names (game/json/welcome.json)"),
            ("a removed node of a button", lambda: self.replace("content/game/json/welcome.json", '"play"', '"go"'),
             "scenes/p001/p001.cpp:7: node play is in none"),
            ("a removed file", lambda: os.remove(os.path.join(self.root, "content/game/welcome/bg.png")),
             "scenes/p001/p001.cpp:12: game/welcome/bg.png is not in the pack"),
            ("no file for a numbered name", lambda: os.remove(os.path.join(self.root, "content/game/ui/jewel002.png")),
             "scenes/p001/p001.cpp:13: no file in the pack matches game/ui/jewel%03d.png"),
            ("a picture a layout shows", lambda: os.remove(os.path.join(self.root, "content/game/welcome/play.png")),
             "game/json/welcome.json: node file game/welcome/play.png is not in the pack"),
            ("the atlas of a layout's skeleton", lambda: os.remove(os.path.join(self.root, "content/game/title.atlas")),
             "game/json/welcome.json: node file game/title.atlas is not in the pack"),
            ("a removed sound key", lambda: self.replace("shell/config/sound_template.cpp", '"Common:button"', '"Common:b"'),
             "scenes/p001/p001.cpp:9: sound key Common:button is not in the sound table"),
            ("a removed sound file", lambda: os.remove(os.path.join(self.root, "content/sound/b.mp3")),
             "sound key Common:pair plays sound/b.mp3, which is not in the pack"),
            ("a removed message key", lambda: self.replace("content/configXml/MessageTemplate.xml", "Button:play", "Button:go"),
             "scenes/p001/p001.cpp:10: message key Button:play is not in the message table"),
            ("a removed text of a scene's own prefix",
             lambda: self.replace("content/configXml/MessageTemplate.xml", "P001:tips01", "P001:tips02"),
             "scenes/p001/p001.cpp:11: key P001:tips01 is in neither the sound table nor the message table"),
        ]
        for name, damage, report in cases:
            with self.subTest(name):
                self.setUp()
                damage()
                result = self.check()
                self.assertEqual(result.returncode, 1)
                self.assertIn(report, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_a_listed_exception_is_not_looked_up(self):
        os.remove(os.path.join(self.root, "content/game/welcome/bg.png"))
        self.write("tools/content-check-exceptions.toml",
                   'exception = [{literal = "game/welcome/bg.png", reason = "downloaded at run time"}]\n')
        self.assertEqual(self.check().returncode, 0)

    def test_an_exception_without_a_reason_is_refused(self):
        self.write("tools/content-check-exceptions.toml", 'exception = [{literal = "game/welcome/bg.png"}]\n')
        result = self.check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("needs a literal and a reason", result.stderr)


if __name__ == "__main__":
    unittest.main()
