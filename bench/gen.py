#!/usr/bin/env python3
"""Deterministic benchmark data for editor performance anchors.

Standard library only. Every synthetic file is a pure function of SEED and the
sizes below, so reruns give byte-identical files (see the sha256 lines in
MANIFEST.txt; checked under CPython 3.11.2 and 3.11.7). Only tree/ and
big_real.cpp depend on the machine: they come from /usr/include as installed.

Writes into --out (default: $QV_BENCH_DATA, else /tmp/qv-bench, where the benchmarks
look for it):
  big.txt     ~100 MB source-like ASCII text, lines 0..120 chars, some tabs.
              Contains the rare literal 'XYZZY_needle' (~1 line in 20,000).
  big.cpp     ~20 MB synthetic C++ (/* */, /** */, // comments, strings with
              escapes, raw strings, char literals, numbers of all forms,
              keywords, preprocessor lines incl. continuations).
  big_2mb.cpp the first whole lines of big.cpp up to 2 MB (slow tools).
  a.txt       200,000 lines (same line model as big.txt).
  b.txt       a.txt with ~1% of lines changed/inserted/deleted in ~450
              scattered blocks of 1..8 lines.
  m.txt       a.txt with one 5,000-line block (lines 40,001..45,000) moved to
              after line 150,000.
  tree/       copy of /usr/include (symlinks kept as symlinks).
  MANIFEST.txt sizes, line counts, sha256 of the above.

Usage: python3 gen.py [--out DIR] [--only big,cpp,diff,tree] [--real-cpp]
  --real-cpp  also write big_real.cpp: real headers from /usr/include
              concatenated (sorted paths) up to ~20 MB; machine-dependent.
"""
import argparse
import hashlib
import os
import random
import shutil
import sys

SEED = 20240611
BIG_TXT_BYTES = 100 * 1000 * 1000
BIG_CPP_BYTES = 20 * 1000 * 1000
DIFF_LINES = 200_000
DIFF_BLOCKS = 450          # scattered edit blocks in b.txt
MOVE_FROM, MOVE_LEN, MOVE_AFTER = 40_000, 5_000, 150_000
NEEDLE = "XYZZY_needle"

KEYWORDS = ("if else for while do return break continue switch case default "
            "goto const static inline virtual override final class struct "
            "union enum namespace template typename using public private "
            "protected friend operator new delete this nullptr true false "
            "auto void bool char int long short unsigned signed float double "
            "size_t constexpr noexcept explicit mutable volatile extern "
            "typedef sizeof static_cast reinterpret_cast const_cast "
            "dynamic_cast try catch throw").split()
TYPES = ["int", "long", "short", "char", "bool", "float", "double", "void",
         "size_t", "uint8_t", "uint32_t", "int64_t", "std::string",
         "std::vector<int>", "std::size_t", "QString", "QStringList",
         "std::unique_ptr<Node>", "const char*", "unsigned long"]
OPS = ["=", "==", "!=", "<", ">", "<=", ">=", "+", "-", "*", "/", "%", "&&",
       "||", "<<", ">>", "+=", "-=", "->", "::", "&", "|", "^", "!", "~", "?"]
PUNCT = ["(", ")", "{", "}", "[", "]", ";", ",", ".", ":"]
COMMON_LINES = ["}", "{", "};", "break;", "return true;", "return false;",
                "return 0;", "} else {", "#endif", "default:", "continue;"]
SYL = ("ba be bi bo bu ca ce ci co cu da de di do du fa fe fi fo fu ga ge gi "
       "go gu ha he hi ho hu ja je ji jo ju ka ke ki ko ku la le li lo lu ma "
       "me mi mo mu na ne ni no nu pa pe pi po pu ra re ri ro ru sa se si so "
       "su ta te ti to tu va ve vi vo vu xa xe xi za ze zi zo zu str len buf "
       "ptr idx cnt pos end beg row col doc view line text node item list "
       "map key val").split()


def make_vocab(rng, n=6000):
    words = set()
    while len(words) < n:
        k = rng.choice((1, 2, 2, 3, 3, 4))
        parts = [rng.choice(SYL) for _ in range(k)]
        style = rng.random()
        if style < 0.45:
            w = "".join(parts)
        elif style < 0.75:
            w = "_".join(parts)
        elif style < 0.92:
            w = parts[0] + "".join(p.capitalize() for p in parts[1:])
        else:
            w = "_".join(parts).upper()
        if rng.random() < 0.08:
            w += str(rng.randint(0, 999))
        words.add(w)
    return sorted(words)


