# korva-grade's results and reports: what a replay's output comes to, and the table, report.html,
# results.json and junit.xml written from a report folder's results.tsv. Sourced by korva-grade.
# results.tsv: a header, then a line a submission and recording: student, build ("built",
# "given", "failed", "timed out", "no program"), recording, status ("pass", "pixels off",
# "sounds off", "crashed", "timed out", "killed", "exit code", "no canvas", "error", "not run"), detail, and
# the picture to show: a checkpoint's event number, "end", "shown" (the last canvas shown), or
# nothing.
# shellcheck shell=bash

# checkpoint_script_line EVENT LOG: the script line of the checkpoint at EVENT, as the replay named it.
checkpoint_script_line() {
    local line
    line=$(grep -m1 -oE "checkpoint at event $1 \(script line [0-9]+\)" "$2" || true)
    [[ "$line" =~ script\ line\ ([0-9]+) ]] && { echo "${BASH_REMATCH[1]}"; return; }
    echo unknown
}

# replay_result STATUS LOG: korva-run --replay's exit code and output as "status<TAB>detail<TAB>picture".
replay_result() {
    local status=$1 log=$2 line where=""
    # The program's console writes CR LF; the log is kept, and read, as lines of text.
    sed -i 's/\r$//' "$log"
    line=$(grep -m1 -oE 'it had been given [0-9]+ events, the last from script line [0-9]+' "$log" || true)
    if [[ "$line" =~ given\ ([0-9]+)\ events,\ the\ last\ from\ script\ line\ ([0-9]+) ]]; then
        where="at event ${BASH_REMATCH[1]} (script line ${BASH_REMATCH[2]})"
    elif grep -q 'it had not been given its first event' "$log"; then
        where="before its first event"
    fi
    case "$status" in
        0) printf 'pass\t\t' ;;
        1)
            # A comparison after a sandboxed replay names no script line; the replay named it
            # when it wrote that checkpoint's canvas.
            line=$(grep -m1 -E 'checkpoint at event [0-9]+( \(script line [0-9]+\))?: [0-9]+ of [0-9]+ pixels differ' "$log" || true)
            if [[ "$line" =~ checkpoint\ at\ event\ ([0-9]+).*:\ ([0-9]+)\ of ]]; then
                printf 'pixels off\t%s pixels off at the checkpoint at event %s (script line %s)\t%s' \
                    "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}" "$(checkpoint_script_line "${BASH_REMATCH[1]}" "$log")" \
                    "${BASH_REMATCH[1]}"
                return
            fi
            line=$(grep -m1 -E 'the sounds started differ from' "$log" || true)
            if [[ "$line" =~ checkpoint\ at\ event\ ([0-9]+).*\ differ\ from\ [^:]*:\ (.*)$ ]]; then
                printf 'sounds off\tthe sounds started up to the checkpoint at event %s (script line %s): %s\t%s' \
                    "${BASH_REMATCH[1]}" "$(checkpoint_script_line "${BASH_REMATCH[1]}" "$log")" "${BASH_REMATCH[2]}" \
                    "${BASH_REMATCH[1]}"
                return
            elif [[ "$line" =~ \ differ\ from\ [^:]*:\ (.*)$ ]]; then
                printf 'sounds off\tthe sounds started after the last checkpoint: %s\tend' "${BASH_REMATCH[1]}"
                return
            fi
            line=$(grep -m1 -E 'checkpoint at event [0-9]+: not reached' "$log" || true)
            if [[ -n "$line" ]]; then
                printf 'pixels off\t%s\tend' "${line#korva-replay: }"
                return
            fi
            line=$(grep -m1 -E '^korva-replay: [0-9]+ of [0-9]+ pixels differ' "$log" || true)
            [[ "$line" =~ ^korva-replay:\ ([0-9]+)\ of ]]
            printf 'pixels off\t%s pixels off at the end\tend' "${BASH_REMATCH[1]:-some}" ;;
        3)
            line=$(grep -m1 -oE 'exit code [0-9]+ \(0x[0-9A-Fa-f]+\)' "$log" || true)
            printf 'exit code\tended with its own %s %s\tshown' "${line:-exit code}" "$where" ;;
        4)
            line=$(grep -m1 -oE 'exit code [0-9]+ \(0x[0-9A-Fa-f]+\)' "$log" || true)
            printf 'crashed\tcrashed %s: %s\tshown' "$where" "$line" ;;
        5) printf 'timed out\tdid not end in time; it was %s\tshown' "$where" ;;
        137) printf 'killed\tended from outside %s\tshown' "$where" ;;
        6) printf 'no canvas\tended without KORVA_close, or could not read the recording\t' ;;
        *) printf 'error\tkorva-run exit code %s (see its log)\t' "$status" ;;
    esac
}

