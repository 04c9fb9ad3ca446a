#!/usr/bin/env python3
"""Writes the larger seeds of the hive fuzzer (corpus/larger-*.reg): registry files of a few to
sixty kilobytes with many keys and values of every stored type, long hexadecimal values continued
over lines, escaped names, and one file in UTF-16 as regedit writes it; every one parses whole."""
import os
import random

HEAD = "Windows Registry Editor Version 5.00\r\n\r\n"
BASE = "HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.\\Selfix Guide"


def hexdata(rng, n, kind="hex"):
    parts = [f"{rng.randrange(256):02x}" for _ in range(n)]
    lines, line = [], kind + ":"
    for i, part in enumerate(parts):
        piece = part + ("," if i < len(parts) - 1 else "")
        if len(line) + len(piece) > 76:
            lines.append(line + "\\")
            line = "  "
        line += piece
    lines.append(line)
    return "\r\n".join(lines)


def make(rng, keys, values, blob):
    out = [HEAD, f"[{BASE}]\r\n",
           '"ServiceLoc"="http://content.example/ovt/dirozidod/Gearwright25.dll/BIN"\r\n',
           '"DefaultService"=dword:00000001\r\n',
           f'"Layout"={hexdata(rng, blob)}\r\n',
           '"Quote \\"inside\\" and \\\\ back"="value with \\"quotes\\""\r\n',
           '"LastUpdateCheck"=hex:00,00,00,00,c0,1e,e6,40\r\n',
           '"Expand"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n',
           '"Many"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n',
           '"Big"=hex(b):01,02,03,04,05,06,07,08\r\n',
           '@="default value"\r\n\r\n']
    names = ["Servers\\Server {k}", "Rank", "Favourites\\Fav {k}",
             "Servers\\http:/h{k}.example/BIN\\user{m}", "Grid/Views {k} \u00e9\u00e8",
             "Recent\\Recent{k}"]
    for k in range(keys):
        name = rng.choice(names).format(k=k, m=k % 5)
        out.append(f"[{BASE}\\{name}]\r\n")
        for v in range(values):
            value = f"Value {v} \u00fc" if v % 3 == 0 else f"V{v}/x\\\\y"
            kind = rng.randrange(4)
            if kind == 0:
                out.append(f'"{value}"="text {k}.{v} {"x" * rng.randrange(60)}"\r\n')
            elif kind == 1:
                out.append(f'"{value}"=dword:{rng.randrange(2 ** 32):08x}\r\n')
            elif kind == 2:
                out.append(f'"{value}"={hexdata(rng, rng.randrange(1, 200))}\r\n')
            else:
                out.append(f'"{value}"={hexdata(rng, 8, "hex(b)")}\r\n')
        out.append("\r\n")
    return "".join(out)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    rng = random.Random(28)
    for name, (keys, values, blob) in {"larger-2k": (2, 5, 150), "larger-12k": (10, 9, 900),
                                       "larger-60k": (34, 12, 3500)}.items():
        with open(os.path.join(folder, name + ".reg"), "wb") as f:
            f.write(make(rng, keys, values, blob).encode("utf-8"))
    with open(os.path.join(folder, "larger-utf16.reg"), "wb") as f:
        f.write(b"\xff\xfe" + make(rng, 8, 8, 500).encode("utf-16-le"))


if __name__ == "__main__":
    main()
