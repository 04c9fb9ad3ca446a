"""The demo content of the product details, forum, update and translation services and the files
of the download site, written by generate_demo_data.py after the catalogue.

Everything draws on a random generator of its own, so the catalogue files stay the same whatever
is added here. Files written:
    product_details.json  per product: the fields of the full product record (specifications,
                          prices, years), and the rows of the product tables: features,
                          accessories, vehicle notes and product documents, keyed by ProductID
    forums.json           forum categories with their forums, every topic (those linked to
                          vehicles too) and every post
    updates.json          the newest version, its what's-new text and its installer package
    translations.json     a small dictionary per translation mode
    files/...             product document pictures, smileys and post pictures, the installer
                          and its detached signature, the what's-new picture, the home page
"""

import hashlib
import json
import os
import random
import struct
from datetime import date, datetime, timedelta

import ed25519

HERE = os.path.dirname(os.path.abspath(__file__))
KEY_SEED_FILE = os.path.join(HERE, "..", "keys", "update-test-ed25519.seed")

# A placeholder the server replaces by the address of its download site ("http://127.0.0.1:N")
# when it answers, so that absolute addresses name the port it really listens on.
SITE = "{site}"

SIGNATURE_BLOCK = "<appsig><br><br><i>Posted from Quellbrook, Inc. Selfix Guide</i></appsig>"


class Context:
    """What the generator hands over: where to write and its file helpers."""

    def __init__(self, out, seed, as_of, write_json, write_file, png_bytes, jpeg_bytes, picture,
                 us_date):
        self.out = out
        self.rng = random.Random(seed + 1)
        self.seed = seed
        self.as_of = as_of
        self.write_json = write_json
        self.write_file = write_file
        self.png_bytes = png_bytes
        self.jpeg_bytes = jpeg_bytes
        self.picture = picture
        self.us_date = us_date

    def date_between(self, start, end):
        return start + timedelta(days=self.rng.randrange((end - start).days + 1))


# ---------------------------------------------------------------------------------------------
# Manufacturers: visibility and the maker's ranking, and a few without address or contacts.

EXTRA_MANUFACTURERS = [
    # name, has an address, has web site, e-mail and phone, deleted
    ("Cobalt Line Audio", False, False, False),
    ("Halberd Audio Works", False, True, False),
    ("Wexford Tuning", True, True, True),
]


def extend_manufacturers(manufacturers):
    """Adds Visible and Rank to every manufacturer and appends three that no product names."""
    ranks = {203: 0, 207: 1, 201: 2}
    hidden = {205, 210}
    for m in manufacturers:
        m["Visible"] = m["ManufacturerID"] not in hidden
        m["Rank"] = ranks.get(m["ManufacturerID"], -1)
    next_id = max(m["ManufacturerID"] for m in manufacturers) + 1
    for name, address, contacts, deleted in EXTRA_MANUFACTURERS:
        slug = name.lower().replace(" ", "")
        manufacturers.append({
            "ManufacturerID": next_id, "Manufacturer": name,
            "Website": "https://www.%s.example" % slug if contacts else "",
            "Address1": "1 Quarry Lane" if address else "", "Address2": "",
            "City": "Westhaven" if address else "", "Region": "OR" if address else "",
            "Country": "USA" if address else "", "PostalCode": "97001" if address else "",
            "Phone": "555-0311" if contacts else "", "Fax": "",
            "Email": "sales@%s.example" % slug if contacts else "", "Deleted": deleted,
            "FitGuide": False, "Visible": not deleted, "Rank": -1})
        next_id += 1


# ---------------------------------------------------------------------------------------------
# Product details and the product tables.