# The replacements are quoted: unquoted, bash 5.2 reads "&" in them as the text replaced.
html_escape() {
    local text=${1//&/'&amp;'}
    text=${text//</'&lt;'}
    text=${text//>/'&gt;'}
    text=${text//\"/'&quot;'}
    printf '%s' "$text"
}

json_escape() {
    local text=${1//\\/\\\\}
    text=${text//\"/\\\"}
    text=${text//$'\t'/\\t}
    text=${text//$'\r'/\\r}
    text=${text//$'\n'/\\n}
    # Other control characters have no place in a name; they are dropped.
    printf '%s' "$text" | tr -d '\000-\010\013\014\016-\037'
}

# A cell of the terminal table: a few words for a result.
short_result() {
    local status=$1 detail=$2
    case "$status" in
        pass) echo pass ;;
        "pixels off")
            if [[ "$detail" =~ ^([0-9]+)\ pixels\ off\ at\ the\ checkpoint\ at\ event\ ([0-9]+) ]]; then
                echo "${BASH_REMATCH[1]} px off @${BASH_REMATCH[2]}"
            elif [[ "$detail" =~ ^([0-9a-z]+)\ pixels\ off\ at\ the\ end ]]; then
                echo "${BASH_REMATCH[1]} px off @end"
            else
                echo "checkpoint missed"
            fi ;;
        "sounds off")
            if [[ "$detail" =~ checkpoint\ at\ event\ ([0-9]+) ]]; then echo "sounds off @${BASH_REMATCH[1]}"; else echo "sounds off @end"; fi ;;
        crashed|"timed out"|killed|"exit code")
            if [[ "$detail" =~ at\ event\ ([0-9]+) ]]; then echo "$status @${BASH_REMATCH[1]}"; else echo "$status @0"; fi ;;
        *) echo "$status" ;;
    esac
}

# The three pictures of a failed replay, as paths inside the report folder: expected, got, diff.
failure_pictures() {
    local student=$1 name=$2 picture=$3
    case "$picture" in
        end) echo "key/$name.bmp work/$student/$name.got.png work/$student/$name.diff.png" ;;
        shown) echo "- work/$student/$name.got.png -" ;;
        [0-9]*) echo "key/$name.$picture.bmp work/$student/$name.got.$picture.png work/$student/$name.diff.$picture.png" ;;
    esac
}

write_table() {
    local report=$1 student build recording status detail picture names=() row=() last=""
    mapfile -t names < <(tail -n +2 "$report/results.tsv" | cut -f3 | awk '!seen[$0]++')
    printf '%-20s %-10s' student build
    printf ' %-22s' "${names[@]}"
    printf '\n'
    while IFS=$'\t' read -r student build recording status detail picture; do
        if [[ "$student" != "$last" && -n "$last" ]]; then printf '%s\n' "${row[*]}"; row=(); fi
        if ((${#row[@]} == 0)); then row=("$(printf '%-20s %-10s' "$student" "$build")"); fi
        row+=("$(printf '%-22s' "$(short_result "$status" "$detail")")")
        last=$student
    done < <(tail -n +2 "$report/results.tsv")
    [[ -z "$last" ]] || printf '%s\n' "${row[*]}"
}

# The table without the spaces that pad its last column.
write_table_trimmed() {
    write_table "$1" | sed 's/ *$//'
}

write_json() {
    local report=$1 student build recording status detail picture last="" first_student=1 first_recording=1 passed=true
    {
        printf '{\n  "students": ['
        while IFS=$'\t' read -r student build recording status detail picture; do
            if [[ "$student" != "$last" ]]; then
                [[ -z "$last" ]] || printf '\n    ]}'
                ((first_student)) || printf ','
                first_student=0 first_recording=1
                printf '\n    {"name": "%s", "build": "%s", "recordings": [' "$(json_escape "$student")" "$(json_escape "$build")"
            fi
            ((first_recording)) || printf ','
            first_recording=0
            [[ "$status" == pass ]] || passed=false
            printf '\n      {"name": "%s", "status": "%s", "detail": "%s"}' "$(json_escape "$recording")" \
                "$(json_escape "$status")" "$(json_escape "$detail")"
            last=$student
        done < <(tail -n +2 "$report/results.tsv")
        [[ -z "$last" ]] || printf '\n    ]}'
        printf '\n  ],\n  "passed": %s\n}\n' "$passed"
    } >"$report/results.json.new"
    mv "$report/results.json.new" "$report/results.json"
}

write_junit() {
    local report=$1 student build recording status detail picture tests=0 failures=0 cases=""
    while IFS=$'\t' read -r student build recording status detail picture; do
        tests=$((tests + 1))
        cases+="    <testcase classname=\"$(html_escape "$student")\" name=\"$(html_escape "$recording")\">"
        if [[ "$status" != pass ]]; then
            failures=$((failures + 1))
            cases+="<failure message=\"$(html_escape "$status: ${detail:-build $build}")\"/>"
        fi
        cases+=$'</testcase>\n'
    done < <(tail -n +2 "$report/results.tsv")
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<testsuites>\n  <testsuite name="korva-grade" tests="%d" failures="%d">\n' "$tests" "$failures"
        printf '%s' "$cases"
        printf '  </testsuite>\n</testsuites>\n'
    } >"$report/junit.xml.new"
    mv "$report/junit.xml.new" "$report/junit.xml"
}

# An image of the report, or a placeholder when the replay made none.
html_picture() {
    local report=$1 path=$2 caption=$3
    if [[ "$path" != - && -f "$report/$path" ]]; then
        printf '<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>' "$(html_escape "$path")" \
            "$(html_escape "$caption")" "$(html_escape "$caption")"
    fi
}

write_html() {
    local report=$1 student build recording status detail picture last="" body=""
    local passed=0 total=0
    while IFS=$'\t' read -r student build recording status detail picture; do
        total=$((total + 1))
        [[ "$status" == pass ]] && passed=$((passed + 1))
        if [[ "$student" != "$last" ]]; then
            [[ -z "$last" ]] || body+=$'</section>\n'
            body+="<section class=\"student\" id=\"$(html_escape "$student")\"><h2>$(html_escape "$student")</h2>"
            body+="<p class=\"build\">Build: $(html_escape "$build")</p>"
            if [[ "$build" == failed || "$build" == "timed out" ]]; then
                body+="<pre class=\"build-log\">$(html_escape "$(tail -n 40 "$report/work/$student/build.log" 2>/dev/null)")</pre>"
            fi
        fi
        local class=fail
        [[ "$status" == pass ]] && class=pass
        body+="<div class=\"result $class\"><h3>$(html_escape "$recording"): $(html_escape "$status")</h3>"
        [[ -z "$detail" ]] || body+="<p>$(html_escape "$detail")</p>"
        if [[ "$status" != pass && -n "$picture" ]]; then
            local expected got diff
            read -r expected got diff <<<"$(failure_pictures "$student" "$recording" "$picture")"
            body+="<div class=\"pictures\">$(html_picture "$report" "$expected" expected)$(html_picture "$report" "$got" got)$(html_picture "$report" "$diff" difference)</div>"
        fi
        local console
        console=$(grep -E '^console: ' "$report/work/$student/$recording.log" 2>/dev/null | head -n 40 || true)
        [[ -z "$console" ]] || body+="<pre class=\"console\">$(html_escape "$console")</pre>"
        body+=$'</div>\n'
        last=$student
    done < <(tail -n +2 "$report/results.tsv")
    [[ -z "$last" ]] || body+=$'</section>\n'
    {
        cat <<'HEAD'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>KORVA grades</title>
<style>
body { font-family: sans-serif; margin: 2em; }
.result { border-left: 6px solid #ccc; padding: 0 1em; margin: 1em 0; }
.pass { border-color: #2a2; } .fail { border-color: #c22; }
.pictures { display: flex; gap: 1em; flex-wrap: wrap; }
figure { margin: 0; } img { width: 301px; border: 1px solid #888; image-rendering: pixelated; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
</style></head><body>
HEAD
        printf '<h1>KORVA grades</h1>\n<p id="summary">%d of %d replays passed.</p>\n' "$passed" "$total"
        printf '%s' "$body"
        printf '</body></html>\n'
    } >"$report/report.html.new"
    mv "$report/report.html.new" "$report/report.html"
}

# Every form of the report from results.tsv; the table goes to the terminal. The exit code
# says whether everything passed.
write_reports() {
    local report=$1
    write_table_trimmed "$report"
    write_json "$report"
    write_junit "$report"
    write_html "$report"
    echo "korva-grade: report in $report/report.html (results.json, junit.xml beside it)" >&2
    ! tail -n +2 "$report/results.tsv" | cut -f4 | grep -qv '^pass$'
}

# merge_reports OUT SHARD...: the shards' results as one report, in name order as one run has them.
merge_reports() {
    local merged=$1 shard
    shift
    for shard in "$@"; do
        [[ -f "$shard/results.tsv" ]] || fail "$shard holds no report of korva-grade"
    done
    if [[ -e "$merged" ]]; then
        [[ -f "$merged/results.tsv" ]] || fail "$merged exists and holds no earlier report; nothing was written"
        rm -rf "$merged"
    fi
    mkdir -p "$merged/work"
    cp -r "$1/key" "$merged/key"
    {
        head -n 1 "$1/results.tsv"
        for shard in "$@"; do tail -n +2 "$shard/results.tsv"; done | LC_ALL=C sort -s -t $'\t' -k1,1
    } >"$merged/results.tsv"
    for shard in "$@"; do
        [[ -z "$(ls -A "$shard/work")" ]] || cp -r "$shard/work/." "$merged/work/"
    done
    write_reports "$merged"
}
