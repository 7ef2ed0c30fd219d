#!/usr/bin/env python3
"""The browser build in headless Chromium: scenes, screenshots, the save across a reload, and the
console's event log against the native headless run for the same seed and script.

Skips (exit 77, with the reason) when the page is not built or Chromium is missing.
Usage: browser_check.py --site build/web/site --native build/default/app/gearward [--shots DIR]
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SKIP = 77
# Seconds of wall time a page may take to reach a point; software WebGL is slow.
PATIENCE = 120
SEED = 3
# Closes the tutorial, swaps two ring gears by a touch drag, lets a wave come in, then ends the run.
SCRIPT = """at 2.5 click TutorialCloseButton
at 3 drag-gear 1 2
at 9 damage-all 1
at 14 quit
"""
# Events whose time and order do not depend on how long frames take.
TIMELESS = {"render_stats", "log"}


class Cdp:
    """The DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out, NUL-separated JSON)."""

    def __init__(self, chromium, profile, width, height):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--remote-debugging-pipe", "--no-first-run",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
             f"--window-size={width},{height}", f"--user-data-dir={profile}", "about:blank"],
            pass_fds=(3, 4), preexec_fn=wire,
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(profile, "..", os.path.basename(profile) + ".log"), "w"))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.lock = threading.Lock()
        self.replies = {}
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                return
            self.buffer += chunk
            while b"\0" in self.buffer:
                raw, self.buffer = self.buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self.lock:
                    if "id" in message:
                        self.replies[message["id"]] = message
                    else:
                        self.events.append(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + 60
        while time.time() < deadline:
            with self.lock:
                if ident in self.replies:
                    reply = self.replies.pop(ident)
                    if "error" in reply:
                        raise RuntimeError(f"{method}: {reply['error']}")
                    return reply.get("result", {})
            time.sleep(0.01)
        raise RuntimeError(f"{method}: no answer")

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Page:
    """One tab: its console lines, kept in order."""

    def __init__(self, cdp):
        self.cdp = cdp
        target = cdp.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = cdp.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.phone(1)

    def phone(self, pixel_ratio):
        """A portrait phone's screen, the shape the headless game assumes; touch events reach the page."""
        self.call("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=pixel_ratio,
                  mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.seen = 0
        self.console = []

    def call(self, method, **params):
        return self.cdp.call(method, session=self.session, **params)

    def open(self, url):
        self.console = []
        self.call("Page.navigate", url=url)

    def pump(self):
        with self.cdp.lock:
            fresh = self.cdp.events[self.seen:]
            self.seen = len(self.cdp.events)
        for event in fresh:
            if event.get("sessionId") != self.session:
                continue
            if event.get("method") == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                self.console.append("uncaught: " + details.get("exception", {}).get("description", details["text"]))
            if event.get("method") != "Runtime.consoleAPICalled":
                continue
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"])
            self.console.append(text)

    def events(self):
        self.pump()
        out = []
        for line in self.console:
            if line.startswith("{"):
                try:
                    out.append(json.loads(line))
                except json.JSONDecodeError:
                    pass
        return out

    def wait_for(self, what, test):
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            if any(test(e) for e in self.events()):
                return
            time.sleep(0.2)
        tail = "\n".join(self.console[-15:])
        raise AssertionError(f"the page never showed {what}; its console ended with:\n{tail}")

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", expression=expression, returnByValue=True)["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def comparable(events):
    # The front end names itself in run_started ("windowed" here, "headless" there).
    return [{k: v for k, v in e.items() if not (e["event"] == "run_started" and k == "mode")}
            for e in events if e.get("event") not in TIMELESS]


def compare(web, native):
    """How far the two logs agree: the same events in the same order, then the same values."""
    web, native = comparable(web), comparable(native)
    names_web = [e["event"] for e in web]
    names_native = [e["event"] for e in native]
    same_order = 0
    while same_order < min(len(names_web), len(names_native)) and names_web[same_order] == names_native[same_order]:
        same_order += 1
    same_values = 0
    while same_values < same_order and web[same_values] == native[same_values]:
        same_values += 1
    return {"web": len(web), "native": len(native), "sameOrder": same_order, "sameValues": same_values,
            "firstValueDifference": None if same_values == same_order else
            {"web": web[same_values], "native": native[same_values]},
            "firstDifference": None if same_order == len(web) == len(native) else
            {"web": web[same_order] if same_order < len(web) else None,
             "native": native[same_order] if same_order < len(native) else None}}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--shots", default="")
    parser.add_argument("--busy", action="store_true", help="also time frames in a busy wave")
    args = parser.parse_args()

    page_file = os.path.join(args.site, "gearward.html")
    if not os.path.isfile(page_file):
        print(f"SKIPPED: no browser build at {page_file} (scripts/web.sh --build-only makes it)")
        return SKIP
    chromium = shutil.which("chromium")
    if not chromium:
        print("SKIPPED: no chromium (scripts/web.sh installs it)")
        return SKIP

    shots = args.shots or tempfile.mkdtemp(prefix="gearward-shots-")
    os.makedirs(shots, exist_ok=True)
    server = serve(args.site)
    base = f"http://127.0.0.1:{server.server_address[1]}/gearward.html"
    profile = tempfile.mkdtemp(prefix="gearward-chromium-")
    cdp = Cdp(chromium, profile, 540, 1100)
    failures = []
    try:
        page = Page(cdp)
        query = urllib.parse.urlencode({"seed": SEED, "scene": 0, "script": SCRIPT})
        page.open(f"{base}?{query}")
        page.wait_for("the loading scene", lambda e: e.get("event") == "scene_loaded" and e.get("index") == 0)
        page.screenshot(os.path.join(shots, "web-loading.png"))
        page.wait_for("the first level", lambda e: e.get("event") == "scene_loaded" and e.get("index") == 1)
        page.wait_for("enemies", lambda e: e.get("event") == "unit_spawned" and e.get("id", 0) >= 7)
        page.screenshot(os.path.join(shots, "web-play.png"))
        page.wait_for("the gear swap", lambda e: e.get("event") == "gear_swapped")
        page.wait_for("the run's end", lambda e: e.get("event") == "run_ended")
        web = page.events()
        swaps = [e for e in web if e["event"] == "gear_swapped"]
        print(f"touch drag: {json.dumps(swaps)}")

        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as script:
            script.write(SCRIPT)
        native_run = subprocess.run([args.native, "--headless", "--seed", str(SEED), "--script", script.name,
                                     "--log", "-"], capture_output=True, text=True, timeout=300)
        os.unlink(script.name)
        native = [json.loads(line) for line in native_run.stdout.splitlines() if line.startswith("{")]
        agreement = compare(web, native)
        print(f"agreement with the native run: {json.dumps(agreement)}")
        web_order = [e["event"] for e in comparable(web) if e["event"] in ("scene_loaded", "tutorial", "gear_swapped",
                                                                           "drag_ended", "run_ended")]
        native_order = [e["event"] for e in comparable(native) if e["event"] in ("scene_loaded", "tutorial",
                                                                                 "gear_swapped", "drag_ended",
                                                                                 "run_ended")]
        if web_order != native_order:
            failures.append(f"the milestones differ: web {web_order}, native {native_order}")

        # The save: written in the first run, it must be read back after a reload.
        saves = [e for e in web if e["event"] == "save_written"]
        if not saves:
            failures.append("the web run wrote no save")
        deadline = time.time() + 30
        while time.time() < deadline and not page.evaluate("Module.gwStored > 0"):
            time.sleep(0.2)
        page.open(f"{base}?seed={SEED}&max-seconds=3")
        page.wait_for("the reloaded run's end", lambda e: e.get("event") == "run_ended")
        loaded = [line for line in page.console if "Loaded: " in line]
        if not saves or not any(saves[-1]["text"] in line for line in loaded):
            failures.append(f"after a reload the save was not read back: {loaded[:2]}")
        else:
            print(f"reload: the save was read back ({len(saves[-1]['text'])} bytes)")

        # A real touch, through the browser's touch events: the HUD's settings button (top right).
        touch = urllib.parse.urlencode({"seed": SEED, "scene": 1, "script": "at 2.5 click TutorialCloseButton\n"
                                                                            "at 30 quit\n"})
        page.open(f"{base}?{touch}")
        # Past the tutorial, which only a new record shows.
        page.wait_for("the first level under way", lambda e: e.get("t", 0) >= 3.5)
        width = page.evaluate("window.innerWidth")
        point = {"x": width - 68, "y": 35, "id": 1}
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        try:
            page.wait_for("the settings opened by a touch",
                          lambda e: e.get("event") == "screen_opened" and e.get("type") == "Settings")
            print("touch: the settings button opened the settings")
        except AssertionError as error:
            failures.append(str(error))

        # A denser screen: the canvas takes its pixels, and follows a resize.
        page.phone(2)
        page.open(f"{base}?seed={SEED}&scene=1&max-seconds=60")
        page.wait_for("the first level", lambda e: e.get("event") == "scene_loaded" and e.get("index") == 1)
        for width, height in ((540, 960), (480, 800)):
            page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=2,
                      mobile=True)
            time.sleep(1.5)
            sizes = page.evaluate("[Module.canvas.width, Module.canvas.height]")
            print(f"pixel ratio 2, a {width}x{height} page: canvas {sizes[0]}x{sizes[1]}")
            if sizes != [2 * width, 2 * height]:
                failures.append(f"at pixel ratio 2 a {width}x{height} page has a {sizes[0]}x{sizes[1]} canvas")
        page.phone(1)

        if args.busy:
            # The last level played by the built-in player: the most enemies at once. A tab of its own,
            # so that nothing from the pages before reaches its console.
            page = Page(cdp)
            page.open(f"{base}?seed={SEED}&scene=10&bot=1&max-seconds=60")
            page.wait_for("the busy level", lambda e: e.get("event") == "scene_loaded" and e.get("index") == 10)
            page.evaluate("window.gwFrames = []; (function tick(t) { window.gwFrames.push(t);"
                          " requestAnimationFrame(tick); })(performance.now()); 0")
            page.wait_for("the busy run's end", lambda e: e.get("event") == "run_ended")
            stamps = page.evaluate("window.gwFrames") or []
            events = page.events()
            alive, most, most_at = 0, 0, 0.0
            for e in events:
                if e["event"] == "unit_spawned" and not e["title"].endswith("Gear"):
                    alive += 1
                elif e["event"] == "unit_died" and e.get("unitType") == "Enemy":
                    alive -= 1
                if alive > most:
                    most, most_at = alive, e["t"]
            gaps = sorted(b - a for a, b in zip(stamps, stamps[1:]))
            draws = sorted(e["frameMs"] for e in events if e["event"] == "render_stats")
            if gaps and draws:
                print(f"busy wave: {len(gaps)} frames, frame time median {gaps[len(gaps) // 2]:.1f} ms, "
                      f"95th percentile {gaps[len(gaps) * 95 // 100]:.1f} ms; drawing median "
                      f"{draws[len(draws) // 2]:.1f} ms; up to {most} enemies at once (t={most_at})")
            page.screenshot(os.path.join(shots, "web-busy.png"))
    finally:
        cdp.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"screenshots in {shots}")
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
