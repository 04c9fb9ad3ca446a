#!/usr/bin/env python3
"""Writes the test server's demo catalogue: vehicles, attribute structure and values, documents
with their files, products, manufacturers and the forum topics linked to vehicles.

Everything is made up. The output depends only on SEED, so running the script again yields the
same bytes; run it from any folder:

    python3 testserver/data/generate_demo_data.py [--out DIR]

(--out writes the files into another folder, for checking that the committed ones are current.)

Files written beside this script:
    catalogue.json        makes, models, body types, vehicles, company vehicle numbers
    attributes.json       attribute types (with pick items) and the category/group/attribute tree
    vehicle_values.tsv    shared attribute values: VehicleID, AttributeID, Value
    local_values.tsv      company-local values: CompanyId, VehicleID, AttributeID, Value
    documents.json        document category tree and documents (file, vehicles, services)
    products.json         product category tree, manufacturers, products with their vehicles
    vehicle_topics.json   forum topic summaries with the vehicles they are about
    tables.json           the typed tables of the data services (demo_tables.py)
    files/<kind>/...      the document and image files (PDF, PNG, JPEG)
and, through demo_services.py, the content of the product details, forum, update and
translation services and the rest of the download site (see there).
"""

import json
import math
import os
import random
import shutil
import struct
import sys
import zlib
from datetime import date, timedelta

# The helper modules beside this script must not leave compiled copies in the data folder.
sys.dont_write_bytecode = True
import demo_services  # noqa: E402

SEED = 20261226
HERE = os.path.dirname(os.path.abspath(__file__))
if "--out" in sys.argv:
    HERE = os.path.abspath(sys.argv[sys.argv.index("--out") + 1])
    os.makedirs(HERE, exist_ok=True)
# Counts for the updated-data statistics are taken over the ninety days before this date, so the
# demo shows the same figures whatever the day it runs on.
AS_OF = date(2026, 12, 1)

rng = random.Random(SEED)


def us_date(d):
    return "%d/%d/%d" % (d.month, d.day, d.year)


def random_date(start, end):
    return start + timedelta(days=rng.randrange((end - start).days + 1))


