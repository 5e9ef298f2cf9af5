"""The boxes korva-grade runs things in. A student's box (bubblewrap) holds one student's build
and all its replays: the system read-only with an /etc of only what programs need, the
installed KORVA, the grader's prepared Wine prefix, the recordings (not the key's pictures), the
student's own folder read-only, and a work folder of limited size; no network, no other
process, none of the grader's environment; its own X display and Wine; an unprivileged user of
its own. A comparison box is the grader's own: it runs only korva-replay --compare on what was
taken from a student's box."""
from __future__ import annotations

import json
import os
import shutil
import signal
import subprocess
import threading
import queue
from dataclasses import dataclass, field

# What of /etc a box's programs need: the loader, the alternatives behind the compilers, fonts,
# and the time zone; not the machine's accounts, keys or configuration.
ETC_KEPT = ("ld.so.cache", "ld.so.conf", "ld.so.conf.d", "alternatives", "fonts", "localtime", "timezone",
            "nsswitch.conf", "mime.types", "xdg")


@dataclass
class Limits:
    memory_mb: int = 4096      # each process's address space
    processes: int = 512       # processes of the box's user at once
    file_mb: int = 256         # the largest file a process may write
    disk_mb: int = 1024        # the work folder and /tmp, together at most this each
    log_lines: int = 2000      # lines kept of a build's or a replay's console
    build_timeout: int = 300
    replay_timeout: int = 60


def system_binds() -> list:
    args = []
    for top in ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt"):
        if os.path.islink(top):
            args += ["--symlink", os.readlink(top), top]
        elif os.path.isdir(top):
            args += ["--ro-bind", top, top]
    args += ["--perms", "0755", "--tmpfs", "/etc"]
    for name in ETC_KEPT:
        path = os.path.join("/etc", name)
        if os.path.lexists(path):
            args += ["--ro-bind", path, path]
    return args


def account_files(folder: str, uid: int) -> list:
    """A passwd and group that name the box's user and nobody else; bound over the box's /etc."""
    passwd = os.path.join(folder, "passwd")
    group = os.path.join(folder, "group")
    with open(passwd, "w") as f:
        f.write(f"root:x:0:0:root:/nonexistent:/usr/sbin/nologin\nstudent:x:{uid}:{uid}:student:/work/home:/bin/sh\n")
    with open(group, "w") as f:
        f.write(f"root:x:0:\nstudent:x:{uid}:\n")
    return ["--ro-bind", passwd, "/etc/passwd", "--ro-bind", group, "/etc/group"]


def student_box_command(*, uid: int, limits: Limits, korva: str, template: str, keyin: str, submission: str,
                        script: str, private: str, info_fd: int, nonce: str, recordings: int, wine: str) -> list:
    disk = limits.disk_mb * 1024 * 1024
    args = ["bwrap", "--die-with-parent", "--new-session", "--unshare-ipc", "--unshare-pid", "--unshare-net",
            "--unshare-uts", "--unshare-cgroup-try", "--proc", "/proc", "--dev", "/dev",
            "--size", str(disk), "--perms", "1777", "--tmpfs", "/tmp",
            "--size", str(disk), "--perms", "1777", "--tmpfs", "/work", "--tmpfs", "/run"]
    args += system_binds()
    args += account_files(private, uid)
    args += ["--ro-bind", korva, "/korva", "--ro-bind", template, "/template", "--ro-bind", keyin, "/keyin",
             "--ro-bind", submission, "/submission", "--ro-bind", script, "/box.sh"]
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8", "KORVA_BOX_WORK": "/work",
           "KORVA_BOX_SUBMISSION": "/submission", "KORVA_BOX_KORVA": "/korva", "KORVA_BOX_KEYIN": "/keyin",
           "KORVA_BOX_TEMPLATE": "/template", "KORVA_BOX_RECORDINGS": str(recordings),
           "KORVA_BOX_TIMEOUT": str(limits.replay_timeout), "KORVA_BOX_BUILD_TIMEOUT": str(limits.build_timeout),
           "KORVA_BOX_WINE": os.path.basename(wine), "KORVA_BOX_WINE_DIR": os.path.dirname(wine)}
    args += ["--clearenv"]
    for name, value in env.items():
        args += ["--setenv", name, value]
    args += ["--chdir", "/work", "--cap-drop", "ALL", "--cap-add", "CAP_SETUID", "--cap-add", "CAP_SETGID",
             "--cap-add", "CAP_SETPCAP", "--info-fd", str(info_fd)]
    args += ["prlimit", f"--as={limits.memory_mb * 1024 * 1024}", f"--nproc={limits.processes}",
             f"--fsize={limits.file_mb * 1024 * 1024}", "--core=0", "--",
             "setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--inh-caps=-all",
             "--bounding-set=-all", "--no-new-privs", "--", "bash", "/box.sh", nonce]
    return args


