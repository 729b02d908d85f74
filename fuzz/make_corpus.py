#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

Each seed is small and made by hand here; the file name says what it holds.
Inputs found by fuzzing are kept beside the seeds ("regression-*" for those
that showed a fault, a few others that showed a path worth keeping) and are
not written by this script.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def i32(v):
    return struct.pack("<i", v)


# ---- editing: a choice byte, then the field's columns or a layout ---------
INT16, INT32, ZEROS = 0x00, 0x02, 0x01
for name, choice, cols in [
    ("int-right-justified", INT16, "   42"),
    ("int-blanks-ignored", INT16, " 1 2 "),
    ("int-blanks-as-zeros", INT16 | ZEROS, " 1 2 "),
    ("int-radix-16", INT16, "16#FF"),
    ("int-radix-default", INT16, "#ff"),
    ("int-radix-2-negative", INT16, "-2#101"),
    ("int-comma", INT16, "12,34"),
    ("int16-overflow", INT16, "32768"),
    ("int32-limit", INT32, "-2147483648"),
    ("int-bad-radix", INT16, "37#1"),
    ("int-second-hash", INT16, "2#1#1"),
    ("int-tab-sign", INT32, "\t- 7"),
]:
    put("editing", name, bytes([choice]) + cols.encode())
put("editing", "chars-wider-field", bytes([0x10, 9, 3]) + b"abcdefghij")
put("editing", "chars-narrow-field", bytes([0x10, 2, 5]) + b"xy")
# Layout: count, then (kind, width) pairs; see layout_from in editing.cpp.
read_items = bytes([4, 0, 1, 3, 4, 1, 9, 4, 0, 2, 0])  # skip, integer, chars, record break, chars
write_items = bytes([2, 1, 9, 3, 4, 9, 0])
put("editing", "layout-read-write", bytes([0x20]) + read_items + write_items + b" 12 abcdefgh\r\nsecond\r\n")
put("editing", "layout-groups", bytes([0x21, 6, 5, 0, 3, 5, 8, 0, 3, 5, 6, 0, 4, 0, 1, 1, 0, 1, 5]) + b"1 2 3\n4 5 6\n")

# ---- console: flags, number of reads, what is written before each, input --
Q, P, N = 1, 2, 0
TERMINAL, PIPES = 1, 0
for name, flags, before, text in [
    ("answers-on-terminal", TERMINAL, [Q, Q, P, Q], "y\r\nyes\r\n\r\nNo\r\n"),
    ("answers-through-pipes", PIPES, [Q, Q, P, Q], "y\r\nyes\r\n\r\nNo\r\n"),
    ("ctrl-z-ends-input", TERMINAL, [Q, Q, Q], "abc\x1a\r\nnext\r\n"),
    ("no-line-end", PIPES, [Q, N, N], "last line"),
    ("nul-at-end", PIPES, [Q, Q], "a\r\nb\x00\x00"),
    ("cr-alone", TERMINAL, [N, N, N], "one\rtwo\nthree\r"),
    ("long-line", PIPES, [P, Q, Q], "x" * 300 + "\r\nshort\r\n"),
    ("end-of-input-at-question", TERMINAL, [Q, P], ""),
]:
    put("console", name, bytes([flags, len(before)] + before) + text.encode("latin-1"))

# ---- textfile: the file's bytes -------------------------------------------
put("textfile", "crlf-lines", "Welcome.\r\nPress Enter to go on ? (any key)\r\n$$$ end\r\n")
put("textfile", "lf-lines", "one\ntwo\n\nfour\n")
put("textfile", "no-line-end", "first\r\nlast")
put("textfile", "ctrl-z-at-end", "first\r\nsecond\r\n\x1a")
put("textfile", "nuls-at-end", "first\r\n" + "\x00" * 20)
put("textfile", "cr-without-lf", "a\rb\r\nc\r")
put("textfile", "long-line", "y" * 100 + "\r\n" + "z" * 81)
put("textfile", "empty", "")

# ---- direct: record length, statements, file bytes ------------------------
READ, WRITE, NEXT, BIG, EXACT, SEARCH, GENERAL = 0, 1, 2, 4, 8, 16, 32


