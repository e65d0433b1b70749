#!/usr/bin/env python3
"""What a Linux screen reader sees of the app, read through AT-SPI.

Runs inside a private D-Bus session (scripts/atspi-check.sh starts one): a virtual display, the demo server on
127.0.0.1 and the app on the xcb platform with accessibility on. A scenario drives the app to each screen and
then holds it there (its screenshot says it has arrived; after two minutes the app ends by itself); the checks
read the accessibility tree meanwhile.

Exit status: 0 when every check holds, 1 when one fails (the tree is printed), 77 when the display, the bus or
pyatspi is missing (a skip).
"""

import argparse
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77

HOME_BUTTONS = [
    "Sınavları Gör",
    "Sonuçları Gör",
    "Kurumsal Denemeler",
    "Puan Hesapla",
    "Konu Anlatımlarını Aç",
    "Çözüm Uygulamasına Git",
    "Giriş yapın veya hesap oluşturun",
]
ANSWERS = ["A", "B", "C", "D", "E"]
CHOSEN = "C"
# The exams the scenarios join as the account that has taken none: one of SVG questions, one of SWF ones.
SVG_EXAM = 8
# The scratch tool bar's main row: pen, the drawing tool, eraser, size, colour, undo, clear.
TOOL_COUNT = 7


def skip(reason):
    print(f"atspi check skipped: {reason}", flush=True)
    sys.exit(SKIP)


try:
    import pyatspi
except ImportError:
    skip("python3-pyatspi is not installed (scripts/deps.sh installs it)")


def log(line):
    print(line, flush=True)


