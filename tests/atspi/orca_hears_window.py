#!/usr/bin/env python3
"""The real window as the screen reader Orca presents it: what Orca says after each kind of roll
and while the keyboard moves through the form and the Knock Back Options dialog.

Usage: orca_hears_window.py TARVEX

Starts a desktop of its own (orca_session.py) with Orca listening, then TARVEX in it. What Orca
should say is read from the window over the accessibility bus (a roll's summary from the status
line, a control's name from the control with the focus), never written here. Exits 77 (skipped)
when the machine lacks a part of the desktop. TARVEX_TEST_DISPLAY gives the first X display
number to try (140 by default).
"""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the helper in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_session import SKIP, Session, Skip, wait_for  # noqa: E402

TARVEX = os.path.abspath(sys.argv[1])
SPEECH_TIMEOUT = 20  # seconds for Orca to speak after a key; a busy machine is slow

failures = []
passes = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition


class Window:
    """The window over the accessibility bus."""

    def __init__(self, pyatspi, app):
        self.pyatspi = pyatspi
        self.app = app

    def _children(self, node):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                yield index, child

    def focused(self):
        """(path, node) of the control with the focus, looked for among what shows."""
        showing = self.pyatspi.STATE_SHOWING
        pending = [((), self.app)]
        while pending:
            path, node = pending.pop()
            for index, child in self._children(node):
                state = child.getState()
                if state.contains(self.pyatspi.STATE_FOCUSED):
                    return path + (index,), child
                if state.contains(showing):
                    pending.append((path + (index,), child))
        return None

    def find(self, role, name=None):
        pending = [self.app]
        while pending:
            node = pending.pop()
            for _, child in self._children(node):
                if child.getRole() == role and (name is None or child.name == name):
                    return child
                pending.append(child)
        return None

    def status_text(self):
        line = self.find(self.pyatspi.ROLE_STATUS_BAR)
        if line is None:
            return None
        text = line.queryText()
        return text.getText(0, text.characterCount)

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2


def names_it(utterances, name):
    """Orca names a control by starting an utterance with its name (its label or role after)."""
    name = name.strip()
    return bool(name) and any(text.strip().startswith(name) for _, text in utterances)


class Reader:
    """Drives the window with keys and the mouse and hears what Orca says to each."""

    def __init__(self, session, window):
        self.session = session
        self.window = window
        self.log = session.orca_log
        self.summaries = []  # (summary, line it was first spoken on)

    def roll(self, how, act):
        """`act` starts a roll; Orca must speak the summary the status line then holds."""
        before = self.window.status_text()
        mark = self.log.mark()
        act()

        def new_summary():
            text = self.window.status_text()
            return text if text and text != before else None

        try:
            summary = wait_for(new_summary, SPEECH_TIMEOUT, f"the status line after {how}")
        except TimeoutError as error:
            check(False, f"{how}: a roll ({error})")
            return
        try:
            spoken = wait_for(lambda: [(n, text) for n, text in self.log.utterances(mark)
                                       if summary in text], SPEECH_TIMEOUT, "Orca to speak it")
        except TimeoutError:
            spoken = []
        said = " | ".join(text for _, text in self.log.utterances(mark))
        if check(bool(spoken), f"{how}: Orca speaks the summary {summary!r}"):
            self.summaries.append((summary, spoken[0][0]))
        else:
            print(f"     Orca said: {said}")

    def move(self, key, where, moves=True):
        """Presses `key` (Tab, an arrow key, Space on a button that opens a dialog...); the focus
        goes elsewhere (or, unless `moves`, may stay) and Orca names what has it. Returns the
        path of the control with the focus, or None."""
        before = self.window.focused()
        mark = self.log.mark()
        self.session.key(key)

        def named():
            now = self.window.focused()
            if now is None or (moves and before is not None and now[0] == before[0]):
                return None
            return now if names_it(self.log.utterances(mark), now[1].name) else None

        try:
            path, node = wait_for(named, SPEECH_TIMEOUT, f"Orca to name what {key} reached")
        except TimeoutError:
            now = self.window.focused()
            name = now[1].name if now else "nothing"
            said = " | ".join(text for _, text in self.log.utterances(mark))
            check(False, f"{where}: {key} reaches {name!r}, which Orca names (it said: {said})")
            return now[0] if now else None
        check(True, f"{where}: {key} reaches {node.name.strip()!r} ({node.getRoleName()}), "
              "and Orca names it")
        return path

    def cycle(self, key, where, limit=80):
        """Presses `key` until the focus comes back to where it started; returns the names of
        the controls reached, in order."""
        start = self.window.focused()
        reached = []
        for _ in range(limit):
            path = self.move(key, where)
            if path is None:
                break
            node = self.window.focused()
            reached.append(node[1].name.strip() if node else "")
            if start is not None and path == start[0]:
                return reached
        check(False, f"{where}: {key} comes back to where it started within {limit} presses")
        return reached

    def focus_by_tab(self, name, where, limit=80):
        for _ in range(limit):
            now = self.window.focused()
            if now is not None and now[1].name.strip() == name:
                return True
            if self.move("Tab", where) is None:
                break
        return check(False, f"{where}: Tab reaches {name!r}")


