#!/usr/bin/env python3
"""Shapes the curve after `mq_levelgen tune`: chooses every level's moves so that the proof's
goals are as likely as can be to hold at all three frames on seeds it has never seen.

It plays each level once with 99 moves, 160 tries of the human model a frame from seed 400,000
(never the tuner's, the proof's or the suite's). The human model never looks at the moves left,
so a try that wins with 99 moves after k shots wins with m moves when k < m (and, for k = m,
about 6 times in 10, as measured: with no move left to load for, the last shot has no next bubble
to swap with, and some of those games go another way). From those
shots every level's win rate at every move count follows, at each frame, from one set of tries.

Then it stands in for the proof: many imagined proofs of 40 tries a level and frame, each level's
true rate drawn from what its 160 tries allow (a Beta), and the goals judged on each as `prove`
judges them: at most 18 levels whose Wilson interval misses their band, none never won, no page
more than a point above the one before, page 1 at most 97 % with level 1 at 90 % or more, and 65
of the 72 hard levels 10 points below their neighbours. Level by level, and page by page, it keeps
the moves that make the goals likelier (the sum over goals and frames of the log of each one's
chance to hold), and a move away from the description's moves must earn its place.

Needs Debian's python3-numpy and python3-scipy and the release build (`mq_levelgen`,
`marrowquintel`). Writes the chosen moves into tools/levelgen/levels.txt; then run
`mq_levelgen generate` and `mq_levelgen win-seeds`, and judge the result with `mq_levelgen prove`.

usage: scripts/shape_curve.py [--tries N] [--seed S] [--jobs J] [--sweeps R]
                              [--shots DIR] [--dry-run]"""
import argparse, json, math, os, re, shutil, subprocess, sys, tempfile

import numpy as np
from scipy import stats

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DESC = ROOT + '/tools/levelgen/levels.txt'
GEN = ROOT + '/build/release/mq_levelgen'
GAME = ROOT + '/build/release/marrowquintel'
FRAMES = ['576x1024', '473x1024', '768x1024']
LEVELS = 360
PROOF_TRIES = 40
LAST_SHOT = 0.6      # the share of wins on the very last move that the game with m moves keeps
FEWEST_MOVES = 8
MOST_MOVES = {1: 70, 2: 70, 3: 45}   # scrolling boards, rotating boards
CHANGE_COST = 2e-3   # what a move away from the description must gain


def the_curve():
    """Each level's role and band as the game's own curve gives them (`autoplay --curve` names
    them on its line for a level: its number comes from the file's name)."""
    files = [os.path.join(ROOT, 'assets', 'levelData', 'levelData%d.json' % level)
             for level in range(1, LEVELS + 1)]
    # One try a level says little of its rate, so the exit status (the curve judged) is not ours.
    out = subprocess.run([GAME, 'autoplay'] + files + ['--tries', '1', '--jobs', str(os.cpu_count()),
                                                      '--curve'],
                         capture_output=True, text=True).stdout
    curve = {}
    for line in out.splitlines():
        d = json.loads(line)
        if 'role' in d and d.get('level', 0) > 0:
            curve[d['level']] = (d['role'], tuple(d['band']))
    if len(curve) != LEVELS:
        sys.exit('shape_curve: the game named the curve of %d levels, not %d' % (len(curve), LEVELS))
    return curve


def wilson(won, tries):
    z = 1.959963984540054
    p = won / tries
    z2n = z * z / tries
    centre = (p + z2n / 2) / (1 + z2n)
    half = z * math.sqrt(p * (1 - p) / tries + z2n / (4 * tries)) / (1 + z2n)
    return max(0.0, centre - half), min(1.0, centre + half)


def read_description():
    lines = open(DESC).read().split('\n')
    entries = {}
    for i, line in enumerate(lines):
        f = line.split()
        if len(f) >= 8 and f[0].isdigit() and not line.startswith('#'):
            entries[int(f[0])] = (i, f)
    return lines, entries


def write_moves(lines, entries, moves):
    for level, (i, f) in entries.items():
        if int(f[5]) == moves[level]:
            continue
        # The moves column ends where it ended: right-aligned in the same width.
        m = re.match(r'^(\s*\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+)(\d+)', lines[i])
        head, old = m.group(1), m.group(2)
        new = str(moves[level])
        pad = len(old) - len(new)
        if pad >= 0:
            lines[i] = head + new.rjust(len(old)) + lines[i][m.end():]
        else:
            lines[i] = head[:pad] + new + lines[i][m.end():]
    open(DESC, 'w').write('\n'.join(lines))


