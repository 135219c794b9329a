#!/usr/bin/env python3
"""Writes the corpus of exchange files and tables on which both builds of
q362cli must write the same bytes (tests/fixtures/cli/cp932_corpus): every
encoding the host or a table may come in, the characters where code page 932
conversions differ, and broken and random bytes.

    tools/cp932/make_corpus.py tests/fixtures/cli/cp932_corpus [SEED]

A seed other than the default gives other random files, for
tools/cp932/differential.sh.

The expected outputs are made by q362cli.exe under Wine (see the test
cli_cp932_corpus) and must match the native build's."""
import os
import random
import sys

# Texts where conversions differ: best fits, characters that the JIS tables
# place elsewhere, the default characters, private use, outside the BMP.
TEXTS = [
    "\u00A5 100",
    "\u00E9 \u00FC \u00A9 \u00C5 \u00A6 \u00AC \u00B2",
    "\u2212 \u301C \u2016 \u2014 \u203E",
    "\uFF0D \uFF5E \u2225 \u2015 \uFFE3 \uFFE2",
    "\u0080 \uF8F0\uF8F1\uF8F2\uF8F3",
    "\u4F1A\u8B70\u5BA4 \u8868\u30BD \u80FD",
    "\uFF71\uFF72\uFF73 \uFF8A\uFF9F",
    "\U0001F600 \U00020BB7 a\U0001F600b",
    "\u2460\u2160\u2116 \u2170\u7E8A \uE000\uE757",
    "\u30FB \uFFFD \u00A0 \u3000",
]
# Only UTF-16 holds these: lone and reversed surrogates.
UTF16_TEXTS = ["\uD800", "a\uDC00b", "\uDE00\uD83D", "x\uD83D"]
# Bytes without a byte-order mark that no encoder makes: first bytes before a
# line end and at the file's end, unassigned pairs, single bytes Windows maps
# to private use.
RAW_LINES = [
    b"\x82", b"a\x82", b"\x82\r", b"\x85\x40\xFC\xFC", b"\x80\xA0\xFD\xFE\xFF",
    b"\xED\x40\xFA\x5C\xEE\xEF\xFA\x40", b"\x82\x82\xA0", b"\x81\x5C\x81\x60\x81\x61",
]

HEADER = [
    "hcw 2 2.5 3 3.5 4 5 6 7 8 10", "hch 2 2.5 3 3.5 4 5 6 7 8 10",
    "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1", "hcc 1 1 2 2 3 3 4 4 5 5", "hp1 100 200",
    "lg2", "ly3", "lc5", "0 0 100 0",
]


def exchange_lines(texts):
    lines = list(HEADER)
    for k, t in enumerate(texts):
        lines += [f"lgn{t}", f"lyn{t}", f'cn"$<{t}>', f'ch {k} 20 10 0 "{t}', f"BL 0 {k} {t}"]
    return lines


def table_lines(texts):
    return ["a," + t.replace(" ", ",") + ",1.5" for t in texts] + ["end,x,y"]


def utf16(text, order):  # order "le" or "be"
    return text.encode(f"utf-16-{order}", "surrogatepass")  # lone surrogates too


def cp932(text):
    # Only characters that encode without question; the other ones are left
    # to the UTF files.
    return text.encode("cp932", errors="replace")


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(int(sys.argv[2]) if len(sys.argv) == 3 else 932)
    for kind, lines_of in (("exchange", exchange_lines), ("table", table_lines)):
        ext = "txt" if kind == "exchange" else "csv"
        text = "\r\n".join(lines_of(TEXTS)) + "\r\n"
        text16 = "\r\n".join(lines_of(TEXTS + UTF16_TEXTS)) + "\r\n"
        write(out, f"{kind}_utf8.{ext}", b"\xEF\xBB\xBF" + text.encode("utf-8") +
              b"bad \xED\xA0\x80 \xE3\x81 \xFF\r\n")
        write(out, f"{kind}_utf16le.{ext}", b"\xFF\xFE" + utf16(text16, "le"))
        write(out, f"{kind}_utf16be.{ext}", b"\xFE\xFF" + utf16(text16, "be") + b"\x00")
        raw = b"\r\n".join(cp932(line) for line in lines_of(TEXTS[5:7]))
        for k, r in enumerate(RAW_LINES):
            ends = [b"\r\n", b"\n", b"\r"][k % 3]
            raw += ends + (b'ch 0 0 10 0 "' + r if kind == "exchange" else b"a," + r + b",b")
        write(out, f"{kind}_cp932.{ext}", raw + b"\r\n" + b"x\x82" + ends + b"\x82")
        # Random bytes: mostly the ones that matter, between plausible lines.
        interesting = [0x00, 0x0A, 0x0D, 0x20, 0x22, 0x2C, 0x5C, 0x80, 0x81, 0x82, 0x9F,
                       0xA0, 0xDF, 0xE0, 0xED, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF]
        data = b"\r\n".join(cp932(line) for line in lines_of(TEXTS[5:6])) + b"\r\n"
        for _ in range(300):
            data += b'ch 0 0 10 0 "' if kind == "exchange" else b"a,"
            data += bytes(rnd.choice(interesting) if rnd.random() < 0.7 else rnd.randrange(256)
                          for _ in range(rnd.randrange(12)))
            data += rnd.choice([b"\r\n", b"\n", b"\r", b""])
        write(out, f"{kind}_random.{ext}", data.replace(b"\x00", b"0") + b"\x81")
        units = [rnd.choice([0xD800, 0xDC00, 0x0A, 0x0D, 0x22, 0xA5, 0x30FB, 0xFF5E]) if
                 rnd.random() < 0.5 else rnd.randrange(0x10000) for _ in range(3000)]
        body = "".join(chr(u) for u in units).replace("\x00", "0")
        prefix = "\r\n".join(lines_of([])) + "\r\n"
        write(out, f"{kind}_random16.{ext}", b"\xFF\xFE" + utf16(prefix + body, "le"))


if __name__ == "__main__":
    main()