def open_box_environment(*, work: str, limits: Limits, korva: str, template: str, keyin: str, submission: str,
                         recordings: int, wine: str, expect: str) -> dict:
    """The same settings for a box run without a sandbox (--no-sandbox), at the real paths."""
    env = dict(os.environ)
    env.update({"KORVA_BOX_WORK": work, "KORVA_BOX_SUBMISSION": submission, "KORVA_BOX_KORVA": korva,
                "KORVA_BOX_KEYIN": keyin, "KORVA_BOX_TEMPLATE": template, "KORVA_BOX_RECORDINGS": str(recordings),
                "KORVA_BOX_TIMEOUT": str(limits.replay_timeout),
                "KORVA_BOX_BUILD_TIMEOUT": str(limits.build_timeout),
                "KORVA_BOX_WINE": os.path.basename(wine), "KORVA_BOX_WINE_DIR": os.path.dirname(wine),
                "KORVA_BOX_EXPECT": expect})
    return env


def compare_box_command(*, korva: str, template: str, key: str, students: str, nonce: str, wine: str) -> list:
    """The grader's own box for comparisons: one harness (korva-replay --serve-compares) that
    compares, one after another, what was taken from students' boxes with the key's pictures."""
    # Everything it reads or writes is bound at a path of its own under its private /tmp, which
    # hides the machine's.
    args = ["bwrap", "--die-with-parent", "--new-session", "--unshare-pid", "--unshare-net", "--unshare-ipc",
            "--ro-bind", "/", "/", "--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp",
            "--ro-bind", korva, "/tmp/korva", "--ro-bind", key, "/tmp/key", "--bind", students, "/tmp/students",
            "--ro-bind", template, "/tmp/prefix", "--chdir", "/tmp/students", "--clearenv"]
    env = {"PATH": f"{os.path.dirname(wine)}:/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": "/tmp",
           "WINEPREFIX": "/tmp/prefix", "WINEARCH": "win64", "WINEDEBUG": "-all",
           "WINEDLLOVERRIDES": "mscoree,mshtml=;winealsa.drv=d", "KORVA_REPLAY_WORK": "Z:/tmp"}
    for name, value in env.items():
        args += ["--setenv", name, value]
    return args + [os.path.basename(wine), "/tmp/korva/bin/korva-replay.exe", "--serve-compares", nonce]


def compare_request(key: str, folder: str, name: str) -> str:
    """One comparison for the harness that serves them: its arguments, separated by tabs."""
    student = f"/tmp/students/{folder}"
    args = ["--compare", f"{student}/{name}.got.png", "--expect", f"/tmp/key/{name}.bmp",
            "--diff", f"{student}/{name}.diff.png", "--result", f"{student}/{name}.compare.json"]
    if os.path.isfile(os.path.join(key, f"{name}.checkpoints")):
        args += ["--checkpoints", f"/tmp/key/{name}.checkpoints"]
    return "\t".join(args)


# ---- running a box -----------------------------------------------------------------------------

class Stopped(Exception):
    """The grading was interrupted: every box is being ended."""


# Every box running now, so an interrupted grading ends them all.
_running: set = set()
_running_lock = threading.Lock()
stopping = threading.Event()


def end_all_boxes() -> None:
    stopping.set()
    with _running_lock:
        boxes = list(_running)
    for process in boxes:
        _end(process)


