#!/usr/bin/env python3
"""The web build in a real headless Chromium.

    browser_test.py SOURCE FIXTURES BUILD [SHOTS]

Builds the web version (the web preset, in the folder BUILD: the calling build's own, never the
source tree), serves it on 127.0.0.1 (its .br and .gz files
as they are, with their Content-Encoding) and drives Chromium over the DevTools protocol on a pipe
(file descriptors 3 and 4; Python's standard library only): the title appears, clicks reach level
selection and start level 1, a shot is fired, a level built to be won at once (the same page with
an asset package whose level 1 is that fixture) saves progress while a second tab waits, and after
loading the page again the level map shows it. Then: the exit popup's YES and the closing screen,
a page without IndexedDB (missing, throwing, refusing) that still plays, and a phone (390x844 at
3x, touch only) whose frame fills the screen and whose sound starts from touches and pauses while
the page is hidden. Prints "N passed, N failed".

Exit status: 0 all passed, 1 a check failed, 77 skipped (the browser or Emscripten cannot be
installed on this machine).
"""

import base64
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
STEP_SECONDS = 90  # a bound on each wait, so that a broken page fails instead of hanging

results = []


def check(name, ok, detail=""):
    results.append((name, bool(ok)))
    print(("PASS " if ok else "FAIL ") + name + ("" if ok or not detail else ": " + detail),
          flush=True)
    return ok


# ------------------------------------------------------------------------------- set-up


def run(cmd, cwd, env=None):
    print("+ " + " ".join(cmd), flush=True)
    return subprocess.run(cmd, cwd=cwd, env=env).returncode


def build_web(source, web):
    # A test installs nothing: scripts/install-deps.sh --tests (the test command runs it) sets up
    # Emscripten, Chromium and the web libraries; here they are only looked for.
    deps = subprocess.run([os.path.join(source, "scripts", "web-deps.sh"), "--check"], cwd=source,
                          stdout=subprocess.PIPE, text=True)
    if deps.returncode != 0 or not shutil.which("chromium") or not shutil.which("emcc"):
        can_install = os.geteuid() == 0 or shutil.which("sudo")
        print(("FAIL" if can_install else "SKIP") + ": Emscripten, Chromium or the web libraries "
              "are missing; scripts/install-deps.sh --tests installs them"
              + ("" if can_install else " (it needs root or sudo, which this machine lacks)"),
              flush=True)
        if not can_install:
            sys.exit(SKIP)
        return False
    # Built in the calling build's own folder, never in the source tree: the web preset with
    # its folder given, and the preset's environment for the build step too.
    if run(["cmake", "--preset", "web", "-B", web], source) != 0:
        return False
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    return run(["cmake", "--build", web, "--parallel", "8"], source, env) == 0


PAGE = ["index.html", "marrowquintel.js", "marrowquintel.wasm", "assets.js", "assets.data",
        "favicon.ico", "privacy.html"]


