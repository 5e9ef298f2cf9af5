"""What a grading found, as data: each student's build and each replay's result, read from the
result files korva-replay writes (never from its sentences), and what follows from them: the
words of the table, the sentences of the report, and the exit code."""
from __future__ import annotations

import json
from dataclasses import dataclass, field, asdict
from typing import Optional

# A replay's statuses, in the order the docs list them.
STATUSES = ("pass", "pixels off", "sounds off", "checkpoint missed", "crashed", "timed out",
            "ended early", "exit code", "no canvas", "killed its harness", "out of disk", "error",
            "not run")
BUILDS = ("built", "given", "failed", "timed out", "no program")


@dataclass
class Canvas:
    """One canvas as it was judged: a checkpoint's (event) or the final one (event None)."""
    event: Optional[int]
    line: int = 0
    reached: bool = True
    compared: bool = False
    pixels: int = 0
    of: int = 0
    box: Optional[dict] = None
    sounds_compared: bool = False
    sounds_expected: str = ""
    sounds_started: str = ""
    status: str = "pass"


@dataclass
class Replay:
    recording: str
    status: str = "not run"
    detail: str = ""
    event: Optional[int] = None      # how many events the program had been given
    line: Optional[int] = None       # the script line of the last of them
    exit_code: Optional[int] = None
    exception: str = ""
    seconds: float = 0.0
    canvases: list = field(default_factory=list)   # Canvas, checkpoints in order then the end
    hints: list = field(default_factory=list)
    picture: str = ""                # what to show: "end", "shown", a checkpoint's event, or ""
    log_lines_cut: int = 0


@dataclass
class Student:
    name: str
    folder: str                      # the grader's own folder name, never the student's
    build: str = "no program"
    replays: list = field(default_factory=list)

    @property
    def passed(self) -> bool:
        return bool(self.replays) and all(r.status == "pass" for r in self.replays)


@dataclass
class Grading:
    key_id: str
    recordings: list
    students: list = field(default_factory=list)
    shard: str = ""

    @property
    def passed(self) -> bool:
        return all(s.passed for s in self.students)


def exit_code(grading: Grading) -> int:
    """0 when every student passed every recording, else 1."""
    return 0 if grading.passed else 1


# ---- from the harness's result files ---------------------------------------------------------

def _number(value, default=0) -> int:
    return value if isinstance(value, int) and not isinstance(value, bool) else default


def _text(value) -> str:
    return value if isinstance(value, str) else ""


def _canvas(data: dict) -> Canvas:
    event = _number(data.get("event"))
    box = data.get("box")
    if not (isinstance(box, dict) and all(isinstance(box.get(k), int) for k in ("left", "top", "right", "bottom"))):
        box = None
    return Canvas(event=event or None, line=_number(data.get("line")), reached=data.get("reached") is not False,
                  compared=data.get("compared") is True, pixels=_number(data.get("pixels")),
                  of=_number(data.get("of")), box=box, sounds_compared=data.get("sounds_compared") is True,
                  sounds_expected=_text(data.get("sounds_expected")),
                  sounds_started=_text(data.get("sounds_started")), status=_text(data.get("status")) or "error")


