"""Skeletons: placeholder; filled in below."""
from .core import ContentError


def recipe(doc, source):
    raise ContentError("%s: skeletons are not supported yet" % source)


def outputs(r):
    return []
