#!/usr/bin/env python3
"""Reads the Attacks window from outside, over the accessibility bus, as a screen reader does.

Usage: read_attacks_window.py TARVEX [SESSION_FILE]

Starts TARVEX in the desktop session that scripts/a11y-session.sh wrote to SESSION_FILE, with a
configuration home of its own (no attacks yet), opens the Attacks window with F5 and uses it by
the keyboard alone through xdotool: every control has a role and a name a reader can say, Tab
reaches each, the sheet saved as an attack shows as a list item with its name and its note,
Enter on it applies it and the result is announced (a notification showing), a group roll's
summary is announced once, and the delete question is a dialog that says what it would delete,
after which the focus is back in the window. The Target DCV dialog (F4) is read the same way.
Exits 77 (skipped) without a session.
"""

import subprocess
import sys

from desktop_session import (Listener, applications, check, enter, finish, press, running,
                             wait_for, walk)

TARVEX, pyatspi, GLib = enter(sys.argv)
TITLE = "Tarvex Attacks"


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], timeout=20)


def top(app, name):
    for index in range(app.childCount):
        child = app.getChildAtIndex(index)
        if child is not None and child.name == name:
            return child
    return None


def focused(app):
    """(window, node) of what has the focus in the program, among its windows that show: the
    innermost node that says it is focused (a button box says so while its button has it)."""
    for index in range(app.childCount):
        frame = app.getChildAtIndex(index)
        if frame is None or not frame.getState().contains(pyatspi.STATE_SHOWING):
            continue
        found = None
        for node, _ in walk(frame):
            if not node.getState().contains(pyatspi.STATE_FOCUSED):
                continue
            # A list's current item says it is focused even while the list is not: an item
            # counts when its list has the focus.
            if (node.getRole() == pyatspi.ROLE_LIST_ITEM
                    and not node.parent.getState().contains(pyatspi.STATE_FOCUSED)):
                continue
            found = node
        if found is not None:
            return frame.name, found
    return None


def focus_moved(app, before, timeout):
    """(window, node) of the focus once it is on another node than `before` (a (window, node)
    or None); None when it stays within `timeout` seconds."""
    key = None if before is None else (before[0], before[1].name, before[1].getRole())
    return wait_for(lambda: (f := focused(app)) is not None
                    and (f[0], f[1].name, f[1].getRole()) != key and f, timeout)


def notifications(events):
    return [event.name for event in events
            if event.kind == "object:state-changed:showing" and event.detail == 1
            and event.role == pyatspi.ROLE_NOTIFICATION]


