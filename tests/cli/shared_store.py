#!/usr/bin/env python3
"""Copies of the game sharing one data folder: none of them loses what another saved.

shared_store.py EXE ASSETS FIXTURES WORK

- Two copies: one idles on the title with a change it could not save yet (the test holds the
  store's lock while it tries), the other wins level 1 through --level; the idle one is then
  ended by SIGHUP, or by SIGPIPE with its log pipe closed, and its exit flush saves its change
  over the win instead of the whole store it read at start.
- Three `store set` loops at once on distinct keys keep every key.
- A `store set` that would take the file over the 1 MiB a store is read back at is refused
  with one message and exit 1; the file stays as it was. So is a set over a store that cannot
  be read.
"""
import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import threading

EXE, ASSETS, FIXTURES, WORK = sys.argv[1:5]
TIMEOUT = 120


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def store(data, *args, status=0):
    run = subprocess.run([EXE, "store", *args, "--data-dir", data], capture_output=True,
                         text=True, timeout=TIMEOUT)
    if run.returncode != status:
        fail(f"store {' '.join(a[:40] for a in args)}: status {run.returncode}, "
             f"expected {status}\n{run.stdout}{run.stderr}")
    return run


def stored(data):
    return json.loads(store(data, "list").stdout)


# A copy of the built asset tree with our own level 1: won before its first shot, 1000 points.
shutil.rmtree(WORK, ignore_errors=True)
assets = os.path.join(WORK, "assets")
os.makedirs(os.path.join(assets, "levelData"))
for entry in os.listdir(ASSETS):
    if entry != "levelData":
        os.symlink(os.path.join(ASSETS, entry), os.path.join(assets, entry))
shutil.copy(os.path.join(FIXTURES, "levels", "won_at_once.json"),
            os.path.join(assets, "levelData", "levelData1.json"))


def replay(name, lines):
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("".join(json.dumps(line) + "\n" for line in lines))
    return path


# The title's music switch pressed after loading, then the title for as long as the test needs.
IDLE = replay("idle.jsonl", [{"frame": 170, "tap": "musicBtn"},
                             {"frame": 2000000000, "end": True}])
WIN = replay("win.jsonl", [{"frame": 700, "end": True}])


def game(data, script, *more, **popen):
    return [EXE, "--seed", "1", "--headless", "--assets", assets, "--data-dir", data,
            "--replay", script, *more]


# -- Two copies: the win of one stays when the other, idle, ends with its own change.
for name, sig in (("SIGHUP", signal.SIGHUP), ("SIGPIPE", signal.SIGPIPE)):
    data = os.path.join(WORK, "two_copies_" + name)
    store(data, "set", "unlockedLevels", "3", "--int")
    store(data, "set", "StarValues", "0,3", "--string")
    store(data, "set", "BestScores", "0,900", "--string")

    lock = open(os.path.join(data, "store.xml.lock"), "a")
    fcntl.flock(lock, fcntl.LOCK_EX)
    idle = subprocess.Popen(game(data, IDLE), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    watchdog = threading.Timer(TIMEOUT, idle.kill)
    watchdog.start()
    said = ""
    while "the change is kept in memory" not in said:
        line = idle.stderr.readline()
        if not line:
            fail(f"{name}: the idle copy ended before its change was held:\n{said}")
        said += line
    lock.close()

    won = subprocess.run(game(data, WIN, "--level", "1"), capture_output=True, text=True,
                         timeout=TIMEOUT)
    if won.returncode != 0 or "level 1 won: score 1000, 1 stars" not in won.stderr:
        fail(f"{name}: the winning copy: status {won.returncode}\n{won.stderr}")

    if sig == signal.SIGPIPE:
        idle.stderr.close()  # what it logs on its way out goes to a pipe no one reads
    idle.send_signal(sig)
    status = idle.wait(timeout=TIMEOUT)
    watchdog.cancel()
    rest = "" if sig == signal.SIGPIPE else idle.stderr.read()
    if status != 0:
        fail(f"{name}: the idle copy ended with status {status}\n{said}{rest}")
    values = stored(data)
    expected = {"unlockedLevels": 3, "BgMusic": False}
    for key, value in expected.items():
        if values.get(key) != value:
            fail(f"{name}: {key} is {values.get(key)!r}, expected {value!r}: {values}")
    if not values["StarValues"].startswith("1,3,0,") or \
            not values["BestScores"].startswith("1000,900,0,"):
        fail(f"{name}: the win was not kept: {values}")

# -- Three writers at once, forty keys each.
data = os.path.join(WORK, "three_writers")
errors = []


def writer(n):
    for i in range(40):
        run = subprocess.run([EXE, "store", "set", f"w{n}_{i}", str(i), "--int", "--data-dir",
                              data], capture_output=True, text=True, timeout=TIMEOUT)
        if run.returncode != 0 or run.stderr:
            errors.append(f"w{n}_{i}: status {run.returncode} {run.stderr}")


threads = [threading.Thread(target=writer, args=(n,)) for n in range(3)]
for t in threads:
    t.start()
for t in threads:
    t.join()
if errors:
    fail("three writers: " + "; ".join(errors[:5]))
values = stored(data)
missing = [f"w{n}_{i}" for n in range(3) for i in range(40) if values.get(f"w{n}_{i}") != i]
if missing or len(values) != 120:
    fail(f"three writers: {len(values)} keys, missing {missing[:10]}")
leftovers = [f for f in os.listdir(data) if ".tmp" in f]
if leftovers:
    fail(f"three writers left {leftovers}")

# -- Over the cap: 130 000 '<' are 520 000 bytes written as "&lt;"; the third does not fit.
data = os.path.join(WORK, "over_the_cap")
big = "<" * 130000
store(data, "set", "a", big, "--string")
store(data, "set", "b", big, "--string")
before = open(os.path.join(data, "store.xml"), "rb").read()
refused = store(data, "set", "c", big, "--string", status=1)
lines = refused.stderr.strip().splitlines()
if len(lines) != 1 or "not saving \"c\"" not in lines[0] or "1048576" not in lines[0]:
    fail(f"over the cap: said {refused.stderr!r}")
if open(os.path.join(data, "store.xml"), "rb").read() != before:
    fail("over the cap: the file changed")
if sorted(stored(data)) != ["a", "b"]:
    fail("over the cap: the store no longer reads back")
store(data, "unset", "a")

# -- A store that cannot be read is not written over; the set says so once and fails.
data = os.path.join(WORK, "unreadable")
os.makedirs(os.path.join(data, "store.xml"))
refused = store(data, "set", "a", "1", "--int", status=1)
if len(refused.stderr.strip().splitlines()) != 1 or "is a directory" not in refused.stderr:
    fail(f"unreadable: said {refused.stderr!r}")

print("ok")
