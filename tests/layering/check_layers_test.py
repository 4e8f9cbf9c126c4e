#!/usr/bin/env python3
"""The layering check finds each kind of crossing in a small tree and passes a clean one."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "cmake"))
import check_layers  # noqa: E402

TABLE = """module base base public= private=
module text text public=base private=
module deep text/deep public=text private=
module app app public=text private=base
top app
seam app/ui/host.h
"""

# A tree that keeps every rule.
CLEAN = {
    "base/file.h": "#include <string>\n",
    "text/buffer.h": '#include "base/file.h"\n',
    "text/deep/lang.h": '#include "text/buffer.h"\n',
    "text/ui/view.h": '#include <QWidget>\n#include "app/ui/host.h"\n#include "base/file.h"\n',
    "app/program.h": '#include "text/buffer.h"\n',
    "app/program.cpp": '#include "app/program.h"\n#include "base/file.h"\n',
    "app/ui/host.h": "",
    "app/ui/window.cpp": '#include "text/ui/view.h"\n#include "app/ui/other.h"\n',
    "app/ui/other.h": "",
}

# (what changes in the clean tree, the fault expected)
CASES = [
    ({"base/file.cpp": '#include "text/buffer.h"\n'},
     'base/file.cpp: #include "text/buffer.h": base does not declare qv_text as a dependency'),
    ({"app/program.h": '#include "text/buffer.h"\n#include "base/file.h"\n'},
     'app/program.h: #include "base/file.h": app does not declare qv_base as a PUBLIC dependency'),
    ({"text/buffer.cpp": "#include <QString>\n"},
     "text/buffer.cpp: #include <QString>: core code includes no Qt header"),
    ({"text/buffer.cpp": '#include "text/ui/view.h"\n'},
     'text/buffer.cpp: #include "text/ui/view.h": core code includes no widget header'),
    ({"text/ui/view.cpp": '#include "app/ui/other.h"\n'},
     'text/ui/view.cpp: #include "app/ui/other.h": the widgets of text use those of app only when '
     "qv_text depends on qv_app"),
    ({"text/deep/lang.h": ""},
     "deep: declares qv_text but includes none of its headers"),
    ({"app/program.h": "", "app/program.cpp": '#include "text/buffer.h"\n#include "base/file.h"\n'},
     "app: qv_text is included only by sources, so it is PRIVATE"),
]


def run(tree, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        table_path = os.path.join(root, "layers.txt")
        with open(table_path, "w", encoding="utf-8") as f:
            f.write(table)
        return check_layers.check(os.path.join(root, "src"), *check_layers.read_table(table_path))


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), [])

    def test_each_crossing_is_found(self):
        for change, fault in CASES:
            with self.subTest(fault=fault):
                self.assertEqual(run({**CLEAN, **change}), [fault])

    def test_a_cycle_is_refused(self):
        table = TABLE.replace("module base base public=", "module base base public=app")
        faults = run({**CLEAN, "base/file.h": '#include "app/program.h"\n'}, table)
        self.assertIn("base: its dependencies lead back to itself", faults)


if __name__ == "__main__":
    unittest.main()