def statements(recl, sts, file):
    out = u16(recl - 1 if recl <= 64 else 0x8000 | ((recl - 1) // 2)) + bytes([len(sts)])
    for kind, rec, n in sts:
        out += bytes([kind])
        out += i32(rec) if kind & BIG else bytes([rec & 0xFF])
        out += u16(n)
    return out + file


put("direct", "read-records", statements(40, [(READ, 1, 40), (READ, 2, 10), (READ, 3, 40)], b"A" * 40 + b"B" * 40 + b"C" * 20))
put("direct", "write-then-read", statements(10, [(WRITE, 3, 4), (READ, 3, 10), (READ | NEXT, 0, 10), (READ, 1, 5)], b"0123456789"))
put("direct", "record-too-long", statements(40, [(READ | EXACT, 1, 1), (WRITE | EXACT, 2, 2)], b"x" * 40))
put("direct", "record-number-zero", statements(8, [(READ, 0, 8), (WRITE, 0xFF, 8)], b"12345678"))
put("direct", "large-record-number", statements(2, [(READ | BIG, 0x7FFFFFFE, 2), (READ | BIG, -5, 2)], b"ab"))
put("direct", "search-found", statements(40, [(READ | SEARCH | 7 << 5, 2, 7 * 5 + 4)], b"".join(bytes([65 + i]) * 40 for i in range(20))))
put("direct", "search-past-the-end", statements(48, [(READ | SEARCH | 3 << 5, 1, 27), (READ | NEXT, 0, 48)], b"a" * 48 + b"b" * 48 + b"c" * 48 + b"d" * 20))
put("direct", "shape-and-general", statements(40, [(READ, 1, 2), (READ | GENERAL, 2, 40), (READ, 3, 40), (READ | NEXT, 0, 40), (READ | GENERAL, 4, 4), (READ, 5, 10),
                                                  (WRITE, 2, 6), (READ, 1, 40), (READ, 2, 40), (READ, 4, 41), (READ | GENERAL, 5, 40), (READ, 6, 40)],
                                  b"".join(bytes([48 + i]) * 40 for i in range(5)) + b"z" * 30))
put("direct", "large-record-length", statements(4001, [(READ, 1, 4001), (WRITE, 2, 100)], b"r" * 4001))

# ---- pool: steps (op, operands) -------------------------------------------
MINIT, MALLOT, MFIND, STORE, MARK, MCOMPR = range(6)
DISPL, RANDN, BFVEC, ABC = 0, 1, 2, 3
NUL_NAME = 7 * 32  # even: a name whose first byte is NUL


def minit(mlen):
    if 100 <= mlen < 356 and mlen % 2 == 0:
        return bytes([MINIT, (mlen - 100) // 2])
    if -32768 <= mlen < 32768:
        return bytes([MINIT, 128]) + struct.pack("<h", mlen)
    return bytes([MINIT, 255]) + i32(mlen)


put("pool", "memtes-sequence", minit(1000) + bytes([MALLOT, DISPL, 0, MALLOT, RANDN, 5, MFIND, RANDN, STORE, 1, 0, 1, 1, 0, 1, 0, MALLOT, BFVEC, 0]))
put("pool", "mark-and-compact", minit(200) + bytes([MALLOT, DISPL, 10, MALLOT, RANDN, 7, MALLOT, BFVEC, 4, STORE, 2, 0, 2, 1, 0, 2, 0, 3, 0,
                                                   MARK, 1, MCOMPR, MFIND, BFVEC, MFIND, RANDN]))
put("pool", "all-the-room", minit(1000) + bytes([MALLOT, DISPL, 0, MALLOT, RANDN, 249, MALLOT, BFVEC, 0, MFIND, NUL_NAME]))
put("pool", "mark-then-allocate", minit(120) + bytes([MALLOT, ABC, 3, MALLOT, DISPL, 2, MARK, 0, MALLOT, RANDN, 1, MALLOT, ABC, 2]))
put("pool", "minit-twice-and-refused", minit(100) + bytes([MALLOT, DISPL, 3]) + minit(100) + minit(99) + minit(40000) + bytes([MFIND, DISPL]) + minit(32768) + bytes([MFIND, DISPL]))
put("pool", "before-minit", bytes([MALLOT, DISPL, 3, MFIND, DISPL, MCOMPR]) + minit(-5) + bytes([MALLOT, DISPL, 3]))


# ---- programs: parts "== NAME" lines, see fuzz::parts ----------------------
def parts(*named):
    out = []
    for name, data in named:
        if isinstance(data, str):
            data = data.encode("latin-1")
        out.append(b"== " + name.encode() + b"\n" + data)
    return b"\n".join(out)


def par(line9, dpath=""):
    lines = ["TALIX memory pool test parameters", "DPATH:  " + dpath, "line 3"] + ["line %d" % n for n in range(4, 9)]
    return "\r\n".join(lines + [line9]) + "\r\n"


def line9(sname="POOL.SAV", unit=20, nrec=10, nword=100):
    return " ABCDEF %-14s DAT %3d %5d %5d" % (sname, unit, nrec, nword)


put("memtes", "example", parts(("TALIX.PAR", par(line9()))))
put("memtes", "replace-yes", parts(("TALIX.PAR", par(line9())), ("POOL.SAV", "old"), ("console", "yes\r\n")))
put("memtes", "keep-no", parts(("TALIX.PAR", par(line9())), ("POOL.SAV", "old"), ("console", "n\r\n"), ("options", "terminal")))
put("memtes", "no-answer", parts(("TALIX.PAR", par(line9())), ("POOL.SAV", "old")))
put("memtes", "short-line-9", parts(("TALIX.PAR", par(line9()[:36]))))
put("memtes", "bad-integer", parts(("TALIX.PAR", par(line9().replace("   10", "  1x0")))))
put("memtes", "too-few-lines", parts(("TALIX.PAR", "one\r\ntwo\r\n")))
put("memtes", "one-record", parts(("TALIX.PAR", par(line9(nrec=1, nword=100)))))
put("memtes", "pool-too-small", parts(("TALIX.PAR", par(line9(nrec=9, nword=10)))))
put("memtes", "dpath-and-inner-blank", parts(("TALIX.PAR", par(line9(sname="POOL SAV"), dpath="sub")), ("POOL SAV", "x")))
put("memtes", "device-name", parts(("TALIX.PAR", par(line9(sname="NUL"))), ("console", "y\r\n")))
put("memtes", "blank-name", parts(("TALIX.PAR", par(line9(sname=""))), ("console", "typed.sav\r\n")))
put("memtes", "old-file-in-lower-case", parts(("TALIX.PAR", par(line9())), ("pool.sav", "old"), ("console", "y\r\n")))
put("memtes", "old-files-in-two-cases", parts(("TALIX.PAR", par(line9())), ("POOL.SAV", "old"), ("pool.sav", "other"), ("console", "y\r\n")))


def record(data=b""):
    return (data + b"\x00" * 40)[:40]


def header(ndir):
    return record(b"H" * 22 + struct.pack("<h", ndir) + b"h" * 16)


def entry(name, dfname, lastrec, nwrec, nflag=0, baserec=0, kept=b"0123456789"):
    return record(name.encode().ljust(6)[:6] + dfname.encode().ljust(16) +
                  struct.pack("<hhhh", lastrec, nwrec, nflag, baserec) + kept)


def data_file(nwrec, firsts):
    return b"".join(struct.pack("<h", w) + b"\x11" * (2 * nwrec - 2) for w in firsts)


cat = header(3) + entry("ABC  %", "ABC.DAT", 10, 4, 7) + entry("XY   %", "XY.DAT", 3, 2, 0, 1) + entry("ABC  %", "OTHER", 1, 1)
put("restore", "recount-and-unknown", parts(("TALIX.DRC", cat), ("ABC.DAT", data_file(4, [-1, 0, -1, -2, -1, 0, 0, 0, -1, 0x7FFF])),
                                            ("XY.DAT", data_file(2, [-1, -1, -1])), ("console", "ABC\r\nXYZ\r\nXY\r\n\r\n")))
put("restore", "answers-from-entries", parts(("TALIX.DRC", cat), ("data", data_file(4, [-1] * 10))))
put("restore", "data-file-short", parts(("TALIX.DRC", cat), ("ABC.DAT", data_file(4, [-1] * 5)), ("console", "@1\r\n"),
                                        ("options", "terminal")))
put("restore", "ndir-beyond-file", parts(("TALIX.DRC", header(9) + entry("A    %", "A", 1, 1)), ("data", "\xff\xff"), ("console", "B\r\n")))
put("restore", "ndir-zero", parts(("TALIX.DRC", header(0) + entry("A    %", "A", 1, 1)), ("console", "A\r\n")))
put("restore", "bad-record-length", parts(("TALIX.DRC", header(1) + entry("A    %", "A", 1, 0)), ("data", "\xff\xff"), ("console", "A\r\n")))
put("restore", "baserec-negative", parts(("TALIX.DRC", header(1) + entry("A    %", "A", 2, 1, 0, -1)), ("data", "\xff\xff"), ("console", "A\r\n")))
put("restore", "data-is-catalogue", parts(("TALIX.DRC", header(1) + entry("A    %", "talix.drc", 1, 20)), ("console", "A\r\n")))
put("restore", "blank-data-name", parts(("TALIX.DRC", header(1) + entry("A    %", "", 1, 1)), ("D", "\xff\xff"), ("console", "A\r\n  \r\nD\r\n")))
put("restore", "no-catalogue", parts(("console", "A\r\n")))

page = "Welcome.\r\nPress Enter to go on ? (any key)\r\nReady .\r\nPrice ?5\r\nYes ? No .\r\n$$$ end of script\r\n"
put("demo", "example", parts(("d.dat", page), ("console", "\r\ny\r\n\r\n\r\n")))
put("demo", "example-terminal", parts(("d.dat", page), ("console", "\r\n\r\n\r\n"), ("options", "terminal")))
put("demo", "no-end-line", parts(("d.dat", "one\r\ntwo\r\n")))
put("demo", "answers-run-out", parts(("d.dat", page), ("console", "\r\n")))
put("demo", "end-line-first", parts(("d.dat", "$$$\r\n")))
put("demo", "no-page-file", parts(("console", "\r\n")))
put("demo", "long-and-marker-at-80", parts(("d.dat", "x" * 77 + " ?\r\n" + "y" * 120 + "\n ? go\n$$$x"), ("console", " \n\n")))