SPEC_TEXTS = {
    "Radios": ["Output power: 4 x 22 W RMS", "Pre-amp outputs: front, rear, subwoofer",
               "Bluetooth hands-free calling", "USB charging port, 1.5 A", "Display: 6.8 inch"],
    "Speakers": ["Frequency response: 55 Hz - 22 kHz", "Sensitivity: 91 dB", "Impedance: 4 ohm",
                 "Peak power: 180 W", "Tweeter: 1 inch silk dome"],
    "Amplifiers": ["Channels: 4", "RMS power: 4 x 75 W at 4 ohm", "Bridgeable: yes",
                   "Crossover: 50 - 250 Hz, 12 dB/octave"],
    "Interfaces": ["Works with factory steering wheel controls", "Retains factory chimes",
                   "Firmware update over USB"],
}
FEATURES = ["Bluetooth", "USB input", "Rear camera input", "Steering wheel control ready",
            "Removable face", "Retains factory amplifier", "Weather resistant"]


def price(rng, low, high):
    return round(rng.uniform(low, high), 2)


def top_categories(categories):
    """The name of the top category of every category id."""
    names = {}
    for top in categories:
        names[top["CategoryId"]] = top["Category"]
        for sub in top["Categories"]:
            names[sub["CategoryId"]] = top["Category"]
    return names


ACCESSORY_FAMILIES = ("Dash Kits", "Wiring Harnesses", "Antenna Adapters")


def build_product_details(ctx, categories, products, vehicles, makes, models, body_types):
    rng = ctx.rng
    by_id = {p["ProductID"]: p for p in products}
    family_of = top_categories(categories)
    make_name = {m["MakeID"]: m["Make"] for m in makes}
    model_name = {m["ModelID"]: m["Model"] for m in models}
    body_name = {b["BodyTypeID"]: b["BodyType"] for b in body_types}
    vehicle = {v["VehicleID"]: v for v in vehicles}
    details, features, accessories, notes, documents = [], [], [], [], []
    spec_id, feature_rec, accessory_rec, note_rec, document_id = 1, 1, 1, 1, 8001
    accessory_pool = [p for p in products if family_of[p["CategoryID"]] in ACCESSORY_FAMILIES]
    for p in products:
        family = family_of[p["CategoryID"]]
        specs = []
        # Every third product has no specifications, so the client hides that sheet for it.
        if family in SPEC_TEXTS and p["ProductID"] % 3:
            for order, text in enumerate(rng.sample(SPEC_TEXTS[family], rng.randrange(2, 4))):
                specs.append({"ProductSpecId": spec_id, "ProductSpec": text, "Order": order,
                              "Deleted": False})
                spec_id += 1
        start = rng.randrange(2008, 2020)
        msrp = price(rng, 19, 899)
        details.append({
            "ProductID": p["ProductID"],
            # Plain text, shown as it stands: lines break with a line feed.
            "LargeDescription": "%s. %s\nFits the vehicles listed for it; check the notes "
                                "before ordering." % (p["Description"], p["PartNumber"]),
            "StartYear": str(start), "EndYear": "" if p["Universal"] else str(start + 8),
            "Active": True, "DynamicProductDetails": False,
            "CategoryIds": [p["CategoryID"]], "DeletedCategoryIds": [],
            "MSRPPrice": msrp, "MAPPrice": round(msrp * 0.9, 2), "OnlinePrice": round(msrp * 0.85, 2),
            "StorePrice": round(msrp * 0.95, 2), "SpecialPrice": 0.0, "OrderForms": False,
            "OnLanding": p["ProductID"] % 7 == 0, "Specs": specs})
        if family in ("Radios", "Interfaces") or rng.random() < 0.2:
            for name in rng.sample(FEATURES, 3):
                features.append({"RecID": feature_rec, "ProductFeatureId": FEATURES.index(name) + 1,
                                 "ProductId": p["ProductID"], "ProductFeature": name,
                                 "Value": rng.random() < 0.7})
                feature_rec += 1
        if family == "Radios" and accessory_pool:
            for acc in rng.sample(accessory_pool, 2):
                if acc["ProductID"] == p["ProductID"]:
                    continue
                created = ctx.date_between(date(2021, 1, 1), ctx.as_of)
                accessories.append({
                    "RecID": accessory_rec, "ProductId": p["ProductID"],
                    "AccessoryId": acc["ProductID"], "PartNumber": acc["PartNumber"],
                    "Manufacturer": acc["Manufacturer"], "Description": acc["Description"],
                    "Required": accessory_rec % 2 == 1, "CreateDate": ctx.us_date(created),
                    "UpdateDate": ctx.us_date(ctx.date_between(created, ctx.as_of))})
                accessory_rec += 1
        if p["VehicleIds"] and rng.random() < 0.5:
            for vid in rng.sample(p["VehicleIds"], min(3, len(p["VehicleIds"]))):
                v = vehicle[vid]
                notes.append({
                    "RecID": note_rec, "ProductId": p["ProductID"], "VehicleId": vid,
                    "Make": make_name[v["MakeID"]], "Model": model_name[v["ModelID"]],
                    "Year": v["Year"], "BodyType": body_name[v["BodyTypeID"]],
                    "TrimLevel": v["Trim"],
                    "ApplicationNotes": rng.choice([
                        "Requires the 20-pin adapter harness.",
                        "Trim the rear mounting tab before fitting.",
                        "Factory amplifier must be bypassed.",
                        "Use the supplied spacer ring on the driver side."])})
                note_rec += 1
        if p["Image"]:
            for order in range(rng.choice([1, 2])):
                file_name = "pdoc%04d.png" % document_id
                ctx.write_file("product_images", file_name,
                               ctx.png_bytes(ctx.picture(80, 60, ctx.seed + document_id)))
                created = ctx.date_between(date(2021, 1, 1), ctx.as_of)
                documents.append({
                    "DocumentId": document_id, "ProductId": p["ProductID"],
                    "DocumentName": "%s %s" % (p["PartNumber"], ["front", "back"][order]),
                    "CreateDate": ctx.us_date(created),
                    "DateModified": ctx.us_date(ctx.date_between(created, ctx.as_of)),
                    "CreatedBy": "catalogue", "UpdatedBy": "catalogue", "Order": order,
                    "FileName": file_name})
                document_id += 1
    assert all(a["AccessoryId"] in by_id for a in accessories)
    ctx.write_json("product_details.json", {
        "Details": details, "Features": features, "Accessories": accessories,
        "VehicleNotes": notes, "Documents": documents})


