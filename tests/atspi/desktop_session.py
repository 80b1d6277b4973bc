"""What the scripts that read the window over the accessibility bus share: the desktop session
that scripts/a11y-session.sh starts, the bus library on it, and the tally of checks."""

import atexit
import os
import shutil
import sys
import tempfile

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
