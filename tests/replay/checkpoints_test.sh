#!/usr/bin/env bash
# Checkpoints and where a replay got to, through the fixture program: --update writes one
# expected picture a checkpoint, a program that goes wrong only in the middle of a run passes on
# its final canvas and fails at its checkpoint (named by event and script line, with its
# difference image, the later checkpoints still reported), a checkpoint past the end and a bad
# list are reported, and a crash or a time-out names the event and line it had reached and
# leaves the last canvas the program showed. The sounds a program started are listed and
# compared at each checkpoint, and --compare checks canvases a replay wrote elsewhere.
#   checkpoints_test.sh SESSION_DIR HARNESS FIXTURE FIXTURE_WRONG_IN_THE_MIDDLE WORKDIR
set -euo pipefail
session=$1 harness=$2 fixture=$3 middle=$4 work=$5
source=$(cd "$(dirname "$0")/../.." && pwd)
wine_exec="$source/scripts/wine-exec.sh"
mkdir -p "$work"
cd "$work"
rm -rf ./*

failures=()
output=""

# expect NAME EXIT PATTERN HARNESS-ARGS...: the exit code, and a line of the output matching PATTERN.
expect() {
    local name=$1 exit_code=$2 pattern=$3
    shift 3
    status=0
    output=$(timeout 180 "$wine_exec" "$session" "$harness" "$@" 2>&1) || status=$?
    # Lines as the console writes them may end in CR LF.
    output=${output//$'\r'/}
    if ((status != exit_code)); then
        failures+=("$name: expected exit code $exit_code, got $status; output: $output")
    elif ! grep -qE -- "$pattern" <<<"$output"; then
        failures+=("$name: expected a line matching /$pattern/; output: $output")
    fi
}

# Pixels that differ between two pictures.
differing() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

lines() {  # lines FILE TEXT: the text with CR LF line ends, as the recorder writes them
    printf '%b' "$2" | sed 's/$/\r/' >"$1"
}
# Events 1 to 6: a click, a click, three periodic events on one line, a click.
lines run.scr 'KORVA_MOUSE(-100, 100);\nKORVA_MOUSE(0, 0);\nKORVA_PERIODIC(3);\nKORVA_MOUSE(100, -100);\n'
printf '# after each click\n1\n2\n\n6\nevery 4\n' >run.checkpoints

expect "update" 0 "checkpoint at event 4 \(script line 3\): the canvas is the new expected image key\.4\.bmp" \
    --update --checkpoints run.checkpoints --expect key.bmp "$fixture" run.scr
for event in 1 2 4 6; do
    [[ -f key.$event.bmp ]] || failures+=("update: no expected picture for the checkpoint at event $event")
done
[[ ! -e key.3.bmp && ! -e key.5.bmp ]] || failures+=("update: a picture for an event that is no checkpoint")
[[ -f key.2.bmp && -f key.6.bmp && $(differing key.2.bmp key.6.bmp) != 0 ]] ||
    failures+=("update: the checkpoints' pictures do not show the run going on")

expect "the same program" 0 "checkpoint at event 2 \(script line 2\): match" \
    --checkpoints run.checkpoints --expect key.bmp "$fixture" run.scr

# Wrong only in the middle: the final canvas alone lets it pass.
expect "wrong in the middle, final canvas only" 0 "^korva-replay: match" --expect key.bmp "$middle" run.scr
expect "wrong in the middle, with checkpoints" 1 \
    "the first checkpoint that differs is at event 2 \(script line 2\)" \
    --checkpoints run.checkpoints --expect key.bmp --diff diff.png --canvas middle.bmp "$middle" run.scr
grep -qE "checkpoint at event 2 \(script line 2\): [0-9]+ of 324540 pixels differ from key\.2\.bmp" <<<"$output" ||
    failures+=("wrong in the middle: no count of the differing pixels: $output")
grep -q "checkpoint at event 6 (script line 4): match" <<<"$output" ||
    failures+=("wrong in the middle: the later checkpoints were not reported: $output")
[[ -f diff.2.png ]] || failures+=("wrong in the middle: no difference image diff.2.png")

# A checkpoint the run never reaches: a failure when checking, a fault of the list when making a key.
printf '2\n60\n' >past_the_end.checkpoints
expect "past the end" 1 "checkpoint at event 60: not reached; the replay ended after 6 events" \
    --checkpoints past_the_end.checkpoints --expect key.bmp "$fixture" run.scr
expect "past the end, making a key" 2 "not reached; .*\(no expected image written\)" \
    --update --checkpoints past_the_end.checkpoints --expect new_key.bmp "$fixture" run.scr
[[ ! -e new_key.60.bmp ]] || failures+=("past the end: an expected picture for event 60")

# Bad lists are refused before anything runs.
printf '1\n2\nevery x\n' >bad_every.checkpoints
printf '1\n-2\n' >negative.checkpoints
printf '0\n' >zero.checkpoints
expect "bad list: every" 2 "checkpoint list bad_every.checkpoints, line 3: \"every\" needs" \
    --checkpoints bad_every.checkpoints "$fixture" run.scr
expect "bad list: negative" 2 "checkpoint list negative.checkpoints, line 2: not an event number" \
    --checkpoints negative.checkpoints "$fixture" run.scr
expect "bad list: zero" 2 "line 1: not an event number" --checkpoints zero.checkpoints "$fixture" run.scr
expect "no list" 2 "cannot read the checkpoint list missing.checkpoints: no such file" \
    --checkpoints missing.checkpoints "$fixture" run.scr
printf 'every 1\n' >every_event.checkpoints
expect "every event" 0 "checkpoint at event 5 \(script line 3\): the canvas is the new expected image" \
    --update --checkpoints every_event.checkpoints --expect each.bmp "$fixture" run.scr

# Where a replay got to. The crash comes with the sixth event ('c', line 4), after the program
# showed the canvas of event 5; the hang with the fourth, after it showed event 3's.
lines crash.scr 'KORVA_MOUSE(-100, 100);\nKORVA_MOUSE(0, 0);\nKORVA_PERIODIC(3);\nKORVA_KBD(99);\n'
lines hang.scr 'KORVA_MOUSE(-100, 100);\nKORVA_PERIODIC(2);\nKORVA_KBD(104);\n'
expect "crash" 4 "it had been given 6 events, the last from script line 4" --canvas crashed.png "$fixture" crash.scr
grep -q "the last canvas it showed: crashed.png" <<<"$output" || failures+=("crash: no last canvas named: $output")
[[ -f crashed.png && $(differing crashed.png each.5.bmp) == 0 ]] ||
    failures+=("crash: the last canvas is not the one of event 5 ($(differing crashed.png each.5.bmp) pixels off)")
expect "hang" 5 "it had been given 4 events, the last from script line 3" --timeout 3 --canvas hung.bmp \
    "$fixture" hang.scr
[[ -f hung.bmp && $(differing hung.bmp each.1.bmp) != 0 ]] || failures+=("hang: no last canvas, or the first one")
expect "crash, no canvas asked for" 4 "it had been given 6 events" "$fixture" crash.scr

# Sounds: a replay plays none, but lists those started up to each checkpoint; --update keeps the
# lists that hold any, and a program that forgets one fails with one line. Events: 'b' (a loop
# at volume 40), a click, a click, three periodic events, a click.
cp "$source/examples/shot.wav" fixture_sound.wav
lines sounds.scr 'KORVA_KBD(98);\nKORVA_MOUSE(-100, 100);\nKORVA_MOUSE(0, 0);\nKORVA_PERIODIC(3);\nKORVA_MOUSE(100, -100);\n'
printf '2\n3\n7\n' >sounds.checkpoints
expect "sounds, update" 0 "checkpoint at event 3 \(script line 3\): the sounds started are the new expected list skey\.3\.sounds" \
    --update --checkpoints sounds.checkpoints --expect skey.bmp "$fixture" sounds.scr
[[ "$(cat skey.2.sounds 2>&1)" == $'fixture_sound.wav loop volume 40\nfixture_sound.wav once volume 100' &&
    "$(cat skey.3.sounds 2>&1)" == "fixture_sound.wav once volume 100" ]] ||
    failures+=("sounds, update: the lists are $(cat skey.2.sounds skey.3.sounds 2>&1)")
[[ ! -e skey.sounds ]] || failures+=("sounds, update: a list for the end, where nothing was started")
expect "sounds, the same program" 0 "checkpoint at event 3 \(script line 3\): match" \
    --checkpoints sounds.checkpoints --expect skey.bmp --canvas got.bmp "$fixture" sounds.scr
! grep -q "sounds started differ" <<<"$output" || failures+=("sounds, the same program: $output")
export FIXTURE_FORGETS_SOUNDS=1
expect "sounds, forgotten" 1 "^korva-replay: checkpoint at event 3 \(script line 3\): the sounds started differ from skey\.3\.sounds: expected fixture_sound\.wav once volume 100; started none$" \
    --checkpoints sounds.checkpoints --expect skey.bmp --canvas forgot.bmp "$fixture" sounds.scr
grep -q "the first checkpoint that differs is at event 3 (script line 3)" <<<"$output" ||
    failures+=("sounds, forgotten: the first checkpoint that differs is not named: $output")
unset FIXTURE_FORGETS_SOUNDS

# --compare: the canvases and sounds a replay wrote with --canvas, checked as the replay would
# have, without running anything.
expect "compare, the same program" 0 "^korva-replay: checkpoint at event 3: match" \
    --compare got.bmp --checkpoints sounds.checkpoints --expect skey.bmp
expect "compare, forgotten" 1 "^korva-replay: checkpoint at event 3: the sounds started differ from skey\.3\.sounds" \
    --compare forgot.bmp --checkpoints sounds.checkpoints --expect skey.bmp
expect "compare, wrong in the middle" 1 "the first checkpoint that differs is at event 2$" \
    --compare middle.bmp --checkpoints run.checkpoints --expect key.bmp --diff compared_diff.png
[[ -f compared_diff.2.png ]] || failures+=("compare: no difference image compared_diff.2.png")
rm got.7.bmp
expect "compare, a checkpoint not reached" 1 "checkpoint at event 7: not reached \(the replay wrote no got\.7\.bmp\)" \
    --compare got.bmp --checkpoints sounds.checkpoints --expect skey.bmp
expect "compare, refused with a program" 2 "runs no program" --compare got.bmp --expect skey.bmp "$fixture" run.scr
# Lists that differ only in a sound's volume, or in once or loop, differ as much as any others.
for change in 's/loop volume 40/loop volume 41/' 's/loop volume 40/once volume 40/'; do
    for f in got.*; do cp "$f" "alt${f#got}"; done
    sed -i "$change" alt.2.sounds
    expect "compare, sounds changed ($change)" 1 "^korva-replay: checkpoint at event 2: the sounds started differ from skey\.2\.sounds" \
        --compare alt.bmp --checkpoints sounds.checkpoints --expect skey.bmp
done
# Many comparisons in one harness: a line of tab-separated arguments each, a mark after each with
# its exit code, whatever the line held.
printf '2\n3\n' >reached.checkpoints
output=$(printf -- '--compare\tgot.bmp\t--checkpoints\treached.checkpoints\t--expect\tskey.bmp\n--compare\tforgot.bmp\t--checkpoints\treached.checkpoints\t--expect\tskey.bmp\n--bogus\n' |
    timeout 180 "$wine_exec" "$session" "$harness" --serve-compares m1 2>&1) || true
marks=$(grep -ao $'\036KORVA m1 compared [0-9]*' <<<"${output//$'\r'/}" | tr -d '\036' | tr '\n' ' ')
[[ "$marks" == "KORVA m1 compared 0 KORVA m1 compared 1 KORVA m1 compared 2 " ]] ||
    failures+=("serve-compares: expected marks 0, 1 and 2, got '$marks': $output")
# The harness works in the folder KORVA_REPLAY_WORK names, and nowhere else: one that is not
# there is refused rather than passed over for Wine's own temporary folder.
KORVA_REPLAY_WORK="Z:$work/no/such/folder" expect "a work folder that is not there" 2 \
    "cannot make a temporary folder" "$fixture" sounds.scr

# A key without sound lists grades no sounds.
rm skey.*.sounds
FIXTURE_FORGETS_SOUNDS=1 expect "sounds, no lists in the key" 0 "checkpoint at event 3 \(script line 3\): match" \
    --checkpoints sounds.checkpoints --expect skey.bmp "$fixture" sounds.scr

if ((${#failures[@]})); then
    printf 'FAIL: %s\n' "${failures[@]}"
    exit 1
fi
echo "checkpoints: every case passed"