def parse_result(text: bytes) -> Optional[dict]:
    """A result file's object, or None when it is not one."""
    try:
        data = json.loads(text.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return None
    return data if isinstance(data, dict) and data.get("format") == 1 else None


def _hints(ran: dict) -> list:
    hints = []
    for what, noun in (("times", "times"), ("chances", "random states")):
        counts = ran.get(what) if isinstance(ran.get(what), dict) else {}
        taken, passed, missing = (_number(counts.get(k)) for k in ("taken", "passed", "missing"))
        if passed or missing:
            hints.append(f"the program took {taken} of the {taken + passed} {noun} the recording holds"
                         + (f" and asked {missing} times where it holds none" if missing else "")
                         + ": see \"Time and chance\" in docs/API.md")
    return hints


def replay_from(recording: str, ran: Optional[dict], compared: Optional[dict], harness_exit: int) -> Replay:
    """A replay's result from the box's result file (RAN), the comparison's (COMPARED, or None
    when nothing was compared), and the harness's exit code as the box saw it."""
    r = Replay(recording=recording)
    if ran is None:
        # The harness wrote no result: something ended it from inside the box.
        r.status = "killed its harness"
        r.detail = f"the harness was ended (exit code {harness_exit}) before it could say how the replay went"
        return r
    r.event = _number(ran.get("events")) if ran.get("watched") else None
    r.line = _number(ran.get("line")) if ran.get("watched") else None
    r.exit_code = _number(ran.get("exit_code"))
    r.exception = _text(ran.get("exception"))
    r.seconds = float(ran.get("seconds")) if isinstance(ran.get("seconds"), (int, float)) else 0.0
    r.hints = _hints(ran)
    status = _text(ran.get("status"))
    where = where_it_got(r)
    if status in ("pass", "pixels off", "sounds off", "checkpoint missed") and compared is not None:
        lines = {_number(c.get("event")): _number(c.get("line")) for c in ran.get("checkpoints", [])
                 if isinstance(c, dict)}
        return _judged(r, compared, lines)
    r.picture = "shown"
    if status == "crashed":
        r.status = "crashed"
        name = f", {r.exception}" if r.exception else ""
        r.detail = f"crashed {where}: exit code {r.exit_code} (0x{r.exit_code:08X}{name})"
    elif status == "timed out":
        r.status = "timed out"
        if ran.get("finished"):
            r.detail = f"does not end after the recording's last event (event {r.event}); it was ended after {_number(ran.get('timeout'))} s"
        else:
            r.detail = f"did not end in time; it was {where}"
    elif status == "exit code":
        r.status = "exit code"
        r.detail = f"ended with its own exit code {r.exit_code} (0x{r.exit_code:08X}) {where}"
    elif status == "ended early":
        r.status = "ended early"
        r.detail = f"ended {where}, before the recording's end, without returning from room_main"
    elif status == "no canvas":
        r.status = "no canvas"
        r.picture = ""
        r.detail = "ended without KORVA_close, or could not read the recording"
    else:
        r.status = "error"
        r.picture = ""
        r.detail = f"the replay could not be run: {_text(ran.get('message')) or 'see its log'}"
    return r


def shown(name: str) -> str:
    """A name as one line of text: control characters written as escapes."""
    return "".join(c if c.isprintable() else repr(c)[1:-1] for c in name)


def where_it_got(r: Replay) -> str:
    if r.event is None:
        return "at an unknown event"
    if r.event == 0:
        return "before its first event"
    return f"at event {r.event} (script line {r.line})"


def _judged(r: Replay, compared: dict, lines: dict) -> Replay:
    """A replay that ended well, judged by the comparison of its canvases with the key's."""
    checkpoints = [_canvas(c) for c in compared.get("checkpoints", []) if isinstance(c, dict)]
    final = _canvas(compared["final"]) if isinstance(compared.get("final"), dict) else None
    r.canvases = checkpoints + ([final] if final else [])
    if final is not None:
        final.event = None
    for c in checkpoints:
        c.line = c.line or lines.get(c.event, 0)
    failing = [c for c in r.canvases if c.status != "pass"]
    if not failing:
        r.status, r.detail, r.picture = "pass", "", ""
        return r
    first = failing[0]
    at = "at the end" if first.event is None else f"at the checkpoint at event {first.event}" + (
        f" (script line {first.line})" if first.line else "")
    r.picture = "end" if first.event is None else str(first.event)
    if first.status == "checkpoint missed":
        r.status = "checkpoint missed"
        r.detail = f"the replay ended after {r.event} events, before the checkpoint at event {first.event}"
        r.picture = "end"
    elif first.status == "pixels off":
        r.status = "pixels off"
        box = first.box or {}
        r.detail = (f"{first.pixels} pixels off {at}"
                    + (f", within x {box['left']}..{box['right']}, y {box['top']}..{box['bottom']}" if box else ""))
    elif first.status == "sounds off":
        r.status = "sounds off"
        r.detail = (f"the sounds started up to {at[3:]}"
                    f" differ: expected {shown_sounds(first.sounds_expected)}; started {shown_sounds(first.sounds_started)}")
    else:
        r.status = "no canvas" if first.status == "no canvas" else "error"
        r.detail = f"the canvas {at} could not be compared"
        r.picture = ""
    others = len(failing) - 1
    if others:
        r.detail += f" (and {others} more canvas{'es differ' if others > 1 else ' differs'})"
    return r


def shown_sounds(text: str) -> str:
    items = [line for line in text.replace("\r", "").split("\n") if line]
    return ", ".join(items) if items else "none"


# ---- words for the table ---------------------------------------------------------------------

def cell(r: Replay) -> str:
    """A few words for the table's cell."""
    first = next((c for c in r.canvases if c.status != "pass"), None)
    at = "end" if first is None or first.event is None else str(first.event)
    if r.status == "pixels off" and first is not None:
        return f"{first.pixels} px off @{at}"
    if r.status == "sounds off":
        return f"sounds off @{at}"
    if r.status == "checkpoint missed" and first is not None:
        return f"missed @{first.event}"
    if r.status in ("crashed", "timed out", "ended early", "exit code"):
        return f"{r.status} @{r.event if r.event is not None else '?'}"
    return r.status


# ---- the report's own file of results, and reading it back -----------------------------------

def to_json(grading: Grading) -> dict:
    students = []
    for s in grading.students:
        students.append({"name": s.name, "folder": s.folder, "build": s.build, "passed": s.passed,
                         "recordings": [_replay_json(r) for r in s.replays]})
    counts = {status: 0 for status in STATUSES}
    for s in grading.students:
        for r in s.replays:
            counts[r.status] = counts.get(r.status, 0) + 1
    return {"format": 1, "key": {"id": grading.key_id, "recordings": grading.recordings},
            "shard": grading.shard or None, "students": students,
            "counts": {k: v for k, v in counts.items() if v}, "passed": grading.passed}


def _replay_json(r: Replay) -> dict:
    data = asdict(r)
    data["name"] = data.pop("recording")
    return data


def from_json(data: dict) -> Grading:
    key = data["key"]
    grading = Grading(key_id=key["id"], recordings=list(key["recordings"]), shard=data.get("shard") or "")
    for s in data["students"]:
        student = Student(name=s["name"], folder=s["folder"], build=s["build"])
        for r in s["recordings"]:
            r = dict(r)
            r["recording"] = r.pop("name")
            r["canvases"] = [Canvas(**c) for c in r.get("canvases", [])]
            student.replays.append(Replay(**r))
        grading.students.append(student)
    return grading