def write_json(name, data):
    # One record per line where it helps a reviewer: lists of flat records are written with
    # each element on a line of its own.
    path = os.path.join(HERE, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(dumps_readable(data, 0))
        f.write("\n")


def flat(record):
    return not any(isinstance(v, dict) or (isinstance(v, list) and v and isinstance(v[0], dict))
                   for v in record.values())


def dumps_readable(value, indent):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = []
        for k, v in value.items():
            items.append("%s  %s: %s" % (pad, json.dumps(k), dumps_readable(v, indent + 1)))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and value and all(isinstance(v, dict) for v in value):
        # Flat records one per line; records holding sub-trees are spread out.
        if all(flat(v) for v in value):
            lines = [pad + "  " + json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
                     for v in value]
        else:
            lines = [pad + "  " + dumps_readable(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(lines) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


# ---------------------------------------------------------------------------------------------
# File formats: minimal but valid PDF, PNG and baseline JPEG writers.

def pdf_bytes(title, lines):
    def esc(s):
        return s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")

    text = ["BT", "/F1 16 Tf", "56 780 Td", "(%s) Tj" % esc(title), "/F1 10 Tf", "0 -28 Td"]
    for line in lines:
        text.append("(%s) Tj" % esc(line))
        text.append("0 -14 Td")
    text.append("ET")
    # A simple frame so that a viewer shows more than text.
    text.append("0.2 0.3 0.5 RG 1.5 w 40 40 515 762 re S")
    stream = "\n".join(text).encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        ("<< /Title (%s) /Producer (Selfix demo data) >>" % esc(title)).encode("latin-1"),
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 6 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def picture(width, height, seed):
    """An RGB picture: a gradient with a few shapes, different for each seed."""
    r = random.Random(seed)
    base = [r.randrange(40, 200) for _ in range(3)]
    accent = [r.randrange(0, 256) for _ in range(3)]
    circles = [(r.randrange(width), r.randrange(height), r.randrange(6, max(8, height // 3)))
               for _ in range(3)]
    bar_y = r.randrange(height // 4, 3 * height // 4)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            px = [min(255, c + (x * 40) // width + (y * 30) // height) for c in base]
            for cx, cy, cr in circles:
                if (x - cx) ** 2 + (y - cy) ** 2 <= cr * cr:
                    px = accent
            if bar_y <= y < bar_y + 4:
                px = [250, 250, 250]
            row.append(tuple(px))
        rows.append(row)
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# Baseline JPEG: YCbCr 4:4:4, the example quantisation and Huffman tables of the standard.
_ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34,
           27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37,
           44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
_QL = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69,
       56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81,
       104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
_QC = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99,
       99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
_DC_L_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
_DC_C_BITS = [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]
_DC_VALS = list(range(12))
_AC_L_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
_AC_L_VALS = bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25"
    "262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83"
    "8485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3"
    "d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa")
_AC_C_BITS = [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]
_AC_C_VALS = bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718"
    "191a262728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a"
    "82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9ca"
    "d2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa")


def _huffman_codes(bits, vals):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            byte = (self.acc >> (self.n - 8)) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
            self.n -= 8
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def _fdct(block):
    tmp = [[0.0] * 8 for _ in range(8)]
    for y in range(8):
        row = block[y * 8:(y + 1) * 8]
        for u in range(8):
            tmp[y][u] = sum(row[x] * _COS[u][x] for x in range(8))
    out = [0.0] * 64
    for u in range(8):
        for v in range(8):
            s = sum(tmp[y][u] * _COS[v][y] for y in range(8))
            cu = 1 / math.sqrt(2) if u == 0 else 1.0
            cv = 1 / math.sqrt(2) if v == 0 else 1.0
            out[v * 8 + u] = 0.25 * cu * cv * s
    return out


def _magnitude(v):
    n = abs(v).bit_length()
    return n, (v if v >= 0 else v + (1 << n) - 1)


def jpeg_bytes(rows):
    height, width = len(rows), len(rows[0])
    planes = [[], [], []]
    for row in rows:
        for r, g, b in row:
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b + 128)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b + 128)
    tables = [(_QL, _huffman_codes(_DC_L_BITS, _DC_VALS), _huffman_codes(_AC_L_BITS, _AC_L_VALS)),
              (_QC, _huffman_codes(_DC_C_BITS, _DC_VALS), _huffman_codes(_AC_C_BITS, _AC_C_VALS))]
    bw = _BitWriter()
    pred = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                quant, dc_codes, ac_codes = tables[0 if c == 0 else 1]
                block = []
                for y in range(8):
                    yy = min(by + y, height - 1)
                    for x in range(8):
                        block.append(planes[c][yy * width + min(bx + x, width - 1)] - 128)
                coef = _fdct(block)
                q = [int(round(coef[_ZIGZAG[i]] / quant[_ZIGZAG[i]])) for i in range(64)]
                diff = q[0] - pred[c]
                pred[c] = q[0]
                n, bits = _magnitude(diff)
                bw.put(*dc_codes[n])
                if n:
                    bw.put(bits, n)
                run = 0
                for i in range(1, 64):
                    if q[i] == 0:
                        run += 1
                        continue
                    while run > 15:
                        bw.put(*ac_codes[0xF0])
                        run -= 16
                    n, bits = _magnitude(q[i])
                    bw.put(*ac_codes[(run << 4) | n])
                    bw.put(bits, n)
                    run = 0
                if run:
                    bw.put(*ac_codes[0x00])
    bw.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    dqt = segment(0xDB, bytes([0]) + bytes(_QL[i] for i in _ZIGZAG)
                  + bytes([1]) + bytes(_QC[i] for i in _ZIGZAG))
    sof = segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                  + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    dht = segment(0xC4, bytes([0x00]) + bytes(_DC_L_BITS) + bytes(_DC_VALS)
                  + bytes([0x10]) + bytes(_AC_L_BITS) + _AC_L_VALS
                  + bytes([0x01]) + bytes(_DC_C_BITS) + bytes(_DC_VALS)
                  + bytes([0x11]) + bytes(_AC_C_BITS) + _AC_C_VALS)
    sos = segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    app0 = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    return b"\xff\xd8" + app0 + dqt + sof + dht + sos + bytes(bw.out) + b"\xff\xd9"


def write_file(kind, name, data):
    folder = os.path.join(HERE, "files", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------------------------
# Vehicle catalogue.

MAKES = ["Aurelix", "Brevanti", "Corvessa", "Dunmore", "Elstrand", "Fennick", "Galvaro",
         "Holmvik", "Istravo", "Jorvane"]
MODEL_WORDS = ["Arden", "Bolt", "Cirrus", "Delta", "Ember", "Falcon", "Glide", "Harbor", "Icon",
               "Juno", "Kestrel", "Lumen", "Meridian", "Nova", "Orbit", "Pinnacle", "Quill",
               "Ridge", "Summit", "Tundra", "Umbra", "Vista", "Wren", "Xeno", "Yarrow", "Zephyr"]
BODY_TYPES = ["Convertible", "Coupe", "Hatchback", "Pickup", "Sedan", "SUV", "Van", "Wagon"]
TRIMS = ["BASE", "GT", "LIMITED", "LUXURY", "SE", "SPORT", "TOURING", "XLE"]


def build_catalogue():
    makes, models, vehicles = [], [], []
    body_types = [{"BodyTypeID": i + 1, "BodyType": b} for i, b in enumerate(BODY_TYPES)]
    # Vehicle ids continue the numbering that the user service's subscriptions refer to.
    vehicle_id = 100201
    model_id = 101
    start, end = date(2019, 1, 15), AS_OF
    for make_id, make in enumerate(MAKES, start=1):
        # The last make has no vehicles yet: the selection shows it without children.
        has_vehicles = make_id != len(MAKES)
        makes.append({"MakeID": make_id, "Make": make, "HasVehicles": has_vehicles})
        words = rng.sample(MODEL_WORDS, 5)
        for index, word in enumerate(sorted(words)):
            name = word if index % 2 else "%s %d" % (word, rng.choice([3, 5, 7, 9]))
            model_has = has_vehicles and not (make_id == 3 and index == 4)
            models.append({"ModelID": model_id, "MakeID": make_id, "Model": name,
                           "HasVehicles": model_has})
            if model_has:
                first_year = rng.randrange(2012, 2022)
                last_year = min(2026, first_year + rng.randrange(2, 6))
                shapes = rng.sample(range(1, len(BODY_TYPES) + 1), rng.choice([1, 1, 2, 2, 3]))
                for year in range(first_year, last_year + 1):
                    for body in sorted(shapes):
                        trims = sorted(rng.sample(TRIMS, rng.choice([1, 2, 2, 3])))
                        # Some vehicles are known without any trim level.
                        if rng.random() < 0.06:
                            trims = [""]
                        for trim in trims:
                            sides = [False, True] if rng.random() < 0.22 else [False]
                            for rhd in sides:
                                created = random_date(date(max(2019, year - 1), 1, 1), end) \
                                    if year > 2019 else random_date(start, end)
                                updated = random_date(created, end)
                                vehicles.append({
                                    "VehicleID": vehicle_id, "MakeID": make_id,
                                    "ModelID": model_id, "Year": year, "BodyTypeID": body,
                                    "Trim": trim, "RightHandDrive": rhd,
                                    "Publish": rng.random() > 0.04,
                                    "DefaultTrimLevel": trim == trims[0],
                                    "VideoBodyTypeID": body,
                                    "CreateDate": us_date(created),
                                    "UpdateDate": us_date(updated)})
                                vehicle_id += 1
            model_id += 1
    return makes, models, body_types, vehicles


# ---------------------------------------------------------------------------------------------
# Attribute structure.

ATTRIBUTE_TYPES = [
    ("String", "Text", ""),
    ("Boolean", "Yes or no", "NO"),
    ("Locale", "Present in this market", "NO"),
    ("Integer", "Whole number", ""),
    ("Float", "Decimal number", ""),
    ("Note", "Note", ""),
    ("Image", "Picture", ""),
    ("WireColor", "Wire colour", ""),
    ("SpeakerSize", "Speaker size", ""),
    ("Location", "Location in the vehicle", ""),
    ("ConnectorType", "Connector", ""),
]
PICK_ITEMS = {
    "WireColor": ["BLACK", "BLUE", "BLUE/WHITE", "BROWN", "GRAY", "GREEN", "GREEN/BLACK",
                  "ORANGE", "PINK", "PURPLE", "RED", "RED/WHITE", "TAN", "VIOLET", "WHITE",
                  "WHITE/BLACK", "YELLOW"],
    "SpeakerSize": ["3.5\"", "4\"", "5.25\"", "6.5\"", "6x8\"", "6x9\"", "8\"", "10\""],
    "Location": ["BEHIND GLOVE BOX", "BEHIND RADIO", "DRIVER KICK PANEL", "PASSENGER KICK PANEL",
                 "UNDER DRIVER SEAT", "TRUNK LEFT SIDE", "TRUNK RIGHT SIDE", "UNDER DASH"],
    "ConnectorType": ["12-PIN", "16-PIN", "20-PIN", "24-PIN", "FAKRA", "ISO", "QUADLOCK"],
}
CATEGORIES = [
    ("Radio", "Removal"), ("Speakers", "Rear Deck"), ("Amplifier", "Factory System"),
    ("Wiring", "Harness"), ("Antenna", "Adapter"), ("Steering Wheel Controls", "Resistance"),
    ("Security", "Immobilizer"), ("Remote Start", "Ignition"), ("Backup Camera", "Display"),
    ("Power", "Fuses"),
]
GROUP_WORDS = ["Location", "Connections", "Tools", "Notes", "Specifications", "Clips", "Panels",
               "Signals", "Pictures", "Measurements"]
SIGNALS = ["Constant 12V", "Switched 12V", "Ground", "Illumination", "Parking Brake", "Reverse",
           "Speed Sense", "Accessory", "Door Trigger", "Dome Light", "Horn", "Starter",
           "Tachometer", "Brake", "Amp Turn-On", "Data High", "Data Low", "Key Sense"]


def build_attributes():
    types = []
    pick_id = 1
    for type_id, (name, caption, default) in enumerate(ATTRIBUTE_TYPES, start=1):
        items = []
        for text in PICK_ITEMS.get(name, []):
            items.append({"PickItemID": pick_id, "PickItem": text})
            pick_id += 1
        types.append({"AttributeTypeID": type_id, "AttributeType": name, "Caption": caption,
                      "DefaultValue": default, "PickItems": items})
    type_ids = {t["AttributeType"]: t["AttributeTypeID"] for t in types}

    attribute_id = [1]
    group_id = [1]
    attributes = []  # flat list for value generation

    def make_attribute(topic, order, kind=None):
        kinds = list(type_ids)
        kind = kind or rng.choice(kinds)
        captions = {
            "String": "%s Part Number" % topic, "Boolean": "%s Present" % topic,
            "Locale": "%s Offered Locally" % topic, "Integer": "%s Screw Count" % topic,
            "Float": "%s Depth (in)" % topic, "Note": "%s Installation Note" % topic,
            "Image": "%s Picture" % topic, "WireColor": "%s Wire Color" % topic,
            "SpeakerSize": "%s Speaker Size" % topic, "Location": "%s Location" % topic,
            "ConnectorType": "%s Connector" % topic,
        }
        a = {"AttributeID": attribute_id[0], "AttributeTypeID": type_ids[kind],
             "Caption": captions[kind],
             "Description": "What the installer needs to know about the %s." % topic.lower(),
             "DefaultValue": "NO" if kind in ("Boolean", "Locale") and rng.random() < 0.3 else "",
             "Order": order}
        attribute_id[0] += 1
        attributes.append((a, kind))
        return a

    def make_group(category, word, order, depth):
        gid = group_id[0]
        group_id[0] += 1
        group = {"GroupID": gid, "Group": "%s %s" % (category, word), "Order": order,
                 "Groups": [], "Attributes": []}
        topics = rng.sample(SIGNALS, 5)
        for i, topic in enumerate(topics):
            group["Attributes"].append(make_attribute(topic, i + 1))
        if depth == 0 and rng.random() < 0.35:
            group["Groups"].append(make_group(category, "Details", 1, 1))
        return group

    categories = []
    category_id = 1
    kinds_cycle = list(type_ids)
    for order, (name, sub) in enumerate(CATEGORIES, start=1):
        top = {"CategoryID": category_id, "Category": name, "Order": order, "Categories": [],
               "Groups": [], "Attributes": []}
        category_id += 1
        # Each category names one attribute of every type directly below it, so that every
        # type turns up throughout the structure.
        for i, kind in enumerate(kinds_cycle[:4]):
            top["Attributes"].append(make_attribute(name, i + 1, kinds_cycle[(order + i) % len(kinds_cycle)]))
        for i, word in enumerate(rng.sample(GROUP_WORDS, 2)):
            top["Groups"].append(make_group(name, word, i + 1, 0))
        child = {"CategoryID": category_id, "Category": "%s %s" % (name, sub), "Order": 1,
                 "Categories": [], "Groups": [], "Attributes": []}
        category_id += 1
        for i, word in enumerate(rng.sample(GROUP_WORDS, 2)):
            child["Groups"].append(make_group("%s %s" % (name, sub), word, i + 1, 0))
        top["Categories"].append(child)
        categories.append(top)

    # Fill up to 300 attributes in the groups of the sub-categories, in turn.
    leaf_groups = [g for c in categories for g in c["Categories"][0]["Groups"]]
    i = 0
    while len(attributes) < 300:
        g = leaf_groups[i % len(leaf_groups)]
        g["Attributes"].append(make_attribute(rng.choice(SIGNALS), len(g["Attributes"]) + 1))
        i += 1
    return types, categories, attributes


# The vehicles' warnings: attributes of type 25, whose values the vehicle information page shows
# in its warnings strip. They come after the rest of the structure and from a random stream of
# their own, so that every other attribute, value and table stays as it was.
WARNING_TYPE_ID = 25
WARNINGS = [
    ("Security", "Security Warning", [
        "THE FACTORY ALARM ARMS WHEN THE DRIVER DOOR PIN IS GROUNDED: SET THE HOOD PIN FIRST.",
        "THE IMMOBILIZER MODULE LOSES ITS KEYS WHEN THE BATTERY IS DISCONNECTED FOR LONG."]),
    ("Remote Start", "Remote Start Warning", [
        "THE MANUAL TRANSMISSION MUST BE SET TO NEUTRAL MODE BEFORE A REMOTE START.",
        "THE STARTER WIRE CARRIES HIGH CURRENT: USE THE RELAY SUPPLIED WITH THE KIT."]),
    ("Power", "Power Warning", [
        "DISCONNECT THE BATTERY BEFORE UNPLUGGING THE AIRBAG CONNECTOR.",
        "THE CONSTANT 12V FEED IS FUSED AT 10A ONLY: RUN A NEW FEED FOR AN AMPLIFIER."]),
]


def add_warnings(types, categories, vehicles):
    """Adds the warning type and its attributes to the structure; answers the vehicles' warning
    values as (VehicleID, AttributeID, Value), in vehicle order."""
    wrng = random.Random(SEED + WARNING_TYPE_ID)
    types.append({"AttributeTypeID": WARNING_TYPE_ID, "AttributeType": "Warning",
                  "Caption": "Warning", "DefaultValue": "", "PickItems": []})
    next_id = 1 + max(a["AttributeID"] for a in all_attributes(categories))
    warnings = []
    by_name = {c["Category"]: c for c in categories}
    for category_name, caption, texts in WARNINGS:
        category = by_name[category_name]
        category["Attributes"].append({
            "AttributeID": next_id, "AttributeTypeID": WARNING_TYPE_ID, "Caption": caption,
            "Description": "A warning about the %s of this vehicle." % category_name.lower(),
            "DefaultValue": "", "Order": len(category["Attributes"]) + 1})
        warnings.append((next_id, texts))
        next_id += 1
    values = []
    for v in vehicles:
        for attribute_id, texts in warnings:
            if wrng.random() < 0.3:
                values.append((v["VehicleID"], attribute_id, wrng.choice(texts)))
    return values


def all_attributes(categories):
    for c in categories:
        yield from c["Attributes"]
        groups = list(c["Groups"])
        while groups:
            g = groups.pop()
            yield from g["Attributes"]
            groups.extend(g["Groups"])
        yield from all_attributes(c["Categories"])


def attribute_value(kind, types_by_name, images):
    if kind == "String":
        return "%s-%04d" % (rng.choice(["AX", "BQ", "CR", "DT"]), rng.randrange(10000))
    if kind in ("Boolean", "Locale"):
        return rng.choice(["YES", "NO"])
    if kind == "Integer":
        return str(rng.randrange(1, 13))
    if kind == "Float":
        return "%.2f" % rng.uniform(0.5, 4.5)
    if kind == "Note":
        return rng.choice([
            "REMOVE THE TRIM PANEL FROM THE TOP EDGE FIRST.",
            "TWO HIDDEN CLIPS BEHIND THE LOWER BEZEL.",
            "USE A PLASTIC PRY TOOL TO AVOID MARKING THE DASH.",
            "DISCONNECT THE BATTERY BEFORE UNPLUGGING THE AIRBAG CONNECTOR.",
            "THE HARNESS IS ROUTED ALONG THE DRIVER SIDE SILL."])
    if kind == "Image":
        return rng.choice(images)
    return rng.choice([p["PickItem"] for p in types_by_name[kind]["PickItems"]])


# ---------------------------------------------------------------------------------------------
# Documents.

DOCUMENT_CATEGORIES = [
    ("Installation Guides", ["Radio Removal", "Speaker Installation", "Amplifier Wiring"]),
    ("Wiring Diagrams", ["Factory Amplifier", "Steering Wheel Controls"]),
    ("Vehicle Photos", ["Dash", "Door Panels", "Trunk"]),
    ("Technical Bulletins", []),
    ("Product Manuals", []),
]
APP_SERVICES = ["{7C1E8F0A-3B6D-4E21-9A5C-2D4F6B8E0A11}", "{A93D2B57-0E4C-4F18-B6A2-5C7E9D1F3B22}"]


def build_documents(vehicles, makes, models):
    model_name = {m["ModelID"]: m["Model"] for m in models}
    make_name = {m["MakeID"]: m["Make"] for m in makes}
    categories, documents, image_files = [], [], []
    category_id = 1
    document_id = 5001
    image_no = 1
    start = date(2020, 3, 1)

    def add_documents(cat, path):
        nonlocal document_id, image_no
        leaf = cat["Category"]
        for k in range(rng.choice([2, 3, 3])):
            sample = rng.sample(vehicles, 1)[0]
            about = "%s %s" % (make_name[sample["MakeID"]], model_name[sample["ModelID"]])
            name = "%s %s %d" % (about, leaf, sample["Year"])
            file_name = "doc%05d.pdf" % document_id
            lines = ["Category: %s" % path,
                     "Applies to: %s %d and related vehicles" % (about, sample["Year"]),
                     "",
                     "1. Disconnect the negative battery terminal.",
                     "2. Release the %s trim with a plastic pry tool." % leaf.lower(),
                     "3. Unplug the connectors and note their positions.",
                     "4. Fit the new part and reconnect in the reverse order.",
                     "",
                     "Demo document %d: the vehicles and steps are invented." % document_id]
            write_file("vehicle_documents", file_name, pdf_bytes(name, lines))
            linked = universal = False
            vehicle_ids = []
            if k == 0 and rng.random() < 0.3:
                universal = True
            else:
                same_model = [v["VehicleID"] for v in vehicles if v["ModelID"] == sample["ModelID"]]
                vehicle_ids = sorted(rng.sample(same_model, min(len(same_model), rng.randrange(1, 12))))
                linked = True
            created = random_date(start, AS_OF)
            documents.append({
                "DocumentID": document_id, "CategoryID": cat["CategoryId"],
                "Publish": rng.random() > 0.05, "DocumentName": name, "FileName": file_name,
                "CreateDate": us_date(created), "UpdateDate": us_date(random_date(created, AS_OF)),
                "Universal": universal, "VehicleIds": vehicle_ids if linked else [],
                "AppServices": rng.sample(APP_SERVICES, rng.randrange(0, 3)),
                "CompanyId": 0, "VehicleImage": False, "Kind": "vehicle_documents",
                "Text": " ".join(lines)})
            document_id += 1
        for k in range(rng.choice([1, 2])):
            sample = rng.choice(vehicles)
            jpeg = image_no % 3 == 0
            file_name = "img%04d.%s" % (image_no, "jpg" if jpeg else "png")
            rows = picture(96, 64, SEED + image_no)
            write_file("vehicle_images", file_name, jpeg_bytes(rows) if jpeg else png_bytes(rows))
            image_files.append(file_name)
            name = "%s %s %s photo" % (make_name[sample["MakeID"]], model_name[sample["ModelID"]], leaf)
            created = random_date(start, AS_OF)
            documents.append({
                "DocumentID": document_id, "CategoryID": cat["CategoryId"], "Publish": True,
                "DocumentName": name, "FileName": file_name, "CreateDate": us_date(created),
                "UpdateDate": us_date(random_date(created, AS_OF)), "Universal": False,
                "VehicleIds": [sample["VehicleID"]], "AppServices": [], "CompanyId": 0,
                "VehicleImage": True, "Kind": "vehicle_images", "Text": name})
            document_id += 1
            image_no += 1

    for top_name, subs in DOCUMENT_CATEGORIES:
        created = random_date(date(2019, 6, 1), date(2021, 1, 1))
        top = {"CategoryId": category_id, "ParentCategoryId": 0, "Category": top_name,
               "Deleted": False, "CreateDate": us_date(created),
               "UpdateDate": us_date(random_date(created, AS_OF)), "Categories": []}
        category_id += 1
        for sub in subs:
            c = {"CategoryId": category_id, "ParentCategoryId": top["CategoryId"],
                 "Category": sub, "Deleted": False, "CreateDate": top["CreateDate"],
                 "UpdateDate": us_date(random_date(created, AS_OF)), "Categories": []}
            category_id += 1
            add_documents(c, "%s / %s" % (top_name, sub))
            top["Categories"].append(c)
        # Top categories hold documents of their own as well.
        add_documents(top, top_name)
        categories.append(top)

    # Extra pictures that only attribute values point at.
    for _ in range(6):
        file_name = "img%04d.%s" % (image_no, "jpg" if image_no % 3 == 0 else "png")
        rows = picture(96, 64, SEED + image_no)
        write_file("vehicle_images", file_name,
                   jpeg_bytes(rows) if file_name.endswith("jpg") else png_bytes(rows))
        image_files.append(file_name)
        image_no += 1
    return categories, documents, image_files


# ---------------------------------------------------------------------------------------------
# Products and manufacturers.

PRODUCT_CATEGORIES = [
    ("Radios", ["Single DIN", "Double DIN"]),
    ("Speakers", ["Coaxial", "Component"]),
    ("Amplifiers", []),
    ("Dash Kits", []),
    ("Wiring Harnesses", []),
    ("Antenna Adapters", []),
    ("Interfaces", ["Steering Wheel Control", "Data Bus"]),
    ("Backup Cameras", []),
]
MANUFACTURERS = ["Solenne Audio", "Tarrow Electronics", "Quintar Sound", "Belmarc Systems",
                 "Northvale Acoustics", "Oriel Mobile", "Pyxton Labs", "Kavell Connect",
                 "Redcliff Installs", "Marlow & Finch"]


def build_products(vehicles, attribute_groups):
    categories, leaves = [], []
    category_id = 1
    for top_name, subs in PRODUCT_CATEGORIES:
        created = random_date(date(2019, 1, 1), date(2021, 1, 1))
        top = {"CategoryId": category_id, "ParentCategoryId": 0, "Category": top_name,
               "FlattenedName": top_name, "Deleted": False, "CreateDate": us_date(created),
               "UpdateDate": us_date(random_date(created, AS_OF)), "Categories": []}
        category_id += 1
        for sub in subs:
            c = {"CategoryId": category_id, "ParentCategoryId": top["CategoryId"],
                 "Category": sub, "FlattenedName": "%s - %s" % (top_name, sub), "Deleted": False,
                 "CreateDate": top["CreateDate"],
                 "UpdateDate": us_date(random_date(created, AS_OF)), "Categories": []}
            category_id += 1
            top["Categories"].append(c)
            leaves.append(c)
        if not subs:
            leaves.append(top)
        categories.append(top)

    manufacturers = []
    for i, name in enumerate(MANUFACTURERS, start=1):
        slug = name.lower().replace(" & ", "").replace(" ", "")
        manufacturers.append({
            "ManufacturerID": 201 + i - 1, "Manufacturer": name,
            "Website": "https://www.%s.example" % slug, "Address1": "%d Harbor Road" % (100 + 7 * i),
            "Address2": "Suite %d" % (i * 10) if i % 3 == 0 else "", "City": rng.choice(
                ["Eastfield", "Larkspur", "Millbrook", "Northgate", "Westhaven"]),
            "Region": rng.choice(["CA", "OR", "TX", "OH", "FL"]), "Country": "USA",
            "PostalCode": "%05d" % rng.randrange(10000, 99999),
            "Phone": "555-01%02d" % i, "Fax": "555-02%02d" % i if i % 2 else "",
            "Email": "info@%s.example" % slug, "Deleted": False, "FitGuide": i % 2 == 0})

    products = []
    product_id = 7001
    for leaf in leaves:
        makers = rng.sample(manufacturers, 4)
        for k in range(6):
            maker = makers[k % len(makers)]
            universal = k == 5 or (k == 4 and rng.random() < 0.5)
            part = "%s-%03d" % ("".join(w[0] for w in maker["Manufacturer"].split() if w[0].isalpha()),
                                rng.randrange(100, 999))
            if universal:
                fits = []
            else:
                make_id = rng.randrange(1, len(MAKES))
                pool = [v["VehicleID"] for v in vehicles if v["MakeID"] == make_id]
                fits = sorted(rng.sample(pool, min(len(pool), rng.randrange(15, 60))))
            created = random_date(date(2020, 1, 1), AS_OF)
            image = "prod%04d.png" % product_id if k < 2 else ""
            if image:
                write_file("product_images", image, png_bytes(picture(64, 48, product_id)))
            instructions = "inst%04d.pdf" % product_id if k == 0 else ""
            if instructions:
                write_file("product_documents", instructions, pdf_bytes(
                    "%s %s installation" % (maker["Manufacturer"], part),
                    ["Product: %s %s" % (leaf["FlattenedName"], part),
                     "Connect the harness before mounting the unit.",
                     "Demo instructions: made up for the test server."]))
            sizes = []
            if leaf["FlattenedName"].startswith("Speakers"):
                sizes = [{"SizeType": "Speaker", "Size": rng.choice(PICK_ITEMS["SpeakerSize"]),
                          "Depth": round(rng.uniform(1.5, 3.5), 2), "Deleted": False}]
            products.append({
                "ProductID": product_id, "CategoryID": leaf["CategoryId"],
                "ManufacturerID": maker["ManufacturerID"], "Manufacturer": maker["Manufacturer"],
                "PartNumber": part,
                "Description": "%s %s for %s" % (maker["Manufacturer"], leaf["Category"].lower(),
                                                 "all vehicles" if universal else "listed vehicles"),
                "CreateDate": us_date(created), "Updatedate": us_date(random_date(created, AS_OF)),
                "Link": "https://www.example.com/products/%d" % product_id, "Image": image,
                "Instructions": instructions, "Universal": universal,
                "ApplicationNotes": "" if universal else "Check the connector before ordering.",
                "AttributeGroups": sorted(rng.sample(attribute_groups, 2)),
                "VehicleGuides": not universal, "FitGuides": k % 2 == 0, "Sizes": sizes,
                "VehicleIds": fits})
            product_id += 1
    return categories, manufacturers, products


def build_topics(vehicles):
    subjects = ["Radio will not power up after install", "Where is the amp turn-on wire?",
                "Steering wheel controls stopped working", "Rear speakers buzz at low volume",
                "Dash kit gap on the passenger side", "Backup camera picture flickers",
                "Factory amplifier bypass questions", "Antenna adapter fit",
                "Remote start shuts off after a few seconds", "Door panel clip locations"]
    authors = ["installer_ray", "m.keane", "soundbench", "tjwire", "dashdoc", "northbay_av"]
    forums = [(11, "New Vehicles"), (12, "Older Cars"), (13, "Interfaces"),
              (14, "Security and Remote Start")]
    topics = []
    for i in range(36):
        forum_id, forum = rng.choice(forums)
        created = random_date(date(2022, 1, 1), AS_OF)
        v = rng.choice(vehicles)
        same = [x["VehicleID"] for x in vehicles if x["ModelID"] == v["ModelID"]]
        topics.append({
            "TopicId": 9001 + i, "ForumId": forum_id, "Forum": forum,
            "Subject": rng.choice(subjects), "Author": rng.choice(authors),
            "NumViews": rng.randrange(5, 900), "NumReplies": rng.randrange(0, 40),
            "CreateDate": us_date(created), "LastPostDate": us_date(random_date(created, AS_OF)),
            "Locked": rng.random() < 0.1, "Moved": False, "PollId": 0,
            "Priority": rng.choice([0, 0, 0, 1]), "Sticky": rng.random() < 0.05,
            "VehicleIds": sorted(rng.sample(same, min(len(same), rng.randrange(1, 6))))})
    return topics


def main():
    shutil.rmtree(os.path.join(HERE, "files"), ignore_errors=True)
    makes, models, body_types, vehicles = build_catalogue()
    types, categories, attributes = build_attributes()
    doc_categories, documents, images = build_documents(vehicles, makes, models)

    groups = []

    def collect(gs):
        for g in gs:
            groups.append(g["GroupID"])
            collect(g["Groups"])

    for c in categories:
        collect(c["Groups"])
        for sub in c["Categories"]:
            collect(sub["Groups"])
    prod_categories, manufacturers, products = build_products(vehicles, groups)
    topics = build_topics(vehicles)

    # Companies of the user service's demo data keep their own numbers for some vehicles.
    companies = [1042, 2210]
    company_ids = []
    for company in companies:
        for v in rng.sample(vehicles, 25):
            company_ids.append({"CompanyId": company, "CorrelatedId": str(company * 1000 + v["VehicleID"] % 1000),
                                "VehicleId": v["VehicleID"]})
    company_ids.sort(key=lambda e: (e["CompanyId"], int(e["CorrelatedId"])))

    write_json("catalogue.json", {
        "AsOf": us_date(AS_OF), "Makes": makes, "Models": models, "BodyTypes": body_types,
        "Vehicles": vehicles, "CompanyVehicleIds": company_ids})
    warning_values = add_warnings(types, categories, vehicles)
    write_json("attributes.json", {"AttributeTypes": types, "Categories": categories})

    types_by_name = {t["AttributeType"]: t for t in types}
    with open(os.path.join(HERE, "vehicle_values.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# VehicleID\tAttributeID\tValue\n")
        for v in vehicles:
            for a, kind in attributes:
                if rng.random() < 0.12:
                    value = attribute_value(kind, types_by_name, images)
                    f.write("%d\t%d\t%s\n" % (v["VehicleID"], a["AttributeID"], value))
        for vehicle_id, attribute_id, value in warning_values:
            f.write("%d\t%d\t%s\n" % (vehicle_id, attribute_id, value))
    with open(os.path.join(HERE, "local_values.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# CompanyId\tVehicleID\tAttributeID\tValue\n")
        for company in companies:
            for v in rng.sample(vehicles, 40):
                for a, kind in rng.sample(attributes, 4):
                    if kind != "Image":
                        value = attribute_value(kind, types_by_name, images)
                        f.write("%d\t%d\t%d\t%s\n" % (company, v["VehicleID"], a["AttributeID"], value))

    write_json("documents.json", {"Categories": doc_categories, "Documents": documents})
    demo_services.extend_manufacturers(manufacturers)
    write_json("products.json", {"Categories": prod_categories, "Manufacturers": manufacturers,
                                 "Products": products})
    write_json("vehicle_topics.json", {"Topics": topics})

    # The other services and the download site, from a random stream of their own.
    demo_services.build_all(
        demo_services.Context(HERE, SEED, AS_OF, write_json, write_file, png_bytes, jpeg_bytes,
                              picture, us_date),
        {"product_categories": prod_categories, "products": products, "vehicles": vehicles,
         "makes": makes, "models": models, "body_types": body_types, "topics": topics})
    # The data services' tables, from the files written above.
    import demo_tables
    demo_tables.write_tables(HERE, write_json)
    print("%d makes, %d models, %d vehicles, %d attributes, %d documents, %d products"
          % (len(makes), len(models), len(vehicles), len(attributes), len(documents), len(products)))


if __name__ == "__main__":
    main()
