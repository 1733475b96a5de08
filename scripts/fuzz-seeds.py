#!/usr/bin/env python3
"""Seeds for the fuzz targets (run by fuzz.sh): sources taken from the tests
and the bench, and what the ordinary build's programs make of them.

Usage: fuzz-seeds.py SEEDS_DIR BIN_DIR

SEEDS_DIR gets one folder per kind of input:
  asm/    assembler inputs: a byte choosing the device and the mode, the
          source, and after a line ";;;;" an include file (kvasm_fuzz.cpp)
  c/      C sources, a header after a line ";;;;" (kvcpp_fuzz.cpp)
  i-ext/, i-trad/  preprocessed units for each build of the compiler
  coff/   relocatable and absolute objects
  out/    absolute objects (the converters)
  link/   a byte choosing the command file, then objects (kvlink_fuzz.cpp)
  archive/ libraries; lib/ objects and libraries (kvlib_fuzz.cpp)
  cod/    COD files; lkr/ linker command files
Every program the seeds need must be in BIN_DIR (fuzz.sh builds them);
without one the script names what is missing and fails. An input a program
refuses leaves its seeds out; a kind that ends up without any seed fails
the script. It prints the number of seeds of each kind."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEEDS, BIN = sys.argv[1], os.path.abspath(sys.argv[2])

# The devices of the assembler target, in its order, and their families'
# command files in the link target's order.
FAMILIES = [("9R", "9R6416"), ("9M", "9M02B"), ("9L", "9L025"), ("9N", "9N022")]
LKR = ["9r6416.lkr", "9m44a.lkr", "9l038.lkr", "9n021.lkr"]

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
RUN = re.compile(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "r": "\r", "0": "\0"}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]{1,2}", text[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else "x")
                i += 2 + (len(m.group(0)) if m else 0)
                continue
            out.append(ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def family_of(device):
    for k, (prefix, _) in enumerate(FAMILIES):
        if device.upper().startswith(prefix):
            return k
    return 0


def put(kind, name, data):
    os.makedirs(os.path.join(SEEDS, kind), exist_ok=True)
    with open(os.path.join(SEEDS, kind, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def run(args, cwd):
    try:
        return subprocess.run(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=120).returncode
    except (OSError, subprocess.TimeoutExpired):
        return -1


def asm_sources():
    """(family, object mode, source, include) of the assembler's tests."""
    found = []
    for path in sorted(glob.glob(os.path.join(ROOT, "assembler", "**", "*_test.cpp"), recursive=True)):
        text = open(path, encoding="latin-1").read()
        for m in RUN.finditer(text):
            source = unescape("".join(LITERAL.findall(m.group(0))))
            if source.count("\n") < 2:
                continue
            # The device: the nearest device name before it in the statement.
            start = max(text.rfind(";", 0, m.start()), text.rfind("{", 0, m.start()))
            names = re.findall(r'"(?:/p)?(9[A-Z][0-9A-Z]*)"', text[start:m.start()])
            family = family_of(names[-1]) if names else 0
            obj = "ObjFile" in path or re.search(r"^\s*\w*\s+(CODE|UDATA|IDATA)\b", source, re.M)
            found.append((family, bool(obj), source, ""))
        # The instruction tables of every family: one program per family.
        for fam in re.finditer(r'\{"(9[A-Z][0-9A-Z]*)", (true|false), KD_FAMILY_\w+,\s*\{(.*?)\}\}',
                               text, re.S):
            lines = ["        %s %s" % (op, args)
                     for op, args in re.findall(r'\{"([A-Z]+)", "([^"]*)", "[^"]*"\}', fam.group(3))]
            if lines:
                found.append((family_of(fam.group(1)), False, "\n".join(lines) + "\n        END\n", ""))
    # Include files, macros and conditional assembly, absolute and object.
    inc = "VAL     EQU 0x21\nTWICE   MACRO x\n        MOVLW x\n        MOVLW x\n        ENDM\n"
    for family in range(4):
        found.append((family, False, '        INCLUDE "t.inc"\n        ORG 0\n        TWICE VAL\n'
                      "  IF VAL > 0x20\n        NOP\n  ELSE\n        GOTO 0\n  ENDIF\n        END\n", inc))
        found.append((family, True, "        INCLUDE <t.inc>\n        UDATA\nv       RES 2\n"
                      "c       CODE\n        TWICE VAL\n        END\n", inc))
    return found


