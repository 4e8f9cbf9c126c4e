#!/usr/bin/env python3
"""Checks that every #include in src/ keeps to the library layering declared in src/CMakeLists.txt.

The table (written by CMake, see qv_check_layers in cmake/quirvane.cmake) has one line per core
library:  module <name> <dir> public=<a,b> private=<c>  and the lines  top <name>  and
seam <header>.  Rules:
  - core code (src/<dir>/ outside ui/) includes no Qt header and no ui/ header;
  - it includes another library's header only when that library is a declared dependency,
    PUBLIC when the including file is a header; the dependencies form no cycle;
  - every declared dependency is really included (a PUBLIC one from a header);
  - the widgets of a library (src/<dir>/ui/) include the widgets of another library only when
    that library lies below it; the top library's widgets wire everything; seam headers are open
    to all widgets.
Prints one line per fault and exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r'^Q[A-Za-z]|^Qt[A-Za-z]*/')


def read_table(path):
    modules, top, seams = {}, None, set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "module":
                fields = dict(w.split("=", 1) for w in words[3:])
                deps = lambda key: [d for d in fields.get(key, "").split(",") if d]
                modules[words[1]] = {"dir": words[2].strip("/"), "public": deps("public"),
                                     "private": deps("private")}
            elif words[0] == "top":
                top = words[1]
            elif words[0] == "seam":
                seams.add(words[1])
    return modules, top, seams


def owner(modules, rel):
    """The module whose folder holds the path (the deepest one), and whether it is under ui/."""
    best = None
    for name, m in modules.items():
        d = m["dir"] + "/"
        if rel.startswith(d) and (best is None or len(d) > len(modules[best]["dir"]) + 1):
            best = name
    if best is None:
        return None, False
    rest = rel[len(modules[best]["dir"]) + 1:]
    return best, rest.startswith("ui/") or "/ui/" in rest


def closure(modules, name):
    seen, todo = set(), list(modules[name]["public"] + modules[name]["private"])
    while todo:
        d = todo.pop()
        if d in modules and d not in seen:
            seen.add(d)
            todo += modules[d]["public"] + modules[d]["private"]
    return seen


def check(src, modules, top, seams):
    faults = []
    for name in modules:
        if name in closure(modules, name):
            faults.append(f"{name}: its dependencies lead back to itself")
    used = {name: set() for name in modules}         # libraries included by each library
    used_in_headers = {name: set() for name in modules}
    for root, _, files in os.walk(src):
        for fn in sorted(files):
            if not fn.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, fn)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            mod, in_ui = owner(modules, rel)
            if mod is None:
                continue
            is_header = fn.endswith(".h")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for kind, inc in INCLUDE.findall(text):
                where = f"{rel}: #include {kind}{inc}{'>' if kind == '<' else chr(34)}"
                if kind == "<":
                    if not in_ui and QT_HEADER.match(inc):
                        faults.append(f"{where}: core code includes no Qt header")
                    continue
                target, target_ui = owner(modules, inc)
                if target is None:
                    continue
                if not in_ui:
                    if target_ui:
                        faults.append(f"{where}: core code includes no widget header")
                    elif target != mod:
                        used[mod].add(target)
                        if is_header:
                            used_in_headers[mod].add(target)
                        allowed = modules[mod]["public"] + ([] if is_header else modules[mod]["private"])
                        if target not in allowed:
                            how = "PUBLIC " if is_header and target in modules[mod]["private"] else ""
                            faults.append(f"{where}: {mod} does not declare qv_{target} as a {how}dependency")
                elif target_ui and target != mod and mod != top and inc not in seams \
                        and target not in closure(modules, mod):
                    faults.append(f"{where}: the widgets of {mod} use those of {target} only when "
                                  f"qv_{mod} depends on qv_{target}")
    for name, m in modules.items():
        for d in m["public"] + m["private"]:
            if d in modules and d not in used[name]:
                faults.append(f"{name}: declares qv_{d} but includes none of its headers")
        for d in m["public"]:
            if d in modules and d in used[name] and d not in used_in_headers[name]:
                faults.append(f"{name}: qv_{d} is included only by sources, so it is PRIVATE")
    return faults


def main(argv):
    if len(argv) != 3:
        print("usage: check_layers.py TABLE SRC_DIR", file=sys.stderr)
        return 2
    modules, top, seams = read_table(argv[1])
    faults = check(argv[2], modules, top, seams)
    for fault in faults:
        print(fault)
    if faults:
        print("Library layering: see docs/architecture.md; the libraries are declared in src/CMakeLists.txt.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
