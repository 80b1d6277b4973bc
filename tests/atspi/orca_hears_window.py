#!/usr/bin/env python3
"""The real window as the screen reader Orca presents it: what Orca says after each kind of roll,
from the form and from each companion window, while the keyboard moves through the form, its
radio groups and the Knock Back Options dialog by Tab and by the arrow keys, while it moves
along a row of the Session Log, once a target's DCV is set in its dialog (F4, its line said as
the dialog ends), and while the Attacks window (F5) saves the sheet of 8d6 as an attack, applies
it and rolls a group, then Ctrl+1 applies it from the form.

Usage: orca_hears_window.py TARVEX

Starts a desktop of its own (orca_session.py) with Orca listening, then TARVEX in it. What Orca
should say is read from the window over the accessibility bus (a roll's summary from the status
line, a control's name from the control with the focus, a cell's header from the table), never
written here; the words for a control's state are Orca's own. Exits 77 (skipped) when the
machine lacks a part of the desktop. TARVEX_TEST_DISPLAY gives the first X display number to
try (140 by default).
"""

import os
import re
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

    def under(self, path, role):
        """The names of the controls of `role` under the node at `path`, in tree order."""
        node = self.app
        for index in path:
            node = node.getChildAtIndex(index)
        found = []
        pending = [node]
        while pending:
            for _, child in self._children(pending.pop(0)):
                if child.getRole() == role:
                    found.append(child.name.strip())
                pending.append(child)
        return found

    def frame(self, path):
        """The name of the top-level window at the start of `path`."""
        node = self.app.getChildAtIndex(path[0]) if path else None
        return node.name if node is not None else None

    def focused_cell(self, table):
        """(row, column, cell) of the table's cell with the focus, or None."""
        cells = table.queryTable()
        for _, child in self._children(table):
            if child.getState().contains(self.pyatspi.STATE_FOCUSED):
                index = child.getIndexInParent()
                return cells.getRowAtIndex(index), cells.getColumnAtIndex(index), child
        return None

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2


def names_it(utterances, name, state=None):
    """Orca names a control by starting an utterance with its name (its label or role after);
    with `state`, that utterance or one of the two after it tells that state in Orca's words
    (`says_state`): Orca says a radio button's state apart from its name."""
    name = name.strip()
    texts = [text for _, text in utterances]
    return bool(name) and any(text.strip().startswith(name)
                              and (state is None
                                   or any(says_state(then, state) for then in texts[at:at + 3]))
                              for at, text in enumerate(texts))


def says_state(text, state):
    """`state` is (what Orca says for it, what Orca says for its opposite); the one said must
    not be only part of the other ("selected" in "not selected")."""
    said, opposite = state
    return said in text and (opposite in said or opposite not in text)


