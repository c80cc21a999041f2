#!/usr/bin/env bash
# bench/wholeprogram_check.sh <folder> [file.ged]
#
# Runs the whole-program walk (build/bench/wholeprogram_session under Xvfb; the GEDCOM file
# defaults to real/royal92.ged of the GEDCOM files by others, which the build unpacks into
# build/testdata/gedcom/) into <folder>, then reads every output it
# names in <folder>/out/outputs.txt with an independent reader:
#   rtf     LibreOffice converts it to PDF (soffice --headless --convert-to pdf); pdftotext
#           must find text in it; the first page is drawn to a PNG to look at
#   gv      dot -Tsvg draws it
#   pdf     pdfinfo counts its pages (the chart the layout program drew); page 1 to a PNG
#   site    linkchecker checks the links of the start page's site; headless Chromium draws
#           the start page to a PNG
#   gedcom  Gramps imports it (its own folder as GRAMPSHOME) and exports its XML; the persons
#           Gramps read are counted
#   text    present and not empty
# Prints one line per output and ends with the number of failures (exit code 1 when any): a
# walk that ended with a failed step (its exit code, its "FAILED:" lines) is one, and so is
# an output a reader reads nothing of (no words, no nodes, no persons).
# --no-run reads the outputs of an earlier walk without running it again.
set -uo pipefail
cd "$(dirname "$0")/.."
run=1
if [ "${1:-}" = "--no-run" ]; then run=0; shift; fi
folder="${1:?usage: bench/wholeprogram_check.sh [--no-run] <folder> [file.ged]}"
ged="${2:-}"
if [ "$run" = 1 ] && [ -z "$ged" ]; then
  ged="build/testdata/gedcom/real/royal92.ged"
  if [ ! -f "$ged" ]; then
    echo "no GEDCOM file: $ged is missing (scripts/build.sh unpacks it); give one: bench/wholeprogram_check.sh <folder> <file.ged>" >&2
    exit 2
  fi
fi
if [ "$run" = 1 ] && [ ! -f "$ged" ]; then
  echo "GEDCOM file $ged not found" >&2
  exit 2
fi
[ "$run" = 0 ] || ged="$(cd "$(dirname "$ged")" && pwd)/$(basename "$ged")"
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
failures=0
bad() { echo "FAIL $1"; failures=$((failures + 1)); }
if [ "$run" = 1 ]; then
  xvfb-run -a -s '-screen 0 1400x1000x24' build/bench/wholeprogram_session "$folder" "$ged" >"$folder/session.log" 2>&1
  walk=$?
  if [ $walk -ne 0 ]; then
    bad "walk: exit $walk (log: $folder/session.log)"
  else
    echo "ok   walk: exit 0 (log: $folder/session.log)"
  fi
fi
# A step that failed says so in the log, whatever the exit code.
if [ -f "$folder/session.log" ]; then
  while IFS= read -r line; do bad "walk: $line"; done < <(grep '^FAILED:' "$folder/session.log")
fi
list="$folder/out/outputs.txt"
[ -s "$list" ] || { echo "FAIL no outputs listed in $list"; exit 1; }
read_dir="$folder/read"
rm -rf "$read_dir"; mkdir -p "$read_dir"
n=0
while IFS=$'\t' read -r kind path; do
  [ -n "$kind" ] || continue
  n=$((n + 1))
  base="$read_dir/$n-$(basename "$path")"
  case "$kind" in
    rtf)
      mkdir -p "$base.d"
      soffice --headless --convert-to pdf --outdir "$base.d" "$path" >/dev/null 2>&1
      pdf="$base.d/$(basename "${path%.*}").pdf"
      if [ ! -s "$pdf" ]; then bad "rtf $path: LibreOffice made no PDF"; continue; fi
      pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
      words=$(pdftotext "$pdf" - 2>/dev/null | wc -w)
      pdftoppm -png -r 60 -f 1 -l 1 "$pdf" "$base.d/page" >/dev/null 2>&1
      if [ "${words:-0}" -lt 20 ]; then bad "rtf $path: only $words words"; else echo "ok   rtf $path: $pages pages, $words words"; fi
      ;;
    gv)
      if dot -Tsvg "$path" -o "$base.svg" 2>"$base.err" && [ -s "$base.svg" ]; then
        nodes=$(grep -c '<g id="node' "$base.svg")
        if [ "$nodes" -gt 0 ]; then echo "ok   gv $path: $nodes nodes drawn"; else bad "gv $path: dot drew no node"; fi
      else
        bad "gv $path: dot: $(head -3 "$base.err")"
      fi
      ;;
    pdf)
      pages=$(pdfinfo "$path" 2>/dev/null | awk '/^Pages:/ {print $2}')
      pdftoppm -png -r 40 -f 1 -l 1 "$path" "$base" >/dev/null 2>&1
      if [ "${pages:-0}" -ge 1 ]; then echo "ok   pdf $path: $pages pages"; else bad "pdf $path: not readable"; fi
      ;;
    site)
      linkchecker --no-status --no-warnings -o text "file://$path" >"$base.linkchecker" 2>&1
      lc=$?
      chromium --headless --no-sandbox --disable-gpu --screenshot="$base.png" --window-size=1280,900 "file://$path" >/dev/null 2>&1
      summary=$(grep -E "^That's it|links? in .* URLs? checked|errors? found" "$base.linkchecker" | tr '\n' ' ')
      if [ $lc -ne 0 ]; then bad "site $path: linkchecker exit $lc: $summary (see $base.linkchecker)"; else echo "ok   site $path: $summary"; fi
      [ -s "$base.png" ] || bad "site $path: Chromium drew no page"
      ;;
    gedcom)
      home="$base.gramps-home"; mkdir -p "$home"
      GRAMPSHOME="$home" HOME="$home" LANG=C.UTF-8 timeout 600 gramps -y -q -i "$path" -e "$base.gramps" -f gramps >"$base.log" 2>&1
      gc=$?
      if [ $gc -ne 0 ] || [ ! -s "$base.gramps" ]; then bad "gedcom $path: Gramps exit $gc (see $base.log)"; continue; fi
      people=$(zcat "$base.gramps" 2>/dev/null | grep -c '<person ')
      [ "$people" -gt 0 ] || people=$(grep -c '<person ' "$base.gramps")
      indi=$(grep -c '^0 @[^@]*@ INDI' "$path")
      if [ "$people" -eq 0 ]; then
        bad "gedcom $path: Gramps read no person ($indi in the file)"
      elif [ "$people" -ne "$indi" ]; then
        bad "gedcom $path: Gramps read $people of $indi persons"
      else
        echo "ok   gedcom $path: Gramps read all $people persons"
      fi
      ;;
    text)
      if [ -s "$path" ]; then echo "ok   text $path: $(wc -l <"$path") lines"; else bad "text $path: empty"; fi
      ;;
    *) bad "unknown kind $kind ($path)" ;;
  esac
done <"$list"
echo "$n outputs read, $failures failures; readers' files in $read_dir, screenshots in $folder/shots"
[ $failures -eq 0 ]
