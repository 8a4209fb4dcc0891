"""The make-content engine: jobs, the manifest that makes runs incremental, and safe writes.

A job makes one or more files under content/ from a recipe: plain data (what the
description says about those files) and the name of the builder that turns it into bytes.
Its key is a hash of the recipe and of the builder's module source; the manifest remembers
the key each file was made with, so a run makes only the files whose key changed or that
are missing, and removes the files it made earlier that no description asks for any more.
"""

import hashlib
import json
import os
import tempfile

MANIFEST = ".make-content.json"


class ContentError(Exception):
    """A description that cannot be made: the message names the file and the entry."""


class Job:
    def __init__(self, outputs, builder, recipe, source):
        # outputs: paths under content/; builder: "module:function"; source: the description file
        self.outputs = list(outputs)
        self.builder = builder
        self.recipe = recipe
        self.source = source
        self.key = None


_module_hashes = {}


def module_hash(module_name):
    if module_name not in _module_hashes:
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, module_name + ".py"), "rb") as f:
            _module_hashes[module_name] = hashlib.sha256(f.read()).hexdigest()
    return _module_hashes[module_name]


def job_key(job):
    module = job.builder.split(":")[0]
    text = json.dumps({"builder": job.builder, "recipe": job.recipe, "outputs": job.outputs}, sort_keys=True)
    return hashlib.sha256((module_hash(module) + module_hash("core") + text).encode()).hexdigest()


def write_file(target, data):
    """Writes beside the target and renames, so an interrupted run never leaves half a file."""
    folder = os.path.dirname(target)
    os.makedirs(folder, exist_ok=True)
    fd, partial = tempfile.mkstemp(prefix=".part-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        os.chmod(partial, 0o644)
        os.replace(partial, target)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def load_manifest(content):
    try:
        with open(os.path.join(content, MANIFEST), encoding="utf-8") as f:
            data = json.load(f)
        return data if isinstance(data, dict) else {}
    except (OSError, ValueError):
        return {}


def save_manifest(content, manifest):
    write_file(os.path.join(content, MANIFEST), json.dumps(manifest, indent=0, sort_keys=True) + "\n")


def run_builder(content, builder, recipe, outputs):
    """Runs in a worker process: imports the builder and lets it write its outputs."""
    import importlib
    module_name, function = builder.split(":")
    module = importlib.import_module("contentlib." + module_name)
    produced = getattr(module, function)(recipe)
    # A builder returns {output path: bytes}; every declared output must be among them.
    for path in outputs:
        if path not in produced:
            raise ContentError("%s did not make %s" % (builder, path))
    for path, data in produced.items():
        write_file(os.path.join(content, path), data)
    return outputs