def state_of(pyatspi, node):
    """What Orca says of a radio button's or check box's state, and of the opposite, in Orca's
    own words; None for other controls."""
    from orca import object_properties as words  # Orca's package, there since Orca runs
    checked = node.getState().contains(pyatspi.STATE_CHECKED)
    role = node.getRole()
    if role == pyatspi.ROLE_RADIO_BUTTON:
        pair = (words.STATE_SELECTED_RADIO_BUTTON, words.STATE_UNSELECTED_RADIO_BUTTON)
    elif role == pyatspi.ROLE_CHECK_BOX:
        pair = (words.STATE_CHECKED, words.STATE_NOT_CHECKED)
    else:
        return None
    return pair if checked else pair[::-1]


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

    def move(self, key, where, moves=True, stated=False):
        """Presses `key` (Tab, an arrow key, Space on a button that opens a dialog...); the focus
        goes elsewhere (or, unless `moves`, may stay) and Orca names what has it, and, if
        `stated`, the state it is left in, if it has one. Returns the path of the control with
        the focus, or None."""
        before = self.window.focused()
        mark = self.log.mark()
        self.session.key(key)

        def named():
            now = self.window.focused()
            if now is None or (moves and before is not None and now[0] == before[0]):
                return None
            state = state_of(self.window.pyatspi, now[1]) if stated else None
            return now if names_it(self.log.utterances(mark), now[1].name, state) else None

        try:
            path, node = wait_for(named, SPEECH_TIMEOUT, f"Orca to name what {key} reached")
        except TimeoutError:
            now = self.window.focused()
            name = now[1].name if now else "nothing"
            said = " | ".join(text for _, text in self.log.utterances(mark))
            check(False, f"{where}: {key} reaches {name!r}, which Orca names (it said: {said})")
            return now[0] if now else None
        state = state_of(self.window.pyatspi, node) if stated else None
        told = f", {state[0]}" if state else ""
        check(True, f"{where}: {key} reaches {node.name.strip()!r} ({node.getRoleName()}{told}), "
              "and Orca names it" + (" and its state" if state else ""))
        return path

    def flip(self, where):
        """Space on the focused check box: its state turns, and Orca says the new one."""
        box = self.window.focused()[1]
        was = box.getState().contains(self.window.pyatspi.STATE_CHECKED)
        mark = self.log.mark()
        self.session.key("space")

        def told():
            if box.getState().contains(self.window.pyatspi.STATE_CHECKED) == was:
                return None
            state = state_of(self.window.pyatspi, box)
            return state[0] if any(says_state(text, state)
                                   for _, text in self.log.utterances(mark)) else None

        try:
            said = wait_for(told, SPEECH_TIMEOUT, f"Orca to tell {box.name!r} changed")
        except TimeoutError:
            heard = " | ".join(text for _, text in self.log.utterances(mark))
            check(False, f"{where}: Space flips {box.name.strip()!r} and Orca says its new "
                  f"state (it said: {heard})")
            return
        check(True, f"{where}: Space flips {box.name.strip()!r} and Orca says {said!r}")

    def cell_step(self, key, table, where):
        """`key` moves the table's focus to the next or previous cell of its row; Orca reads
        the cell with its column's header."""
        before = self.window.focused_cell(table)
        mark = self.log.mark()
        self.session.key(key)
        step = 1 if key == "Right" else -1
        cells = table.queryTable()

        def read():
            now = self.window.focused_cell(table)
            if now is None or before is None or now[:2] != (before[0], before[1] + step):
                return None
            header = cells.getColumnHeader(now[1])
            header = header.name.strip() if header is not None else ""
            text = now[2].name.strip()
            return now if header and any(header in said and text in said for _, said in
                                         self.log.utterances(mark)) else None

        try:
            row, column, cell = wait_for(read, SPEECH_TIMEOUT, f"Orca to read the cell {key}")
        except TimeoutError:
            now = self.window.focused_cell(table)
            heard = " | ".join(text for _, text in self.log.utterances(mark))
            check(False, f"{where}: {key} moves from cell {before and before[:2]} to the next "
                  f"one, read with its header (now {now and now[:2]}; Orca said: {heard})")
            return False
        header = cells.getColumnHeader(column).name.strip()
        check(True, f"{where}: {key} reaches cell ({row}, {column}) {cell.name.strip()!r}, "
              f"read with its header {header!r}")
        return True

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


def enter_group(reader, window, group, where, limit=80):
    """Tab until a radio button of `group` has the focus: the checked one, named with its
    state."""
    for _ in range(limit):
        mark = reader.log.mark()
        path = reader.move("Tab", "form")
        now = window.focused()
        if path is None or now is None:
            break
        if now[1].name.strip() in group:
            name = now[1].name.strip()
            state = state_of(window.pyatspi, now[1])
            check(now[1].getState().contains(window.pyatspi.STATE_CHECKED),
                  f"{where}: Tab lands on the checked button ({name!r})")
            try:
                wait_for(lambda: names_it(reader.log.utterances(mark), name, state),
                         SPEECH_TIMEOUT, f"Orca to say {name!r} is {state[0]!r}")
            except TimeoutError as error:
                return check(False, f"{where}: Orca names {name!r} with its state ({error})")
            return check(True, f"{where}: Orca names {name!r} with {state[0]!r}")
    return check(False, f"{where}: Tab reaches the group")