# ---------------------------------------------------------------------------------------------
# Forums.

FORUM_CATEGORIES = [
    (1, "Vehicle Forums", [
        (11, "New Vehicles", "Installs in vehicles of the last four model years", False),
        (12, "Older Cars", "Installs in vehicles older than four model years", False),
        (15, "Announcements", "News from the Selfix Guide team", True)]),
    (2, "Installation Forums", [
        (13, "Interfaces", "Steering wheel controls, data bus and amplifier interfaces", False),
        (14, "Security and Remote Start", "Alarms, immobilizers and remote starters", False)]),
]
# Forum names by id, as the topics linked to vehicles carry them.
FORUM_NAMES = {f[0]: f[1] for _, _, forums in FORUM_CATEGORIES for f in forums}
PERSONAS = {"installer_ray": 7401, "m.keane": 7402, "soundbench": 7403, "tjwire": 7404,
            "dashdoc": 7405, "northbay_av": 7406}
# The demo accounts' author ids (users.json); "demo" is the demo profile's user.
ACCOUNTS = {"demo": 7345, "installer": 7311, "jmarsh": 7302, "kpatel": 8120}
REPLIES = [
    "Check the ground first. A bad ground at the kick panel caused the same thing for me.",
    "Which harness did you use? The 20-pin one needs the adapter for this model.",
    "Thanks, that fixed it.<br>The orange wire was on the wrong pin.",
    "Same here &amp; the fix was the fuse behind the glove box.",
    "I measured 11.8 V at the radio plug with the engine off; is that low?",
    "Pull the lower dash panel first, then the two 10 mm bolts behind it.",
    "The factory amp needs the turn-on signal, not constant power.",
    "Use a multimeter on the blue/white wire while you turn the key.",
]
OPENERS = [
    "Has anyone run into this?<br>Everything worked on the bench but not in the car.",
    "Looking for the wire colours for this one; the diagram I have does not match.",
    "Any tips before I start? I have the kit and the harness ready.",
]


