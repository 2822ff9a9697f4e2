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
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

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


class Browser:
    """Headless Chromium with the DevTools protocol on fds 3 (in) and 4 (out)."""

    def __init__(self, profile, size):
        to_r, self.to_child = os.pipe()
        self.from_child, from_w = os.pipe()
        args = ["chromium", "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--remote-debugging-pipe",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--disable-default-apps", "--mute-audio",
                "--disable-crash-reporter", "--disable-breakpad", "--window-size=" + size,
                "--user-data-dir=" + profile, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root

        def wire():
            os.dup2(to_r, 3)
            os.dup2(from_w, 4)

        env = dict(os.environ, HOME=profile, XDG_CONFIG_HOME=profile, XDG_CACHE_HOME=profile)
        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, env=env,
                                     start_new_session=True, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(to_r)
        os.close(from_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + 60
        while True:
            while b"\0" not in self.buffer:
                if time.monotonic() > deadline:
                    raise TimeoutError("no answer from the browser to " + method)
                chunk = os.read(self.from_child, 1 << 20)
                if not chunk:
                    raise EOFError("the browser closed its pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            m = json.loads(raw)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})

    def open(self, url):
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        target = next(t for t in targets if t["type"] == "page")["targetId"]
        self.send("Target.activateTarget", {"targetId": target}, session=False)
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_FRAMES})
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return r.get("result", {}).get("value")

    def close(self):
        try:
            self.session = None
            self.next_id += 1
            os.write(self.to_child, json.dumps({"id": self.next_id, "method": "Browser.close"})
                     .encode() + b"\0")
            self.proc.wait(timeout=20)
        except Exception:
            pass
        # Its helpers share its process group; none may outlive the measurement.
        for _ in range(100):
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        self.proc.wait()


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
    browser = Browser(profile, a.size.replace("x", ","))
    try:
        browser.open("http://127.0.0.1:%d/%s" % (server.server_address[1], a.page))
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
