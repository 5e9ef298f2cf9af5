"""Grading a class: the key, the class's submissions, one box a student for its build and its
replays, the comparison with the key's pictures, and the grader's own folders, which no box can
write."""
from __future__ import annotations

import concurrent.futures
import fcntl
import hashlib
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import threading

from . import boxes, results, taking

PICTURE_LIMIT = 8 << 20
SOUNDS_LIMIT = 1 << 20
RESULT_LIMIT = 4 << 20
UID_BASE = int(os.environ.get("KORVA_GRADE_UID_BASE", "1990000"))


def say(text: str) -> None:
    print(f"korva-grade: {text}", file=sys.stderr, flush=True)


class BadUse(Exception):
    """Bad use: one line saying why, exit code 2."""


# ---- the key -------------------------------------------------------------------------------------

def key_recordings(key: str) -> list:
    if not os.path.isdir(key):
        raise BadUse(f"{key}: no such key folder")
    names = sorted(n[:-4] for n in os.listdir(key) if n.endswith(".scr") and os.path.isfile(os.path.join(key, n)))
    if not names:
        raise BadUse(f"{key}: the key holds no recording (NAME.scr)")
    # A recording's name is the teacher's, and names its files in every report: one line of text.
    for name in names:
        if not name.isprintable():
            raise BadUse(f"{key}: the recording {shown(name)!r}.scr has a control character in its name")
    return names


def key_id(key: str) -> str:
    """A digest of every file of the key: shards graded with the same key have the same one."""
    digest = hashlib.sha256()
    for name in sorted(os.listdir(key)):
        path = os.path.join(key, name)
        if os.path.isfile(path) and not os.path.islink(path):
            digest.update(name.encode("utf-8", "surrogateescape") + b"\0")
            with open(path, "rb") as f:
                digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()


# ---- the class -----------------------------------------------------------------------------------

def find_submissions(folder: str) -> list:
    """The class's submissions: its folders, in name order. Links and loose files are named as
    skipped; a class with nothing to grade is bad use."""
    if not os.path.isdir(folder):
        raise BadUse(f"{folder}: no such folder of submissions")
    found, skipped = [], []
    for entry in sorted(os.scandir(folder), key=lambda e: e.name.encode("utf-8", "surrogateescape")):
        if entry.is_symlink():
            skipped.append(f"{shown(entry.name)} (a link)")
        elif entry.is_dir(follow_symlinks=False):
            found.append(entry.name)
        else:
            skipped.append(f"{shown(entry.name)} (not a folder)")
    for what in skipped:
        say(f"skipped {what}: a submission is a folder")
    if not found:
        raise BadUse(f"{folder}: no submission to grade (a folder a student); found "
                     f"{len(skipped)} other entr{'y' if len(skipped) == 1 else 'ies'}")
    return found


shown = results.shown


# ---- the grader's Wine prefix, shared by gradings on this machine ----------------------------------

def session_folder() -> str:
    given = os.environ.get("KORVA_GRADE_SESSION")
    if given:
        return os.path.abspath(given)
    data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(data, "korva", "grade-session")


def hold_template(helpers: str, wine: str) -> tuple:
    """The prepared Wine prefix every box starts from, made once on this machine; held with a
    shared lock for as long as this grading runs (the lock goes with the process, however it ends)."""
    folder = session_folder()
    os.makedirs(folder, exist_ok=True)
    lock = open(os.path.join(folder, "template.lock"), "a")
    prefix = os.path.join(folder, "template")
    fcntl.flock(lock, fcntl.LOCK_EX)
    try:
        if not os.path.isfile(os.path.join(prefix, ".korva-ready")):
            say("preparing the Wine prefix every replay starts from (once on this machine)")
            shutil.rmtree(prefix, ignore_errors=True)
            glue = ('source "$1" && korva_find_wine && export WINEPREFIX="$2" WINEARCH=win64 WINEDEBUG=-all '
                    'WINEDLLOVERRIDES="mscoree,mshtml=" && korva_prepare_prefix "$3" && '
                    'korva_set_window_mode unmanaged && wineserver -w')
            env = dict(os.environ, KORVA_WINE=wine)
            done = subprocess.run(["bwrap", "--bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                                   "--unshare-pid", "--die-with-parent", "bash", "-c", glue, "prepare",
                                   os.path.join(helpers, "korva-wine.sh"), prefix, os.path.join(folder, "prepare.log")],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  env=env, start_new_session=False)
            if done.returncode != 0 or not os.path.isfile(os.path.join(prefix, "system.reg")):
                raise BadUse(f"could not prepare a Wine prefix in {prefix} (see {folder}/prepare.log)")
            os.chmod(prefix, 0o755)
            open(os.path.join(prefix, ".korva-ready"), "w").close()
    finally:
        fcntl.flock(lock, fcntl.LOCK_UN)
    fcntl.flock(lock, fcntl.LOCK_SH)
    return prefix, lock