def us_datetime(moment):
    hour = moment.hour % 12 or 12
    return "%d/%d/%d %d:%02d:%02d %s" % (moment.month, moment.day, moment.year, hour,
                                        moment.minute, moment.second,
                                        "AM" if moment.hour < 12 else "PM")


def parse_us(text):
    month, day, year = (int(x) for x in text.split("/"))
    return date(year, month, day)


def serial_date(moment):
    """The days since 30 December 1899 with the fraction of the day, as edit marks carry it."""
    delta = moment - datetime(1899, 12, 30)
    return "%.6f" % (delta.days + delta.seconds / 86400.0)


def showcase_bodies():
    """Posts that show every markup the client must handle, in one topic."""
    return [
        ("installer_ray",
         "New head unit in a 2025 Aurelix, wiring done <IMG src=\"smileys/smile.png\"><br>"
         "Here is the dash before the trim goes back:<br>"
         "<IMG src=\"/uploads/forum/dash-before.jpg\">"),
        ("m.keane",
         "[QUOTE=installer_ray]New head unit in a 2025 Aurelix, wiring done[/QUOTE]"
         "Looks clean. Did the steering wheel controls work straight away?"),
        ("demo",
         "[QUOTE=m.keane][QUOTE=installer_ray]wiring done[/QUOTE]Did the steering wheel "
         "controls work straight away?[/QUOTE]Mine needed the interface set to mode 3."
         "<edited><editID>demo</editID><editDate>%s</editDate></edited>" + SIGNATURE_BLOCK),
        ("soundbench",
         "Photo of the harness, pin 7 is the amp turn-on:<br>"
         "<IMG src=\"%s/uploads/forum/harness-pins.png\"><br>"
         "(the older photo is gone: <IMG src=\"/uploads/forum/missing-photo.jpg\">)" % SITE),
        ("installer_ray",
         "Mode 3 worked here too &lt;thanks&gt;.<edited><editDate>%s</editDate></edited>"),
        ("demo", "Glad it helped." + SIGNATURE_BLOCK),
    ]


