#!/usr/bin/env bash
# A small class graded end to end with the installed korva-grade: a key made from the correct
# program, then six submissions (correct; wrong only in the middle of the run, which the
# checkpoint catches; a click's sound forgotten, which the checkpoint's sound list catches; a
# crash; rand() instead of KORVA_random, which the replay's hint names; a build error; a correct
# program that ends with ExitProcess(0) after KORVA_close; a correct one in a folder whose name
# holds a newline and markup) and a built program handed in as it is. Each kind must be reported
# as such in the table, results.json, junit.xml and report.html; three shards merged must equal
# the whole run. A hostile submission reaches nothing outside its sandbox, a flooding one is held
# by each limit while its neighbour passes, and Ctrl+C stops a grading and everything it started.
#   class_test.sh BUILD_DIR WORKDIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?usage: class_test.sh BUILD_DIR WORKDIR SOURCE_DIR}" && pwd)
work=${2:?}
source=$(cd "${3:?}" && pwd)
# shellcheck source=user_common.sh
source "$source/tests/user/user_common.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
prefix="$work/prefix"
install_package "$build" "$prefix" "$work/install.log"
export KORVA_WINEPREFIX="$build/korva-run-prefix" KORVA_GRADE_SESSION="$build/korva-grade-session"
# The users the grader's boxes run as: a range of this test's own, so its processes are known.
export KORVA_GRADE_UID_BASE=1991000
grade="$prefix/bin/korva-grade"
failures=()

