"""Joining the reports of shards into one: only shards graded with the same key and
recordings, each student in one shard only; the merged report goes to a folder of its own,
never into a shard."""
from __future__ import annotations

import json
import os
import shutil

from . import results
from .grading import BadUse, prepare_out


def read_report(folder: str) -> results.Grading:
    path = os.path.join(folder, "results.json")
    if not os.path.isfile(path):
        raise BadUse(f"{folder} holds no report of korva-grade")
    try:
        with open(path, encoding="utf-8") as f:
            return results.from_json(json.load(f))
    except (ValueError, KeyError, TypeError) as why:
        raise BadUse(f"{folder}/results.json is not a report of this korva-grade ({why})")


def merge(shards: list, out: str) -> results.Grading:
    real_out = os.path.realpath(out)
    for shard in shards:
        if os.path.realpath(shard) == real_out:
            raise BadUse(f"--out {out} is one of the shards; the merged report goes to a folder of its own")
    gradings = [read_report(s) for s in shards]
    first = gradings[0]
    for shard, g in zip(shards[1:], gradings[1:]):
        if g.key_id != first.key_id or g.recordings != first.recordings:
            raise BadUse(f"{shard} was graded with another key than {shards[0]}; nothing was merged")
    seen = {}
    for shard, g in zip(shards, gradings):
        for s in g.students:
            if s.folder in seen:
                raise BadUse(f"{results.shown(s.name)} is in both {seen[s.folder]} and {shard}; nothing was merged")
            seen[s.folder] = shard
    prepare_out(out)
    merged = results.Grading(key_id=first.key_id, recordings=first.recordings)
    shutil.copytree(os.path.join(shards[0], "key"), os.path.join(out, "key"), symlinks=True)
    for shard, g in zip(shards, gradings):
        for s in g.students:
            source = os.path.join(shard, "students", s.folder)
            if os.path.isdir(source) and not os.path.islink(source):
                shutil.copytree(source, os.path.join(out, "students", s.folder), symlinks=True)
            merged.students.append(s)
    merged.students.sort(key=lambda s: s.folder)
    return merged
