#!/usr/bin/env python3
"""Shapes the curve inside the bands after `mq_levelgen tune`: a page's mean falling from 93 %
by 2.7 points a page, hard levels 18 points under it (judged by their easiest frame), breathers 9
over, the rest 3.5 over, each inside its band. Moves only: it plays the human model at the three
frames on seeds 1 to 32 (never the proof's) through `marrowquintel autoplay` and moves each
level's moves in the description towards its place. Needs the release build.

usage: scripts/shape_curve.py [ROUNDS [LEVELS]]     (then: mq_levelgen generate, win-seeds)"""
import json, os, re, subprocess, sys, shutil, tempfile

WT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DESC = WT + '/tools/levelgen/levels.txt'
GEN = WT + '/build/release/mq_levelgen'
GAME = WT + '/build/release/marrowquintel'
FRAMES = ['576x1024', '473x1024', '768x1024']
TRIES = 32
TOL = 0.035
# Pages the proof found above the page before: their own levels a little lower.
PAGE_SHIFT = {6: -0.035, 12: -0.035, 15: -0.05, 16: -0.025}
WORK = os.path.join(tempfile.gettempdir(), 'mq_shape_curve_%d' % os.getpid())

def bands():
    out = subprocess.run([GEN, 'bands'], capture_output=True, text=True).stdout
    b = {}
    for line in out.splitlines()[1:]:
        m = re.findall(r'(\d+)-\s*(\d+)', line)
        page = int(line.split()[0])
        b[page] = [(int(x) / 100, int(y) / 100) for x, y in m]
    return b

BANDS = bands()

def role(level):
    place = (level - 1) % 20 + 1
    if place % 5 == 0: return 'hard'
    if place in (6, 11, 16): return 'breather'
    return 'normal'

def band(level):
    page = (level - 1) // 20 + 1
    return BANDS[page][{'normal': 0, 'hard': 1, 'breather': 2}[role(level)]]

def target(level):
    """A page's mean falls 2.7 points a page from 93 %; a hard level sits 16 points under it,
    a breather 8 over, the rest 3 over (so the page mean is the page's), inside the band."""
    lo, hi = band(level)
    r = role(level)
    page = (level - 1) // 20 + 1
    if level == 1: return 1.0
    m = 0.93 - 0.027 * (page - 1) + PAGE_SHIFT.get(page, 0)
    t = {'hard': m - 0.18, 'breather': m + 0.09, 'normal': m + 0.035}[r]
    return max(lo + (0.06 if r == 'hard' else 0.05), min(t, hi - 0.03, 0.98))

def read_lines():
    return open(DESC).read().split('\n')

def entries(lines):
    e = {}
    for i, l in enumerate(lines):
        f = l.split()
        if len(f) >= 8 and f[0].isdigit() and not l.startswith('#'):
            e[int(f[0])] = (i, f)
    return e

def set_moves(lines, level, moves):
    e = entries(lines)
    i, f = e[level]
    f[5] = str(moves)
    lines[i] = "%3s %s %2s %s %-28s %3s %6s %s %s" % tuple(f[:9])

def most(level, f):
    t = int(f[1])
    m = 45 if t == 3 else 70
    return m