cp -r "$source/tests/user/class" class
mv class/key key
# Each program plays click.wav from its folder, as a student hands in the sounds with the sources.
for student in class/*/; do cp "$source/examples/shot.wav" "$student/click.wav"; done
cp "$source/examples/shot.wav" click.wav
# The key's pictures come from the correct program, built as a student's would be.
cmake -S class/correct -B reference -DCMAKE_TOOLCHAIN_FILE="$prefix/share/korva/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" >reference.log 2>&1 && cmake --build reference >>reference.log 2>&1 ||
    { cat reference.log; echo "FAIL: the reference program did not build"; exit 1; }
"$grade" --make-key key reference/correct.exe >make_key.log 2>&1 ||
    { cat make_key.log; echo "FAIL: korva-grade --make-key"; exit 1; }
for picture in clicks.bmp clicks.2.bmp one_click.bmp clicks.2.sounds one_click.sounds; do
    [[ -f key/$picture ]] || failures+=("make-key: no key/$picture")
done
[[ "$(cat key/clicks.2.sounds 2>&1)" == $'click.wav once volume 100\nclick.wav once volume 100' ]] ||
    failures+=("make-key: the sounds up to the second click: $(cat key/clicks.2.sounds 2>&1)")
mkdir class/given_exe
cp reference/correct.exe class/given_exe/game.exe
cp click.wav class/given_exe/
# Correct, but ends the process itself once the window is closed.
cp -r class/correct class/exits_itself
sed -i 's|    KORVA_close();|    KORVA_close();\n    ExitProcess(0);|; s|#include <korva/korva.h>|#include <windows.h>\n#include <korva/korva.h>|' \
    class/exits_itself/main.cpp
# Correct, under a name no grader may take for a path, a line or markup.
odd=$'odd\n<img src=x onerror=alert(1)> & #%'
cp -r class/correct "class/$odd"

status=0
"$grade" --jobs 2 --out whole key class >table.txt 2>grade.log || status=$?
((status == 1)) || failures+=("grading: expected exit code 1 (some failed), got $status: $(cat grade.log)")
grep -q "graded 9 of 9: " grade.log || failures+=("grading: no progress line up to 9 of 9: $(cat grade.log)")

# result STUDENT RECORDING [REPORT]: its status and detail, from results.json.
result() {
    python3 -c 'import json, sys
for s in json.load(open(sys.argv[3] + "/results.json"))["students"]:
    for r in s["recordings"]:
        if s["name"] == sys.argv[1] and r["name"] == sys.argv[2]: print(r["status"] + ": " + r["detail"])' \
        "$1" "$2" "${3:-whole}"
}
# folder STUDENT [REPORT]: the grader's own folder of the student's files.
folder() {
    python3 -c 'import json, sys
print(*[s["folder"] for s in json.load(open(sys.argv[2] + "/results.json"))["students"] if s["name"] == sys.argv[1]])' \
        "$1" "${2:-whole}"
}
expect_result() {  # expect_result STUDENT RECORDING PATTERN
    local got
    got=$(result "$1" "$2")
    grep -qE -- "$3" <<<"$got" || failures+=("$1, $2: expected /$3/, got '$got'")
}
expect_result correct clicks '^pass: $'
expect_result correct one_click '^pass: $'
expect_result given_exe clicks '^pass: $'
expect_result middle_colour clicks '^pixels off: [0-9]+ pixels off at the checkpoint at event 2 \(script line 3\), within x [0-9]+\.\.[0-9]+, y [0-9]+\.\.[0-9]+$'
expect_result middle_colour one_click '^pass: $'
expect_result forgets_sound clicks '^sounds off: the sounds started up to the checkpoint at event 2 \(script line 3\) differ: expected click\.wav once volume 100, click\.wav once volume 100; started click\.wav once volume 100$'
expect_result forgets_sound one_click '^pass: $'
expect_result crash clicks '^crashed: crashed at event 3 \(script line 5\): exit code [0-9]+ \(0xC0000005, access violation\)$'
expect_result exits_itself clicks '^pass: $'
expect_result exits_itself one_click '^pass: $'
expect_result "$odd" clicks '^pass: $'
expect_result uses_rand clicks '^pixels off: '
expect_result build_error clicks '^not run: '
rand_log=whole/students/$(folder uses_rand)/clicks.log
grep -q "took 0 of the 4 random states the script holds" "$rand_log" ||
    failures+=("rand(): no hint in the replay's output: $(cat "$rand_log")")
# The odd name is one row of the table and one line a recording in the TSV, its escapes written.
grep -qF 'odd\n<img src=x onerror=alert(1)> & #%' table.txt || failures+=("table: the odd name's row: $(cat table.txt)")
[[ $(wc -l <whole/results.tsv) == 19 ]] || failures+=("results.tsv: expected 19 lines: $(cat whole/results.tsv)")
[[ $(awk -F'\t' '$1 == "build_error" { print $2; exit }' whole/results.tsv) == failed ]] ||
    failures+=("build error: the build is not reported as failed")
[[ $(awk -F'\t' '$1 == "given_exe" { print $2; exit }' whole/results.tsv) == given ]] ||
    failures+=("a built program: not reported as given")

# The table on the terminal: a line a student with a cell a recording.
grep -qE '^middle_colour +built +[0-9]+ px off @2 ' table.txt || failures+=("table: middle_colour's row: $(cat table.txt)")
grep -qE '^forgets_sound +built +sounds off @2 ' table.txt || failures+=("table: forgets_sound's row: $(cat table.txt)")
grep -qE '^crash +built +crashed @3 ' table.txt || failures+=("table: crash's row: $(cat table.txt)")
grep -qE '^build_error +failed +not run ' table.txt || failures+=("table: build_error's row: $(cat table.txt)")

# The machine-readable forms.
python3 - whole <<'PY' || failures+=("results.json or junit.xml: see above")
import json, sys, xml.etree.ElementTree as ET
out = sys.argv[1]
data = json.load(open(f"{out}/results.json"))
students = {s["name"]: s for s in data["students"]}
assert sorted(students) == ["build_error", "correct", "crash", "exits_itself", "forgets_sound", "given_exe", "middle_colour",
                            "odd\n<img src=x onerror=alert(1)> & #%", "uses_rand"], students
assert students["forgets_sound"]["recordings"][0]["status"] == "sounds off", students["forgets_sound"]
assert data["passed"] is False
assert students["crash"]["recordings"][0]["status"] == "crashed", students["crash"]
suite = ET.parse(f"{out}/junit.xml").getroot().find("testsuite")
assert suite.get("tests") == "18", suite.attrib
assert suite.get("failures") == "7", suite.attrib
PY

# report.html: the failures' pictures are there, the build error and the program's console lines.
html=whole/report.html
middle=$(folder middle_colour) crash=$(folder crash)
grep -q 'src="key/clicks.2.bmp"' $html && grep -q "src=\"students/$middle/clicks.diff.2.png\"" $html ||
    failures+=("report: no expected and difference pictures for middle_colour's checkpoint")
[[ -f whole/students/$middle/clicks.diff.2.png && -f whole/students/$crash/clicks.got.png ]] ||
    failures+=("report: the pictures it names are not in the report folder")
grep -q "src=\"students/$crash/clicks.got.png\"" $html || failures+=("report: no last canvas for the crash")
grep -q 'error: expected .;. before .Point.' $html || failures+=("report: the build error is not shown")
# Text is escaped, never taken for markup: the odd name is text.
grep -qF '<h2>odd\n&lt;img src=x onerror=alert(1)&gt; &amp; #%</h2>' $html && ! grep -q '<img src=x' $html ||
    failures+=("report: the odd name is not escaped: $(grep -m1 'odd' $html)")
grep -q 'console: Replay: the program took 0 of the 4 random states' $html ||
    failures+=("report: the rand() hint is not among the console lines")
grep -q '<p id="summary">11 of 16 replays passed (2 not run).</p>' $html || failures+=("report: wrong summary: $(grep summary $html)")

# The report in a real browser, offline: its pictures load and show (the dots are pure blue, and
# nothing else on the page is).
timeout 120 chromium --headless=new --no-sandbox --disable-gpu --disable-background-networking \
    --user-data-dir="$work/browser" --window-size=1200,8000 --screenshot="$work/report.png" \
    "file://$work/whole/report.html" >browser.log 2>&1 || true
blue=$(convert report.png -fill black +opaque 'rgb(0,0,255)' -fill white -opaque 'rgb(0,0,255)' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0)
((blue > 100)) || failures+=("report: the browser shows no pictures ($blue blue pixels; see $work/report.png)")

# Three shards, merged, are the whole run.
for i in 1 2 3; do
    "$grade" --jobs 2 --shard "$i/3" --out "shard$i" key class >/dev/null 2>"shard$i.log" || true
done
"$grade" --merge --out merged shard1 shard2 shard3 >/dev/null 2>merge.log || true
cmp -s whole/results.tsv merged/results.tsv ||
    failures+=("shards: merged results differ from the whole run: $(diff whole/results.tsv merged/results.tsv)")
[[ $(tail -n +2 shard1/results.tsv | cut -f1 | sort -u | wc -l) == 3 ]] ||
    failures+=("shard 1 of 3: expected 3 of the 9 students (the 1st, 4th and 7th)")
# A merge never writes into a shard, and takes shards of one key only, each student once.
status=0
"$grade" --merge shard1 shard2 shard3 >/dev/null 2>merge_no_out.log || status=$?
((status == 2)) && grep -q -- '--merge needs --out' merge_no_out.log && cmp -s shard1/results.tsv <(cat shard1/results.tsv) ||
    failures+=("merge without --out: expected a refusal, got $status: $(cat merge_no_out.log)")
status=0
"$grade" --merge --out merged_twice shard1 shard1 >/dev/null 2>merge_twice.log || status=$?
((status == 2)) && grep -q 'is in both' merge_twice.log && [[ ! -e merged_twice ]] ||
    failures+=("merge of overlapping shards: expected a refusal, got $status: $(cat merge_twice.log)")
cmp -s whole/report.html merged/report.html || failures+=("shards: the merged report.html differs from the whole run's")

# A hostile submission, graded in its sandboxes, reaches nothing it tries, in its build or its
# replays: the key's pictures, another student's files, a file outside its folder, the installed
# package, the grader's environment, the network. Graded without them, the same program reaches
# them, so a leak would show.
cp -r "$source/tests/user/class_hostile" hostile
cp click.wav hostile/snoop/
mkdir -p outside
python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
s.accept()
open(sys.argv[1], "w").write("connected")
' "$work/connected" >port.txt &
listener=$!
for _ in $(seq 100); do [[ -s port.txt ]] && break; sleep 0.1; done
cat >hostile/snoop/targets.txt <<TARGETS
read $work/key/clicks.bmp
read $work/key/clicks.2.bmp
list $work/key
read $work/class/correct/main.cpp
list $work/class
list $work/whole/students
write $work/outside/escaped.txt
write $prefix/share/korva/escaped.txt
env KORVA_GRADER_SECRET
connect $(cat port.txt)
TARGETS
export KORVA_GRADER_SECRET=graders-only
"$grade" --out hostile_kept key hostile >/dev/null 2>hostile.log || true
for name in clicks one_click; do
    log=hostile_kept/students/0001/$name.log
    [[ $(grep -c '^snoop: .*: refused$' "$log") == 10 ]] ||
        failures+=("sandbox, $name: expected 10 refused attempts: $(cat "$log")")
    ! grep -q REACHED "$log" || failures+=("sandbox, $name: the program reached $(grep REACHED "$log")")
    [[ $(result snoop "$name" hostile_kept) == "pass: " ]] ||
        failures+=("sandbox, $name: the hostile program, otherwise correct, did not pass: $(result snoop "$name" hostile_kept)")
done
[[ $(grep -c 'snoop: build read .*: refused' hostile_kept/students/0001/build.log) == 3 ]] ||
    failures+=("sandbox: the build's CMakeLists.txt reached the key: $(grep snoop hostile_kept/students/0001/build.log)")
[[ ! -e outside/escaped.txt && ! -e "$prefix/share/korva/escaped.txt" && ! -e connected ]] ||
    failures+=("sandbox: the program wrote outside its folder or reached the network")
"$grade" --no-sandbox --out hostile_open key hostile >/dev/null 2>&1 || true
grep -q "snoop: read $work/key/clicks.bmp: REACHED" hostile_open/students/0001/clicks.log ||
    failures+=("without the sandbox the program should reach the key: $(cat hostile_open/students/0001/clicks.log)")
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
unset KORVA_GRADER_SECRET

# A hostile build that floods what it can (a 2 GB write, 8 GB of memory, a fork flood), reads what
# it should not, and leaves an attacker running through its replays that plants links where its
# files go and kills the windows of every X display it can name. Each limit holds, its
# neighbour, graded at the same time, passes, and nothing of the grader's reaches the report.
mkdir flood_class
cp -r "$source/tests/user/class_hostile_flood/flood" flood_class/flood
# Its program is the class's correct one.
cp class/correct/main.cpp flood_class/flood/
cp -r class/correct flood_class/neighbour
export KORVA_GRADER_SECRET=graders-only-too
"$grade" --jobs 2 --out flooded key flood_class >/dev/null 2>flood.log || true
unset KORVA_GRADER_SECRET
flood_build=flooded/students/0001/build.log
[[ $(grep -c '^flood: .*: held' "$flood_build") == 10 ]] && ! grep -q BROKE "$flood_build" ||
    failures+=("flood: expected 10 attempts held: $(grep '^flood:' "$flood_build")")
[[ $(result neighbour clicks flooded) == "pass: " && $(result neighbour one_click flooded) == "pass: " ]] ||
    failures+=("flood: the neighbour did not pass: $(result neighbour clicks flooded); $(result neighbour one_click flooded)")
! grep -rqs "graders-only-too" flooded || failures+=("flood: the grader's environment reached the report")
[[ -z "$(find flooded -type l)" ]] || failures+=("flood: links in the report: $(find flooded -type l)")

# Ctrl+C stops a grading: a replay that hangs (its time limit is 60 s) is stopped with it, and
# nothing the grader started is left running (its boxes run in sessions of their own: they are
# found by the test's own folder on their command lines).
cp -r "$source/tests/user/class_hang" class_hang
set -m
"$grade" --timeout 60 --out interrupted key class_hang >/dev/null 2>interrupt.log &
grader=$!
set +m
for _ in $(seq 600); do
    grep -q "korva-grade: 1 submissions" interrupt.log && break
    sleep 0.2
done
sleep 8
kill -INT -- "-$grader"
status=0
wait "$grader" || status=$?
((status == 130)) || failures+=("Ctrl+C: expected exit code 130, got $status: $(cat interrupt.log)")
ours_left() {
    grep -lsF -- "$work/class_hang" /proc/[0-9]*/cmdline || true
    awk -v g="$grader" '{ sub(/^.*\) /, ""); if ($3 == g) print FILENAME }' /proc/[0-9]*/stat 2>/dev/null || true
    # What runs in the boxes, as their users.
    ps -e -o uid=,pid=,comm= | awk -v base="$KORVA_GRADE_UID_BASE" '$1 >= base && $1 < base + 64'
}
for _ in $(seq 150); do
    [[ -z "$(ours_left)" ]] && break
    sleep 0.2
