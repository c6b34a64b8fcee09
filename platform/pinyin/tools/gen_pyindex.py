#!/usr/bin/env python3
"""Writes platform/pinyin/PinyinTable.cpp, the pinyin-initials table of U+4E00..U+9FA5.

Each code point gets three characters: the initial letters of its Mandarin readings, most
common reading first, without repeats, padded with spaces. The readings come from the Unihan
database in this order: kMandarin (the customary reading), kHanyuPinlu (by frequency),
kXHC1983, kTGHZ2013 (the modern dictionaries, every reading they list), then kHanyuPinyin.
kHanyuPinyin also lists classical readings; for the 3755 characters of everyday use (the
first level of GB 2312) its readings are ones staff type (否 pǐ, 茄 jiā, 厦 shà), for the
rare rest they would give thousands of characters a second or third letter nobody types.

Usage: gen_pyindex.py [Unihan_Readings.txt | Unihan_Readings.txt.bz2 | Unihan.zip] [output]
Default input: Debian's unicode-data package under /usr/share/unicode/.
"""
import bz2
import io
import os
import re
import sys
import unicodedata
import zipfile

FIRST, LAST = 0x4E00, 0x9FA5
SLOT = 3
ROW = 32  # slots per source line

# Where the shop's expectations differ from Unihan's order, or Unihan has no Mandarin reading.
OVERRIDES = {
    "长": "cz",  # cháng first: 长度, 长城 are what goods and shop names use
    "重": "zc",  # tóng is a classical reading only
    # Metric units and local characters without a Mandarin reading in Unihan; the letter is
    # that of the syllable the character is read with (兙 shíkè, 兡 bǎikè, 嗧 jiālún,
    # 瓧 shíkè, 瓰 fēnkè, 瓱 háokè, 甅 líkè) or of its southern reading.
    "兙": "s", "兡": "b", "嗧": "j", "桛": "l", "烪": "g",
    "瓧": "s", "瓰": "f", "瓱": "h", "瓼": "l", "甅": "l",
}

# Slots the programs rely on; the script refuses to write a table that breaks one.
EXPECTED = {
    "一": "y", "丁": "dz", "丂": "k", "七": "q", "万": "wm", "中": "z", "国": "g", "人": "r",
    "电": "d", "脑": "n", "行": "xh", "长": "cz", "重": "zc", "乐": "ly",
}
# Characters whose first letter the programs rely on (the rest of the slot may grow).
EXPECTED_FIRST = {"民": "m", "银": "y", "内": "n", "存": "c"}


def open_readings(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            return io.StringIO(z.read("Unihan_Readings.txt").decode("utf-8"))
    if path.endswith(".bz2"):
        return io.TextIOWrapper(bz2.open(path), encoding="utf-8")
    return open(path, encoding="utf-8")


def default_input():
    for name in ("Unihan_Readings.txt", "Unihan_Readings.txt.bz2", "Unihan.zip"):
        p = os.path.join("/usr/share/unicode", name)
        if os.path.exists(p):
            return p
    sys.exit("Unihan not found: apt-get install unicode-data, or pass the file")


def everyday(ch):
    try:
        lead = ch.encode("gb2312")[0]
    except UnicodeEncodeError:
        return False
    return 0xB0 <= lead <= 0xD7


def readings_of(ch, fields):
    out = []
    if "kMandarin" in fields:
        out += fields["kMandarin"].split()
    if "kHanyuPinlu" in fields:
        found = re.findall(r"(\S+?)\((\d+)\)", fields["kHanyuPinlu"])
        out += [r for r, _ in sorted(found, key=lambda x: -int(x[1]))]
    for key in ("kXHC1983", "kTGHZ2013"):
        if key in fields:
            for entry in fields[key].split():
                out += entry.split(":", 1)[1].split(",")
    if "kHanyuPinyin" in fields and everyday(ch):
        for entry in fields["kHanyuPinyin"].split():
            out += entry.split(":", 1)[1].split(",")
    return out


def initial(reading):
    return unicodedata.normalize("NFD", reading)[0].lower()


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else default_input()
    here = os.path.dirname(os.path.abspath(__file__))
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.normpath(os.path.join(here, "..", "PinyinTable.cpp"))

    fields = {}
    with open_readings(src) as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, key, value = line.rstrip("\n").split("\t")
            code = int(cp[2:], 16)
            if FIRST <= code <= LAST:
                fields.setdefault(code, {})[key] = value

    slots = []
    for code in range(FIRST, LAST + 1):
        letters = OVERRIDES.get(chr(code))
        if letters is None:
            letters = ""
            for r in readings_of(chr(code), fields.get(code, {})):
                c = initial(r)
                if c not in letters:
                    letters += c
            letters = letters[:SLOT]
        if not letters or not re.fullmatch(r"[a-hj-tw-z]{1,3}", letters):
            sys.exit("U+%04X %s: bad initials %r" % (code, chr(code), letters))
        slots.append(letters.ljust(SLOT))

    for ch, want in EXPECTED.items():
        got = slots[ord(ch) - FIRST].strip()
        if got != want:
            sys.exit("%s: %r, expected %r" % (ch, got, want))
    for ch, want in EXPECTED_FIRST.items():
        got = slots[ord(ch) - FIRST][0]
        if got != want:
            sys.exit("%s: first %r, expected %r" % (ch, got, want))

    counts = [sum(1 for s in slots if len(s.strip()) == n) for n in (1, 2, 3)]
    with open(dst, "w", encoding="utf-8", newline="\n") as out:
        out.write("// Generated by platform/pinyin/tools/gen_pyindex.py from the Unihan database; do not edit.\n")
        out.write("// %d code points: %d with one initial, %d with two, %d with three.\n"
                  % (len(slots), *counts))
        out.write('#include "platform/pinyin/PinyinTable.h"\n\n')
        out.write("namespace qm::pyindex {\n\n")
        out.write("const char kTable[kTableSize + 1] =\n")
        for i in range(0, len(slots), ROW):
            out.write('    "%s"  // U+%04X\n' % ("".join(slots[i:i + ROW]), FIRST + i))
        out.write("    ;\n\n}  // namespace qm::pyindex\n")
    print("wrote %s: %d slots, %d/%d/%d with 1/2/3 initials" % (dst, len(slots), *counts))


if __name__ == "__main__":
    main()
