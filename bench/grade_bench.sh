#!/usr/bin/env bash
# Grading a class against the replays' own time: 30 built programs (handed in as .exe files, so
# no build is counted) x 5 recordings with checkpoints, graded by the installed korva-grade with
# its sandboxes and without them, beside the same 150 replays run straight in a running session,
# two at a time. Prints each wall time, its ratio to the session's, and how many cores were busy
# on average; checks nothing.
#   grade_bench.sh BUILD_DIR [PROGRAMS] [JOBS]    (default 30, the machine's cores)
set -euo pipefail
build=$(cd "${1:?usage: grade_bench.sh BUILD_DIR [PROGRAMS] [JOBS]}" && pwd)
programs=${2:-30}
jobs=${3:-$(nproc)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work="$build/bench-run/grade"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >install.log 2>&1 || { cat install.log; exit 1; }
export TMPDIR="$work/tmp" KORVA_WINEPREFIX="$build/korva-run-prefix" KORVA_GRADE_SESSION="$build/korva-grade-session"
mkdir -p "$TMPDIR"

# The key: the class's two recordings, and copies of them, five in all.
mkdir key
cp "$source_dir"/tests/user/class/key/* key/
for copy in clicks_b clicks_c; do
    cp key/clicks.scr "key/$copy.scr"
    cp key/clicks.checkpoints "key/$copy.checkpoints"
done
cp key/one_click.scr key/one_click_b.scr
cmake -S "$source_dir/tests/user/class/correct" -B reference -DCMAKE_TOOLCHAIN_FILE="$prefix/share/korva/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" >reference.log 2>&1 && cmake --build reference >>reference.log 2>&1 ||
    { cat reference.log; exit 1; }
"$prefix/bin/korva-grade" --make-key key reference/correct.exe >make_key.log 2>&1 || { cat make_key.log; exit 1; }
for ((i = 1; i <= programs; i++)); do
    mkdir -p "class/student_$i"
    cp reference/correct.exe "class/student_$i/game.exe"
done
mapfile -t recordings < <(cd key && ls ./*.scr | sed 's|^\./||; s|\.scr$||')

clock() { date +%s.%N; }
# Busy and total jiffies of the whole machine.
cpu() { awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8; print busy, busy + $5 + $6 }' /proc/stat; }
cores_busy() {  # cores_busy BEFORE AFTER
    read -r b0 t0 <<<"$1"
    read -r b1 t1 <<<"$2"
    echo "scale=2; $(nproc) * ($b1 - $b0) / ($t1 - $t0)" | bc
}

# The replays' own time: each recording against each program in a running session.
session="$work/session"
"$prefix/bin/korva-run" --start-session "$session" >/dev/null
trap '"$prefix/bin/korva-run" --stop-session "$session" >/dev/null 2>&1 || true' EXIT
one_replay() {  # one_replay STUDENT RECORDING
    local args=(--replay "key/$2.scr" --session "$session" --expect "key/$2.bmp")
    [[ -f "key/$2.checkpoints" ]] && args+=(--checkpoints "key/$2.checkpoints")
    "$prefix/bin/korva-run" "${args[@]}" "class/$1/game.exe" >"replays/$1.$2.log" 2>&1
}
export -f one_replay
export prefix session
mkdir replays
one_replay student_1 clicks  # the session's Wine up once
start=$(clock) before=$(cpu)
for ((i = 1; i <= programs; i++)); do
    for name in "${recordings[@]}"; do echo "student_$i $name"; done
done | xargs -P "$jobs" -L 1 bash -c 'one_replay "$0" "$1"' || { echo "a replay in the session failed: see $work/replays"; exit 1; }
own=$(echo "$(clock) - $start" | bc) own_cores=$(cores_busy "$before" "$(cpu)")
replays=$((programs * ${#recordings[@]}))
printf 'replays in a running session: %d in %.1f s, %.2f cores busy\n' "$replays" "$own" "$own_cores"

# korva-grade's grading: from its "N submissions" line to its last "graded" line (each student's
# box, its replays and their comparison), each stamped as it comes; the whole run (the report
# included) beside it.
for mode in sandboxed open; do
    flags=(--jobs "$jobs")
    [[ "$mode" == open ]] && flags+=(--no-sandbox)
    start=$(clock) before=$(cpu)
    status=0
    "$prefix/bin/korva-grade" "${flags[@]}" --out "report_$mode" key class 2>&1 >"grade_$mode.txt" |
        while IFS= read -r line; do echo "$EPOCHREALTIME $line"; done >"grade_$mode.log" || status=$?
    ((status == 0)) || { echo "korva-grade ($mode) did not pass every replay: see $work/grade_$mode.txt"; exit 1; }
    took=$(echo "$(clock) - $start" | bc) cores=$(cores_busy "$before" "$(cpu)")
    built=$(awk '/korva-grade: [0-9]+ submissions/ { print $1; exit }' "grade_$mode.log")
    replayed=$(awk '/korva-grade: graded [0-9]+ of/ { t = $1 } END { print t }' "grade_$mode.log")
    phase=$(echo "$replayed - $built" | bc)
    printf 'korva-grade, %s: %d replays in %.1f s (%.2fx the session'"'"'s time); the whole run %.1f s, %.2f cores busy\n' \
        "$( [[ $mode == open ]] && echo "without sandboxes" || echo "each student in its box")" \
        "$replays" "$phase" "$(echo "$phase / $own" | bc -l)" "$took" "$cores"
done
