#!/usr/bin/python3
"""Reads the game over AT-SPI as a screen reader would, one question a line.

    atspi_probe.py PID

Reads commands from standard input and answers each with one line of JSON on standard output:
  label     the name of the panel's text line, or null when the game shows none
  balloon   the name of the speech balloon, or null when none is shown
  focus     the name and role of the object that has keyboard focus, or null
  focused   the object that the last focus event named, as a screen reader learns of it, with
            the names of its siblings (the items of an open menu or list), or null
  forget    forgets the last focus event
  windows   role and name of each of the game's windows that is showing
Each answer also says how long the query took, in milliseconds ("ms").
"""
import json
import select
import sys
import time

import pyatspi
from gi.repository import GLib

last_focused = None
listening = False


def on_focus(event):
    global last_focused
    if event.detail1:
        last_focused = event.source


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def label(app):
    for window in windows(app):
        if window.getRoleName() == "frame" and showing(window):
            for child in children(window):
                # The text line is a notification: it is read as its text changes.
                if child.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_NOTIFICATION) \
                        and showing(child):
                    return child.name
    return None


def balloon(app):
    for window in windows(app):
        # The balloon and the countdown are both notifications; the countdown tells the time left.
        if window.getRole() == pyatspi.ROLE_NOTIFICATION and showing(window) \
                and not window.name.startswith("残り"):
            return window.name
    return None


def focus(app):
    def visit(accessible, depth):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            labels = [target.name
                      for relation in accessible.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
            return {"name": accessible.name, "role": accessible.getRoleName(), "labels": labels}
        if depth < 3:
            for child in filter(showing, children(accessible)):
                found = visit(child, depth + 1)
                if found:
                    return found
        return None
    for window in windows(app):
        if showing(window):
            found = visit(window, 0)
            if found:
                return found
    return None


def focused(app):
    if last_focused is None:
        return None
    parent = last_focused.parent
    return {"name": last_focused.name, "role": last_focused.getRoleName(),
            "siblings": [child.name for child in children(parent)] if parent else []}


def forget(app):
    global last_focused
    last_focused = None
    return None


def window_list(app):
    return [{"role": w.getRoleName(), "name": w.name} for w in windows(app) if showing(w)]


QUERIES = {"label": label, "balloon": balloon, "focus": focus, "focused": focused, "forget": forget, "windows": window_list}


# Qt asks the registry for the listeners once when its bridge starts, and only then subscribes to
# news of later ones: a listener registered in between is never told to the game, which then sends
# it no events at all. The game subscribes before it puts itself on the desktop, so the listener is
# registered once the game is found there.
def listen():
    global listening
    if not listening:
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        listening = True


def answer(pid, app, command):
    start = time.monotonic()
    result = {"ok": False, "value": None}
    try:
        if app is None:
            app = application(pid)
        if app is not None:
            listen()
        if app is not None and command in QUERIES:
            result = {"ok": True, "value": QUERIES[command](app)}
    except Exception as error:  # the object went away between two calls: ask again
        app = None
        result = {"ok": False, "value": None, "error": str(error)}
    result["ms"] = round((time.monotonic() - start) * 1000.0, 3)
    print(json.dumps(result, ensure_ascii=False), flush=True)
    return app


def main():
    pid = int(sys.argv[1])
    context = GLib.MainContext.default()
    app = None
    pending = b""
    while True:
        # Events are taken in between commands, as a screen reader takes them.
        while context.pending():
            context.iteration(False)
        ready, _, _ = select.select([sys.stdin], [], [], 0.01)
        if not ready:
            continue
        chunk = sys.stdin.buffer.read1(4096)
        if not chunk:
            break
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            command = line.decode().strip()
            if command == "quit":
                return
            app = answer(pid, app, command)


if __name__ == "__main__":
    main()