# ---- one student -------------------------------------------------------------------------------

class Setup:
    """What every student's grading shares."""

    def __init__(self, **kw):
        self.__dict__.update(kw)
        self.uids = list(range(UID_BASE, UID_BASE + kw["jobs"]))
        self.uid_lock = threading.Lock()
        self.comparers = []

    def take_uid(self) -> int:
        with self.uid_lock:
            return self.uids.pop()

    def give_uid(self, uid: int) -> None:
        with self.uid_lock:
            self.uids.append(uid)

    # The comparison boxes: one a job, started when first wanted and kept for the whole grading,
    # so Wine starts in each once rather than once a student.
    def take_comparer(self):
        with self.uid_lock:
            if self.comparers:
                return self.comparers.pop()
        nonce = secrets.token_hex(8)
        command = boxes.compare_box_command(korva=self.korva, template=self.template, key=self.key_copy,
                                            students=os.path.join(self.out, "students"), nonce=nonce,
                                            wine=self.wine)
        return boxes.start_box(command, nonce=nonce, log_limit=self.limits.log_lines)

    def give_comparer(self, box) -> None:
        if box is not None:
            with self.uid_lock:
                self.comparers.append(box)

    def finish_comparers(self) -> None:
        with self.uid_lock:
            comparers, self.comparers = self.comparers, []
        for box in comparers:
            box.finish()


def write_log(path: str, lines: list, cut: int) -> None:
    text = "\n".join(lines) + ("\n" if lines else "")
    if cut:
        text += f"korva-grade: log cut at {len(lines)} lines; {cut} more were left out\n"
    taking.write_new(path, text.encode("utf-8", "surrogateescape"))


def take_replay_files(root_fd: int, folder: str, name: str) -> tuple:
    """The canvases, sound lists and result of one replay, from the box's work/out into the
    grader's FOLDER as NAME.got*.png and NAME.got*.sounds; the result's bytes (or None)."""
    out = taking.walk(root_fd, ["work", "out"]) if root_fd >= 0 else None
    if out is None:
        return None
    try:
        for entry in taking.names(out):
            kind = "got" if entry.startswith("got") else "diff" if entry.startswith("diff") else ""
            if not kind or len(entry) > 64:
                continue
            middle, _, extension = entry[len(kind):].rpartition(".")
            if extension not in ("png", "sounds") or not (middle == "" or (middle.startswith(".") and middle[1:].isdigit())):
                continue
            data = taking.read_file(out, entry, PICTURE_LIMIT if extension == "png" else SOUNDS_LIMIT)
            if data is not None:
                taking.write_new(os.path.join(folder, f"{name}.{kind}{middle}.{extension}"), data)
        return taking.read_file(out, "result.json", RESULT_LIMIT)
    finally:
        os.close(out)


