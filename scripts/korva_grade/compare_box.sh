#!/usr/bin/env bash
# korva-grade's comparison: runs in a box of the grader's own (no student code runs here) and
# compares the canvases taken from a student's box with the key's pictures, one recording at a
# time, with korva-replay --compare. Each line of its input names a recording's number I and
# name NAME ("I NAME"); the canvases are STUDENT/NAME.got*.png, the key's pictures KEY/NAME*.bmp,
# and it writes the differences and STUDENT/NAME.compare.json, then the marker
#   \036KORVA NONCE compared I EXIT
#   compare_box.sh NONCE KEY STUDENT    (Wine's settings in the environment)
set -uo pipefail
nonce=$1 key=$2 student=$3
while read -r i name; do
    list=()
    [[ -f "$key/$name.checkpoints" ]] && list=(--checkpoints "$key/$name.checkpoints")
    status=0
    "$KORVA_BOX_WINE" "$KORVA_BOX_HARNESS" --compare "$student/$name.got.png" --expect "$key/$name.bmp" \
        --diff "$student/$name.diff.png" --result "$student/$name.compare.json" "${list[@]}" </dev/null 2>&1 ||
        status=$?
    printf '\036KORVA %s compared %s %s\n' "$nonce" "$i" "$status"
done