class LineModel:
    """Source-like lines: indentation (tabs ~30%), identifiers, operators,
    punctuation, occasional // comments and string literals; ~9% blank,
    ~7% short common lines (}, return 0; ...). Max 120 chars."""

    def __init__(self, rng):
        self.rng = rng
        vocab = make_vocab(rng)
        # token pool weighted toward identifiers
        self.pool = vocab + KEYWORDS * 20 + OPS * 40 + PUNCT * 60 + \
            [str(i) for i in range(0, 200)] + ["0x%X" % (i * 977) for i in range(60)]
        self.vocab = vocab

    def line(self):
        rng = self.rng
        r = rng.random()
        if r < 0.09:
            return ""
        depth = min(int(rng.expovariate(0.7)), 10)
        if rng.random() < 0.3:
            indent = "\t" * depth
            ilen = 4 * depth          # count a tab as 4 columns for the target
        else:
            indent = "    " * depth
            ilen = len(indent)
        if r < 0.16:
            return indent + rng.choice(COMMON_LINES)
        target = int(rng.triangular(3, 120, 30))
        budget = max(1, target - ilen)
        out = []
        n = 0
        pool = self.pool
        while n < budget:
            t = rng.choice(pool)
            out.append(t)
            n += len(t) + 1
        s = " ".join(out)
        x = rng.random()
        if x < 0.08:
            s += ' "' + " ".join(rng.choices(self.vocab, k=rng.randint(1, 4))) + '"'
        elif x < 0.16:
            s += " // " + " ".join(rng.choices(self.vocab, k=rng.randint(1, 6)))
        elif x < 0.16005:
            s += " " + NEEDLE
        s = indent + s
        if len(s) > 120:
            s = s[:120].rstrip()
        return s


def write_big_txt(path, rng):
    lm = LineModel(rng)
    total = 0
    with open(path, "w", newline="\n") as f:
        while total < BIG_TXT_BYTES:
            chunk = "\n".join(lm.line() for _ in range(20000)) + "\n"
            f.write(chunk)
            total += len(chunk)


