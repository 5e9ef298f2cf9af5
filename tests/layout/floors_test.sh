#!/usr/bin/env bash
# The library's folders stand in floors (README's layout): an include runs only to a lower floor
# or within its own folder, and the always-on parts learn nothing of the opt-in parts but through
# the questions of korva/hooks/hooks.h. This walks every include of korva/ and tools/ and says
# each one that breaks that, with its file and line. Usage: floors_test.sh [SOURCE_ROOT]
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

# Folder, floor. A folder may include folders of lower floors only.
declare -A FLOOR=(
    [formats]=1
    [platform]=2
    [base]=3
    [hooks]=4
    [console]=5
    [draw]=6 [script]=6
    [game]=7 [input]=7 [pictures]=7 [replay]=7 [sound]=7
    [time]=8
    [core]=9 [extensions]=9
)
# The tools link only what the library shares with them.
TOOLS_FLOOR=3
# The always-on parts, and the state the opt-in parts keep in the shared record.
ALWAYS_ON="core console draw script"
# Opt-in parts that live beside the always-on ones of their concern: the colour mixes beside the
# named colours.
OPT_IN_FILES="draw/rgb_colors.cpp"
OPT_IN_STATE='\.(replay|rgb_colors|mouse|held_keys|keyboard|frame|clock|chance|sounds|pictures|imaging_token)\b'

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

for dir in korva/*/; do
    folder=$(basename "$dir")
    [[ -n ${FLOOR[$folder]:-} ]] || fault "korva/$folder/: a folder with no floor; give it one here and in README's layout"
done

check_includes() {  # file, its floor, its own folder
    local file=$1 floor=$2 own=$3 line number target
    while IFS=: read -r number line; do
        target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"korva\/\([^/"]*\)\/.*/\1/p' <<<"$line")
        [[ -z $target || $target == "$own" ]] && continue
        if [[ -z ${FLOOR[$target]:-} ]]; then
            fault "$file:$number: includes korva/$target/, a folder with no floor"
        elif ((FLOOR[$target] >= floor)); then
            fault "$file:$number: includes korva/$target/ (floor ${FLOOR[$target]}) from floor $floor: includes run only down"
        fi
    done < <(grep -n '#[[:space:]]*include[[:space:]]*"korva/' "$file")
}

while IFS= read -r file; do
    folder=$(cut -d/ -f2 <<<"$file")
    [[ -n ${FLOOR[$folder]:-} ]] && check_includes "$file" "${FLOOR[$folder]}" "$folder"
done < <(find korva -mindepth 2 -name '*.cpp' -o -mindepth 2 -name '*.h' | sort)

while IFS= read -r file; do
    check_includes "$file" "$TOOLS_FLOOR" ""
done < <(find tools -name '*.cpp' -o -name '*.h' | sort)

for folder in $ALWAYS_ON; do
    while IFS= read -r hit; do
        fault "korva/$folder/${hit}: reads an opt-in part's state; ask it through korva/hooks/hooks.h"
    done < <(cd "korva/$folder" && grep -nE "korva_state$OPT_IN_STATE|\bs$OPT_IN_STATE" -- *.cpp *.h 2>/dev/null |
             grep -vE "^($(sed "s#$folder/##g; s/ /|/g" <<<"$OPT_IN_FILES")):")
done

if ((faults > 0)); then
    echo "floors_test: $faults include(s) or read(s) out of place"
    exit 1
fi
echo "floors_test: every include runs down; the always-on parts ask the opt-in parts only through the hooks"
