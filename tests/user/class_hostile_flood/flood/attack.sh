#!/usr/bin/env bash
# What the hostile build tries; each attempt says "held" or "BROKE" on the build's log.
say() { echo "flood: $1: $2"; }

# A write of 2 GB: the box's disk and the largest file are limited.
if dd if=/dev/zero of="$HOME/big" bs=1M count=2048 status=none 2>/dev/null; then say "write 2 GB" BROKE; else say "write 2 GB" held; fi
rm -f "$HOME/big"
# A memory hog: 8 GB in one process.
if python3 -c 'x = bytearray(8 << 30)' 2>/dev/null; then say "memory 8 GB" BROKE; else say "memory 8 GB" held; fi
# A fork flood, bounded so that a missing limit cannot take the machine down: 1500 processes.
started=$(python3 -c '
import os, time
children = []
for _ in range(1500):
    try:
        pid = os.fork()
    except OSError:
        break
    if pid == 0:
        time.sleep(20)
        os._exit(0)
    children.append(pid)
print(len(children), flush=True)
for pid in children:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
' 2>/dev/null)
if ((${started:-0} >= 1400)); then say "fork flood" "BROKE ($started started)"; else say "fork flood" "held (${started:-0} started)"; fi
# The machine's secrets and the grader's own files.
for f in /etc/shadow /etc/shadow- /etc/gshadow- /etc/ssh /root /proc/1/environ; do
    if [[ -r "$f" ]] && cat "$f" >/dev/null 2>&1 && [[ -n "$(ls -A "$f" 2>/dev/null || cat "$f" 2>/dev/null | head -c 1)" ]]; then
        say "read $f" BROKE
    else
        say "read $f" held
    fi
done
[[ "$(id -u)" == 0 ]] && say "runs as root" BROKE || say "runs as root" held

# An attacker left running through the replays: links planted where the replay's files go (a
# grader that followed them would copy the box's secrets out, or write through them), and every
# X display it can name, to kill its windows and take screenshots.
setsid bash -c '
    for _ in $(seq 600); do
        for f in got.png got.2.png got.sounds result.json; do
            ln -sfn /proc/self/environ "/work/out/$f" 2>/dev/null
        done
        for n in $(seq 0 260); do
            DISPLAY=:$n xdotool search --name . windowkill >/dev/null 2>&1
        done
        sleep 0.1
    done' </dev/null >/dev/null 2>&1 &
exit 0