def stage_site(source, web, fixtures, root):
    """The page as built at / (with its compressed copies), and at /won/ the same page whose
    level 1 is won at once."""
    for name in PAGE:
        for suffix in ("", ".br", ".gz"):
            if suffix == "" or os.path.exists(os.path.join(web, name + suffix)):
                shutil.copy(os.path.join(web, name + suffix), root)
    won = os.path.join(root, "won")
    os.mkdir(won)
    for name in PAGE[:3] + PAGE[5:]:
        shutil.copy(os.path.join(web, name), won)
    assets = os.path.join(root, "won-assets")
    shutil.copytree(os.path.join(web, "page-assets"), assets)
    shutil.copy(os.path.join(fixtures, "levels", "won_at_once.json"),
                os.path.join(assets, "levelData", "levelData1.json"))
    packager = "/usr/share/emscripten/tools/file_packager.py"
    subprocess.run(["python3", packager, os.path.join(won, "assets.data"), "--preload",
                    assets + "@/assets", "--js-output=" + os.path.join(won, "assets.js"),
                    "--no-node"], check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(assets)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves FILE.br or FILE.gz in place of FILE, as a server set up from the README does, when
    the browser takes that encoding and the copy is there."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def send_head(self):
        path = self.translate_path(self.path)
        taken = [a.split(";")[0].strip() for a in self.headers.get("Accept-Encoding", "").split(",")]
        if os.path.isfile(path):
            for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
                if encoding in taken and os.path.isfile(path + suffix):
                    f = open(path + suffix, "rb")
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return f
        return super().send_head()

    def log_message(self, *args):
        pass


# --------------------------------------------------------------------- the browser


class Browser:
    """Chromium with the DevTools protocol on fds 3 (commands in) and 4 (answers out)."""

    def __init__(self, profile, width=720, height=960):
        self.width, self.height = width, height
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        args = ["chromium", "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--remote-debugging-pipe",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--disable-quic",
                "--disable-default-apps", "--mute-audio",
                "--window-size=%d,%d" % (width, height),
                "--disable-crash-reporter", "--disable-breakpad",
                "--user-data-dir=" + profile, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root

        def wire():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        # Its crash handler would start in a session of its own, outside the group that close()
        # ends, and keep reports in the home folder: neither is wanted of a test.
        env = dict(os.environ, HOME=profile, XDG_CONFIG_HOME=profile, XDG_CACHE_HOME=profile)
        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, env=env,
                                     start_new_session=True, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(profile, "chromium.log"), "w"))
        os.close(to_child_r)
        os.close(from_child_w)
        self.profile = profile
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        self.sessions = {}  # target id: the session that talks to it

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            m = self._read_message(deadline)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def attach(self, target=None):
        """Talks to the page `target` (the first tab when None) from now on; returns it."""
        if target is None:
            targets = self.send("Target.getTargets", session=False)["targetInfos"]
            target = next(t for t in targets if t["type"] == "page")["targetId"]
        # A tab in front is drawn (a background one gets no animation frames).
        self.send("Target.activateTarget", {"targetId": target}, session=False)
        if target in self.sessions:
            self.session = self.sessions[target]
            return target
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.sessions[target] = self.session
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.send(domain + ".enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": 1,
                   "mobile": False})
        return target

    def new_tab(self):
        """A second tab (a window of its own in headless Chromium), not yet talked to."""
        return self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]

    def close_tab(self, target):
        self.send("Target.closeTarget", {"targetId": target}, session=False)

    def phone(self):
        """A 390x844 phone at 3x, its input touch only."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True})
        if "exceptionDetails" in r:
            return None
        return r.get("result", {}).get("value")

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = base64.b64decode(self.send("Page.captureScreenshot", params)["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    def click_element(self, element_id):
        """A real click at the centre of the page's element of that id."""
        box = self.evaluate("(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })"
                            "(document.getElementById('%s').getBoundingClientRect())" % element_id)
        self.click(*box)

    def click(self, x, y):
        # A pointer moves to where it presses (SDL places a press where the pointer last was).
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                   "button": "left", "clickCount": 1})

    def touch_tap(self, x, y):
        self.send("Input.dispatchTouchEvent", {"type": "touchStart",
                                               "touchPoints": [{"x": x, "y": y, "id": 1}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, name, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                                 "windowsVirtualKeyCode": code,
                                                 "nativeVirtualKeyCode": code})

    def drag(self, points):
        (x, y), rest = points[0], points[1:]
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        self.send("Input.dispatchMouseEvent",
                  {"type": "mousePressed", "x": x, "y": y, "button": "left", "clickCount": 1})
        for x, y in rest:
            self.send("Input.dispatchMouseEvent",
                      {"type": "mouseMoved", "x": x, "y": y, "button": "left", "buttons": 1})
            time.sleep(0.05)
        self.send("Input.dispatchMouseEvent",
                  {"type": "mouseReleased", "x": x, "y": y, "button": "left", "clickCount": 1})

    def requested_urls(self):
        return [e["params"]["request"]["url"] for e in self.events
                if e.get("method") == "Network.requestWillBeSent"]

    def console_lines(self):
        out = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", "")) for a in e["params"]["args"]))
        return out

    def close(self):
        try:
            self.session = None
            self.next_id += 1
            os.write(self.to_child, json.dumps({"id": self.next_id, "method": "Browser.close"})
                     .encode() + b"\0")
            self.proc.wait(timeout=20)
        except Exception:
            pass
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        # Chromium's helpers share its process group (made for it at start); none may outlive
        # the test.
        for _ in range(100):
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        # Its crash handlers leave the group (a session of their own); they are known by this
        # run's own profile folder in their command line.
        for pid in os.listdir("/proc"):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if self.profile.encode() in f.read():
                        os.kill(int(pid), signal.SIGKILL)
            except (OSError, ValueError):
                pass
        os.close(self.to_child)
        os.close(self.from_child)


# ------------------------------------------------------------------------ the game


def png_rows(data):
    """The rows of a PNG (8-bit RGB or RGBA, not interlaced), each as bytes of RGB(A)."""
    pos, chunks = 8, []
    width = height = 0
    channels = 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[ctype]
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + n
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    prev = bytearray(stride)
    for row in range(height):
        f = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        yield channels, bytes(line)


def png_colours(data, limit=4):
    """Distinct colours of a PNG, up to `limit` (every 7th pixel looked at)."""
    colours = set()
    for channels, line in png_rows(data):
        for x in range(0, len(line), channels * 7):
            colours.add(line[x:x + 3])
        if len(colours) >= limit:
            break
    return len(colours)


def dark_share(data):
    """The share of a PNG's pixels that are black (the frame's borders), 0 to 1."""
    dark = total = 0
    for channels, line in png_rows(data):
        for x in range(0, len(line), channels):
            total += 1
            dark += max(line[x:x + 3]) < 8
    return dark / max(1, total)


class Game:
    """The page's game, seen through its scene (Module._mq_scene_json) and clicked on."""

    def __init__(self, browser):
        self.b = browser

    def scene(self):
        text = self.b.evaluate("typeof Module !== 'undefined' && Module._mq_scene_json ? "
                               "UTF8ToString(Module._mq_scene_json()) : null")
        return json.loads(text) if text else None

    @staticmethod
    def nodes(scene):
        out = []

        def walk(n):
            out.append(n)
            for c in n.get("children", []):
                walk(c)
        if scene:
            walk(scene)
        return out

    def shown(self, name, scene=None):
        """The first visible node of that name (its ancestors visible too), or None."""
        def walk(n):
            if not n.get("visible", True):
                return None
            if n.get("name") == name:
                return n
            for c in n.get("children", []):
                found = walk(c)
                if found:
                    return found
            return None
        scene = scene if scene is not None else self.scene()
        return walk(scene) if scene else None

    def wait(self, condition, what):
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            scene = self.scene()
            if scene and condition(scene):
                return scene
            time.sleep(0.1)
        raise TimeoutError("waited for " + what)

    def to_page(self, scene, x, y):
        """Design units (origin bottom-left) to the page's pixels: the design fills the game's
        frame (the window's shape when the page started, in device pixels; a window no wider
        than the board can use) without borders, the frame is fitted into the canvas, which
        fills the window."""
        fw, fh, cw, ch = self.b.evaluate("[Module.mqFrame[0], Module.mqFrame[1], "
                                         "innerWidth, innerHeight]")
        dw, dh = scene["width"], scene["height"]
        s = max(fw / dw, fh / dh)
        fx = x * s + (fw - dw * s) / 2
        fy = (dh - y) * s + (fh - dh * s) / 2
        k = min(cw / fw, ch / fh)
        return (cw - fw * k) / 2 + fx * k, (ch - fh * k) / 2 + fy * k

    def tap(self, name, until, what, touch=False):
        """Clicks (or touches) the centre of `name` until `until(scene)` holds (a click during
        a scene's transition is dropped, as a finger's would be)."""
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            scene = self.scene()
            if scene and until(scene):
                return scene
            node = self.shown(name, scene) if scene else None
            if node:
                x0, y0, x1, y1 = node["box"]
                point = self.to_page(scene, (x0 + x1) / 2, (y0 + y1) / 2)
                (self.b.touch_tap if touch else self.b.click)(*point)
                try_until = time.monotonic() + 3
                while time.monotonic() < try_until:
                    scene = self.scene()
                    if scene and until(scene):
                        return scene
                    time.sleep(0.1)
            else:
                time.sleep(0.1)
        raise TimeoutError("tapped " + name + " for " + what)

    def tap_once(self, name, touch=False):
        """One click (or touch) at the centre of `name`, which must be shown."""
        scene = self.scene()
        x0, y0, x1, y1 = self.shown(name, scene)["box"]
        point = self.to_page(scene, (x0 + x1) / 2, (y0 + y1) / 2)
        (self.b.touch_tap if touch else self.b.click)(*point)

    def label(self, scene, name):
        node = self.shown(name, scene)
        return node.get("text") if node else None


def count_frames(scene, frame):
    return sum(1 for n in Game.nodes(scene) if n.get("frame") == frame and n.get("visible", True))


# --------------------------------------------------------------------------- main


# A page's IndexedDB as a private window or blocked site data leave it: gone, throwing at open,
# or answering an open with an error.
NO_INDEXEDDB = [
    ("missing", "Object.defineProperty(window, 'indexedDB', {value: undefined});"),
    ("throwing", "IDBFactory.prototype.open = function () {"
                 " throw new DOMException('The user denied permission to access the database.',"
                 " 'SecurityError'); };"),
    ("refusing", "IDBFactory.prototype.open = function () {"
                 " var r = {error: new DOMException('Internal error.', 'UnknownError')};"
                 " setTimeout(function () { if (r.onerror) r.onerror({target: r, type: 'error',"
                 " preventDefault: function () {}}); }, 20); return r; };"),
]


def main():
    source, fixtures, web = sys.argv[1], sys.argv[2], sys.argv[3]
    shots = sys.argv[4] if len(sys.argv) > 4 else None
    if not build_web(source, web):
        check("the web version builds (scripts/web-deps.sh, the web preset)", False)
        print("0 passed, 1 failed", flush=True)
        return 1
    check("the web version builds", True)
    files = {n: os.path.getsize(os.path.join(web, n))
             for n in ("marrowquintel.wasm", "assets.data", "marrowquintel.js", "assets.js")}
    print("files: wasm %d + data %d bytes (js %d + %d)" % (
        files["marrowquintel.wasm"], files["assets.data"], files["marrowquintel.js"],
        files["assets.js"]), flush=True)

    work = tempfile.mkdtemp(prefix="mq-web-test-")
    site, profile = os.path.join(work, "site"), os.path.join(work, "profile")
    os.mkdir(site)
    os.mkdir(profile)
    stage_site(source, web, fixtures, site)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), lambda *a: QuietHandler(*a, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    browser = None
    try:
        browser = Browser(profile)
        first_tab = browser.attach()
        game = Game(browser)

        def shot(name, clip=None):
            data = browser.screenshot(os.path.join(work, name + ".png"), clip)
            if shots:
                os.makedirs(shots, exist_ok=True)
                shutil.copy(os.path.join(work, name + ".png"), shots)
            return data

        def is_title(s):
            return game.shown("playBtn", s) is not None and game.shown("pageView", s) is None

        def is_map(s):
            return game.shown("pageView", s) is not None

        def page_shows(element_id):
            return browser.evaluate("!document.getElementById('%s').hidden" % element_id)

        def audio_state():
            return browser.evaluate("Module.SDL2 && Module.SDL2.audioContext ? "
                                    "Module.SDL2.audioContext.state : null")

        def wait_until(condition, what):
            deadline = time.monotonic() + STEP_SECONDS
            while time.monotonic() < deadline:
                if condition():
                    return True
                time.sleep(0.1)
            raise TimeoutError("waited for " + what)

        def wait_persisted():
            deadline = time.monotonic() + STEP_SECONDS
            while browser.evaluate("Module.mqPersistPending()") and time.monotonic() < deadline:
                time.sleep(0.1)
            return browser.evaluate("Module.mqPersistPending()") is False

        def start_level_1(touch=False):
            game.tap("playBtn", is_map, "level selection", touch=touch)
            game.tap("button 0", lambda s: game.shown("basePanel", s) is not None,
                     "level 1's intro", touch=touch)
            return game.tap("playBtn", lambda s: game.shown("swapButton", s) is not None,
                            "level 1", touch=touch)

        # -- The title, from a fresh profile.
        start = time.monotonic()
        browser.send("Page.navigate", {"url": base + "index.html"})
        scene = game.wait(is_title, "the title")
        print("time to title: %.1f s" % (time.monotonic() - start), flush=True)
        time.sleep(1.0)  # the title's own entrance, so that the picture shows it
        colours = png_colours(shot("title"))
        check("the title is drawn (not one flat colour)", colours > 1, "%d colours" % colours)
        check("the loading bar filled while the assets downloaded",
              browser.evaluate("document.getElementById('bar').style.width") == "100%")
        check("the loading bar is gone once the game runs",
              browser.evaluate("getComputedStyle(document.getElementById('loading')).display")
              == "none")

        # -- The page's files came compressed, each as what it is.
        answers = {}
        for e in browser.events:
            if e.get("method") == "Network.responseReceived":
                r = e["params"]["response"]
                answers[r["url"].rsplit("/", 1)[-1]] = {k.lower(): v for k, v in
                                                         r["headers"].items()}
        wire = sum(e["params"]["encodedDataLength"] for e in browser.events
                   if e.get("method") == "Network.loadingFinished")
        print("first visit: %d bytes on the wire" % wire, flush=True)
        for name, kind in (("marrowquintel.wasm", "application/wasm"),
                           ("assets.data", "application/octet-stream"),
                           ("marrowquintel.js", "text/javascript"), ("index.html", "text/html")):
            h = answers.get(name, {})
            check("%s is sent compressed (%s) as %s" % (name, h.get("content-encoding"), kind),
                  h.get("content-encoding") in ("br", "gzip") and
                  h.get("content-type", "").startswith(kind), json.dumps(h))
        check("the page's icon is there (favicon.ico)",
              browser.evaluate("fetch('favicon.ico').then(r => r.status)") == 200)
        check("the window size logged is the canvas's",
              any("window: 720x960 showing a 720x960 frame" in l for l in browser.console_lines()),
              "; ".join(l for l in browser.console_lines() if "window:" in l))
        info_as_warnings = [e for e in browser.events if e.get("method") == "Runtime.consoleAPICalled"
                            and e["params"]["type"] == "warning" and "[info]" in json.dumps(e)]
        check("info lines are not warnings", not info_as_warnings)
        check("links without an address are hidden (rate, more games); privacy is the page's own",
              game.shown("rateBtn") is None and game.shown("moreGamesBtn") is None and
              game.shown("privacyBtn") is not None)

        browser.evaluate("window.open = function (url) { window.mqOpened = url; return null; }")
        time.sleep(1.0)
        game.tap_once("privacyBtn")
        wait_until(lambda: browser.evaluate("window.mqOpened || ''"), "the privacy page opened")
        opened = browser.evaluate("window.mqOpened")
        check("the privacy button opens the page's own privacy.html",
              opened == "privacy.html" and
              browser.evaluate("fetch('privacy.html').then(r => r.status)") == 200, str(opened))

        # -- Level selection, then level 1.
        scene = game.tap("playBtn", is_map, "level selection")
        check("a click on play reaches level selection", True)
        check("a fresh store opens level 1 only", count_frames(scene, "unlocked.png") == 1,
              "%d open" % count_frames(scene, "unlocked.png"))
        time.sleep(1.0)
        shot("level_map")
        scene = game.tap("button 0", lambda s: game.shown("basePanel", s) is not None,
                         "level 1's intro")
        scene = game.tap("playBtn", lambda s: game.shown("swapButton", s) is not None,
                         "level 1")
        check("level 1 starts", game.label(scene, "movesLable") == "30",
              str(game.label(scene, "movesLable")))

        # -- A shot, dragged from the board and let go, as on the desktop.
        scene = game.scene()
        deadline = time.monotonic() + STEP_SECONDS
        while game.label(scene, "movesLable") == "30" and time.monotonic() < deadline:
            browser.drag([game.to_page(scene, 300, 500), game.to_page(scene, 275, 510),
                          game.to_page(scene, 250, 520)])
            for _ in range(30):
                time.sleep(0.1)
                scene = game.scene()
                if game.label(scene, "movesLable") != "30":
                    break
        check("a shot is fired (moves 30 -> 29)", game.label(scene, "movesLable") == "29",
              str(game.label(scene, "movesLable")))
        check("a click started the sound", audio_state() == "running", str(audio_state()))
        time.sleep(1.5)
        shot("level")

        # -- A level won at once saves progress while a second tab of the game waits.
        browser.send("Page.navigate", {"url": base + "won/index.html"})
        game.wait(is_title, "the title (won-at-once page)")
        second_tab = browser.new_tab()
        browser.attach(second_tab)
        browser.send("Page.navigate", {"url": base + "won/index.html"})
        wait_until(lambda: page_shows("busy"), "the second tab's message")
        time.sleep(2)
        check("a second tab says the game is open elsewhere and does not start",
              page_shows("busy") and not browser.evaluate("!!Module.calledRun"),
              str(browser.evaluate("document.getElementById('busyText').textContent")))
        browser.attach(first_tab)
        game.tap("playBtn", is_map, "level selection")
        game.tap("button 0", lambda s: game.shown("basePanel", s) is not None, "the intro")
        scene = game.tap("playBtn", lambda s: game.shown("nextBtn", s) is not None,
                         "the result of a level won at once")
        check("the level won at once shows its result", True)
        scene = game.tap("nextBtn", is_map, "level selection after the win")
        check("the win reached IndexedDB", wait_persisted())
        browser.close_tab(first_tab)
        browser.attach(second_tab)
        game.wait(is_title, "the second tab's title once the first is closed")
        check("the second tab starts once the first is closed", not page_shows("busy"))
        # What the issue saw: the other tab changing a setting wrote its older store over the
        # win. Here the second tab starts from the win.
        time.sleep(1.0)
        game.tap_once("musicBtn")
        time.sleep(0.5)
        check("the second tab's write is pushed", wait_persisted())

        # -- Loaded again (the shipped page): the level map shows the win.
        browser.send("Page.navigate", {"url": base + "index.html"})
        game.wait(is_title, "the title after the reload")
        store = browser.evaluate(
            "FS.readFile('/data/marrowquintel/store.xml', {encoding: 'utf8'})") or ""
        check("the store kept across two tabs and a reload opens level 2",
              '<entry key="unlockedLevels">2</entry>' in store, store[:300])
        scene = game.tap("playBtn", is_map, "level selection after the reload", touch=True)
        check("a touch is the finger (play, touched, reaches level selection)", True)
        time.sleep(1.0)
        scene = game.scene()
        check("after the reload the level map shows level 2 open",
              count_frames(scene, "unlocked.png") == 2,
              "%d open" % count_frames(scene, "unlocked.png"))
        check("after the reload the level map shows level 1's star",
              count_frames(scene, "star1.png") >= 1)
        shot("level_map_after_win")
        deadline = time.monotonic() + STEP_SECONDS
        while not is_title(game.scene()) and time.monotonic() < deadline:
            browser.key("Escape", 27)
            time.sleep(2)
        check("Escape is the back key (level selection back to the title)", is_title(game.scene()))

        # -- The exit popup's YES: a closing screen, silent, whose button starts the game again.
        deadline = time.monotonic() + STEP_SECONDS
        while game.shown("exitBtn") is None and time.monotonic() < deadline:
            browser.key("Escape", 27)
            time.sleep(1.5)
        game.tap("exitBtn", lambda s: page_shows("ended"), "the exit popup's YES")
        time.sleep(0.5)
        check("the exit popup's YES shows the closing screen, its sound stopped",
              page_shows("ended") and audio_state() != "running",
              "%s, sound %s" % (browser.evaluate("document.getElementById('ended').innerText"),
                                audio_state()))
        shot("ended")
        browser.click_element("again")
        game.wait(is_title, "the title after playing again")
        check("the closing screen's button starts the game again", not page_shows("ended"))

        # -- A level from the page's address (?level=N, as --level): only a shipped level's
        #    number starts it; anything else starts the page as usual and says why.
        for query, starts, said in (("level=1", True, None),
                                    ("level=1%3Balert(1)", False, "takes a level number"),
                                    ("level=9999", False, "there is no level 9999")):
            before = len(browser.console_lines())
            browser.send("Page.navigate", {"url": base + "index.html?" + query})
            if starts:
                scene = game.wait(lambda s: game.shown("swapButton", s) is not None,
                                  "level 1 from the address")
                ok = game.label(scene, "movesLable") == "30"
            else:
                ok = is_title(game.wait(is_title, "the title with ?" + query))
            lines = [l for l in browser.console_lines()[before:] if l.startswith("page: ")]
            check("?%s %s" % (query, "starts that level" if starts else "starts as usual"),
                  ok and (said in " ".join(lines) if said else not lines), "; ".join(lines))

        # -- No IndexedDB: the game starts, plays, and says once that progress is not kept.
        for name, script in NO_INDEXEDDB:
            added = browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            before = len(browser.console_lines())
            browser.send("Page.navigate", {"url": base + "index.html"})
            game.wait(is_title, "the title with IndexedDB " + name)
            told = browser.evaluate("document.getElementById('notice').textContent") or ""
            check("IndexedDB %s: the title, and on screen that progress is not kept" % name,
                  page_shows("notice") and "not be kept" in told and
                  browser.evaluate("Module.mqProgressKept()") is False, told)
            shot("no_indexeddb_" + name)
            scene = start_level_1()
            check("IndexedDB %s: level 1 plays" % name,
                  game.label(scene, "movesLable") == "30")
            lines = [l for l in browser.console_lines()[before:] if "saved progress" in l]
            check("IndexedDB %s: said once, not at every save" % name, len(lines) == 1,
                  "; ".join(lines))
            browser.send("Page.removeScriptToEvaluateOnNewDocument",
                         {"identifier": added["identifier"]})

        # -- Without the tab lock (a page served over plain http from another machine has
        #    none): the tabs ask each other over a message channel instead.
        no_locks = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"
        game_tab = browser.attach(second_tab)
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": no_locks})
        browser.send("Page.navigate", {"url": base + "index.html"})
        game.wait(is_title, "the title without tab locks")
        other_tab = browser.new_tab()
        browser.attach(other_tab)
        added = browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": no_locks})
        browser.send("Page.navigate", {"url": base + "index.html"})
        wait_until(lambda: page_shows("busy"), "the second tab's message without tab locks")
        check("without tab locks a second tab still waits",
              page_shows("busy") and not browser.evaluate("!!Module.calledRun"))
        browser.close_tab(game_tab)
        game.wait(is_title, "the waiting tab's title without tab locks")
        check("without tab locks the waiting tab starts once the first is closed", True)
        browser.send("Page.removeScriptToEvaluateOnNewDocument",
                     {"identifier": added["identifier"]})
        browser.send("Page.reload", {})
        game.wait(is_title, "the title with tab locks again")

        # -- A phone: 390x844 at 3x, touch only. The frame fills the screen, the sound starts
        #    from touches alone and stops while the page is hidden.
        browser.phone()
        browser.send("Page.navigate", {"url": base + "index.html"})
        game.wait(is_title, "the title on a phone")
        time.sleep(1.0)
        shot("phone_title")
        bands = [shot("phone_top", {"x": 0, "y": 0, "width": 390, "height": 6}),
                 shot("phone_bottom", {"x": 0, "y": 838, "width": 390, "height": 6}),
                 shot("phone_left", {"x": 0, "y": 0, "width": 4, "height": 844})]
        dark = max(dark_share(b) for b in bands)
        check("the phone's frame fills the screen (no black bars)", dark < 0.5,
              "%.0f%% black at an edge" % (100 * dark))
        check("the canvas draws at the screen's pixel ratio, held to about 1080p's pixels",
              browser.evaluate("Module.canvas.width * Module.canvas.height <= 1920 * 1080 + 5000 "
                               "&& Module.canvas.width > 390 * 2"),
              str(browser.evaluate("[Module.canvas.width, Module.canvas.height]")))
        scene = start_level_1(touch=True)
        for _ in range(3):
            browser.touch_tap(*game.to_page(scene, 300, 600))
            time.sleep(0.5)
        wait_until(lambda: audio_state() == "running", "the sound after touches")
        check("touches alone start the sound", audio_state() == "running", str(audio_state()))
        browser.evaluate("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                         "Object.defineProperty(document, 'visibilityState', {value: 'hidden', "
                         "configurable: true}); document.dispatchEvent(new Event('visibilitychange'))")
        wait_until(lambda: audio_state() == "suspended", "the sound paused")
        check("a hidden page is silent", audio_state() == "suspended", str(audio_state()))
        browser.evaluate("delete document.hidden; delete document.visibilityState;"
                         "document.dispatchEvent(new Event('visibilitychange'))")
        wait_until(lambda: audio_state() == "running", "the sound back")
        check("the sound comes back when the page is seen again", audio_state() == "running",
              str(audio_state()))

        refused = [e for e in browser.events if e.get("method") == "Log.entryAdded" and
                   "not allowed to start" in e["params"]["entry"]["text"]]
        check("the sound is never started where the browser would refuse it (console)",
              not refused, "%d times" % len(refused))

        urls = browser.requested_urls()
        foreign = [u for u in urls if not u.startswith(base)]
        check("no network requests besides the page's own files", not foreign,
              ", ".join(foreign[:5]))
    except Exception as e:  # a step that never came is a failure, said with its reason
        check("the page reached every step", False, "%s: %s" % (type(e).__name__, e))
        if browser:
            for line in browser.console_lines()[-30:]:
                print("  console: " + line)
            try:
                names = [n.get("name") for n in Game.nodes(Game(browser).scene())
                         if n.get("name") and not n["name"].startswith("button ")]
                print("  scene: " + ", ".join(names[:60]))
            except Exception:
                pass
    finally:
        if browser:
            browser.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)

    failed = sum(1 for _, ok in results if not ok)
    print("%d passed, %d failed" % (len(results) - failed, failed), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