def grade_student(setup, submission: str, name: str, number: int, progress) -> results.Student:
    folder_name = f"{number:04d}"
    student = results.Student(name=name, folder=folder_name)
    folder = os.path.join(setup.out, "students", folder_name)
    os.makedirs(folder)
    private = tempfile.mkdtemp(prefix="box.", dir=setup.private)
    uid = setup.take_uid()
    nonce = secrets.token_hex(8)
    recordings = setup.recordings
    ran, exits, free_kb = {}, {}, {}
    try:
        if setup.sandbox:
            # The box's user reads a copy of the folder: the files may have come with modes
            # that only their owner can read.
            staged = os.path.join(private, "submission")
            try:
                taking.stage(submission, staged, setup.limits.disk_mb << 20)
            except taking.TooLarge:
                student.build = "failed"
                write_log(os.path.join(folder, "build.log"),
                          [f"korva-grade: the submission is larger than the box's disk ({setup.limits.disk_mb} MB, --disk)"], 0)
                student.replays = [results.Replay(recording=r, status="not run", detail="the build: failed")
                                   for r in recordings]
                progress(student)
                return student
            submission = staged
            command = boxes.student_box_command(
                uid=uid, limits=setup.limits, korva=setup.korva, template=setup.template, keyin=setup.keyin,
                submission=submission, script=setup.student_script, private=private, info_fd="INFO_FD",
                nonce=nonce, recordings=len(recordings), wine=setup.wine)
            box = boxes.start_box(command, nonce=nonce, log_limit=setup.limits.log_lines, info=True)
            # The box's own root, as its processes see it; opened once the box has said something,
            # since bwrap names its child before the child has moved into the box.
            root = f"/proc/{box.child_pid}/root" if box.child_pid else ""
        else:
            work = os.path.join(private, "work")
            os.makedirs(work)
            env = boxes.open_box_environment(work=work, limits=setup.limits, korva=setup.korva,
                                             template=setup.template, keyin=setup.keyin, submission=submission,
                                             recordings=len(recordings), wine=setup.wine, expect=setup.expect)
            box = boxes.start_box(["bash", setup.student_script, nonce], nonce=nonce,
                                  log_limit=setup.limits.log_lines, env=env, cwd=work)
            root = private
        root_fd = -1
        try:
            lines, marker, cut = box.read_until("build", setup.limits.build_timeout * 2 + 120)
            if marker and root:
                try:
                    root_fd = taking.open_folder(root)
                except OSError:
                    root_fd = -1
            write_log(os.path.join(folder, "build.log"), lines, cut)
            word = marker[0] if marker else "failed"
            student.build = {"built": "built", "given": "given", "failed": "failed", "timedout": "timed out",
                             "noprogram": "no program"}.get(word, "failed")
            for i, recording in enumerate(recordings, start=1):
                if student.build not in ("built", "given"):
                    break
                box.say("go")
                lines, marker, cut = box.read_until("done", setup.limits.replay_timeout + 90)
                write_log(os.path.join(folder, f"{recording}.log"), lines, cut)
                ran[recording] = (take_replay_files(root_fd, folder, recording), cut)
                if marker is None or marker[:1] != [str(i)]:
                    exits[recording] = -1
                    break
                exits[recording] = int(marker[1]) if len(marker) > 1 and marker[1].isdigit() else -1
                free_kb[recording] = int(marker[2]) if len(marker) > 2 and marker[2].isdigit() else 0
        finally:
            if root_fd >= 0:
                os.close(root_fd)
            box.finish()
        student.replays = compare_and_judge(setup, student, folder, ran, exits, free_kb)
    finally:
        setup.give_uid(uid)
        shutil.rmtree(private, ignore_errors=True)
    progress(student)
    return student


def compare_and_judge(setup, student, folder: str, ran: dict, exits: dict, free_kb: dict) -> list:
    """Each replay judged: those that ended well compared with the key's pictures in the
    grader's own box, the rest by how they ended."""
    parsed = {name: results.parse_result(data) if data else None for name, (data, _) in ran.items()}
    to_compare = [name for name in setup.recordings
                  if parsed.get(name) and parsed[name].get("status") in ("pass", "pixels off", "sounds off",
                                                                         "checkpoint missed")]
    compared = {}
    if not setup.sandbox:
        # Without a box the replay compared its canvases itself, against the key.
        compared = {name: parsed[name] for name in to_compare}
        to_compare = []
    if to_compare:
        box = setup.take_comparer()
        try:
            for name in to_compare:
                box.say(boxes.compare_request(setup.key_copy, student.folder, name))
                lines, marker, _ = box.read_until("compared", 300)
                with open(os.path.join(folder, f"{name}.log"), "a", encoding="utf-8", errors="replace") as log:
                    log.write("".join(line + "\n" for line in lines))
                path = os.path.join(folder, f"{name}.compare.json")
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        compared[name] = results.parse_result(f.read())
                    os.unlink(path)
                if marker is None:
                    box.finish()
                    box = None
                    break
        finally:
            setup.give_comparer(box)
    replays = []
    for name in setup.recordings:
        if student.build not in ("built", "given"):
            replays.append(results.Replay(recording=name, status="not run", detail=f"the build: {student.build}"))
            continue
        if name not in ran:
            replays.append(results.Replay(recording=name, status="error", detail="the box ended before this replay"))
            continue
        replay = results.replay_from(name, parsed.get(name), compared.get(name), exits.get(name, -1))
        replay.log_lines_cut = ran[name][1]
        if replay.status != "pass" and free_kb.get(name, 1) < 1024:
            replay.status = "out of disk"
            replay.detail = f"its work folder was full ({setup.limits.disk_mb} MB, --disk); " + replay.detail
        replays.append(replay)
    return replays


