#!/usr/bin/env python3
"""Reads the real window from outside, over the accessibility bus, as a screen reader does.

Usage: read_window.py TARVEX [SESSION_FILE]

Starts TARVEX on the X display and the session bus that scripts/a11y-session.sh wrote to
SESSION_FILE (by default where that script writes it), checks the roles, names, groups and markers it shows, presses Ctrl+R with
xdotool and waits for the roll's summary to arrive as an event of the status line. Exits 77
(skipped) when there is no session to run in.
"""

import sys

from desktop_session import (Listener, applications, check, enter, finish, press,
                             run_loop_until, running, wait_for, walk)

TARVEX, pyatspi, GLib = enter(sys.argv)


def find_application(name, pid, timeout):
    """The application of that name, in any case, and of that process: the toolkit names it from
    the program's file or from the name the program gives itself."""
    return wait_for(lambda: next((app for app in applications(pid)
                                  if app.name.casefold() == name.casefold()), None), timeout)


def by_name(app, name, role=None):
    for node, _ in walk(app):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


with running(TARVEX, "tarvex-atspi-") as program:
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
    listener = Listener("object:text-changed:insert", "object:property-change:accessible-name")

    def status_events(seen):
        return [event for event in seen if event.role == pyatspi.ROLE_STATUS_BAR]

    def inserts(seen):
        return [event.text for event in status_events(seen)
                if event.kind.startswith("object:text-changed:insert")]

    heard = status_events(listener.run(lambda: press("Tarvex", "ctrl+r"), inserts, 10000,
                                       start_after_ms=1000))
    inserted = inserts(heard)
    check(len(inserted) >= 1, "the roll's summary arrives as a text-changed event")
    summary = inserted[-1] if inserted else ""
    print(f"     summary: {summary}")
    check(summary.startswith("#1 ") and "DCV" in summary,
          "the summary is the roll's: its number and the DCV hit")
    check(any(event.kind.startswith("object:property-change:accessible-name")
              for event in heard), "the status line's name changes with it")

finish()
