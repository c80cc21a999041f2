#!/usr/bin/env python3
"""Writes a large GEDCOM file from a small real one: its records N times over, every
cross-reference given the copy's number, one header and one trailer.

    bench/replicate_gedcom.py small.ged copies big.ged

For example queen.ged of tests/data/gedcom-others.tar.xz (4,683 persons) 23 times gives
107,709 persons, a real family tree's shape and tags at the size of a large database."""
import re
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, copies, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    text = open(source, 'rb').read().decode('utf-8-sig', 'replace')
    lines = text.replace('\r\n', '\n').replace('\r', '\n').split('\n')
    records, current = [], []
    for line in lines:
        if line.startswith('0 ') and current:
            records.append(current)
            current = []
        if line:
            current.append(line)
    if current:
        records.append(current)
    head = [r for r in records if r[0].startswith('0 HEAD')]
    body = [r for r in records if not r[0].startswith(('0 HEAD', '0 TRLR'))]
    xref = re.compile(r'@([^@\s]+)@')
    out = ['\n'.join(head[0])] if head else []
    for k in range(copies):
        for record in body:
            out.append('\n'.join(xref.sub(lambda m: '@%s_%d@' % (m.group(1), k), l) for l in record))
    out.append('0 TRLR')
    with open(target, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