KINDS = ["asm", "c", "i-ext", "i-trad", "coff", "out", "link", "archive", "lib", "cod", "lkr"]
PROGRAMS = ["kvasmwin", "kvcc", "kvcc-extended", "kvcc-traditional", "kvcpp", "_kvlink", "kvlib", "kv2cod"]


def main():
    missing = [p for p in PROGRAMS if not os.access(os.path.join(BIN, p), os.X_OK)]
    if missing:
        sys.exit("fuzz-seeds.py: %s missing from %s: the seeds are made with them" % (" ".join(missing), BIN))
    if os.path.exists(SEEDS):
        shutil.rmtree(SEEDS)
    os.makedirs(SEEDS)
    work = tempfile.mkdtemp(prefix="kvfuzz-seeds-")
    try:
        seed(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    counts = {k: len(os.listdir(os.path.join(SEEDS, k))) if os.path.isdir(os.path.join(SEEDS, k)) else 0
              for k in KINDS}
    print("seeds: " + ", ".join("%s %d" % (k, counts[k]) for k in KINDS))
    empty = [k for k in KINDS if counts[k] == 0]
    if empty:
        sys.exit("fuzz-seeds.py: no seeds of %s (the programs of %s refused every input)" %
                 (" ".join(empty), BIN))


def seed(work):
    for lkr in glob.glob(os.path.join(ROOT, "lkr", "*.lkr")) + \
            glob.glob(os.path.join(ROOT, "src", "linker", "testdata", "*.lkr")):
        put("lkr", os.path.basename(lkr), open(lkr, "rb").read())

    # The assembler's inputs, and its objects, programs and COD files.
    objects = []   # (family, path)
    for k, (family, obj, source, include) in enumerate(asm_sources()):
        choice = family | (4 if obj else 0)
        put("asm", "t%04d" % k, bytes([ord("0") + choice]) + (source + (";;;;\n" + include if include
                                                                          else "")).encode("latin-1"))
        d = os.path.join(work, "a%04d" % k)
        os.makedirs(d)
        open(os.path.join(d, "t.asm"), "w", encoding="latin-1").write(source)
        open(os.path.join(d, "t.inc"), "w", encoding="latin-1").write(include)
        args = [os.path.join(BIN, "kvasmwin"), "t.asm", "/p" + FAMILIES[family][1]] + (["/o"] if obj else [])
        if run(args, d) != 0:
            continue
        if obj and os.path.exists(os.path.join(d, "t.O")):
            objects.append((family, os.path.join(d, "t.O")))
        if os.path.exists(os.path.join(d, "t.COD")):
            put("cod", "a%04d.cod" % k, open(os.path.join(d, "t.COD"), "rb").read())

    # C: the examples and the bench's programs, with the first header they
    # include (renamed t.h) after the separator.
    programs = sorted(glob.glob(os.path.join(ROOT, "examples", "*.c")) +
                      glob.glob(os.path.join(ROOT, "e2e", "programs", "*.c")))
    for k, path in enumerate(programs):
        text = open(path, encoding="latin-1").read()
        m = re.search(r'#include\s+"([^"]+)"', text)
        header = os.path.join(os.path.dirname(path), m.group(1)) if m else ""
        if header and os.path.exists(header):
            text = text.replace(m.group(0), '#include "t.h"', 1) + "\n;;;;\n" + \
                open(header, encoding="latin-1").read()
        put("c", "c%04d.c" % k, text)

    # The compiler's inputs: each program preprocessed for each build.
    c_objects = []
    for k, path in enumerate(programs):
        for build, define in (("ext", "-d__EXTENDEDZX__"), ("trad", "-d__TRADITIONALZX__")):
            out = os.path.join(work, "p%04d-%s.i" % (k, build))
            args = [os.path.join(BIN, "kvcpp"), "-i", os.path.dirname(path), "-o", out, "-e",
                    out + ".err", "-d__Rusk", "-d__9R6416", "-d__LARGE__", define, path]
            # Large units make a slow start (a few seconds each under the
            # sanitizers): the fuzzer grows its own from the small ones.
            if run(args, os.path.dirname(path)) == 0 and os.path.exists(out) and \
                    os.path.getsize(out) <= 24000:
                put("i-" + build, "p%04d.i" % k, open(out, "rb").read())
        # Objects of the examples and of every fourth bench program.
        if "examples" in path or k % 4 == 0:
            d = os.path.join(work, "c%04d" % k)
            os.makedirs(d)
            shutil.copy(path, d)
            name = os.path.basename(path)
            for flag, suffix in (("--extended", "x"), (None, "t")):
                args = [os.path.join(BIN, "kvcc")] + ([flag] if flag else []) + \
                    ["-p", "9R6416", "-I", os.path.dirname(path), "-fo=o" + suffix + ".o", name]
                if run(args, d) == 0 and os.path.exists(os.path.join(d, "o" + suffix + ".o")):
                    c_objects.append(os.path.join(d, "o" + suffix + ".o"))
    objects += [(0, path) for path in c_objects]

    # The device's start-up and register modules, which the compiled
    # programs link with.
    runtime = []
    for path in sorted(glob.glob(os.path.join(ROOT, "examples", "9r6416_*.c"))):
        d = os.path.join(work, "rt")
        os.makedirs(d, exist_ok=True)
        shutil.copy(path, d)
        name = os.path.basename(path)[:-2] + ".o"
        if run([os.path.join(BIN, "kvcc"), "--extended", "-p", "9R6416", os.path.basename(path)], d) == 0:
            runtime.append(os.path.join(d, name))

    for k, (family, path) in enumerate(objects):
        data = open(path, "rb").read()
        put("coff", "o%04d.o" % k, data)
        # A compiled program links with the run-time modules.
        with_runtime = [path] + (runtime if path in c_objects else [])
        put("link", "o%04d" % k, bytes([ord("0") + family]) +
            b"\n=kvobj=\n".join(open(p, "rb").read() for p in with_runtime))
        if k % 3 == 0:
            put("lib", "o%04d.o" % k, data)
        # The absolute object of each, where it links.
        d = os.path.dirname(path)
        out = os.path.join(d, "l%04d.out" % k)
        args = [os.path.join(BIN, "_kvlink")] + with_runtime + [os.path.join(ROOT, "lkr", LKR[family]), "/o", out]
        if run(args, d) == 0 and os.path.exists(out):
            put("out", "l%04d.out" % k, open(out, "rb").read())
            put("coff", "l%04d.out" % k, open(out, "rb").read())
            if run([os.path.join(BIN, "kv2cod"), out], d) == 0 and os.path.exists(out[:-4] + ".cod"):
                put("cod", "l%04d.cod" % k, open(out[:-4] + ".cod", "rb").read())

    # Libraries of a few objects each.
    for k in range(0, len(objects), 5):
        group = [p for _, p in objects[k:k + 5]]
        d = os.path.join(work, "lib%04d" % k)
        os.makedirs(d)
        names = []
        for j, p in enumerate(group):
            names.append("m%d.o" % j)
            shutil.copy(p, os.path.join(d, names[-1]))
        if run([os.path.join(BIN, "kvlib"), "/c", "s.lib"] + names, d) == 0:
            data = open(os.path.join(d, "s.lib"), "rb").read()
            put("archive", "s%04d.lib" % k, data)
            put("lib", "s%04d.lib" % k, data)


main()
