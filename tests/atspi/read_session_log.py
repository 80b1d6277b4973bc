#!/usr/bin/env python3
"""Reads the Session Log window from outside, over the accessibility bus, as a screen reader does.

Usage: read_session_log.py TARVEX [SESSION_FILE]

Starts TARVEX in the desktop session that scripts/a11y-session.sh wrote to SESSION_FILE, rolls
twice and opens the log with F3, then walks its table with the arrow keys through xdotool: the
table must be a table with a header for each column, the focus must land on one cell at a time
(the newest roll's first), Left and Right must move it along the roll and each focused cell must
have its column's header. A roll made from the log must add a row without moving the focus, so
that a reader does not read that roll a second time; Tab must reach the current roll's dice and
then its explosion, each list named by its title, and coming back to the table, the reader must be
told the cell it is at. Exits 77 (skipped) without a session.
"""

import sys

from desktop_session import (Listener, applications, check, enter, finish, press, running,
                             wait_for, walk)

TARVEX, pyatspi, GLib = enter(sys.argv)


def focused_cells(events):
    return [(event.source, event.name) for event in events
            if event.kind == "object:state-changed:focused" and event.detail == 1
            and event.role == pyatspi.ROLE_TABLE_CELL]


def place(table, cell):
    """The row, the column and the column's header of a cell, as a reader works them out."""
    index = cell.getIndexInParent()
    row, column = table.getRowAtIndex(index), table.getColumnAtIndex(index)
    header = table.getColumnHeader(column)
    return row, column, header.name if header is not None else None


with running(TARVEX, "tarvex-atspi-log-") as program:
    app = wait_for(lambda: next(iter(applications(program.pid)), None), 20)
    if app is None:
        check(False, "the window shows on the accessibility bus")
        sys.exit(1)
    # An attack roll and a quick 3d6, then the log.
    press("Tarvex", "ctrl+r", "ctrl+h", "F3")
    log = None

    def log_shown():
        global log
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is not None and child.name == "Tarvex Session Log":
                log = child
        return log is not None

    check(wait_for(log_shown, 10), 'F3 shows the window "Tarvex Session Log"')
    if log is None:
        sys.exit(1)
    node = next((n for n, _ in walk(log) if n.name == "Session log"), None)
    check(node is not None and node.getRole() == pyatspi.ROLE_TABLE,
          'the log is a table named "Session log"')
    table = node.queryTable()
    check(table.nRows == 2, f"it has a row for each roll ({table.nRows})")
    headers = [table.getColumnHeader(column) for column in range(table.nColumns)]
    names = [header.name if header is not None else "" for header in headers]
    print(f"     headers: {names}")
    check(all(names) and len(set(names)) == len(names), "every column has a header of its own")
    check(all(header.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER for header in headers),
          "the headers are column headers")
    check({"#", "Roll", "Body", "Stun", "3d6"} <= set(names), "the headers are the log's columns")
    column_of = {name: column for column, name in enumerate(names)}

    focus = Listener("object:state-changed:focused")

    # The table has the focus, or takes it, at the newest roll's first cell.
    newest = table.nRows - 1
    first = table.getAccessibleAt(newest, 0)
    events = focus.run(lambda: press("Tarvex Session Log"),
                       lambda seen: focused_cells(seen)
                       or first.getState().contains(pyatspi.STATE_FOCUSED), 10000)
    check(first.getState().contains(pyatspi.STATE_FOCUSED) and first.name == str(table.nRows),
          f"the focus is on the newest roll's number ({first.name!r})")
    check(all(place(table, cell)[:2] == (newest, 0) for cell, _ in focused_cells(events)),
          "and on no other cell")

    def step(key, row, column, what):
        events = focus.run(lambda: press("Tarvex Session Log", key),
                           lambda seen: focused_cells(seen), 5000)
        cells = focused_cells(events)
        got = place(table, cells[-1][0]) if cells else None
        check(len(cells) == 1 and got == (row, column, names[column]),
              f"{key}: {what} ({cells[-1][1] if cells else None!r} at {got})")
        return cells[-1] if cells else None

    cell = step("Right", newest, 1, "the next cell, read with its header")
    cell = step("Right", newest, 2, "and the next")
    check(cell is not None and cell[1] == "3d6", "the roll's kind under its header")
    step("Left", newest, 1, "back to the cell before")
    step("Up", newest - 1, 1, "the same column of the roll before")

    # A roll made from the log: a new row, the focus where it was.
    status = Listener("object:state-changed:focused", "object:text-changed:insert")

    def summary(seen):
        return [event.name for event in seen
                if event.kind.startswith("object:text-changed:insert")
                and event.role == pyatspi.ROLE_STATUS_BAR]

    rows_before = table.nRows
    events = status.run(lambda: press("Tarvex Session Log", "ctrl+r"),
                        lambda seen: summary(seen) and table.nRows > rows_before, 10000)
    check(table.nRows == rows_before + 1, "a roll made from the log adds its row")
    check(not focused_cells(events), "the new row takes no focus: its summary is not read again")
    still = [n for n in (table.getAccessibleAt(newest - 1, 1),)
             if n is not None and n.getState().contains(pyatspi.STATE_FOCUSED)]
    check(len(still) == 1, "the focused cell stays where it was")

    # Away to the dice and the explosion below and back: the reader hears each list by its title,
    # then the table, then the cell it is at.
    def focused(seen):
        return [(event.role, event.name) for event in seen
                if event.kind == "object:state-changed:focused" and event.detail == 1]

    def in_list(title):
        def seen_it(seen):
            got = focused(seen)
            return any(role == pyatspi.ROLE_LIST and name == title for role, name in got)
        return seen_it

    # Row `newest - 1` holds roll number `newest`: the attack, without an explosion.
    dice_title = f"Dice of roll #{newest}, in the order drawn:"
    events = focus.run(lambda: press("Tarvex Session Log", "Tab"), in_list(dice_title), 5000)
    got = focused(events)
    check((pyatspi.ROLE_LIST, dice_title) in got,
          f"Tab: the current roll's dice, named by their title ({got})")
    explosion_title = f"Roll #{newest} has no explosion."
    events = focus.run(lambda: press("Tarvex Session Log", "Tab"), in_list(explosion_title),
                       5000)
    got = focused(events)
    check(got and got[-1] == (pyatspi.ROLE_LIST, explosion_title),
          f"Tab: the current roll's explosion, named by its title ({got})")
    focus.run(lambda: press("Tarvex Session Log", "shift+Tab"), in_list(dice_title), 5000)
    events = focus.run(lambda: press("Tarvex Session Log", "shift+Tab"),
                       lambda seen: focused_cells(seen), 5000)
    got = focused(events)
    cells = focused_cells(events)
    check(bool(cells) and got[-1][0] == pyatspi.ROLE_TABLE_CELL
          and place(table, cells[-1][0])[:2] == (newest - 1, 1),
          f"Shift+Tab: back at the cell it left, told after the table ({got})")

finish()