# ---------------------------------------------------------------- C++ model
class CppModel:
    def __init__(self, rng):
        self.rng = rng
        self.vocab = make_vocab(rng, 4000)

    def ident(self):
        return self.rng.choice(self.vocab)

    def number(self):
        rng = self.rng
        k = rng.randrange(9)
        if k == 0:
            return str(rng.randint(0, 100000))
        if k == 1:
            return "0x%X" % rng.getrandbits(32)
        if k == 2:
            return "%.4ff" % rng.uniform(-100, 100)
        if k == 3:
            return "%de-%d" % (rng.randint(1, 9), rng.randint(1, 12))
        if k == 4:
            return "%dULL" % rng.getrandbits(40)
        if k == 5:
            return "0b" + "".join(rng.choice("01") for _ in range(8))
        if k == 6:
            return "1'000'%03d" % rng.randint(0, 999)
        if k == 7:
            return "0%o" % rng.randint(0, 511)
        return "%d.%d" % (rng.randint(0, 99), rng.randint(0, 999))

    def string(self):
        rng = self.rng
        esc = ["\\n", "\\t", '\\"', "\\\\", "\\x1F", "\\u00e9", "\\0", "%d",
               "%s", "\\'"]
        parts = []
        for _ in range(rng.randint(1, 6)):
            parts.append(rng.choice(self.vocab) if rng.random() < 0.7 else rng.choice(esc))
        s = '"' + " ".join(parts) + '"'
        r = rng.random()
        if r < 0.04:
            s = 'R"(' + " ".join(rng.choices(self.vocab, k=3)) + ' "quoted" \\n)"'
        elif r < 0.08:
            s = 'u8' + s
        elif r < 0.12:
            s = "L" + s
        return s

    def char(self):
        return self.rng.choice(["'a'", "'\\n'", "'\\''", "'\\\\'", "'\\0'",
                                "'\"'", "'\\x41'", "' '"])

    def expr(self, depth=0):
        rng = self.rng
        k = rng.randrange(10)
        if depth > 1 or k < 3:
            return rng.choice([self.ident, self.ident, self.number, self.string,
                               self.char])()
        if k < 6:
            return "%s %s %s" % (self.expr(depth + 1), rng.choice(OPS[:20]),
                                 self.expr(depth + 1))
        if k < 8:
            args = ", ".join(self.expr(depth + 1) for _ in range(rng.randint(0, 3)))
            return "%s(%s)" % (self.ident(), args)
        if k < 9:
            return "%s->%s[%s]" % (self.ident(), self.ident(), self.expr(depth + 1))
        return "static_cast<%s>(%s)" % (rng.choice(TYPES), self.expr(depth + 1))

    def stmt(self, ind, depth):
        rng = self.rng
        k = rng.randrange(20)
        e = self.expr
        if k < 6:
            line = "%s%s %s = %s;" % (ind, rng.choice(TYPES), self.ident(), e())
        elif k < 10:
            line = "%s%s = %s;" % (ind, self.ident(), e())
        elif k < 12:
            line = "%s%s(%s);" % (ind, self.ident(), ", ".join(e() for _ in range(rng.randint(0, 3))))
        elif k < 13:
            line = "%sreturn %s;" % (ind, e())
        elif k < 14:
            line = "%s// %s" % (ind, " ".join(rng.choices(self.vocab, k=rng.randint(2, 10))))
        elif k < 15:
            line = "%s%s; /* %s */" % (ind, e(), " ".join(rng.choices(self.vocab, k=3)))
        elif depth < 3 and k < 17:
            head = rng.choice(["if (%s)" % e(), "while (%s)" % e(),
                               "for (int i = 0; i < %s; ++i)" % e(),
                               "switch (%s)" % self.ident()])
            body = [self.stmt(ind + "    ", depth + 1) for _ in range(rng.randint(1, 5))]
            tail = ind + "}"
            if head.startswith("if") and rng.random() < 0.4:
                tail += " else {\n" + self.stmt(ind + "    ", depth + 1) + "\n" + ind + "}"
            return ind + head + " {\n" + "\n".join(body) + "\n" + tail
        elif k < 18:
            line = '%sthrow std::runtime_error(%s);' % (ind, self.string())
        else:
            line = "%s%s;" % (ind, e())
        return line

    def preproc(self):
        rng = self.rng
        k = rng.randrange(8)
        if k < 3:
            return "#include %s" % (rng.choice(["<%s>", '"%s.h"']) % self.ident())
        if k < 5:
            return "#define %s %s" % (self.ident().upper(), self.number())
        if k < 6:
            return ("#define %s(x, y) \\\n    do { (x) = (y) + %s; \\\n"
                    "    } while (0)" % (self.ident().upper(), self.number()))
        if k < 7:
            return "#if defined(%s) && %s > %s\n#pragma once\n#endif" % (
                self.ident().upper(), self.ident().upper(), self.number())
        return "#ifdef %s\n#  undef %s\n#endif // %s" % ((self.ident().upper(),) * 3)

    def function(self):
        rng = self.rng
        params = ", ".join("%s %s" % (rng.choice(TYPES), self.ident())
                           for _ in range(rng.randint(0, 4)))
        out = []
        if rng.random() < 0.5:
            out.append("/**\n * %s\n * @param %s %s\n * @return %s\n */" % (
                " ".join(rng.choices(self.vocab, k=8)), self.ident(),
                " ".join(rng.choices(self.vocab, k=5)), self.ident()))
        quals = rng.choice(["", "static ", "inline ", "virtual ", "constexpr "])
        post = rng.choice(["", " const", " noexcept", " const override"])
        out.append("%s%s %s::%s(%s)%s\n{" % (quals, rng.choice(TYPES),
                                            self.ident().capitalize(), self.ident(), params, post))
        for _ in range(rng.randint(2, 12)):
            out.append(self.stmt("    ", 0))
        out.append("}\n")
        return "\n".join(out)

    def klass(self):
        rng = self.rng
        name = self.ident().capitalize()
        out = ["template <typename T>" if rng.random() < 0.3 else "",
               "class %s : public %s\n{\npublic:" % (name, self.ident().capitalize())]
        for _ in range(rng.randint(2, 10)):
            if rng.random() < 0.5:
                out.append("    %s %s(%s) const;" % (rng.choice(TYPES), self.ident(),
                                                  rng.choice(TYPES)))
            else:
                out.append("    %s m_%s = %s;  // %s" % (rng.choice(TYPES), self.ident(),
                                                      self.number(), self.ident()))
        out.append("private:\n    Q_DISABLE_COPY(%s)\n};\n" % name)
        return "\n".join(out)

    def unit(self):
        rng = self.rng
        out = ["/*\n * %s\n *\n * Copyright (C) %d %s\n */" % (
            " ".join(rng.choices(self.vocab, k=6)), rng.randint(1990, 2024),
            " ".join(rng.choices(self.vocab, k=3)))]
        out += [self.preproc() for _ in range(rng.randint(2, 8))]
        out.append("\nnamespace %s {\n" % self.ident())
        for _ in range(rng.randint(3, 15)):
            out.append(self.klass() if rng.random() < 0.2 else self.function())
        out.append("} // namespace\n")
        return "\n".join(out) + "\n"


def write_big_cpp(path, rng):
    cm = CppModel(rng)
    total = 0
    with open(path, "w", newline="\n") as f:
        while total < BIG_CPP_BYTES:
            u = cm.unit()
            f.write(u)
            total += len(u)