def build_forums(ctx, topics):
    rng = ctx.rng
    forums = []
    for category_id, category, members in FORUM_CATEGORIES:
        forums.append({"CategoryId": category_id, "Category": category, "Forums": [
            {"ForumId": fid, "CategoryId": category_id, "Forum": name, "Description": text,
             "Locked": locked} for fid, name, text, locked in members]})

    all_topics = [{k: v for k, v in t.items() if k != "VehicleIds"} for t in topics]
    # Topics of the forums alone, with the flags the vehicle topics lack.
    extra = [
        (11, "Head unit swap, photos inside", "installer_ray", dict(Sticky=True, Priority=2)),
        (11, "Read first: posting pictures", "jmarsh", dict(Sticky=True, Priority=2, Locked=True)),
        (12, "Moved: amplifier questions", "tjwire", dict(Moved=True)),
        (12, "Cassette adapter in a classic dash", "demo", dict()),
        (13, "Interface firmware 4.2 notes", "northbay_av", dict(Priority=1)),
        (15, "Welcome to the forums", "jmarsh", dict(Sticky=True, Priority=2, Locked=True)),
    ]
    next_topic = max(t["TopicId"] for t in all_topics) + 1
    for forum_id, subject, author, flags in extra:
        created = ctx.date_between(date(2025, 6, 1), ctx.as_of - timedelta(days=20))
        topic = {"TopicId": next_topic, "ForumId": forum_id, "Forum": FORUM_NAMES[forum_id],
                 "Subject": subject, "Author": author, "NumViews": rng.randrange(20, 400),
                 "NumReplies": 0, "CreateDate": ctx.us_date(created),
                 "LastPostDate": ctx.us_date(ctx.date_between(created, ctx.as_of)),
                 "Locked": False, "Moved": False, "PollId": 0, "Priority": 0, "Sticky": False}
        topic.update(flags)
        all_topics.append(topic)
        next_topic += 1
    showcase = all_topics[len(topics)]["TopicId"]

    threads = []
    thread_id = 30001
    for topic in all_topics:
        first, last = parse_us(topic["CreateDate"]), parse_us(topic["LastPostDate"])
        if topic["TopicId"] == showcase:
            bodies = showcase_bodies()
        else:
            opener = rng.choice(OPENERS)
            if topic["Author"] == "demo":
                opener += SIGNATURE_BLOCK
            bodies = [(topic["Author"], opener)]
            # A vehicle topic keeps the reply count the vehicle service hands out with it.
            replies = topic["NumReplies"] if topic["TopicId"] < showcase else rng.randrange(1, 4)
            for _ in range(replies):
                who = rng.choice(list(PERSONAS) + ["demo", "installer", "kpatel"])
                bodies.append((who, rng.choice(REPLIES)))
        topic["NumReplies"] = len(bodies) - 1
        span = max(0, (last - first).days)
        days = sorted(rng.randrange(span + 1) for _ in bodies)
        days[-1] = span
        days[0] = 0
        for k, (who, body) in enumerate(bodies):
            day = first + timedelta(days=days[k])
            moment = datetime(day.year, day.month, day.day, rng.randrange(7, 22),
                              rng.randrange(60), rng.randrange(60))
            if "%s" in body and "<editDate>" in body:
                body = body % serial_date(moment + timedelta(hours=2))
            author_id = PERSONAS.get(who) or ACCOUNTS[who]
            signature = "%s, %s" % (who, rng.choice(["Harbor Line Audio", "Northgate Mobile",
                                                     "Bench Test Garage"]))
            threads.append({
                "ThreadId": thread_id, "TopicId": topic["TopicId"], "AuthorId": author_id,
                "Subject": topic["Subject"] if k == 0 else "Re: " + topic["Subject"],
                "Author": who, "Body": body, "CreateDate": us_datetime(moment),
                "UpdateDate": us_datetime(moment + timedelta(hours=2)) if "<edited>" in body
                else us_datetime(moment),
                "ShowSignature": k % 3 != 2, "Signature": signature,
                "IPAddress": "192.0.2.%d" % (10 + author_id % 200)})
            thread_id += 1

    ctx.write_json("forums.json", {"Categories": forums, "Topics": all_topics, "Threads": threads})

    # The pictures the posts name, on the download site.
    ctx.write_file("smileys", "smile.png", ctx.png_bytes(ctx.picture(15, 15, ctx.seed + 501)))
    ctx.write_file("smileys", "wink.png", ctx.png_bytes(ctx.picture(15, 15, ctx.seed + 502)))
    ctx.write_file("uploads/forum", "dash-before.jpg",
                   ctx.jpeg_bytes(ctx.picture(120, 80, ctx.seed + 503)))
    ctx.write_file("uploads/forum", "harness-pins.png",
                   ctx.png_bytes(ctx.picture(100, 70, ctx.seed + 504)))


# ---------------------------------------------------------------------------------------------
# Updates: the newest version and its signed installer package.

LATEST = {"Major": 25, "Minor": 1, "Release": 0, "Build": 0}
PACKAGE = "selfix-guide_25.1.0_amd64.deb"


def ar_member(name, data):
    header = "%-16s%-12d%-6d%-6d%-8s%-10d`\n" % (name, 0, 0, 0, "100644", len(data))
    return header.encode("ascii") + data + (b"\n" if len(data) % 2 else b"")