def open_companion(reader, window, key, title):
    """`key` opens the companion window `title`, and Orca presents it."""
    mark = reader.log.mark()
    reader.session.key(key)
    try:
        wait_for(lambda: (now := window.focused()) is not None and window.frame(now[0]) == title
                 and any(text.strip().startswith(title) for _, text in
                         reader.log.utterances(mark)), SPEECH_TIMEOUT,
                 f"Orca to present {title!r}")
    except TimeoutError as error:
        return check(False, f"{key} opens {title!r} ({error})")
    return check(True, f"{key} opens {title!r}, and Orca presents it")


def target_dcv(reader, window, pyatspi):
    """F4 opens "Target DCV" and Orca names its spin box; a DCV typed and Enter set the target,
    the frame's line says so, and the next roll is heard with its verdict first. "No target" then
    takes the line away."""
    session = reader.session
    title = "Target DCV"

    def open_dialog():
        mark = reader.log.mark()
        session.key("F4")
        try:
            wait_for(lambda: (now := window.focused()) is not None
                     and window.frame(now[0]) == title
                     and names_it(reader.log.utterances(mark), "Target's DCV"),
                     SPEECH_TIMEOUT, f"Orca to present {title!r}")
        except TimeoutError as error:
            return check(False, f"F4 opens {title!r} ({error})")
        return check(True, f"F4 opens {title!r}, and Orca names its spin box")

    def closed():
        try:
            wait_for(lambda: (now := window.focused()) is not None
                     and window.frame(now[0]) != title, SPEECH_TIMEOUT,
                     f"the focus back on the form from {title!r}")
        except TimeoutError as error:
            return check(False, f"Enter closes {title!r} ({error})")
        return True

    def line():
        """The name of the frame's target line while it shows, or None."""
        pending = [window.app]
        while pending:
            node = pending.pop()
            for _, child in window._children(node):
                if (child.getRole() == pyatspi.ROLE_LABEL and child.name.startswith("Target DCV")
                        and child.getState().contains(pyatspi.STATE_SHOWING)):
                    return child.name
                pending.append(child)
        return None

    def heard(mark, said, what):
        """Orca speaks `said` after `mark`: readers are told of the target as the dialog ends."""
        try:
            spoken = wait_for(lambda: [text for _, text in reader.log.utterances(mark)
                                       if said in text], SPEECH_TIMEOUT, f"Orca to speak {what}")
        except TimeoutError:
            said_all = " | ".join(text for _, text in reader.log.utterances(mark))
            return check(False, f"Orca speaks {what} (it said: {said_all})")
        return check(True, f"Orca speaks {what}: {spoken[:1]}")

    if not open_dialog():
        return
    session.key("5")
    mark = reader.log.mark()
    session.key("Return")
    if not closed():
        return
    try:
        shown = wait_for(line, SPEECH_TIMEOUT, "the frame's target line")
    except TimeoutError as error:
        check(False, f"the frame shows the target ({error})")
        return
    check(shown == "Target DCV 5 \u2014 no attack judged yet",
          f"the frame's line names the target: {shown!r}")
    heard(mark, shown, "the target's line after OK")
    reader.roll("Ctrl+R against DCV 5", lambda: session.chord("ctrl", "r"))
    summary = reader.summaries[-1][0] if reader.summaries else ""
    judged = re.match(r"#(\d+) (Hit|Miss) against DCV 5, ", summary)
    if check(judged is not None, f"the summary begins with the verdict: {summary!r}"):
        expected = f"Target DCV 5 \u2014 last attack #{judged[1]}: {judged[2]}"
        try:
            wait_for(lambda: line() == expected, SPEECH_TIMEOUT, "the line's verdict")
        except TimeoutError:
            pass
        check(line() == expected, f"the frame's line has the verdict: {line()!r}")

    if not open_dialog():
        return
    session.key("Tab")
    session.key("space")
    mark = reader.log.mark()
    session.key("Return")
    if closed():
        try:
            wait_for(lambda: line() is None, SPEECH_TIMEOUT, "the line to go")
        except TimeoutError as error:
            check(False, f"\"No target\" takes the frame's line away ({error})")
        else:
            check(True, "\"No target\" takes the frame's line away")
        heard(mark, "No target.", "that there is no target")