def end_with_parent():
    """In the child before it runs: a SIGTERM when this check dies, however it dies (a CTest timeout's kill)."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Processes:
    """The processes this check starts, each stopped by its own id at the end."""

    def __init__(self):
        self.running = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, preexec_fn=end_with_parent, **kwargs)
        self.running.append(process)
        return process

    def stop(self, process, grace=10):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(grace)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self.running:
            self.running.remove(process)

    def stop_all(self):
        for process in reversed(list(self.running)):
            self.stop(process)


def start_display(processes):
    """Xvfb on a free display number it picks itself; None when it does not start."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None
    read_end, write_end = os.pipe()
    process = processes.start(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", "1080x1920x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        if process.poll() is not None:
            break
    os.close(read_end)
    if not number.strip().isdigit():
        processes.stop(process)
        return None
    return ":" + number.strip().decode()


def accessibility_bus_address():
    """The accessibility bus's address as the session bus hands it out (starting it); None when it cannot."""
    try:
        from gi.repository import Gio, GLib
        reply = Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, GLib.VariantType("(s)"),
            Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack()[0] or None
    except Exception:
        return None


class DemoServer:
    """The demo server on a free port with a database and media of its own, and an install folder for the app:
    the built app's files with the server's publisher.json."""

    def __init__(self, processes, build, work):
        self.app_dir = os.path.join(work, "app")
        os.makedirs(self.app_dir)
        built = os.path.join(build, "app")
        for entry in os.listdir(built):
            if entry != "publisher.json":
                os.symlink(os.path.join(built, entry), os.path.join(self.app_dir, entry))
        self.db_path = os.path.join(work, "demo.db")
        self.media = os.path.join(work, "media")
        self.lines = []
        self.process = processes.start(
            [os.path.join(build, "server", "zeq-demo-server"), "--port", "0",
             "--db", self.db_path, "--media", self.media,
             "--publisher-json", os.path.join(self.app_dir, "publisher.json"), "--ads", "off", "--notice", "off"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def wait_listening(self, timeout=180):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.process.poll() is None:
            for line in list(self.lines):
                if re.search(r"listening on 127\.0\.0\.1:\d+", line):
                    return True
            time.sleep(0.1)
        return False


# --- Reading the tree ------------------------------------------------------------------------------------

# The states a dump lists: what the checks read, and what tells a node's use.
LISTED_STATES = {pyatspi.STATE_SHOWING, pyatspi.STATE_CHECKED, pyatspi.STATE_CHECKABLE, pyatspi.STATE_PRESSED,
                 pyatspi.STATE_SELECTED, pyatspi.STATE_FOCUSED, pyatspi.STATE_SENSITIVE}


class Node:
    """One accessible object as read at one moment."""

    def __init__(self, accessible, depth):
        self.accessible = accessible
        self.depth = depth
        self.role = safe(lambda: accessible.getRoleName(), "?")
        self.name = safe(lambda: accessible.name, "") or ""
        self.description = safe(lambda: accessible.description, "") or ""
        self.state_values = set(safe(lambda: accessible.getState().getStates(), []))
        self.extents = safe(lambda: accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS), None)

    @property
    def showing(self):
        return pyatspi.STATE_SHOWING in self.state_values

    @property
    def checked(self):
        return pyatspi.STATE_CHECKED in self.state_values

    def box(self):
        if not self.extents:
            return None
        return (self.extents.x, self.extents.y, self.extents.width, self.extents.height)

    def line(self):
        box = self.box()
        where = f" @{box[0]},{box[1]} {box[2]}x{box[3]}" if box else ""
        text = f"{'  ' * self.depth}[{self.role}] {self.name!r}"
        if self.description:
            text += f" description={self.description!r}"
        states = sorted(getattr(s, "value_nick", str(s)) for s in self.state_values & LISTED_STATES)
        return text + where + (f" {{{', '.join(states)}}}" if states else "")


def safe(read, fallback):
    try:
        return read()
    except Exception:  # an object that went while it was read
        return fallback


def walk(accessible, depth=0, out=None, limit=5000):
    out = [] if out is None else out
    if accessible is None or len(out) >= limit:
        return out
    out.append(Node(accessible, depth))
    count = safe(lambda: accessible.childCount, 0)
    for i in range(count):
        child = safe(lambda: accessible.getChildAtIndex(i), None)
        walk(child, depth + 1, out, limit)
    return out


def find_application(pid, timeout):
    """The app's root on the accessibility bus, found by its process id."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = safe(lambda: pyatspi.Registry.getDesktop(0), None)
        for i in range(safe(lambda: desktop.childCount, 0) if desktop else 0):
            app = safe(lambda: desktop.getChildAtIndex(i), None)
            if app is not None and safe(lambda: app.get_process_id(), -1) == pid:
                return app
        time.sleep(0.25)
    return None


def dump(nodes):
    return "\n".join(node.line() for node in nodes)


# --- The checks --------------------------------------------------------------------------------------------

BUTTON_ROLES = {"push button", "toggle button", "button"}
ANSWER_ROLES = BUTTON_ROLES | {"radio button", "check box"}
SETTLE_SECONDS = 8


class Report:
    def __init__(self):
        self.failures = 0

    def add(self, results):
        for ok, what, detail in results:
            log(f"  {'ok  ' if ok else 'FAIL'} {what}" + (f": {detail}" if detail else ""))
            if not ok:
                self.failures += 1


def shown(nodes):
    return [n for n in nodes if n.showing]


def by_name(nodes, name):
    return [n for n in nodes if n.name == name]


def settled(app, evaluate, seconds=SETTLE_SECONDS):
    """Reads the tree until every check holds or the time is up: the tree follows the screen a little late."""
    deadline = time.monotonic() + seconds
    while True:
        nodes = walk(app)
        results = evaluate(nodes)
        if all(ok for ok, _, _ in results) or time.monotonic() > deadline:
            return nodes, results
        time.sleep(0.25)


def home_checks(nodes):
    results = []
    visible = shown(nodes)
    for text in HOME_BUTTONS:
        found = by_name(visible, text)
        buttons = [n for n in found if n.role in BUTTON_ROLES]
        detail = "" if buttons else ("found as " + ", ".join(n.role for n in found) if found else "not exposed")
        results.append((bool(buttons), f"push button {text!r}", detail))
    return results


def answer_buttons(nodes):
    visible = shown(nodes)
    return {letter: [n for n in by_name(visible, letter) if n.role in ANSWER_ROLES] for letter in ANSWERS}


def normalized(text):
    return " ".join(text.split())


def description_check(nodes, kind, expected_runs):
    """The question view's description: "1. SORU", then the stem and the options, as the movie reads."""
    described = [n for n in shown(nodes) if "SORU" in n.description]
    what = f"the {kind} question's text as a description"
    if not described:
        return (False, what, "no shown node's description holds the question")
    text = normalized(described[0].description)
    ok = bool(re.match(r"1\. SORU\b", text)) and len(re.findall(r"\w{3,}", text)) >= 3
    missing = []
    position = 0
    for run in expected_runs:  # the movie's own texts, in reading order
        found = text.find(run, position)
        if found < 0:
            missing.append(run)
        else:
            position = found + len(run)
    detail = repr(text[:160])
    if missing:
        detail += f"; missing or out of order: {missing!r}"
    return (ok and not missing, what, detail)


def drawing_tool_checks(nodes, answers):
    """The scratch tools: the buttons in the band between the header's buttons and the answer row."""
    finish = [n for n in by_name(shown(nodes), "Sınavı Bitir") if n.box()]
    answer_tops = [found[0].box()[1] for found in answers.values() if found and found[0].box()]
    if not finish or not answer_tops:
        return [(False, "the drawing tools located", "no \"Sınavı Bitir\" or answer buttons to place them by")]
    top = finish[0].box()[1] + finish[0].box()[3]
    bottom = min(answer_tops)
    tools = [n for n in shown(nodes) if n.role in ANSWER_ROLES and n.box()
             and top <= n.box()[1] + n.box()[3] / 2 < bottom and n.box()[3] < (bottom - top) / 2]
    names = [t.name for t in tools]
    return [(len(tools) == TOOL_COUNT, f"{TOOL_COUNT} drawing tools exposed as buttons", f"{len(tools)} found"),
            (bool(tools) and all(names) and len(set(names)) == len(names),
             "every drawing tool named, each differently", repr(names))]


def test_screen_checks(nodes, kind, expected_runs):
    answers = answer_buttons(nodes)
    results = [(len(answers[letter]) == 1, f"answer button {letter!r}",
                "" if len(answers[letter]) == 1 else f"{len(answers[letter])} shown") for letter in ANSWERS]
    results.append(description_check(nodes, kind, expected_runs))
    if kind == "SVG":
        results += drawing_tool_checks(nodes, answers)
    return results


def press(node):
    """Runs the node's press action (what a screen reader's "activate" does); False when it has none."""
    action = safe(lambda: node.accessible.queryAction(), None)
    if action is None:
        return False
    names = [safe(lambda: action.getName(i), "") for i in range(safe(lambda: action.nActions, 0))]
    for wanted in ("press", "click", "activate", "toggle"):
        for i, name in enumerate(names):
            if name.lower() == wanted:
                return bool(safe(lambda: action.doAction(i), False))
    return bool(names) and bool(safe(lambda: action.doAction(0), False))


def choose_answer(app, nodes):
    """One answer chosen through the action interface: then it alone is checked."""
    chosen = answer_buttons(nodes)[CHOSEN]
    if not chosen:
        return nodes, [(False, f"answer {CHOSEN!r} chosen through its action", "no such button")]
    pressed = (press(chosen[0]), f"answer {CHOSEN!r} pressed through its action", "")

    def checked_answers(current):
        checked = sorted(letter for letter, found in answer_buttons(current).items() if any(n.checked for n in found))
        return [(checked == [CHOSEN], f"only the chosen answer {CHOSEN!r} is checked", f"checked: {checked}")]

    nodes, results = settled(app, checked_answers, 5)
    return nodes, [pressed] + results


def svg_question_runs(server, exam_id):
    """The texts of the exam's first question as its SVG movie holds them, in document order."""
    import sqlite3
    import xml.etree.ElementTree as ElementTree
    with sqlite3.connect(f"file:{server.db_path}?mode=ro", uri=True) as db:
        row = db.execute("SELECT server_name FROM questions WHERE exam_id = ? ORDER BY position LIMIT 1",
                         (exam_id,)).fetchone()
    relative = row[0][row[0].index("questions/"):]
    tree = ElementTree.parse(os.path.join(server.media, relative))
    runs = [normalized("".join(e.itertext())) for e in tree.iter() if e.tag.endswith("}text") or e.tag == "text"]
    return [run for run in runs if run]


# --- One app run per screen --------------------------------------------------------------------------------

class AppRun:
    def __init__(self, processes, args, server, work, scenario, display):
        self.processes = processes
        self.work = os.path.join(work, os.path.splitext(os.path.basename(scenario))[0])
        os.makedirs(os.path.join(self.work, "home"))
        # The scenario's first screenshot says the screen is there; its last step holds it.
        with open(scenario, encoding="utf-8") as steps:
            shots = [step["screenshot"] for step in json.load(steps) if "screenshot" in step]
        self.marker = os.path.join(self.work, shots[0])
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ)
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "ZEQ_APP_DIR": server.app_dir,
            "ZEQ_DATA_DIR": os.path.join(self.work, "data"),
            "HOME": os.path.join(self.work, "home"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
            "XDG_DATA_HOME": os.path.join(self.work, "share"),
        })
        env.pop("WAYLAND_DISPLAY", None)
        self.output = open(os.path.join(self.work, "app.log"), "w+")
        self.process = processes.start([os.path.join(server.app_dir, "zeqapp"), "--scenario", scenario],
                                       cwd=self.work, env=env, stdout=self.output, stderr=subprocess.STDOUT)

    def wait_ready(self, timeout):
        """True once the scenario has taken its screenshot (the screen is there and holds)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.marker) and os.path.getsize(self.marker) > 0:
                time.sleep(0.3)  # the file is written in one go; let the tree settle too
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.1)
        return False

    def log_text(self):
        self.output.flush()
        self.output.seek(0)
        lines = [line for line in self.output.read().splitlines() if not line.startswith("mapped-library ")]
        return "\n".join(lines[-40:])

    def stop(self):
        self.processes.stop(self.process)
        self.output.close()


def run_screen(report, processes, args, server, work, display, scenario, check):
    """Runs the app on a scenario that leads to a screen and holds it; check(app) reads it and gives results."""
    log(f"{scenario}:")
    run = AppRun(processes, args, server, work, os.path.join(args.scenarios, scenario), display)
    try:
        if not run.wait_ready(args.timeout):
            report.add([(False, "the scenario reaches its screen", "app output:\n" + run.log_text())])
            return
        app = find_application(run.process.pid, 20)
        if app is None:
            report.add([(False, "the app on the accessibility bus", "not there; app output:\n" + run.log_text())])
            return
        nodes, results = check(app)
        report.add(results)
        if args.dump or not all(ok for ok, _, _ in results):
            log(f"accessibility tree of {scenario} (shown nodes have 'showing'):\n{dump(nodes)}")
    finally:
        run.stop()


def check_home(app):
    return settled(app, home_checks)


def check_svg_exam(server):
    runs = svg_question_runs(server, SVG_EXAM)

    def check(app):
        nodes, results = settled(app, lambda nodes: test_screen_checks(nodes, "SVG", runs))
        nodes, chosen = choose_answer(app, nodes)
        return nodes, results + chosen
    return check


def check_swf_exam(app):
    return settled(app, lambda nodes: test_screen_checks(nodes, "SWF", []))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"), help="the build folder")
    parser.add_argument("--scenarios", default=os.path.join(here, "scenarios"))
    parser.add_argument("--timeout", type=float, default=90, help="seconds for the app to reach a screen")
    parser.add_argument("--dump", action="store_true", help="print every tree, not only a failing one")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (logs, screenshots)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for needed in ("app/zeqapp", "server/zeq-demo-server"):
        if not os.access(os.path.join(build, needed), os.X_OK):
            log(f"atspi check: {needed} is not built in {build}")
            return 1
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        skip("no D-Bus session bus (run it through scripts/atspi-check.sh)")

    processes = Processes()
    # Inside the session's runtime folder, which scripts/atspi-check.sh removes however this ends.
    work = tempfile.mkdtemp(prefix="zeq-atspi-", dir=None if args.keep else os.environ.get("XDG_RUNTIME_DIR"))
    # A stop from outside (CTest's timeout) still ends what was started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    report = Report()
    try:
        display = start_display(processes)
        if display is None:
            skip("Xvfb did not start")
        os.environ["DISPLAY"] = display
        if accessibility_bus_address() is None:
            skip("the accessibility bus did not start (at-spi2-core)")
        server = DemoServer(processes, build, work)
        if not server.wait_listening():
            log("atspi check: the demo server did not start:\n" + "\n".join(server.lines[-20:]))
            return 1

        run_screen(report, processes, args, server, work, display, "home.json", check_home)
        run_screen(report, processes, args, server, work, display, "svg_exam.json", check_svg_exam(server))
        run_screen(report, processes, args, server, work, display, "swf_exam.json", check_swf_exam)
    finally:
        processes.stop_all()
        if args.keep:
            log(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    log("atspi check: " + ("all checks hold" if report.failures == 0 else f"{report.failures} checks failed"))
    return 0 if report.failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
