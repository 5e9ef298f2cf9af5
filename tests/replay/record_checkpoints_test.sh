#!/usr/bin/env bash
# Checkpoints marked while recording, as a teacher makes a key: click_pad runs with
# KORVA_RECORD_CHECKPOINTS=1 and real X input; F9 after the second and the third click marks
# them (a second F9 at the same place marks nothing new, and F9 never reaches the script). The
# replay of that recording with its list then writes one expected picture a checkpoint and
# matches them.
#   record_checkpoints_test.sh SESSION_DIR CLICK_PAD HARNESS WORKDIR SOURCE_DIR
set -euo pipefail
session=$1 exe=$2 harness=$3 work=$4 source=$5
# shellcheck disable=SC1091
source "$source/tests/examples/smoke_lib.sh"

rm -f "$work"/KORVA.SCR "$work"/KORVA.checkpoints "$work"/key*.bmp
export KORVA_RECORD_CHECKPOINTS=1
start_program
answer_title_prompt "Marked"
wait_for_graphics
xdotool key ctrl+r
sleep 0.3
click_each "-200 150" "-100 50"
xdotool key F9
sleep 0.3
click_each "0 -50"
xdotool key F9 F9
sleep 0.3
xdotool key ctrl+r
sleep 0.3
xdotool key ctrl+q
expect_exit_zero
unset KORVA_RECORD_CHECKPOINTS

marks=$(grep -v '^#' "$work/KORVA.checkpoints" | tr '\n' ' ')
[[ "$marks" == "2 3 " ]] || fail "KORVA.checkpoints: expected the marks 2 and 3, got '$marks'"
[[ $(grep -c 'KORVA_MOUSE(' "$work/KORVA.SCR") == 3 && $(grep -vc 'KORVA_MOUSE(' "$work/KORVA.SCR") == 0 ]] ||
    fail "KORVA.SCR: expected the three clicks and nothing else, got $(cat "$work/KORVA.SCR")"

replay() {
    status=0
    output=$(timeout 180 "$source/scripts/wine-exec.sh" "$session" "$harness" --checkpoints KORVA.checkpoints \
        --expect key.bmp "$@" "$exe" KORVA.SCR 2>&1) || status=$?
}
replay --update
((status == 0)) && [[ -f key.2.bmp && -f key.3.bmp && ! -e key.1.bmp ]] ||
    fail "making the key: exit code $status, pictures $(ls key*.bmp 2>/dev/null | tr '\n' ' '): $output"
[[ $(compare -metric AE key.2.bmp key.3.bmp null: 2>&1 || true) != 0 ]] ||
    fail "the checkpoints at events 2 and 3 show the same canvas"
replay
((status == 0)) && grep -q "checkpoint at event 3 (script line 3): match" <<<"$output" ||
    fail "the replay against the key: exit code $status: $output"
echo "record checkpoints: F9 marked events 2 and 3, and their replay matches its key"