def attacks_window(reader, window, pyatspi):
    """F5 opens "Tarvex Attacks" and Orca presents it; the sheet of 8d6 saved as an attack (a
    character named first), each dialog presented; Enter on the attack applies it and Orca says
    so; a group of three against DCV 5 is heard by its summary, once, and none of its rolls on
    its own; Ctrl+1 on the form, the window closed, applies it and Orca says so."""
    session = reader.session
    title = "Tarvex Attacks"

    def hears(what, said, within=SPEECH_TIMEOUT):
        mark = reader.log.mark()
        what()
        try:
            return wait_for(lambda: [text for _, text in reader.log.utterances(mark)
                                     if said(text)], within, "Orca to speak")
        except TimeoutError:
            heard = " | ".join(text for _, text in reader.log.utterances(mark))
            print(f"     Orca said: {heard}")
            return []

    # An attack of many dice, 8d6 normal: each roll of a group changes dozens of the form's texts.
    if reader.focus_by_tab("Explosion", "form"):
        box = window.focused()[1]
        if box.getState().contains(pyatspi.STATE_CHECKED):
            session.key("space")
            try:
                wait_for(lambda: not box.getState().contains(pyatspi.STATE_CHECKED),
                         SPEECH_TIMEOUT, "\"Explosion\" to be clear")
            except TimeoutError as error:
                check(False, f"Space clears \"Explosion\" ({error})")
    for button in ["Clear number of dice", "8"]:
        found = window.find(pyatspi.ROLE_PUSH_BUTTON, button)
        if check(found is not None, f"a button {button!r}"):
            session.click(*window.centre(found))

    # A target, so that the group's summary tells its hits.
    if not hears(lambda: session.key("F4"), lambda text: "Target's DCV" in text):
        check(False, "F4 opens the target's dialog")
        return
    session.key("5")
    session.key("Return")
    if not open_companion(reader, window, "F5", title):
        return

    def opens(dialog):
        return wait_for(lambda: (now := window.focused()) is not None
                        and window.frame(now[0]) == dialog, SPEECH_TIMEOUT, f"{dialog!r}")

    # Alt+S asks for a character's name first, then the attack's; Return answers each.
    steps = [("New Character", lambda: session.chord("alt", "s"), "thug"),
             ("Save Sheet as Attack", lambda: session.key("Return"), "")]
    for dialog, opening, keys in steps:
        said = hears(opening, lambda text, dialog=dialog: dialog in text)
        try:
            opens(dialog)
        except TimeoutError as error:
            check(False, f"the dialog {dialog!r} takes the focus ({error})")
            return
        check(bool(said), f"Orca presents the dialog {dialog!r}: {said[:1]}")
        for letter in keys:
            session.key(letter)
    session.key("Return")

    said = hears(lambda: session.chord("alt", "a"),
                 lambda text: text.startswith("Attack 1: 8d6"))
    check(bool(said), f"Alt+A: Orca reads the saved attack in its list: {said[:1]}")
    said = hears(lambda: session.key("Return"), lambda text: "Applied Attack 1" in text)
    check(bool(said), f"Enter applies the attack, and Orca says so: {said[:1]}")

    said = hears(lambda: session.chord("alt", "k"), lambda text: text.startswith("Attackers"))
    check(bool(said), f"Alt+K: Orca names the box of attackers: {said[:1]}")
    session.key("Up")
    session.key("Up")
    wait_for(lambda: (now := window.focused()) is not None and now[1].name == "Attackers"
             and now[1].queryValue().currentValue == 3, SPEECH_TIMEOUT, "three attackers")
    mark = reader.log.mark()
    reader.roll("Roll Group of 3", lambda: session.chord("alt", "g"))
    summary = reader.summaries[-1][0] if reader.summaries else ""
    check(re.match(r"Group of 3: \d+ hits? against DCV 5, ", summary) is not None,
          f"the group's summary tells its hits: {summary!r}")
    # The group's rolls come before its summary, in the same turn of the window's loop.
    heard = [text for _, text in reader.log.utterances(mark)]
    check(not any(re.match(r"#\d+ ", text) for text in heard),
          f"no roll of the group is heard on its own ({heard})")

    session.key("Escape")
    try:
        wait_for(lambda: (now := window.focused()) is not None and window.frame(now[0]) != title,
                 SPEECH_TIMEOUT, f"the focus back on the form from {title!r}")
    except TimeoutError as error:
        check(False, f"Escape closes {title!r} ({error})")
    # Ctrl+1 on the form, the Attacks window closed, applies the attack and says so.
    said = hears(lambda: session.chord("ctrl", "1"), lambda text: "Applied Attack 1." in text)
    check(bool(said), f"Ctrl+1 applies the attack, and Orca says so: {said[:1]}")
    # No target for what follows.
    if hears(lambda: session.key("F4"), lambda text: "Target's DCV" in text):
        session.key("Tab")
        session.key("space")
        session.key("Return")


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

    # Radio groups: Tab lands on the checked button, the arrows move and select. The template's
    # group of stun multiples runs on to the Explosion Results list, which keeps the arrows: the
    # walk turns back at the last button.
    radio = pyatspi.ROLE_RADIO_BUTTON
    for group, walk in [(["Normal Damage", "Killing Damage"], ["Down", "Up"]),
                        (["Base Multiple", "+1 Multiple", "+2 Multiple", "+3 Multiple"],
                         ["Down"] * 3 + ["Up"] * 3)]:
        where = f"the group of {group[0]!r}"
        if not enter_group(reader, window, group, where):
            continue
        for key in walk:
            reader.move(key, where, stated=True)
            now = window.focused()
            if now is None or now[1].getRole() != radio or now[1].name.strip() not in group:
                check(False, f"{where}: {key} stays in the group")
                break
            check(now[1].getState().contains(pyatspi.STATE_CHECKED),
                  f"{where}: {key} selects {now[1].name.strip()!r}")

    # The Knock Back Options dialog by the arrow keys: every check box, the last one reached
    # flipped by Space (so that the boxes it greys are reached before); Escape leaves the
    # options as they were.
    if reader.focus_by_tab("Knock Back Options", "form"):
        where = "Knock Back Options, by arrows"
        reader.move("space", where)
        start = window.focused()
        every = window.under(start[0][:1], pyatspi.ROLE_CHECK_BOX) if start else []
        boxes = []
        for _ in range(len(every) + 3):
            path = reader.move("Down", where, stated=True)
            now = window.focused()
            if now is not None and now[1].getRole() == pyatspi.ROLE_CHECK_BOX:
                boxes.append(now[1].name.strip())
                if len(boxes) == len(every):
                    reader.flip(where)
            if path is None or (start is not None and path == start[0]):
                break
        check(len(every) == 6 and sorted(boxes) == sorted(every),
              f"{where}: Down reaches each of the {len(every)} check boxes once ({boxes})")
        reader.move("Escape", where)

    # Rolls from each companion window, and the Session Log's cells read with their headers.
    for opener, title in [("F3", "Tarvex Session Log"), ("F2", "Tarvex Odds")]:
        if not open_companion(reader, window, opener, title):
            continue
        reader.roll(f"Ctrl+R in {title!r}", lambda: session.chord("ctrl", "r"))
        reader.roll(f"Ctrl+H in {title!r}", lambda: session.chord("ctrl", "h"))
        reader.roll(f"Ctrl+N in {title!r}", lambda: session.chord("ctrl", "n"))
        table = window.find(pyatspi.ROLE_TABLE)
        if opener == "F3" and check(table is not None, f"{title!r} holds a table"):
            if check(window.focused_cell(table) is not None, f"{title!r}: a cell has the focus"):
                while ((cell := window.focused_cell(table)) is not None and cell[1] > 0
                       and reader.cell_step("Left", table, title)):
                    pass
                for key in ["Right", "Right", "Left"]:
                    reader.cell_step(key, table, title)
        mark = session.orca_log.mark()
        session.key("Escape")
        try:
            wait_for(lambda: (now := window.focused()) is not None
                     and window.frame(now[0]) != title
                     and names_it(session.orca_log.utterances(mark), now[1].name),
                     SPEECH_TIMEOUT, f"the focus back on the form from {title!r}")
        except TimeoutError as error:
            check(False, f"Escape closes {title!r} ({error})")

    target_dcv(reader, window, pyatspi)
    attacks_window(reader, window, pyatspi)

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
