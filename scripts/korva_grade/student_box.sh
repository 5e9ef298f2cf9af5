#!/usr/bin/env bash
# korva-grade's student box: runs inside one student's sandbox, as an unprivileged user, and
# builds (or finds) the student's program, then replays the key's recordings against it one
# after another on an X display and a Wine of the box's own. Everything it makes lives in the
# box's work folder; the grader takes the results from there after each replay, before it tells
# the box to go on. What it says to the grader are marker lines on its output:
#   \036KORVA NONCE build WORD [PROGRAM]   WORD: built, given, failed, timedout, noprogram
#   \036KORVA NONCE done I EXIT KB_FREE    after replay I (from 1), its harness's exit code
# and it waits for a line on its input before each replay.
#   student_box.sh NONCE    (settings in the KORVA_BOX_* variables, see korva-grade)
set -uo pipefail
nonce=$1
work=$KORVA_BOX_WORK submission=$KORVA_BOX_SUBMISSION korva=$KORVA_BOX_KORVA keyin=$KORVA_BOX_KEYIN
mark() { printf '\036KORVA %s %s\n' "$nonce" "$*"; }
mkdir -p "$work/home" "$work/tmp"
export HOME=$work/home TMPDIR=$work/tmp

# ---- the program ----
program=""
if [[ -f "$submission/CMakeLists.txt" ]]; then
    status=0
    timeout -k 5 "$KORVA_BOX_BUILD_TIMEOUT" cmake -S "$submission" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$korva/share/korva/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$korva" \
        -DCMAKE_BUILD_TYPE=Release </dev/null 2>&1 &&
        timeout -k 5 "$KORVA_BOX_BUILD_TIMEOUT" cmake --build "$work/build" </dev/null 2>&1 || status=$?
    if ((status == 124 || status == 137)); then mark build timedout; exit 0; fi
    if ((status != 0)); then mark build failed; exit 0; fi
    program=$(find "$work/build" -maxdepth 2 -name '*.exe' -type f -print 2>/dev/null | LC_ALL=C sort | head -n 1)
    [[ -n "$program" ]] || { mark build noprogram; exit 0; }
    mark build built
else
    given=$(cd "$submission" && find . -maxdepth 1 -name '*.exe' -type f -print 2>/dev/null | LC_ALL=C sort | head -n 1)
    [[ -n "$given" ]] || { mark build noprogram; exit 0; }
    # Run from the replay's copy of the folder, beside its pictures and sounds.
    program="$work/run/${given#./}"
    mark build given
fi

# ---- the box's display and Wine ----
# The prefix: the grader's prepared one, its registry copied (Wine writes it) and its drive
# shared read-only; it must be owned by whoever runs Wine.
prefix="$work/prefix"
mkdir -p "$prefix/dosdevices"
cp "$KORVA_BOX_TEMPLATE"/*.reg "$KORVA_BOX_TEMPLATE/.update-timestamp" "$prefix/"
ln -s "$KORVA_BOX_TEMPLATE/drive_c" "$prefix/drive_c"
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s / "$prefix/dosdevices/z:"
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
export PATH="$KORVA_BOX_WINE_DIR:$PATH"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
trap 'wineserver -k >/dev/null 2>&1; kill "$xvfb" 2>/dev/null' EXIT

# ---- the replays ----
for ((i = 1; i <= KORVA_BOX_RECORDINGS; i++)); do
    read -r _ || exit 0
    rm -rf "$work/run" "$work/out" "$work/harness"
    mkdir -p "$work/out" "$work/harness"
    cp -r "$submission" "$work/run" 2>&1
    list=()
    [[ -f "$keyin/$i.checkpoints" ]] && list=(--checkpoints "$keyin/$i.checkpoints")
    # Without a sandbox the replay may see the key, and compares its canvases itself.
    [[ -z "${KORVA_BOX_EXPECT:-}" ]] || list+=(--expect "$KORVA_BOX_EXPECT/$i.bmp" --diff "$work/out/diff.png")
    status=0
    (cd "$work/run" && KORVA_REPLAY_WORK="Z:$work/harness" "$KORVA_BOX_WINE" "$korva/bin/korva-replay.exe" \
        --canvas "$work/out/got.png" --result "$work/out/result.json" --timeout "$KORVA_BOX_TIMEOUT" \
        "${list[@]}" "$program" "$keyin/$i.scr" </dev/null 2>&1) || status=$?
    free=$(df -Pk "$work" 2>/dev/null | awk 'NR == 2 { print $4 }')
    mark done "$i" "$status" "${free:-0}"
done