def main():
    workdir = tempfile.mkdtemp(prefix="tarvex-orca-")
    session = Session(workdir, int(os.environ.get("TARVEX_TEST_DISPLAY", "140")))
    try:
        session.start()
    except Skip as reason:
        session.stop()
        print(f"SKIP: {reason}")
        return SKIP
    except TimeoutError as error:
        session.stop()
        print(f"FAIL the desktop starts: {error} (logs in {workdir})")
        return 1
    status = 1
    try:
        status = run(session)
    finally:
        session.stop()
        if status == 0:
            shutil.rmtree(workdir, ignore_errors=True)
        else:
            print(f"the logs of the desktop and of Orca are in {workdir}")
    return status


def run(session):
    os.environ.update({key: session.env[key]
                       for key in ["DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"]})
    try:
        import pyatspi  # reads the buses' addresses from the environment on import
    except ImportError as error:
        print(f"SKIP: pyatspi is missing ({error})")
        return SKIP
    pyatspi.setTimeout(10000, 60000)

    program = session.launch("tarvex", [TARVEX])

    def application():
        if program.poll() is not None:
            raise RuntimeError(f"the window ended with status {program.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.name.casefold() == "tarvex":
                    return app
            except Exception:  # another application that went while it was asked
                continue
        return None

    app = wait_for(application, 30, "the window on the accessibility bus", interval=0.2)
    window = Window(pyatspi, app)
    reader = Reader(session, window)

    # Orca has the window once it names the control with the focus.
    def presented():
        now = window.focused()
        return now is not None and names_it(session.orca_log.utterances(), now[1].name)

    try:
        wait_for(presented, 30, "Orca to present the window")
    except TimeoutError as error:
        check(False, f"Orca presents the window ({error})")
        return 1

    # Every kind of roll, each heard once, whatever has the focus.
    reader.roll("Ctrl+R", lambda: session.chord("ctrl", "r"))
    reader.roll("Ctrl+H", lambda: session.chord("ctrl", "h"))
    reader.roll("Ctrl+N", lambda: session.chord("ctrl", "n"))

    # The form, by Tab all the way round. Arrow keys within a group go the same way: a cycle or
    # moves of their own, with the key that makes them.
    form = reader.cycle("Tab", "form")
    print(f"     Tab reached: {form}")
    if reader.focus_by_tab("Roll attack", "form"):
        reader.roll("Space on \"Roll attack\"", lambda: session.key("space"))
    three = window.find(pyatspi.ROLE_PUSH_BUTTON, "Roll 3D6")
    if check(three is not None, "a button \"Roll 3D6\""):
        reader.roll("a click on \"Roll 3D6\"", lambda: session.click(*window.centre(three)))
    if reader.focus_by_tab("Explosion", "form"):
        box = window.focused()[1]
        session.key("space")
        try:
            wait_for(lambda: box.getState().contains(pyatspi.STATE_CHECKED), SPEECH_TIMEOUT,
                     "\"Explosion\" to be checked")
        except TimeoutError as error:
            check(False, f"Space checks \"Explosion\" ({error})")
        else:
            session.key("4")  # dice to explode
            reader.roll("Ctrl+R with \"Explosion\" checked", lambda: session.chord("ctrl", "r"))

    # The Knock Back Options dialog, by Tab all the way round, and back to the form.
    if reader.focus_by_tab("Knock Back Options", "form"):
        opener = window.focused()[0]
        reader.move("space", "Knock Back Options")
        dialog = reader.cycle("Tab", "Knock Back Options")
        print(f"     Tab reached: {dialog}")
        back = reader.move("Escape", "Knock Back Options")
        check(back == opener, "Escape closes the dialog and gives the focus back to its button")

    # Each summary once, each cut off when the next roll starts.
    spoken = session.orca_log.utterances()
    for summary, _ in reader.summaries:
        times = sum(summary in text for _, text in spoken)
        check(times == 1, f"{summary!r} is spoken once (spoken {times} times)")
    interruptions = session.orca_log.interruptions()
    for (_, line), (summary, next_line) in zip(reader.summaries, reader.summaries[1:]):
        check(any(line < cut < next_line for cut in interruptions),
              f"Orca cuts off the summary before at the roll {summary!r}")
    # The module is handed an utterance a sentence at a time, and an abbreviation's full stop
    # ends a sentence for it ("Pen. Stun"): its lines, one a piece, make the utterance again.
    server = "".join(session.spoken_to_speech_server())
    for summary, _ in reader.summaries:
        check(summary in server, f"{summary!r} reaches the speech server's module")

    if program.poll() is not None:
        check(False, f"the window still runs (it ended with status {program.returncode})")
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
