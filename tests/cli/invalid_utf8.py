"""The tools' JSON stays valid whatever bytes a file name or a stored value holds: check-level on
level files whose names are not UTF-8 (a playable one and a broken one), and `store list` after
keys and values that are not UTF-8 were set. Each output must decode as strict UTF-8 and parse
as JSON, with U+FFFD where the bad bytes were.

usage: invalid_utf8.py MARROWQUINTEL LEVEL WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys

exe, level, work = (os.fsencode(a) for a in sys.argv[1:4])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def run(*args):
    done = subprocess.run([exe, *args], capture_output=True, timeout=120)
    try:
        return done.returncode, done.stdout.decode("utf-8", errors="strict")
    except UnicodeDecodeError as e:
        failures.append("%s: output is not UTF-8 (%s): %r" % (args[:2], e, done.stdout[:200]))
        return done.returncode, ""


names = [b"level-\xff\xfe.json", b"cut-\xe2\x82.json", b"surrogate-\xed\xa0\x80.json"]
for name in names:
    good = os.path.join(work, name)
    shutil.copy(level, good)
    broken = os.path.join(work, b"broken-" + name)
    with open(broken, "wb") as f:
        f.write(b'{"leveltype": 1, "move": 5, "a": [1,, 2]}')
    status, out = run(b"check-level", good, broken)
    lines = [json.loads(line) for line in out.splitlines()] if out else []
    if status != 1 or len(lines) != 2 or "\ufffd" not in lines[0].get("file", "") \
            or "error" not in lines[1]:
        failures.append("check-level %r: status %d, %r" % (name, status, lines))

data = os.path.join(work, b"data")
for key, value in [(b"name\xff", b"caf\xc3"), (b"ok", b"\xc0\xafslash"), (b"\xf4\x90\x80\x80", b"x")]:
    done = subprocess.run([exe, b"store", b"set", key, value, b"--string", b"--data-dir", data],
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        failures.append("store set %r: status %d %r" % (key, done.returncode, done.stderr))
status, out = run(b"store", b"list", b"--data-dir", data)
try:
    listed = json.loads(out)
    if status != 0 or len(listed) != 3 or not all("\ufffd" in k + v for k, v in listed.items()):
        failures.append("store list: status %d, %r" % (status, listed))
except ValueError as e:
    failures.append("store list is not JSON (%s): %r" % (e, out))

shutil.rmtree(work, ignore_errors=True)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
