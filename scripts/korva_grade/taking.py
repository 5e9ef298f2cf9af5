"""Taking files out of a student's box: only regular files, opened without following a link at
any step of the way, each within a size limit. A box is the student's to fill, so its work
folder may hold links to anything, files of any size, or fifos; none of that reaches the grader."""
from __future__ import annotations

import os
import stat
from typing import Optional


def open_folder(path: str) -> int:
    """A descriptor of the folder at PATH, which the grader named (not the student)."""
    return os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)


def walk(folder_fd: int, parts: list) -> Optional[int]:
    """The folder PARTS below FOLDER_FD, each step refusing links; None when it is not there."""
    fd = os.dup(folder_fd)
    for part in parts:
        try:
            nxt = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=fd)
        except OSError:
            os.close(fd)
            return None
        os.close(fd)
        fd = nxt
    return fd


def read_file(folder_fd: int, name: str, limit: int) -> Optional[bytes]:
    """The bytes of the regular file NAME in the folder, or None when it is not one, is a link,
    or is larger than LIMIT bytes."""
    if "/" in name or name in ("", ".", ".."):
        return None
    try:
        fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC | os.O_NOCTTY, dir_fd=folder_fd)
    except OSError:
        return None
    try:
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode) or info.st_size > limit:
            return None
        chunks, size = [], 0
        while True:
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                break
            size += len(chunk)
            if size > limit:
                return None
            chunks.append(chunk)
        return b"".join(chunks)
    finally:
        os.close(fd)


def names(folder_fd: int) -> list:
    try:
        return sorted(os.listdir(folder_fd))
    except OSError:
        return []


def write_new(path: str, data: bytes) -> None:
    """Writes a file of the grader's own, which must not be there yet (nor a link in its place)."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o644)
    with os.fdopen(fd, "wb") as f:
        f.write(data)


def replace_file(path: str, data: bytes) -> None:
    """Writes PATH anew beside it and puts it in place in one step."""
    new = path + ".new"
    try:
        os.unlink(new)
    except FileNotFoundError:
        pass
    write_new(new, data)
    os.replace(new, path)


class TooLarge(Exception):
    """A submission larger than the box may hold."""


def stage(submission: str, dest: str, limit: int) -> None:
    """A copy of the student's folder for its box, readable by the box's user whatever modes the
    files came with: folders and regular files copied, links copied as links (never followed),
    anything else (a pipe, a device) left out. More than LIMIT bytes in all raises TooLarge."""
    total = 0
    for root, folders, files in os.walk(submission, followlinks=False):
        relative = os.path.relpath(root, submission)
        target = dest if relative == "." else os.path.join(dest, relative)
        os.makedirs(target, exist_ok=True)
        os.chmod(target, 0o755)
        for name in folders + files:
            source, copy = os.path.join(root, name), os.path.join(target, name)
            info = os.lstat(source)
            if stat.S_ISLNK(info.st_mode):
                os.symlink(os.readlink(source), copy)
                if name in folders:
                    folders.remove(name)
            elif stat.S_ISREG(info.st_mode):
                total += info.st_size
                if total > limit:
                    raise TooLarge()
                fd = os.open(source, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
                with os.fdopen(fd, "rb") as f, open(copy, "xb") as out:
                    while chunk := f.read(1 << 20):
                        out.write(chunk)
                os.chmod(copy, 0o755 if info.st_mode & 0o111 else 0o644)
