"""What the scripts that read the window over the accessibility bus share: the desktop session
that scripts/a11y-session.sh starts, the bus library on it, the program run there, its keys and
events, and the tally of checks."""

import atexit
import collections
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def load_session(path):
    if not os.path.exists(path):
        skip(f"no accessibility session ({path}); start it with scripts/a11y-session.sh")
    session = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            key, _, value = line.strip().partition("=")
            if key:
                session[key] = value
    return session


def enter(argv):
    """From `SCRIPT TARVEX [SESSION_FILE]`: the program's path, and pyatspi and GLib with the
    session's display and buses in the environment (by default where a11y-session.sh writes
    them). Exits 77 (skipped) without a session or without pyatspi."""
    tarvex = os.path.abspath(argv[1])
    session_file = argv[2] if len(argv) > 2 else os.path.join(
        os.environ.get("TMPDIR", "/tmp"), "tarvex-a11y", "session.env")
    os.environ.update(load_session(session_file))
    # The sessions' journals and the settings the window keeps go to a folder of the test's own.
    state = tempfile.mkdtemp(prefix="tarvex-atspi-")
    atexit.register(shutil.rmtree, state, True)
    os.environ.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "NO_AT_BRIDGE": "0",
        "LC_ALL": "C",
        "XDG_STATE_HOME": os.path.join(state, "state"),
        # A first run's settings, never the user's own.
        "XDG_CONFIG_HOME": os.path.join(state, "config"),
    })
    try:
        import pyatspi  # the bus address is read from the environment when it is first imported
        from gi.repository import GLib
    except ImportError as error:
        skip(f"pyatspi is missing ({error})")
    globals().update(pyatspi=pyatspi, GLib=GLib)
    # A call the window does not answer within the bus library's 0.8 s, once the window is past
    # its first 15 s, makes the library take the window for gone. A sanitizer build on a machine
    # busy with the other tests answers late, not never; a window that hangs still fails on
    # ctest's timeout.
    pyatspi.setTimeout(10000, 60000)
    return tarvex, pyatspi, GLib


passes = []
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    (passes if condition else failures).append(what)


def finish():
    print(f"{len(passes)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


def walk(node, depth=0):
    """The node and every node below it, each with its depth."""
    yield node, depth
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def applications(pid):
    """The program's applications on the bus: those of its process, not one that went before."""
    found = []
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == pid:
                found.append(app)
        except GLib.GError:
            continue  # another application that went while it was asked
    return found


def wait_for(done, timeout):
    """What done() gives once it is true, or its last answer when the time is up."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            got = done()
        except GLib.GError:
            got = None  # a node that went while it was asked
        if got:
            return got
        time.sleep(0.1)
    return done()


def press(window_name, *keys):
    """Gives the window of that title the keyboard, then presses the keys in turn."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            f"^{window_name}$"],
                           capture_output=True, text=True, timeout=10).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], timeout=10)
    for key in keys:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], timeout=10)


@contextlib.contextmanager
def running(tarvex, prefix):
    """The program, started in a folder of its own; a bus call it fails to answer is a failed
    check. At the end it is stopped and gone from the bus, before the next test looks for its own
    window there."""
    workdir = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, workdir, True)
    program = subprocess.Popen([tarvex], cwd=workdir, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        yield program
    except GLib.GError as error:
        # Whether the window died or only went quiet tells the two faults apart.
        ended = program.poll()
        check(False, f"the window answers the bus ({error.message}); "
              + (f"it ended with status {ended}" if ended is not None else "it still runs"))
        if ended is not None:
            print(program.stdout.read().decode(errors="replace")[-4000:])
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        wait_for(lambda: not applications(program.pid), 10)


def run_loop_until(done, timeout_ms, start=None, start_after_ms=1000):
    """Runs the bus's event loop until done() holds or the time is up; start() runs in it first,
    once the listeners have had time to reach the window."""
    pending = {}

    def once(name, action):
        def fire():
            pending.pop(name, None)
            action()
            return False
        return fire

    def poll():
        if done():
            pyatspi.Registry.stop()
        return True

    pending["poll"] = GLib.timeout_add(50, poll)
    pending["give up"] = GLib.timeout_add(timeout_ms, once("give up", pyatspi.Registry.stop))
    if start is not None:
        pending["start"] = GLib.timeout_add(start_after_ms, once("start", start))
    pyatspi.Registry.start()
    # No timer of this run may stop the next one.
    for source in pending.values():
        GLib.source_remove(source)


# One event of the bus: its type, its source with the source's role and name, its first detail,
# and the text a text-changed event brings ("" for any other).
Event = collections.namedtuple("Event", "kind source role name detail text")


class Listener:
    """The bus's events of some kinds while `action` runs, until `done(events)` holds."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.events = []

    def __call__(self, event):
        if event.source is None:
            return
        try:
            self.events.append(Event(event.type, event.source, event.source.getRole(),
                                     event.source.name, event.detail1,
                                     str(event.any_data)
                                     if event.type.startswith("object:text-changed") else ""))
        except GLib.GError:
            pass  # a node that went while it was asked

    def run(self, action, done, timeout_ms, start_after_ms=300):
        self.events = []
        pyatspi.Registry.registerEventListener(self, *self.kinds)
        run_loop_until(lambda: done(self.events), timeout_ms, action, start_after_ms)
        pyatspi.Registry.deregisterEventListener(self, *self.kinds)
        # What came after the loop stopped is seen at the next run's start.
        return self.events
