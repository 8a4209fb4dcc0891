"""MP3 sounds from generated tones, encoded with lame.

A row of a "sound" array: name (the file is sound/<name>.mp3), seconds, pitch (Hz) and,
for music and other looped sounds, loop = true. The lengths are what the game's pacing
sees: the audio engine reads them back from the decoded stream, and lame's gapless tag
keeps them exact to the sample. A plain tone fades in and out over 10 ms so it never
clicks; a looped one instead holds a whole number of cycles (its pitch moves by less
than half a cycle over the length), so its end runs into its start without a seam.
"""

import array
import math
import os
import subprocess
import sys
import tempfile
import wave

from .core import ContentError

RATE = 44100
KEYS = {"name", "seconds", "pitch", "loop"}


def recipe(row, where):
    unknown = set(row) - KEYS
    if unknown:
        raise ContentError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
    name, seconds, pitch = row.get("name"), row.get("seconds"), row.get("pitch")
    if not name or "/" in name:
        raise ContentError("%s: a sound needs a plain name" % where)
    if not isinstance(seconds, (int, float)) or not 0.01 <= seconds <= 30:
        raise ContentError("%s: seconds must lie between 0.01 and 30, got %r" % (where, seconds))
    if not isinstance(pitch, int) or not 20 <= pitch <= 8000:
        raise ContentError("%s: pitch is a whole number of Hz between 20 and 8000, got %r" % (where, pitch))
    return {"path": "sound/%s.mp3" % name, "seconds": float(seconds), "pitch": pitch, "loop": bool(row.get("loop"))}


def tone(seconds, pitch, loop):
    frames = int(round(seconds * RATE))
    if loop:
        cycles = max(1, round(seconds * pitch))
        w = 2 * math.pi * cycles / frames
        body = [0.45 * math.sin(w * i) + 0.15 * math.sin(2 * w * i) for i in range(frames)]
    else:
        # A whole-number pitch repeats every RATE / gcd(pitch, RATE) samples: compute one period.
        period = RATE // math.gcd(pitch, RATE)
        w = 2 * math.pi * pitch / RATE
        cycle = [0.45 * math.sin(w * i) + 0.15 * math.sin(2 * w * i) for i in range(period)]
        body = (cycle * (frames // period + 1))[:frames]
        fade = min(int(0.010 * RATE), frames // 2)
        for i in range(fade):
            gain = i / fade
            body[i] *= gain
            body[frames - 1 - i] *= gain
    return array.array("h", [int(32767 * v) for v in body])


def build(r):
    samples = tone(r["seconds"], r["pitch"], r["loop"])
    folder = tempfile.mkdtemp(prefix="make-content-")
    wav, mp3 = os.path.join(folder, "t.wav"), os.path.join(folder, "t.mp3")
    try:
        with wave.open(wav, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            if sys.byteorder != "little":
                samples.byteswap()
            out.writeframes(samples.tobytes())
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            return {r["path"]: f.read()}
    finally:
        for leftover in (wav, mp3):
            if os.path.exists(leftover):
                os.remove(leftover)
        os.rmdir(folder)
