#!/usr/bin/python3
# Drives the editor's window with real key presses and checks what a screen reader hears through
# the accessibility bus: the text and caret in characters, and the events for typed, deleted and
# selected text. Argument: the X window id to send keys to.
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WINDOW = sys.argv[1]
events = []


def on_event(e):
    data = e.any_data if isinstance(e.any_data, str) else None
    events.append((e.type, e.detail1, data))


listener = Atspi.EventListener.new(on_event)
for kind in ("object:text-changed:insert", "object:text-changed:delete",
             "object:text-selection-changed", "object:text-caret-moved"):
    listener.register(kind)


def pump(seconds):
    ctx = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


def wait_for(kind, test, what, seconds=8):
    end = time.time() + seconds
    while time.time() < end:
        pump(0.1)
        for i, ev in enumerate(events):
            if ev[0] == kind and test(ev):
                del events[: i + 1]
                return ev
    sys.exit(f"FAIL: no {kind} event {what}; heard {events}")


def find_text(node, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if node.get_role() == Atspi.Role.TEXT and "Text" in node.get_interfaces():
            return node
        for i in range(node.get_child_count()):
            found = find_text(node.get_child_at_index(i), depth + 1)
            if found:
                return found
    except GLib.Error:
        return None
    return None


def find_editor():
    end = time.time() + 15
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and "quirvane" in (app.get_name() or "").lower():
                found = find_text(app)
                if found:
                    return found
        pump(0.3)
    sys.exit("FAIL: the editor's text is not on the accessibility bus")


def keys(*names):
    subprocess.run(["xdotool", "key", "--window", WINDOW, "--clearmodifiers", *names], check=True)


def check(what, got, expected):
    if got != expected:
        sys.exit(f"FAIL: {what}: got {got!r}, expected {expected!r}")


text = find_editor()
whole = "a\U0001F600b\nline two\n"
check("character count", Atspi.Text.get_character_count(text), len(whole))
check("text", Atspi.Text.get_text(text, 0, -1), whole)
check("text after the emoji", Atspi.Text.get_text(text, 2, 3), "b")

keys("ctrl+Home", "Right", "Right")
wait_for("object:text-caret-moved", lambda e: e[1] == 2, "at offset 2 (after a and the emoji)")
check("caret after the emoji", Atspi.Text.get_caret_offset(text), 2)

keys("X")
wait_for("object:text-changed:insert", lambda e: e[1] == 2 and e[2] == "X", "of X at 2")
check("text after typing", Atspi.Text.get_text(text, 0, 5), "a\U0001F600Xb\n")

keys("BackSpace")
wait_for("object:text-changed:delete", lambda e: e[1] == 2 and e[2] == "X", "of X at 2")

keys("shift+Right")
wait_for("object:text-selection-changed", lambda e: True, "after Shift+Right")
sel = Atspi.Text.get_selection(text, 0)
check("selection", (sel.start_offset, sel.end_offset), (2, 3))

keys("Q")
wait_for("object:text-changed:delete", lambda e: e[1] == 2 and e[2] == "b", "of the selected b")
wait_for("object:text-changed:insert", lambda e: e[1] == 2 and e[2] == "Q", "of Q in its place")
check("text after replacing the selection", Atspi.Text.get_text(text, 0, -1), "a\U0001F600Q\nline two\n")
print("accessibility events and offsets: ok")
