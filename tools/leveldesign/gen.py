#!/usr/bin/env python3
"""Level source: boards drawn as token grids (boards.py), written as the game's level files.

    python3 tools/leveldesign/gen.py assets/levelData [N...]
"""
import json, sys, os

TOK = {'.': 0, 'R': 9, 'O': 1, 'Y': 2, 'G': 3, 'B': 4, 'P': 5, 'K': 6, 'T': 7, 'D': 8,
       'H': 10, '?': 11, 'X': 12, '*': 13, 'Z': 14, 'W': 15, 'g': 16, 'w': 17, 'c': 18,
       'E': 20, 'C': 21, '~': 22, 'q': 23, 'A': 24, '@': 30, '#': 31, '$': 32, '%': 33}
COLOUR_OF = {'R': 0, 'O': 1, 'Y': 2, 'G': 3, 'B': 4, 'P': 5, 'K': 6, 'T': 7, 'D': 8}


def code(t):
    if t in TOK:
        return TOK[t]
    if t[0] in 'sf' and len(t) == 2:  # spelled s<colour letter>, freezed f<colour letter>
        return (40 if t[0] == 's' else 50) + COLOUR_OF[t[1]]
    raise ValueError(t)


LEVELS = {}


def level(n, kind, moves, rows):
    LEVELS[n] = (kind, moves, rows)


def write(n, outdir):
    kind, moves, rows = LEVELS[n]
    width = 15 if kind == 3 else 11
    cells = []
    for r in rows:
        toks = r.split()
        if len(toks) != width:
            raise SystemExit(f"level {n}: row '{r}' has {len(toks)} cells, not {width}")
        cells.append([code(t) for t in toks])
    cells.append([0] * width)  # every board ends with an empty row
    target = 1
    flat = [c for row in cells for c in row]
    if kind == 1:
        reapers = flat.count(32)
        target = reapers if reapers else 7
    elif kind == 2:
        target = sum(flat.count(k) for k in (30, 31, 33))
    lines = ['{', f'  "leveltype": {kind},', f'  "target": {target},', f'  "move": {moves},',
             '  "a": [']
    body = []
    for i, row in enumerate(cells):
        s = '  ' + ', '.join(f'{c:2d}' for c in row)
        body.append(s + (',' if i + 1 < len(cells) else ''))
    lines += body + [']', '}', '']
    with open(os.path.join(outdir, f'levelData{n}.json'), 'w') as f:
        f.write('\n'.join(lines))


exec(open(os.path.join(os.path.dirname(__file__), 'boards.py')).read())

if __name__ == '__main__':
    outdir = sys.argv[1]
    which = [int(a) for a in sys.argv[2:]] or sorted(LEVELS)
    for n in which:
        write(n, outdir)
