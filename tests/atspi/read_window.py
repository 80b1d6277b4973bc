#!/usr/bin/env python3
"""Reads the real window from outside, over the accessibility bus, as a screen reader does.

Usage: read_window.py TARVEX [SESSION_FILE]

Starts TARVEX on the X display and the session bus that scripts/a11y-session.sh wrote to
SESSION_FILE (by default where that script writes it), checks the roles, names, groups and markers it shows, presses Ctrl+R with
xdotool and waits for the roll's summary to arrive as an event of the status line. Exits 77
(skipped) when there is no session to run in.
"""

import subprocess
import sys
import tempfile
import time

from desktop_session import check, enter, finish, walk

TARVEX, pyatspi, GLib = enter(sys.argv)


def find_application(name, pid, timeout):
    """The application of that name, in any case, and of that process (not one that went before
    and is still listed): the toolkit names it from the program's file or from the name the
    program gives itself."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name.casefold() == name.casefold() \
                        and app.get_process_id() == pid:
                    return app
            except GLib.GError:
                continue  # another application that went while it was asked
        time.sleep(0.2)
    return None


def by_name(app, name, role=None):
    for node, _ in walk(app):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def run_loop_until(done, timeout_ms, start=None):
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
        pending["start"] = GLib.timeout_add(1000, once("start", start))
    pyatspi.Registry.start()
    # No timer of this run may stop the next one.
    for source in pending.values():
        GLib.source_remove(source)


workdir = tempfile.mkdtemp(prefix="tarvex-atspi-")
program = subprocess.Popen([TARVEX], cwd=workdir, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
try:
    app = find_application("tarvex", program.pid, 20)
    if app is None:
        print(program.stdout.read1(4096).decode(errors="replace")
              if program.poll() is not None else "")
        check(False, "the window shows on the accessibility bus")
        sys.exit(1)

    # Every control the role of what it is.
    radios = ["Normal Damage", "Killing Damage", "Base Multiple", "+1 Multiple", "+2 Multiple",
              "+3 Multiple"]
    for name in radios:
        node = by_name(app, name)
        check(node is not None and node.getRole() == pyatspi.ROLE_RADIO_BUTTON,
              f'"{name}" is a radio button')
    normal = by_name(app, "Normal Damage")
    base = by_name(app, "Base Multiple")
    check(normal is not None and normal.getState().contains(pyatspi.STATE_CHECKED),
          '"Normal Damage" is checked at start')
    check(base is not None and base.getState().contains(pyatspi.STATE_CHECKED),
          '"Base Multiple" is checked at start')
    explosion = by_name(app, "Explosion ")
    check(explosion is not None and explosion.getRole() == pyatspi.ROLE_CHECK_BOX,
          '"Explosion " stays a check box')

    # Names that say what each control does.
    for name in ["Roll 3D6", "Roll attack", "Clear number of dice", "Add half die", "Raise OCV",
                 "Lower OCV", "Knock Back Options"]:
        check(by_name(app, name, pyatspi.ROLE_PUSH_BUTTON) is not None, f'a button "{name}"')

    # The controls in a group box are its children.
    for control, group in [("Roll 3D6", "3D6 Rolls"), ("+1 Multiple", "Stun Multiple"),
                           ("Roll attack", "To Hit and Damage Results")]:
        node = by_name(app, control)
        parent = node.parent if node is not None else None
        check(parent is not None and parent.name == group,
              f'"{control}" lies in the group "{group}"')

    kb = by_name(app, "Knock Back Options", pyatspi.ROLE_PUSH_BUTTON)
    check(kb is not None and kb.description == "Knock back options in force: none",
          '"KB Options" describes the knockback options in force')

    # A marker says what is in force, and follows a reader's press of a button.
    check(by_name(app, "Partial Die: none") is not None, "the partial-die marker says none")
    half = by_name(app, "Add half die", pyatspi.ROLE_PUSH_BUTTON)
    action = half.queryAction()
    action.doAction(0)
    run_loop_until(lambda: by_name(app, "Partial Die: +\u00bd") is not None, 5000)
    marker = by_name(app, "Partial Die: +\u00bd")
    check(marker is not None and text_of(marker) == "+\u00bd",
          "the partial-die marker shows +\u00bd, name and text")

    # Ctrl+R rolls; the summary arrives as an event of the status line.
    status = [node for node, _ in walk(app) if node.getRole() == pyatspi.ROLE_STATUS_BAR]
    check(len(status) == 1, "one status line")
    heard = []

    def on_event(event):
        source = event.source
        if source is not None and source.getRole() == pyatspi.ROLE_STATUS_BAR:
            heard.append((event.type, str(event.any_data)
                          if event.type.startswith("object:text-changed") else ""))

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert",
                                           "object:property-change:accessible-name")

    def press_ctrl_r():
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tarvex$"],
                                capture_output=True, text=True, timeout=10).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], timeout=10)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+r"], timeout=10)

    run_loop_until(lambda: any(t.startswith("object:text-changed:insert") for t, _ in heard),
                   10000, start=press_ctrl_r)
    inserted = [text for kind, text in heard if kind.startswith("object:text-changed:insert")]
    check(len(inserted) >= 1, "the roll's summary arrives as a text-changed event")
    summary = inserted[-1] if inserted else ""
    print(f"     summary: {summary}")
    check(summary.startswith("#1 ") and "DCV" in summary,
          "the summary is the roll's: its number and the DCV hit")
    check(any(kind.startswith("object:property-change:accessible-name") for kind, _ in heard),
          "the status line's name changes with it")
    pyatspi.Registry.deregisterEventListener(on_event, "object:text-changed:insert",
                                             "object:property-change:accessible-name")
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

finish()
