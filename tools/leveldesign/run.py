#!/usr/bin/env python3
"""run.py DIR N... [--tries K]: autoplay the levels, one line per level (MQ_EXE: the game).

Stars are those of the won tries (a lost level earns none), averaged over all tries."""
import json, os, subprocess, sys
args = sys.argv[1:]
tries = 5
if '--tries' in args:
    i = args.index('--tries'); tries = int(args[i+1]); del args[i:i+2]
d, ns = args[0], args[1:]
files = [f'{d}/levelData{n}.json' for n in ns]
out = subprocess.run([os.environ.get('MQ_EXE', 'build/release/marrowquintel'), 'autoplay', *files, '--tries', str(tries), '--jobs', '8'], capture_output=True, text=True).stdout
res = {}
for line in out.splitlines():
    o = json.loads(line)
    if o.get('summary'): continue
    res.setdefault(o['file'], []).append(o)
for f, n in zip(files, ns):
    lv = json.load(open(f)); rs = res.get(f, [])
    won = [r for r in rs if r['outcome'] == 'won']
    print(f"L{n:>3} t{lv['leveltype']} mv{lv['move']:>3}  win {len(won)}/{len(rs)}  stars {sum(r['stars'] for r in won)/max(1,len(rs)):.2f}  shots {sum(r['shots'] for r in rs)/max(1,len(rs)):.1f}  "
          + ' '.join(f"{r['outcome'][0]}{r['shots']}/{r['stars']}" for r in rs))