def tar_bytes(entries):
    """An uncompressed ustar archive; every entry (path, data or None for a folder) owned by
    root, dated 0, so the bytes depend on the entries alone."""
    out = bytearray()
    for path, data in entries:
        folder = data is None
        body = b"" if folder else data
        header = bytearray(512)
        name = ("./" + path + ("/" if folder else "")).encode("ascii")
        header[0:len(name)] = name
        header[100:108] = b"%07o\0" % (0o755 if folder else 0o644)
        header[108:116] = b"%07o\0" % 0
        header[116:124] = b"%07o\0" % 0
        header[124:136] = b"%011o\0" % len(body)
        header[136:148] = b"%011o\0" % 0
        header[148:156] = b" " * 8
        header[156:157] = b"5" if folder else b"0"
        header[257:265] = b"ustar\x0000"
        header[265:269] = b"root"
        header[297:301] = b"root"
        header[148:156] = b"%06o\0 " % sum(header)
        out += header + body + b"\0" * (-len(body) % 512)
    return bytes(out + b"\0" * 1024)


def package_bytes(rng):
    version = "%d.%d.%d" % (LATEST["Major"], LATEST["Minor"], LATEST["Release"])
    control = ("Package: selfix-guide-demo\nVersion: %s\nArchitecture: amd64\n"
               "Maintainer: Selfix demo data <demo@orvane-services.example>\n"
               "Description: Demo update package of the test server\n"
               " Made up for the update tests; installs a note and filler only.\n" % version)
    # Filler that does not compress, so a download takes as long as its size says.
    filler = bytes(rng.getrandbits(8) for _ in range(640 * 1024))
    note = ("Selfix Guide %s demo package. It holds nothing to run.\n" % version).encode()
    data = tar_bytes([("usr", None), ("usr/share", None), ("usr/share/doc", None),
                      ("usr/share/doc/selfix-guide-demo", None),
                      ("usr/share/doc/selfix-guide-demo/README", note),
                      ("usr/share/selfix-guide-demo", None),
                      ("usr/share/selfix-guide-demo/filler.bin", filler)])
    return (b"!<arch>\n" + ar_member("debian-binary", b"2.0\n")
            + ar_member("control.tar", tar_bytes([("control", control.encode())]))
            + ar_member("data.tar", data))


WHATS_NEW = (
    "<html><body><h3>What's new in Selfix Guide 25.1</h3>"
    "<img src=\"%s/updates/whatsnew-25.1.png\" alt=\"\">"
    "<ul><li>Forum posts show pictures and quotes as on the web site.</li>"
    "<li>Faster loading of vehicles with many documents.</li>"
    "<li>Product details list accessories and vehicle notes.</li></ul>"
    "<p>Thank you for using Selfix Guide &amp; happy installing.</p></body></html>" % SITE)


def build_updates(ctx):
    package = package_bytes(ctx.rng)
    with open(KEY_SEED_FILE, encoding="ascii") as f:
        seed = bytes.fromhex(f.read().strip())
    ctx.write_file("updates", PACKAGE, package)
    # The signature is of the package's SHA-512 digest: the client's libgcrypt takes at most
    # 64 KiB as the data it verifies, and a package is larger.
    ctx.write_file("updates", PACKAGE + ".sig", ed25519.sign(seed, hashlib.sha512(package).digest()))
    ctx.write_file("updates", "whatsnew-25.1.png",
                   ctx.png_bytes(ctx.picture(120, 40, ctx.seed + 601)))
    ctx.write_json("updates.json", {
        "Latest": LATEST, "WhatsNew": WHATS_NEW, "Package": "updates/" + PACKAGE})


# ---------------------------------------------------------------------------------------------
# Translation.