# ---- the whole class -----------------------------------------------------------------------------

def prepare_out(out: str) -> None:
    """The report folder is this tool's: an earlier report there (finished or not) is replaced;
    anything else is refused."""
    if os.path.lexists(out):
        if os.path.islink(out) or not os.path.isdir(out) or not os.path.isfile(os.path.join(out, ".korva-grade")):
            raise BadUse(f"{out} exists and holds no earlier report; nothing was written")
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "students"))
    open(os.path.join(out, ".korva-grade"), "w").close()


def grade_class(*, key: str, submissions: str, out: str, jobs: int, shard: tuple, sandbox: bool,
                limits: boxes.Limits, korva: str, helpers: str) -> results.Grading:
    recordings = key_recordings(key)
    names = find_submissions(submissions)
    key = os.path.realpath(key)
    submissions = os.path.realpath(submissions)
    wine = boxes.find_wine()
    if not wine:
        raise BadUse("Wine is not installed (on Debian: apt-get install wine64)")
    if sandbox:
        why = boxes.sandbox_usable()
        if why:
            raise BadUse(f"{why}; --no-sandbox grades without one, with the grader's own rights")
    index, count = shard
    chosen = [(n, name) for n, name in enumerate(names, start=1) if (n - 1) % count == index]
    prepare_out(out)
    out = os.path.realpath(out)
    grading = results.Grading(key_id=key_id(key), recordings=recordings,
                              shard=f"{index + 1}/{count}" if count > 1 else "")
    shutil.copytree(key, os.path.join(out, "key"), symlinks=True)
    template, lock = hold_template(helpers, wine)
    private = tempfile.mkdtemp(prefix="korva-grade.")
    try:
        keyin = os.path.join(private, "keyin")
        os.makedirs(keyin)
        for i, name in enumerate(recordings, start=1):
            shutil.copyfile(os.path.join(key, f"{name}.scr"), os.path.join(keyin, f"{i}.scr"))
            if os.path.isfile(os.path.join(key, f"{name}.checkpoints")):
                shutil.copyfile(os.path.join(key, f"{name}.checkpoints"), os.path.join(keyin, f"{i}.checkpoints"))
        # Without a sandbox the replays compare their canvases themselves: the key's pictures by
        # the recordings' numbers, as the replays know them.
        expect = os.path.join(private, "expect")
        os.makedirs(expect)
        for i, name in enumerate(recordings, start=1):
            for entry in os.listdir(key):
                if entry.startswith(name + ".") and entry.endswith((".bmp", ".sounds")):
                    middle = entry[len(name):]
                    if middle in (".bmp", ".sounds") or middle.split(".")[1].isdigit():
                        os.symlink(os.path.join(out, "key", entry), os.path.join(expect, f"{i}{middle}"))
        os.chmod(private, 0o711)
        for path in (keyin,):
            os.chmod(path, 0o755)
        setup = Setup(out=out, private=private, recordings=recordings, sandbox=sandbox, limits=limits, korva=korva,
                      template=template, keyin=keyin, key_copy=os.path.join(out, "key"), wine=wine, jobs=jobs,
                      expect=expect,
                      student_script=os.path.join(helpers, "korva_grade", "student_box.sh"))
        say(f"{len(chosen)} submissions, {len(recordings)} recordings" + (f", shard {grading.shard}" if count > 1 else ""))
        finished = [0]
        finished_lock = threading.Lock()

        def progress(student):
            with finished_lock:
                finished[0] += 1
                passed = sum(r.status == "pass" for r in student.replays)
                say(f"graded {finished[0]} of {len(chosen)}: {shown(student.name)} "
                    f"(build {student.build}, {passed} of {len(recordings)} passed)")

        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(grade_student, setup, os.path.join(submissions, name), name, n, progress)
                       for n, name in chosen]
            try:
                grading.students = [f.result() for f in futures]
            except BaseException:
                boxes.end_all_boxes()
                for f in futures:
                    f.cancel()
                raise
        setup.finish_comparers()
    finally:
        shutil.rmtree(private, ignore_errors=True)
        lock.close()
    return grading
