#!/usr/bin/env python3
"""reportmenu_convert.py <folder>

Converts every RTF file that build/bench/reportmenu_session listed in <folder>/items.tsv to
PDF with LibreOffice (soffice --headless --convert-to pdf, a profile of its own so a running
LibreOffice is not disturbed) and prints per item: the file produced, its pages and whether
it converted. Items that produced no RTF are listed with what they did produce or what
the main window's grid showed. The table is
also written to <folder>/converted.tsv. Exit status 1 when a file did not convert.
"""
import csv
import os
import subprocess
import sys
import tempfile


def pages(pdf):
    try:
        out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return 0
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def convert(rtf, outdir, profile):
    os.makedirs(outdir, exist_ok=True)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(rtf))[0] + ".pdf")
    if os.path.exists(pdf):
        os.remove(pdf)
    try:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", "pdf", "--outdir", outdir, rtf],
                       capture_output=True, timeout=600, check=False)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return pdf if os.path.exists(pdf) and os.path.getsize(pdf) > 0 else None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = os.path.abspath(sys.argv[1])
    rows = []
    failed = 0
    with tempfile.TemporaryDirectory() as profile, open(os.path.join(folder, "items.tsv"), newline="") as f:
        for item in csv.DictReader(f, delimiter="\t"):
            files = [p for p in item["files"].split(";") if p]
            if item["state"] != "aktiv":
                rows.append((item["nr"], item["item"], "-", "-", item["state"]))
                continue
            rtfs = [p for p in files if p.lower().endswith(".rtf")]
            if not rtfs:
                others = ", ".join(os.path.basename(p) for p in files) or item.get("grid") or "keine Datei"
                rows.append((item["nr"], item["item"], others, "-", "kein RTF"))
                continue
            for rtf in rtfs:
                pdf = convert(rtf, os.path.join(folder, "pdf", item["nr"]), profile)
                if not pdf:
                    failed += 1
                rows.append((item["nr"], item["item"], os.path.relpath(rtf, folder) if rtf.startswith(folder) else rtf,
                             str(pages(pdf)) if pdf else "0", "ja" if pdf else "NEIN"))
    with open(os.path.join(folder, "converted.tsv"), "w", newline="") as out:
        w = csv.writer(out, delimiter="\t")
        w.writerow(["nr", "item", "file", "pages", "converted"])
        w.writerows(rows)
    for r in rows:
        print("\t".join(r))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