WORDS = [
    # English, French, German, Italian, Portuguese, Spanish
    ("hello", "bonjour", "hallo", "ciao", "olá", "hola"),
    ("thank you", "merci", "danke", "grazie", "obrigado", "gracias"),
    ("wire", "fil", "Kabel", "filo", "fio", "cable"),
    ("ground", "masse", "Masse", "massa", "terra", "tierra"),
    ("battery", "batterie", "Batterie", "batteria", "bateria", "batería"),
    ("speaker", "haut-parleur", "Lautsprecher", "altoparlante", "alto-falante", "altavoz"),
    ("amplifier", "amplificateur", "Verstärker", "amplificatore", "amplificador",
     "amplificador"),
    ("radio", "radio", "Radio", "radio", "rádio", "radio"),
    ("door", "porte", "Tür", "porta", "porta", "puerta"),
    ("trunk", "coffre", "Kofferraum", "bagagliaio", "porta-malas", "maletero"),
    ("red", "rouge", "rot", "rosso", "vermelho", "rojo"),
    ("black", "noir", "schwarz", "nero", "preto", "negro"),
    ("positive", "positif", "positiv", "positivo", "positivo", "positivo"),
    ("negative", "négatif", "negativ", "negativo", "negativo", "negativo"),
    ("alternating current", "courant alternatif", "Wechselstrom", "corrente alternata",
     "corrente alternada", "corriente alterna"),
    ("reverse current", "courant inverse", "Rückstrom", "corrente inversa", "corrente reversa",
     "corriente inversa"),
    ("the red wire", "le fil rouge", "das rote Kabel", "il filo rosso", "o fio vermelho",
     "el cable rojo"),
    ("fuse", "fusible", "Sicherung", "fusibile", "fusível", "fusible"),
]
CODES = ["en", "fr", "de", "it", "pt", "es"]
MODES = ["en_fr", "en_de", "en_it", "en_pt", "en_es", "fr_en", "fr_de", "de_en", "de_fr",
         "it_en", "pt_en", "es_en"]
ERROR_PAGE = ("<html><head><title>Translation error</title></head><body><p>HTML returned from "
              "Babelfish: the service cannot translate this text right now.</p></body></html>")


def build_translations(ctx):
    modes = {}
    for mode in MODES:
        source, target = (CODES.index(c) for c in mode.split("_"))
        modes[mode] = {row[source].lower(): row[target] for row in WORDS}
    ctx.write_json("translations.json", {
        "Modes": modes,
        # Words a mode does not know come back marked as the service marks them.
        "UnknownWord": "<font color=red>%s</font>",
        # What the service answers for a text it cannot take (too long, or a mode it lacks).
        "ErrorPage": ERROR_PAGE, "MaxLength": 400})


# ---------------------------------------------------------------------------------------------
# The home page of the content server.

HOME_PAGE = """<html><head><title>Selfix Guide Home</title></head>
<body><h2>Welcome to Selfix Guide</h2>
<p><a href="vehicle_selection.internal">Select a vehicle</a></p>
<p><a href="auto_update.internal">Check for updates</a></p>
<p><a href="ViewManufacturersAction.Execute">Browse manufacturers</a></p>
<p><a href="news.asp">Installer news</a></p>
<img src="banner.png" alt="">
</body></html>
"""
NEWS_PAGE = """<html><head><title>Installer news</title></head>
<body><h2>Installer news</h2><p>New vehicle data for the 2026 model year is online.</p>
<p><a href="index.asp">Back</a></p></body></html>
"""


def build_home(ctx):
    ctx.write_file("client_homes/2/sfx", "index.asp", HOME_PAGE.encode())
    ctx.write_file("client_homes/2/sfx", "news.asp", NEWS_PAGE.encode())
    ctx.write_file("client_homes/2/sfx", "banner.png",
                   ctx.png_bytes(ctx.picture(160, 40, ctx.seed + 701)))


def build_all(ctx, catalogue):
    build_product_details(ctx, catalogue["product_categories"], catalogue["products"],
                          catalogue["vehicles"], catalogue["makes"], catalogue["models"],
                          catalogue["body_types"])
    build_forums(ctx, catalogue["topics"])
    build_updates(ctx)
    build_translations(ctx)
    build_home(ctx)