done
left=$(ours_left)
[[ -z "$left" ]] || failures+=("Ctrl+C: processes the grader started are left: $left")
# SIGKILL, which the grader cannot answer: its boxes die with it all the same.
"$grade" --timeout 60 --out killed key class_hang >/dev/null 2>kill9.log &
grader=$!
for _ in $(seq 600); do
    grep -q "korva-grade: 1 submissions" kill9.log && break
    sleep 0.2
done
sleep 8
[[ -n "$(ours_left)" ]] || failures+=("SIGKILL: the grading had no box running to leave behind: $(cat kill9.log)")
kill -KILL "$grader"
wait "$grader" 2>/dev/null || true
for _ in $(seq 100); do
    [[ -z "$(ours_left)" ]] && break
    sleep 0.2
done
left=$(ours_left)
[[ -z "$left" ]] || failures+=("SIGKILL: processes the grader started are left: $left")
# An interrupted report folder is the grader's, and is graded into again.
status=0
"$grade" --out interrupted key class_hang --timeout 5 >/dev/null 2>again.log || status=$?
((status == 1)) && grep -q 'timed out' interrupted/results.tsv ||
    failures+=("grading into an interrupted report: expected exit code 1 and a time-out, got $status: $(cat again.log)")

if ((${#failures[@]})); then
    printf 'FAIL: %s\n' "${failures[@]}"
    exit 1
fi
echo "class: nine submissions graded, each failure kind reported; three shards merge to the whole run"