def write_slice(src, dst, nbytes=2 * 1000 * 1000):
    """First whole lines of src up to nbytes (for slow highlighters)."""
    with open(src, "rb") as f:
        data = f.read(nbytes)
    with open(dst, "wb") as f:
        f.write(data[:data.rfind(b"\n") + 1])


def write_real_cpp(path):
    paths = []
    for root, dirs, files in os.walk("/usr/include"):
        dirs.sort()
        for fn in sorted(files):
            p = os.path.join(root, fn)
            if not os.path.islink(p):
                paths.append(p)
    # C++ std headers first (c++/), then the rest; files with NUL bytes skipped
    paths.sort(key=lambda p: (0 if "/c++/" in p else 1, p))
    total = 0
    with open(path, "wb") as f:
        for p in paths:
            if total >= BIG_CPP_BYTES:
                break
            with open(p, "rb") as g:
                data = g.read()
            if b"\0" in data:
                continue
            f.write(data)
            total += len(data)


# ---------------------------------------------------------------- diffs
def write_diff_pairs(out, rng):
    lm = LineModel(rng)
    a = [lm.line() for _ in range(DIFF_LINES)]
    # b: DIFF_BLOCKS non-overlapping edit blocks at scattered positions
    starts = sorted(rng.sample(range(0, DIFF_LINES - 10), DIFF_BLOCKS))
    b = []
    pos = 0
    for s in starts:
        if s < pos:
            continue
        b.extend(a[pos:s])
        k = rng.randint(1, 8)
        op = rng.random()
        if op < 0.5:            # change k lines into k' new lines
            b.extend(lm.line() + " /*chg*/" for _ in range(max(1, k + rng.randint(-2, 2))))
            pos = s + k
        elif op < 0.75:         # insert k new lines
            b.extend(lm.line() + " /*ins*/" for _ in range(k))
            pos = s
        else:                   # delete k lines
            pos = s + k
    b.extend(a[pos:])
    m = a[:MOVE_FROM] + a[MOVE_FROM + MOVE_LEN:MOVE_AFTER] + \
        a[MOVE_FROM:MOVE_FROM + MOVE_LEN] + a[MOVE_AFTER:]
    for name, lines in (("a.txt", a), ("b.txt", b), ("m.txt", m)):
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def copy_tree(out):
    dst = os.path.join(out, "tree")
    if os.path.exists(dst):
        shutil.rmtree(dst)
    shutil.copytree("/usr/include", dst, symlinks=True)


def manifest(out):
    rows = []
    for name in ("big.txt", "big.cpp", "big_2mb.cpp", "big_real.cpp", "a.txt", "b.txt", "m.txt"):
        p = os.path.join(out, name)
        if not os.path.exists(p):
            continue
        h = hashlib.sha256()
        nl = 0
        with open(p, "rb") as f:
            for blk in iter(lambda: f.read(1 << 20), b""):
                h.update(blk)
                nl += blk.count(b"\n")
        rows.append("%-13s %11d bytes %9d lines sha256 %s" % (name, os.path.getsize(p), nl, h.hexdigest()))
    tree = os.path.join(out, "tree")
    if os.path.isdir(tree):
        nfiles = nbytes = nlinks = 0
        for root, dirs, files in os.walk(tree):
            for fn in files + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
                p = os.path.join(root, fn)
                if os.path.islink(p):
                    nlinks += 1
                else:
                    nfiles += 1
                    nbytes += os.path.getsize(p)
        rows.append("tree/         %11d bytes %9d files (+%d symlinks, not followed)" % (nbytes, nfiles, nlinks))
    text = "\n".join(rows) + "\n"
    with open(os.path.join(out, "MANIFEST.txt"), "w") as f:
        f.write(text)
    sys.stdout.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.environ.get("QV_BENCH_DATA") or "/tmp/qv-bench")
    ap.add_argument("--only", default="big,cpp,diff,tree")
    ap.add_argument("--real-cpp", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    want = set(args.only.split(","))
    # one independent RNG stream per artefact, so --only gives the same bytes
    if "big" in want:
        write_big_txt(os.path.join(args.out, "big.txt"), random.Random(SEED + 1))
    if "cpp" in want:
        write_big_cpp(os.path.join(args.out, "big.cpp"), random.Random(SEED + 2))
        write_slice(os.path.join(args.out, "big.cpp"), os.path.join(args.out, "big_2mb.cpp"))
    if "diff" in want:
        write_diff_pairs(args.out, random.Random(SEED + 3))
    if "tree" in want:
        copy_tree(args.out)
    if args.real_cpp:
        write_real_cpp(os.path.join(args.out, "big_real.cpp"))
    manifest(args.out)


if __name__ == "__main__":
    main()