with running(TARVEX, "tarvex-atspi-attacks-") as program:
    app = wait_for(lambda: next(iter(applications(program.pid)), None), 20)
    if app is None:
        check(False, "the window shows on the accessibility bus")
        sys.exit(1)
    wait_for(lambda: top(app, "Tarvex"), 10)
    press("Tarvex", "F5")
    window = wait_for(lambda: top(app, TITLE), 10)
    check(window is not None and window.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                                                      pyatspi.ROLE_DIALOG),
          f'F5 shows the window "{TITLE}"')
    if window is None:
        sys.exit(1)
    wait_for(lambda: (now := focused(app)) is not None and now[0] == TITLE, 10)

    def controls():
        return [node for node, _ in walk(window)
                if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_PUSH_BUTTON,
                                      pyatspi.ROLE_SPIN_BUTTON)]

    found = {(node.getRole(), node.name) for node in controls()}
    print(f"     controls: {sorted(name for _, name in found)}")
    for role, name in [(pyatspi.ROLE_LIST, "Characters"), (pyatspi.ROLE_LIST, "Attacks"),
                       (pyatspi.ROLE_SPIN_BUTTON, "Attackers")]:
        kind = "list" if role == pyatspi.ROLE_LIST else "spin box"
        check((role, name) in found, f"a {kind} named {name!r}")
    buttons = [node for node in controls() if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(len(buttons) >= 14 and all(node.name.strip() for node in buttons),
          f"each of its {len(buttons)} buttons has a name")
    keys = {}
    for node in controls():
        try:
            action = node.queryAction()
            binding = action.getKeyBinding(0) if action.nActions else ""
        except NotImplementedError:
            binding = ""
        if binding:
            keys.setdefault(binding.lower(), []).append(node.name)
    print(f"     keys: {keys}")
    twice = {key: names for key, names in keys.items() if len(names) > 1}
    check(not twice, f"no two controls share an Alt key ({twice})")
    status = next((node for node, _ in walk(window) if node.name == "Status"
                   or node.getRole() == pyatspi.ROLE_STATUS_BAR), None)
    check(status is not None, "the window's note of what it did is there, named")

    # Tab round the window: every list, the box and every button, each once.
    reached = []
    start = focused(app)
    now = start
    for _ in range(40):
        press(TITLE, "Tab")
        now = focus_moved(app, now, 5)
        if now is None:
            break
        reached.append(now[1].name)
        if start is not None and now[1].name == start[1].name and len(reached) > 1:
            break
    print(f"     Tab reached: {reached}")
    wanted = {node.name for node in controls()}
    check(wanted <= set(reached), f"Tab reaches every control ({sorted(wanted - set(reached))} "
          "not reached)")

    # The sheet saved as an attack: a character's name asked first, then the attack's.
    press(TITLE, "alt+s")
    asked = wait_for(lambda: top(app, "New Character"), 10)
    check(asked is not None and asked.getRole() == pyatspi.ROLE_DIALOG,
          'with no character yet, "New Character" is a dialog')
    type_text("Thug")
    press("New Character", "Return")
    asked = wait_for(lambda: top(app, "Save Sheet as Attack"), 10)
    check(asked is not None and asked.getRole() == pyatspi.ROLE_DIALOG,
          '"Save Sheet as Attack" is a dialog')
    field = next((node for node, _ in walk(asked) if node.getRole() == pyatspi.ROLE_TEXT),
                 None) if asked else None
    check(field is not None and field.name == "Name:",
          f"its text box is named by its label ({field.name if field else None!r})")
    press("Save Sheet as Attack", "Return")
    attacks = next(node for node in controls() if node.name == "Attacks")
    item = wait_for(lambda: attacks.childCount > 0 and attacks.getChildAtIndex(0), 10)
    check(bool(item) and item.getRole() == pyatspi.ROLE_LIST_ITEM
          and item.name.startswith("Attack 1: "),
          f"the attack is a list item read by its name ({item.name if item else None!r})")
    # This desktop has no window manager to give the window the keyboard back: what has the
    # focus is the window's to keep.
    press(TITLE)
    now = wait_for(lambda: (f := focused(app)) is not None and f[0] == TITLE and f, 10)
    check(bool(now) and now[1].getRole() == pyatspi.ROLE_LIST_ITEM
          and now[1].name == (item.name if item else None),
          f"the focus is on the attack just saved ({now and now[1].name!r})")

    # A note on the attack is read with it.
    press(TITLE, "alt+a", "alt+o")
    wait_for(lambda: top(app, "Note"), 10)
    type_text("two hands")
    press("Note", "Return")
    item = wait_for(lambda: attacks.childCount > 0 and attacks.getChildAtIndex(0)
                    .description == "two hands" and attacks.getChildAtIndex(0), 10)
    check(bool(item), "the attack's note is its description "
          f"({attacks.getChildAtIndex(0).description!r})")

    # Into the list: readers are told the item the user is at, not only the list.
    press(TITLE, "alt+c")
    focus = Listener("object:state-changed:focused")

    def items(seen):
        return [event.name for event in seen
                if event.detail == 1 and event.role == pyatspi.ROLE_LIST_ITEM]

    events = focus.run(lambda: press(TITLE, "alt+a"), items, 5000)
    check(any(name.startswith("Attack 1: ") for name in items(events)),
          f"Alt+A: the attack the list is at is told as focused ({items(events)})")

    # Enter on the attack applies it; the result is announced. The notice is the frame's, which
    # tells other things too: its name is followed as readers follow it, by its changes, so that
    # the name read as it shows is its new one.
    shows = Listener("object:state-changed:showing", "object:property-change:accessible-name")
    events = shows.run(lambda: press(TITLE, "Return"),
                       lambda seen: any("Applied" in n for n in notifications(seen)), 10000)
    told = notifications(events)
    check(any(n.startswith("Applied Attack 1") for n in told),
          f"Enter applies the attack, and that is announced ({told})")

    # A group of three: its summary is announced, once, and no roll of it on its own.
    events = shows.run(lambda: press(TITLE, "alt+k", "ctrl+a", "3", "Tab", "alt+g"),
                       lambda seen: any("group" in n.lower() for n in notifications(seen)),
                       15000)
    told = notifications(events)
    # What would come after the summary: a second one, or a roll of the group's own.
    told += notifications(shows.run(lambda: None, lambda seen: False, 1500))
    groups = [n for n in told if "group" in n.lower()]
    check(len(groups) == 1, f"a group roll's summary is announced once ({told})")
    check(len(told) == len(groups), "and nothing else about it")

    # The delete question: a dialog saying what goes; No keeps it, the focus comes back.
    press(TITLE, "alt+a")
    before = wait_for(lambda: (f := focused(app)) is not None
                      and f[1].getRole() == pyatspi.ROLE_LIST_ITEM and f, 5)
    press(TITLE, "alt+l")
    question = wait_for(lambda: top(app, "Delete"), 10)
    check(question is not None and question.getRole() in (pyatspi.ROLE_DIALOG,
                                                          pyatspi.ROLE_ALERT),
          f"Delete asks in a dialog ({question.getRoleName() if question else None})")
    words = [node.name for node, _ in walk(question)
             if node.getRole() == pyatspi.ROLE_LABEL] if question else []
    check(any(w.startswith("Delete the attack Attack 1") for w in words),
          f"the question says what it deletes ({words})")
    press("Delete", "Escape")
    wait_for(lambda: top(app, "Delete") is None, 10)
    press(TITLE)
    now = wait_for(lambda: (f := focused(app)) is not None and f[0] == TITLE and f, 10)
    check(bool(now) and bool(before) and now[1].name == before[1].name
          and now[1].parent.name == "Attacks",
          f"Escape: the focus is back on the attack ({now and now[1].name!r})")
    check(attacks.childCount == 1, "and the attack is still there")

    # The Target DCV dialog (F4) from the form: a dialog of named controls, each reached by Tab;
    # Escape gives the focus back to the form.
    press(TITLE, "Escape")
    wait_for(lambda: (f := focused(app)) is not None and f[0] == "Tarvex" and f, 10)
    on_form = focused(app)
    press("Tarvex", "F4")
    dialog = wait_for(lambda: top(app, "Target DCV"), 10)
    check(dialog is not None and dialog.getRole() == pyatspi.ROLE_DIALOG,
          'F4 shows the dialog "Target DCV"')
    if dialog is not None:
        named = {(node.getRole(), node.name) for node, _ in walk(dialog)}
        for role, name in [(pyatspi.ROLE_SPIN_BUTTON, "Target's DCV"),
                           (pyatspi.ROLE_CHECK_BOX, "No target"),
                           (pyatspi.ROLE_PUSH_BUTTON, "OK"), (pyatspi.ROLE_PUSH_BUTTON, "Cancel")]:
            check((role, name) in named, f"the dialog has {name!r}")
        reached = []
        now = wait_for(lambda: focused(app), 5)
        for _ in range(6):
            reached.append(now[1].name if now else None)
            press("Target DCV", "Tab")
            now = focus_moved(app, now, 5)
        check({"Target's DCV", "No target", "OK", "Cancel"} <= set(reached),
              f"Tab reaches each, the DCV first ({reached})")
        check(reached[0] == "Target's DCV", "the DCV has the focus as the dialog opens")
        press("Target DCV", "Escape")
        wait_for(lambda: top(app, "Target DCV") is None, 10)
        press("Tarvex")
        now = wait_for(lambda: (f := focused(app)) is not None and f[0] == "Tarvex" and f, 10)
        check(bool(now) and on_form is not None and now[1].name == on_form[1].name,
              f"Escape: the focus is back on the form where it was ({now and now[1].name!r})")

finish()
