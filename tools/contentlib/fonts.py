"""Font files copied into the pack from an installed package (the system-font stand-in)."""

from .core import ContentError


def build(r):
    try:
        with open(r["source"], "rb") as f:
            return {r["path"]: f.read()}
    except OSError as e:
        raise ContentError("the font %s cannot be read (%s)" % (r["source"], e.strerror))