def evaluate(cands):
    """cands: list of (level, moves) -> rate over the three frames on seeds 1..16."""
    if os.path.exists(WORK): shutil.rmtree(WORK)
    os.makedirs(WORK)
    lines = read_lines()
    files = []
    # One description per candidate moves: the file is the level's with its moves changed.
    base = WORK + '/base'
    os.makedirs(base)
    levels = sorted(set(l for l, _ in cands))
    subprocess.run([GEN, 'generate', '--out', base, '--levels', ','.join(map(str, levels))],
                   check=True, capture_output=True)
    for (l, m) in cands:
        text = open('%s/levelData%d.json' % (base, l)).read()
        text = re.sub(r'"move": \d+', '"move": %d' % m, text, count=1)
        p = '%s/c_%d_%d.json' % (WORK, l, m)
        open(p, 'w').write(text)
        files.append(p)
    won = {c: 0 for c in cands}
    n = {c: 0 for c in cands}
    per = {c: [] for c in cands}
    for fr in FRAMES:
        fw = {c: 0 for c in cands}
        fn = {c: 0 for c in cands}
        out = subprocess.run([GAME, 'autoplay'] + files + ['--player', 'human', '--tries', str(TRIES),
                              '--seed', '1', '--frame', fr, '--jobs', '8'],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            d = json.loads(line)
            if 'file' not in d or 'outcome' not in d: continue
            m = re.search(r'c_(\d+)_(\d+)\.json', d['file'])
            c = (int(m.group(1)), int(m.group(2)))
            n[c] += 1
            won[c] += d['outcome'] == 'won'
            fn[c] += 1
            fw[c] += d['outcome'] == 'won'
        for c in cands:
            per[c].append(fw[c] / max(1, fn[c]))
    # A hard level is judged by its easiest frame, the rest by their hardest, half and half with
    # the rate over all frames: the curve must hold at every frame.
    out = {}
    for c in cands:
        pooled = won[c] / max(1, n[c])
        edge = max(per[c]) if role(c[0]) == 'hard' else min(per[c])
        out[c] = 0.5 * pooled + 0.5 * edge
    return out

def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    only = None
    if len(sys.argv) > 2:
        only = set(int(x) for x in sys.argv[2].split(','))
    lines = read_lines()
    e = entries(lines)
    cur = {l: int(f[5]) for l, (i, f) in e.items()}
    handmade = {l for l, (i, f) in e.items() if f[4].startswith('handmade')}
    rates = evaluate([(l, cur[l]) for l in sorted(cur) if only is None or l in only])
    rate = {l: rates[(l, cur[l])] for l in sorted(cur) if only is None or l in only}
    for rnd in range(rounds):
        cands = []
        want = {}
        for l, r in rate.items():
            t = target(l)
            if abs(r - t) <= TOL: continue
            want[l] = t
            m = cur[l]
            f = e[l][1]
            step = max(1, m // (6 if abs(r - t) > 0.1 else 14))
            if r > t:   # too easy: fewer moves
                ladder = [m - step * k for k in range(1, 7)]
            else:
                ladder = [m + step * k for k in range(1, 7)]
            ladder = [x for x in ladder if 8 <= x <= most(l, f)]
            cands += [(l, x) for x in ladder]
        if not cands: break
        print('round', rnd + 1, len(want), 'levels off target,', len(cands), 'candidates', flush=True)
        res = evaluate(cands)
        for l, t in want.items():
            best = (abs(rate[l] - t), cur[l], rate[l])
            for (cl, m), r in res.items():
                if cl != l: continue
                lo, hi = band(l)
                if r < lo - 0.02 or r > hi + 0.02 or r == 0: continue
                # Keep a star for most wins is the tuner's; moves only move within the band.
                # Closer to the target, or as close but further along (a ladder of equal rates
                # moves on to its far end, so that the next round starts there).
                further = (m - best[1]) * (1 if rate[l] < t else -1) > 0
                if abs(r - t) < best[0] - 0.01 or (abs(r - t) <= best[0] + 1e-9 and further):
                    best = (abs(r - t), m, r)
            if best[1] != cur[l]:
                cur[l] = best[1]
                rate[l] = best[2]
                set_moves(lines, l, best[1])
        open(DESC, 'w').write('\n'.join(lines))
    # report
    gaps = []
    for l in sorted(rate):
        if role(l) == 'hard' and l + 1 in rate and l - 1 in rate:
            gaps.append(rate[l] <= (rate[l - 1] + rate[l + 1]) / 2 - 0.10)
    if gaps: print('hard 10 below (tuning seeds):', sum(gaps), 'of', len(gaps))
    p1 = [rate[l] for l in range(1, 21) if l in rate]
    if p1: print('page 1 mean (tuning seeds): %.3f' % (sum(p1) / len(p1)))

main()
shutil.rmtree(WORK, ignore_errors=True)
