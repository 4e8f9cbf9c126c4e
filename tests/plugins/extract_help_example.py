#!/usr/bin/env python3
"""Writes the text of <pre id="NAME"><code>...</code></pre> of a help page to a file, unescaped."""
import html
import re
import sys


def main():
    page, name, out = sys.argv[1:4]
    text = open(page, encoding="utf-8").read()
    found = re.search(r'<pre id="%s"><code>(.*?)</code></pre>' % re.escape(name), text, re.S)
    if not found:
        sys.exit("%s: no example named %s" % (page, name))
    with open(out, "w", encoding="utf-8") as f:
        f.write(html.unescape(found.group(1)))


if __name__ == "__main__":
    main()