def play(work, tries, seed, jobs):
    """Shots to win for every try of every level and frame, 999 for a loss."""
    base = os.path.join(work, 'levels')
    subprocess.run([GEN, 'generate', '--out', base], check=True, capture_output=True)
    files = []
    for level in range(1, LEVELS + 1):
        path = os.path.join(base, 'levelData%d.json' % level)
        text = re.sub(r'"move": \d+', '"move": 99', open(path).read(), count=1)
        open(path, 'w').write(text)
        files.append(path)
    shots = {}
    for fi, frame in enumerate(FRAMES):
        print('shape_curve: playing %d tries a level at %s' % (tries, frame), file=sys.stderr)
        out = subprocess.run([GAME, 'autoplay'] + files +
                             ['--player', 'human', '--tries', str(tries), '--seed', str(seed),
                              '--jobs', str(jobs), '--frame', frame],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            d = json.loads(line)
            if 'outcome' not in d:
                continue
            level = int(re.search(r'levelData(\d+)\.json', d['file']).group(1))
            shots.setdefault((level, fi), []).append(d['shots'] if d['outcome'] == 'won' else 999)
    return {k: np.array(v) for k, v in shots.items()}


class Proofs:
    """The proof's goals as chances: for each level, moves and frame, the chance of each number
    of wins in 40 tries (a beta-binomial: 40 tries of a rate known only as well as its 160 tries
    tell), and from those each goal's chance to hold at each frame."""

    def __init__(self, shots, ranges, curve):
        self.pmf = {}
        self.rates = {}
        wins = np.arange(PROOF_TRIES + 1)
        for level, moves in ranges.items():
            for m in moves:
                pmfs, rates = [], []
                for fi in range(len(FRAMES)):
                    s = shots[(level, fi)]
                    won = float((s < m).sum() + LAST_SHOT * (s == m).sum())
                    rates.append(won / len(s))
                    pmfs.append(stats.betabinom.pmf(wins, PROOF_TRIES, won + 0.5,
                                                    len(s) - won + 0.5))
                self.pmf[(level, m)] = np.array(pmfs)
                self.rates[(level, m)] = rates
        self.outside = np.zeros((LEVELS + 1, PROOF_TRIES + 1))
        for level in range(1, LEVELS + 1):
            low, high = curve[level][1]
            for w in range(PROOF_TRIES + 1):
                a, b = wilson(w, PROOF_TRIES)
                self.outside[level, w] = not (b >= low - 1e-9 and a <= high + 1e-9)
        self.hard = [level for level in range(1, LEVELS + 1) if curve[level][0] == 'hard']
        # What each level's 40 tries give at each frame, whatever the other levels' moves: the
        # chance of falling outside its band, and the mean and variance of its rate.
        self.level_figures = {}
        for (level, m), pmfs in self.pmf.items():
            self.level_figures[(level, m)] = [
                (float(pmf @ self.outside[level]), float(pmf @ wins) / PROOF_TRIES,
                 float(pmf @ (wins * wins)) / PROOF_TRIES ** 2 - (float(pmf @ wins) / PROOF_TRIES) ** 2)
                for pmf in pmfs]
        # A hard level's wins h against its neighbours' summed wins n: 10 points below is
        # h / 40 <= n / 80 - 0.1, that is 2h <= n - 8 (with one neighbour, h <= n - 4).
        h = np.arange(PROOF_TRIES + 1)[:, None]
        self.below_two = (2 * h <= np.arange(2 * PROOF_TRIES + 1)[None, :] - 8).astype(float)
        self.below_one = (h <= np.arange(PROOF_TRIES + 1)[None, :] - 4).astype(float)

    @staticmethod
    def at_most(chances, k):
        """The chance that at most k of independent events happen."""
        dist = np.zeros(len(chances) + 1)
        dist[0] = 1
        for q in chances:
            dist[1:] = dist[1:] * (1 - q) + dist[:-1] * q
            dist[0] *= 1 - q
        return dist[:k + 1].sum()

    def goals(self, moves):
        """Each goal's chance to hold at each frame, and the expected figures behind them."""
        held = {name: [] for name in ('outside their band', 'never won', 'pages rising',
                                      'page 1 and level 1', 'hard levels below')}
        figures = {'outside': [], 'below': []}
        for fi in range(len(FRAMES)):
            pmf = {level: self.pmf[(level, moves[level])][fi] for level in range(1, LEVELS + 1)}
            each = {l: self.level_figures[(l, moves[l])][fi] for l in pmf}
            out = [each[l][0] for l in range(1, LEVELS + 1)]
            held['outside their band'].append(self.at_most(out, LEVELS // 20))
            figures['outside'].append(sum(out))
            held['never won'].append(float(np.prod([1 - pmf[l][0] for l in pmf])))
            mean = {l: each[l][1] for l in pmf}
            var = {l: each[l][2] for l in pmf}
            pages = [(sum(mean[l] for l in range(p * 20 + 1, p * 20 + 21)) / 20,
                      sum(var[l] for l in range(p * 20 + 1, p * 20 + 21)) / 400) for p in range(18)]
            rise = 1.0
            for (m0, v0), (m1, v1) in zip(pages, pages[1:]):
                rise *= stats.norm.cdf((0.01 - (m1 - m0)) / math.sqrt(v0 + v1 + 1e-12))
            held['pages rising'].append(rise)
            m1, v1 = pages[0]
            held['page 1 and level 1'].append(
                stats.norm.cdf((0.97 - m1) / math.sqrt(v1 + 1e-12)) * pmf[1][36:].sum())
            below = []
            for h in self.hard:
                if h < LEVELS:
                    near = np.convolve(pmf[h - 1], pmf[h + 1])
                    below.append(float(pmf[h] @ self.below_two @ near))
                else:
                    below.append(float(pmf[h] @ self.below_one @ pmf[h - 1]))
            figures['below'].append(sum(below))
            misses = len(self.hard) - math.ceil(0.9 * len(self.hard) - 1e-9)
            held['hard levels below'].append(self.at_most([1 - b for b in below], misses))
        return held, figures

    def score(self, moves, start):
        held, figures = self.goals(moves)
        s = sum(math.log(x + 1e-4) for v in held.values() for x in v)
        # Between equal chances, the figures themselves lead the way; a level outside its band
        # is one a player meets, whether or not the count stays under its limit.
        s += 0.01 * sum(figures['below']) - 0.06 * sum(figures['outside'])
        return s - CHANGE_COST * sum(moves[l] != start[l] for l in moves)

    def report(self, moves, tag):
        held, figures = self.goals(moves)
        every = np.prod([np.prod(v) for v in held.values()])
        print('%s: every goal at every frame, about %.2f' % (tag, every))
        for name, v in held.items():
            print('  %-22s %s' % (name, ' / '.join('%.2f' % x for x in v)))
        print('  expected outside %s, hard below %s' % (
            ' / '.join('%.1f' % x for x in figures['outside']),
            ' / '.join('%.1f' % x for x in figures['below'])), flush=True)


def shape(proofs, ranges, start, sweeps):
    moves = dict(start)
    best = proofs.score(moves, start)
    for sweep in range(sweeps):
        changed = 0
        # Whole pages up or down together, then level by level.
        for p in range(18):
            for factor in (0.85, 0.92, 1.08, 1.15):
                trial = dict(moves)
                for level in range(p * 20 + 2 if p == 0 else p * 20 + 1, p * 20 + 21):
                    m = int(round(moves[level] * factor))
                    if m == moves[level]:
                        m += 1 if factor > 1 else -1
                    trial[level] = min(max(m, ranges[level][0]), ranges[level][-1])
                s = proofs.score(trial, start)
                if s > best + 1e-9:
                    moves, best = trial, s
                    changed += 1
        for level in range(2, LEVELS + 1):
            before = keep = moves[level]
            for m in ranges[level]:
                moves[level] = m
                s = proofs.score(moves, start)
                if s > best + 1e-9:
                    keep, best = m, s
            moves[level] = keep
            changed += keep != before
        proofs.report(moves, 'sweep %d' % (sweep + 1))
        if changed == 0:
            break
    return moves


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--tries', type=int, default=160)
    ap.add_argument('--seed', type=int, default=400000)
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ap.add_argument('--sweeps', type=int, default=8)
    ap.add_argument('--shots', help='keep (or reuse) the tries\' shots in this folder')
    ap.add_argument('--dry-run', action='store_true', help='report, write nothing')
    a = ap.parse_args()

    lines, entries = read_description()
    start = {level: int(f[5]) for level, (i, f) in entries.items()}
    kind = {level: int(f[1]) for level, (i, f) in entries.items()}
    saved = a.shots and os.path.join(a.shots, 'shots.json')
    if saved and os.path.exists(saved):
        shots = {tuple(map(int, k.split(','))): np.array(v) for k, v in json.load(open(saved)).items()}
    else:
        work = tempfile.mkdtemp(prefix='mq_shape_curve_')
        try:
            shots = play(work, a.tries, a.seed, a.jobs)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        if saved:
            os.makedirs(a.shots, exist_ok=True)
            json.dump({'%d,%d' % k: v.tolist() for k, v in shots.items()}, open(saved, 'w'))
    # Level 1 keeps its moves; the others may go from half to twice theirs, within the tool's
    # fewest and most.
    ranges = {}
    for level, m in start.items():
        if level == 1:
            ranges[level] = [m]
            continue
        top = MOST_MOVES.get(kind[level], 70)
        ranges[level] = list(range(max(FEWEST_MOVES, round(m * 0.5)), min(top, round(m * 2) + 1) + 1))
    proofs = Proofs(shots, ranges, the_curve())
    proofs.report(start, 'the description')
    moves = shape(proofs, ranges, start, a.sweeps)
    changed = sorted(l for l in moves if moves[l] != start[l])
    print('%d levels change their moves: %s' % (len(changed), ', '.join(
        '%d %d->%d' % (l, start[l], moves[l]) for l in changed)))
    for fi, frame in enumerate(FRAMES):
        means = [np.mean([proofs.rates[(l, moves[l])][fi] for l in range(p * 20 + 1, p * 20 + 21)])
                 for p in range(18)]
        print('page means at %s: %s' % (frame, ' '.join('%.1f' % (100 * x) for x in means)))
    if not a.dry_run:
        write_moves(lines, entries, moves)


if __name__ == '__main__':
    main()