def _end(process: subprocess.Popen) -> None:
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except (ProcessLookupError, PermissionError):
            return
        try:
            process.wait(timeout=3)
            return
        except subprocess.TimeoutExpired:
            continue


@dataclass
class Box:
    """A running box: its process, its output as lines, and its marker lines."""
    process: subprocess.Popen
    nonce: str
    log_limit: int
    lines: "queue.Queue" = field(default_factory=queue.Queue)
    child_pid: int = 0

    def read_until(self, word: str, timeout: float):
        """The box's console lines up to its marker WORD, the marker's words, and how many lines
        were left out past the limit; the marker is None when the box ended or timed out first."""
        kept, cut = [], 0
        prefix = f"\x1eKORVA {self.nonce} "
        while True:
            if stopping.is_set():
                raise Stopped()
            try:
                line = self.lines.get(timeout=min(timeout, 0.5))
            except queue.Empty:
                timeout -= 0.5
                if timeout <= 0:
                    return kept, None, cut
                continue
            if line is None:
                return kept, None, cut
            if line.startswith(prefix):
                words = line[len(prefix):].split(" ")
                if words and words[0] == word:
                    return kept, words[1:], cut
                continue
            if len(kept) < self.log_limit:
                kept.append(line)
            else:
                cut += 1

    def say(self, text: str) -> None:
        try:
            self.process.stdin.write(text.encode() + b"\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def finish(self, timeout: float = 30) -> int:
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            _end(self.process)
            return self.process.wait()
        finally:
            with _running_lock:
                _running.discard(self.process)


def start_box(command: list, *, nonce: str, log_limit: int, env=None, cwd=None, info: bool = False) -> Box:
    """Starts COMMAND in a process group of its own; its output is read line by line."""
    info_read = info_write = None
    pass_fds = ()
    if info:
        info_read, info_write = os.pipe()
        command = [str(info_write) if a == "INFO_FD" else a for a in command]
        pass_fds = (info_write,)
    if stopping.is_set():
        raise Stopped()
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True, pass_fds=pass_fds, env=env, cwd=cwd)
    with _running_lock:
        _running.add(process)
    box = Box(process=process, nonce=nonce, log_limit=log_limit)
    if info:
        os.close(info_write)
        # bwrap writes the object and closes its end: read to the end, or it dies of SIGPIPE.
        with os.fdopen(info_read, "rb") as f:
            text = f.read()
        try:
            box.child_pid = int(json.loads(text.decode()).get("child-pid", 0))
        except (ValueError, AttributeError):
            box.child_pid = 0

    def pump():
        for raw in iter(process.stdout.readline, b""):
            box.lines.put(raw.rstrip(b"\n").rstrip(b"\r").decode("utf-8", "replace"))
        box.lines.put(None)
    threading.Thread(target=pump, daemon=True).start()
    return box


def find_wine() -> str:
    """Wine's own program: KORVA_WINE, else wine64 or wine on PATH or where Debian puts them."""
    given = os.environ.get("KORVA_WINE")
    if given:
        return shutil.which(given) or given
    for name in ("wine64", "wine"):
        if shutil.which(name):
            return shutil.which(name)
    for folder in ("/usr/lib/wine", "/usr/lib/wine64", "/opt/wine-stable/bin"):
        for name in ("wine64", "wine"):
            if os.access(os.path.join(folder, name), os.X_OK):
                return os.path.join(folder, name)
    return ""


def sandbox_usable() -> str:
    """Empty when bubblewrap can make a student's box here; else why not, one line."""
    if not shutil.which("bwrap"):
        return "bubblewrap is not installed (on Debian: apt-get install bubblewrap)"
    if not shutil.which("setpriv") or not shutil.which("prlimit"):
        return "setpriv and prlimit are not installed (on Debian: apt-get install util-linux)"
    if os.geteuid() != 0:
        return "the sandbox runs each student as a user of its own, which needs korva-grade to run as root"
    probe = subprocess.run(["bwrap", "--ro-bind", "/", "/", "--unshare-pid", "--unshare-net", "--die-with-parent",
                            "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        return f"bubblewrap cannot make a sandbox here: {probe.stderr.strip() or 'no reason given'}"
    return ""
