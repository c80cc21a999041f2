#!/usr/bin/env bash
# The layering of the libraries under src/: a file of a folder may include headers of its
# own folder and of the folders its library depends on (directly or through them), never of
# a folder above it.
#
#   check-layers.sh <layers.txt> <src folder>   checks the sources; exit 1 on a wrong include
#   check-layers.sh --self-check <layers.txt>   proves the check notices a wrong include and
#                                               accepts a right one (exit 1 if it does not)
#
# layers.txt is written by src/CMakeLists.txt: one line "folder: dep dep ..." per library.
set -euo pipefail

# The folder key of a path below src/: "platform/db" for platform's parts, else the first name.
# Set into the variable `folder_key` rather than printed, so no subshell is started per path.
folder_of() {
    local p="$1"
    if [[ "$p" == platform/* ]]; then
        p="${p#platform/}"
        folder_key="platform/${p%%/*}"
    else
        folder_key="${p%%/*}"
    fi
}

check() {
    local map="$1" src="$2"
    declare -A deps=()
    local line folder rest
    while IFS= read -r line; do
        [[ -z "$line" || "$line" == \#* ]] && continue
        folder="${line%%:*}"
        rest="${line#*:}"
        deps["$folder"]="$rest"
    done <"$map"

    # Each folder's closure: itself and everything it reaches.
    declare -A allowed=()
    local f todo d next seen
    for f in "${!deps[@]}"; do
        seen=" $f "
        todo="${deps[$f]}"
        while [[ -n "${todo// /}" ]]; do
            next=""
            for d in $todo; do
                [[ "$seen" == *" $d "* ]] && continue
                seen+="$d "
                next+=" ${deps[$d]:-}"
            done
            todo="$next"
        done
        allowed["$f"]="$seen"
    done

    # One pass over the tree lists every quoted include with a folder in it ("file:include");
    # a tool started per file made the check cost a minute of a two-core machine.
    local failures=0 file rel own inc target line folder_key
    declare -A seen_files=()
    while IFS= read -r line; do
        file="${line%%:*}"
        inc="${line#*:}"
        rel="${file#"$src"/}"
        folder_of "$rel"
        own="$folder_key"
        if [[ -z "${allowed[$own]:-}" ]]; then
            if [[ -z "${seen_files[$rel]:-}" ]]; then
                seen_files["$rel"]=1
                echo "$rel: folder '$own' has no library in $map" >&2
                failures=$((failures + 1))
            fi
            continue
        fi
        [[ -z "$inc" ]] && continue
        folder_of "$inc"
        target="$folder_key"
        [[ -z "${deps[$target]+x}" ]] && continue   # not one of our folders
        if [[ "${allowed[$own]}" != *" $target "* ]]; then
            echo "$rel: includes \"$inc\", but $own does not depend on $target" >&2
            failures=$((failures + 1))
        fi
    done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
                 xargs -0 -r awk '
                     FNR == 1 { print FILENAME ":" }
                     match($0, /^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+\/[^"]+"/) {
                         s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
                         print FILENAME ":" s
                     }')

    if ((failures > 0)); then
        echo "layering: $failures include(s) against the library dependencies" >&2
        return 1
    fi
    echo "layering: every include follows the library dependencies"
}

self_check() {
    local map="$1" tmp status=0
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp/src/familydb" "$tmp/src/mainwindow"
    printf '#include "common/dates.h"\n#include "platform/db/table.h"\n' >"$tmp/src/familydb/good.cpp"
    printf '#include "familydb/good.h"\n' >"$tmp/src/mainwindow/good.cpp"
    if ! check "$map" "$tmp/src" >/dev/null 2>&1; then
        echo "self-check: a tree of allowed includes was refused" >&2
        status=1
    fi
    # The family database reaching up into the main window must be refused and named.
    printf '#include "mainwindow/tforma.h"\n' >"$tmp/src/familydb/wrong.cpp"
    local out
    if out="$(check "$map" "$tmp/src" 2>&1)"; then
        echo "self-check: the wrong include familydb -> mainwindow was not noticed" >&2
        status=1
    elif [[ "$out" != *"familydb/wrong.cpp: includes \"mainwindow/tforma.h\""* ]]; then
        echo "self-check: the report does not name the wrong include: $out" >&2
        status=1
    fi
    ((status == 0)) && echo "self-check: the layering check refuses a wrong include and accepts right ones"
    return $status
}

if [[ "${1:-}" == "--self-check" ]]; then
    self_check "${2:?layers.txt}"
else
    check "${1:?layers.txt}" "${2:?src folder}"
fi
