#!/usr/bin/python3
"""Reads a running program's accessibility tree over AT-SPI, as an assistive tool does.

    atspi_reader.py APP snapshot            the parts a test checks, as JSON
    atspi_reader.py APP focus NAME SECONDS  waits until the calendar's focused block is NAME,
                                            then prints the snapshot (exit 1: it never was)
    atspi_reader.py APP list                the tree of the calendar and the window, indented

APP is the application's accessible name. Run with /usr/bin/python3, which has pyatspi, on the
session bus whose accessibility bus the program uses.
"""

import json
import sys
import time

import pyatspi


def states(node):
    try:
        return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    except Exception:
        return []


def extents(node):
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except Exception:
        return None


def children(node):
    out = []
    for i in range(node.childCount):
        try:
            c = node.getChildAtIndex(i)
        except Exception:
            c = None
        if c is not None:
            out.append(c)
    return out


def find_app(name, seconds):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.name == name:
                return app
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def walk(node, keep, out):
    """Every node under node (itself included) for which keep(node) holds, depth first. A node
    that goes while it is read (a block that left the picture) is passed over."""
    try:
        if keep(node):
            out.append(node)
    except Exception:
        return out
    for c in children(node):
        walk(c, keep, out)
    return out


def item(node):
    return {"name": node.name, "description": node.description, "role": node.getRoleName(),
            "states": states(node), "extents": extents(node)}


def calendar(app):
    trees = walk(app, lambda n: n.getRoleName() == "tree", [])
    return trees[0] if trees else None


def focused_block(tree):
    if tree is None:
        return None
    found = walk(tree, lambda n: n is not tree and "focused" in states(n), [])
    return found[0] if found else None


def snapshot(app):
    """The snapshot, read again while the program changes its tree under the reader."""
    for _ in range(20):
        try:
            return read_snapshot(app)
        except Exception:
            time.sleep(0.1)
    return read_snapshot(app)


def read_snapshot(app):
    app.clearCache()
    tree = calendar(app)
    focused = focused_block(tree)
    texts = walk(app, lambda n: n.getRoleName() == "text", [])
    menu_items = walk(app, lambda n: n.getRoleName() in ("menu item", "check menu item"), [])
    lists = walk(app, lambda n: n.getRoleName() == "list item", [])
    frames = [c for c in children(app) if c.getRoleName() == "frame"]
    return {
        "application": app.name,
        "frames": [f.name for f in frames],
        "calendar": item(tree) if tree else None,
        "years": [c.name for c in children(tree)] if tree else [],
        "focused": item(focused) if focused else None,
        "focused_path": path_names(focused, tree) if focused else [],
        "texts": [item(t) for t in texts],
        "menu_items": [m.name for m in menu_items],
        "list_items": [l.name for l in lists if "showing" in states(l)],
    }


def path_names(node, top):
    names = []
    while node is not None and node != top:
        names.insert(0, node.name)
        node = node.parent
    return names


def listing(node, depth, lines):
    line = "  " * depth + "[%s] %s" % (node.getRoleName(), node.name)
    if node.description:
        line += "  \u2014 " + node.description.replace("\n", " / ")
    marks = [s for s in states(node) if s in ("focused", "selected", "read-only", "expanded")]
    if marks:
        line += "  (" + ", ".join(marks) + ")"
    lines.append(line)
    # Menus are listed once, closed.
    if node.getRoleName() in ("menu bar",):
        return
    for c in children(node):
        listing(c, depth + 1, lines)


def main():
    name, mode = sys.argv[1], sys.argv[2]
    app = find_app(name, 15)
    if app is None:
        print(json.dumps({"error": "no application named %s" % name}))
        return 2
    if mode == "snapshot":
        print(json.dumps(snapshot(app)))
        return 0
    if mode == "focus":
        want, seconds = sys.argv[3], float(sys.argv[4])
        deadline = time.monotonic() + seconds
        while True:
            s = snapshot(app)
            if s["focused"] and s["focused"]["name"] == want:
                print(json.dumps(s))
                return 0
            if time.monotonic() > deadline:
                print(json.dumps(s))
                return 1
            time.sleep(0.1)
    if mode == "list":
        lines = []
        for frame in children(app):
            listing(frame, 0, lines)
        print("\n".join(lines))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
