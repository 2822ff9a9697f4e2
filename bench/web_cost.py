#!/usr/bin/env python3
"""What a page costs in headless Chromium (SwiftShader, as render_cost.sh's browser cases run it).

    web_cost.py DIR PAGE [--seconds N] [--warmup N] [--size WxH]

Serves DIR on 127.0.0.1, opens PAGE (a path with its query, such as "index.html?level=1") in
headless Chromium driven over the DevTools protocol on a pipe, lets it settle for --warmup
seconds, then measures --seconds of it. Prints one line:

    RENDERER_MS_PER_S GPU_MS_PER_S FRAMES_PER_S

the CPU time per second of the page's renderer process and of the browser's GPU process, and the
animation frames per second the page ran (the game's own loop where the page has one, else the
page's requestAnimationFrame callbacks). Run it under taskset to pin the browser: its processes
inherit the affinity. Python's standard library only.
"""

import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# The browser test's DevTools driver: one way of starting, talking to and ending Chromium.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_test import Browser  # noqa: E402

# Counts the page's animation frames from the start, before any of its own scripts run.
COUNT_FRAMES = """
(function () {
  var own = window.requestAnimationFrame.bind(window);
  window.mqAnimationFrames = 0;
  window.requestAnimationFrame = function (f) {
    return own(function (t) { window.mqAnimationFrames++; f(t); });
  };
})();
"""
FRAMES = "window.mqAnimationFrames || 0"


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def open_page(browser, url):
    """The browser's first tab on `url`, its animation frames counted from the start."""
    browser.attach()
    browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_FRAMES})
    browser.send("Page.navigate", {"url": url})


def process_tree(pid):
    out = [pid]
    children = subprocess.run(["pgrep", "-P", str(pid)], stdout=subprocess.PIPE,
                              text=True).stdout.split()
    for child in children:
        out += process_tree(int(child))
    return out


def cpu_ticks(pids, kind):
    """User and system ticks of the processes of one Chromium --type."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                # Chromium rewrites its command line as one string: the type is a word of it.
                if ("--type=" + kind).encode() not in f.read().replace(b"\0", b" ").split():
                    continue
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("page")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--warmup", type=float, default=8)
    ap.add_argument("--size", default="540x960")
    a = ap.parse_args()
    if not shutil.which("chromium"):
        print("web_cost: chromium is not installed", file=sys.stderr)
        return 1
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=a.dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="web-cost-")
    width, height = (int(v) for v in a.size.split("x"))
    browser = Browser(profile, width, height)
    try:
        open_page(browser, "http://127.0.0.1:%d/%s" % (server.server_address[1], a.page))
        time.sleep(a.warmup)
        tick = os.sysconf("SC_CLK_TCK")
        pids = process_tree(browser.proc.pid)
        t0, f0 = time.monotonic(), browser.evaluate(FRAMES) or 0
        r0, g0 = cpu_ticks(pids, "renderer"), cpu_ticks(pids, "gpu-process")
        time.sleep(a.seconds)
        r1, g1 = cpu_ticks(pids, "renderer"), cpu_ticks(pids, "gpu-process")
        t1, f1 = time.monotonic(), browser.evaluate(FRAMES) or 0
        wall = t1 - t0
        print("%.1f %.1f %.1f" % ((r1 - r0) * 1000 / tick / wall, (g1 - g0) * 1000 / tick / wall,
                                  (f1 - f0) / wall))
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
