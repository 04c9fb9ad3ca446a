"""The typed tables of the test server's data services, made to fit the rest of the demo data:
the common-install tree over the attribute structure, the tabular view's groups with their
columns, rows and cells, and per product its accessories, vehicle notes, feature values and
documents. The generator of the demo data calls write_tables() after it has written the other
files, which this module reads back.

The columns of each table are those the client's schema (model/rules/ovDataTables.wire)
declares, without the client's calculated fields. tables.json holds, per table, the service that
serves it, its columns and its rows (one object per row, keyed by column name; dates as
"yyyy-mm-ddThh:mm:ss").
"""

import json
import os
import random
import sys
import zlib
from datetime import date, timedelta

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
SCHEMA = os.path.join(SCRIPT_DIR, "..", "..", "model", "rules", "ovDataTables.wire")
# The tables' own random sequence: adding them leaves every other demo file as it was.
SEED = 20261226 + 14

STRUCTURE = "ovStructureDAServices"
DOCUMENTS = "ovDocumentDAServices"
PRODUCTS = "ovProductDAServices"
SERVICE_OF = {
    "CommonInstallCategories": STRUCTURE, "CommonInstallAttributes": STRUCTURE,
    "HorizontalCategories": STRUCTURE, "HorizontalGroups": STRUCTURE,
    "HorizontalColumns": STRUCTURE, "HorizontalRows": STRUCTURE, "HorizontalCells": STRUCTURE,
    "ProductDocuments": DOCUMENTS, "Documents2": DOCUMENTS,
    "ProductFeatureValues": PRODUCTS, "ProductAccessories": PRODUCTS,
    "AccessoryProducts": PRODUCTS, "ProductVehicleNotes": PRODUCTS,
}
TYPE_NAMES = {"String": "String", "Integer": "Integer", "AutoInc": "AutoInc", "Int64": "LargeInt",
              "DateTime": "DateTime", "Boolean": "Boolean", "Binary": "Blob"}


def schema_columns():
    """Per served table, its columns as the schema declares them (calculated ones left out)."""
    sys.path.insert(0, os.path.join(SCRIPT_DIR, "..", "..", "tools", "wiregen"))
    import wiregen  # noqa: E402  (the schema reader of the build)
    lib = wiregen.load_schema(SCHEMA, [])
    columns = {}
    for table in lib.tables:
        if table.name not in SERVICE_OF:
            continue
        columns[table.name] = [
            {"Name": f.name, "Type": TYPE_NAMES[f.kind], "Size": f.size,
             "Flags": [m for m in wiregen.FIELD_MARKS if m in f.marks and m != "calculated"]}
            for f in table.fields if "calculated" not in f.marks]
    return columns


def iso(d):
    return "%04d-%02d-%02dT00:00:00" % (d.year, d.month, d.day)


def iso_us(text):
    month, day, year = (int(p) for p in text.split("/"))
    return iso(date(year, month, day))


def read(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f)


class Builder:
    def __init__(self, folder):
        self.folder = folder
        self.rng = random.Random(SEED)
        self.catalogue = read(folder, "catalogue.json")
        self.attributes = read(folder, "attributes.json")
        self.documents = read(folder, "documents.json")
        self.products = read(folder, "products.json")
        self.as_of = date(2026, 12, 1)
        type_names = {t["AttributeTypeID"]: t["AttributeType"] for t in self.attributes["AttributeTypes"]}
        # attribute id -> (caption, type name, category name), in structure order
        self.attribute_list = []

        def walk(category, name):
            for a in category["Attributes"]:
                self.attribute_list.append((a["AttributeID"], a["Caption"], type_names[a["AttributeTypeID"]], name))
            for g in category["Groups"]:
                walk({"Attributes": g["Attributes"], "Groups": g["Groups"], "Categories": []}, name)
            for sub in category["Categories"]:
                walk(sub, name)

        for top in self.attributes["Categories"]:
            walk(top, top["Category"])
        self.by_caption = {}
        for aid, caption, kind, _ in self.attribute_list:
            self.by_caption.setdefault(caption.upper(), aid)

    def dates(self):
        created = date(2021, 1, 1) + timedelta(days=self.rng.randrange(1200))
        updated = created + timedelta(days=self.rng.randrange(max(1, (self.as_of - created).days)))
        return iso(created), iso(updated)

    def attributes_about(self, words, count):
        """Attribute ids whose caption or category mentions one of `words`, else any."""
        words = [w.upper() for w in words]
        hits = [aid for aid, caption, _, category in self.attribute_list
                if any(w in caption.upper() or w in category.upper() for w in words)]
        pool = hits if len(hits) >= count else [a[0] for a in self.attribute_list]
        return sorted(self.rng.sample(pool, count))

    def attribute_of(self, topic, kind_caption, kind):
        aid = self.by_caption.get(("%s %s" % (topic, kind_caption)).upper())
        if aid is not None:
            return aid
        pool = [a[0] for a in self.attribute_list if a[2] == kind]
        return self.rng.choice(pool)

    # ---- structure ----------------------------------------------------------------------------

    COMMON_INSTALLS = [
        ("Radio Replacement", ["Radio"], [("Dash Kit", ["Radio", "Panels"]),
                                          ("Wiring Harness", ["Harness", "Wiring"]),
                                          ("Antenna Adapter", ["Antenna"]),
                                          ("Steering Wheel Controls", ["Steering"])]),
        ("Amplifier Installation", ["Amplifier"], [("Power and Ground", ["Power", "Ground"]),
                                                   ("Factory Amplifier", ["Factory System"]),
                                                   ("Speaker Wiring", ["Speakers"])]),
        ("Remote Start", ["Remote Start"], [("Ignition", ["Ignition", "Starter"]),
                                            ("Door Locks", ["Door"]),
                                            ("Immobilizer Bypass", ["Immobilizer", "Security"])]),
        ("Backup Camera", ["Backup Camera"], [("Reverse Trigger", ["Reverse"]),
                                              ("Display", ["Display"])]),
        ("Speaker Replacement", ["Speakers"], [("Front Doors", ["Speakers", "Door"]),
                                               ("Rear Deck", ["Rear Deck"])]),
    ]

    def common_installs(self):
        categories, links = [], []
        next_id = 1
        for order, (name, words, children) in enumerate(self.COMMON_INSTALLS, start=1):
            top_id = next_id
            next_id += 1
            created, updated = self.dates()
            categories.append({"CategoryId": top_id, "ParentCategoryId": None, "Caption": name,
                               "Order": order, "CreateDate": created, "UpdateDate": updated})
            for aid in self.attributes_about(words, 3):
                links.append(self.link(top_id, aid))
            for sub_order, (sub, sub_words) in enumerate(children, start=1):
                sub_id = next_id
                next_id += 1
                created, updated = self.dates()
                categories.append({"CategoryId": sub_id, "ParentCategoryId": top_id,
                                   "Caption": sub, "Order": sub_order, "CreateDate": created,
                                   "UpdateDate": updated})
                for aid in self.attributes_about(sub_words, self.rng.randrange(4, 9)):
                    links.append(self.link(sub_id, aid))
        return categories, links

    def link(self, category_id, attribute_id):
        created, updated = self.dates()
        return {"CategoryId": category_id, "AttributeId": attribute_id, "CreateDate": created,
                "UpdateDate": updated}

    # (category, parent index or None, [(group, [rows], [(column, kind caption, kind, width)])])
    TABULAR = [
        ("Radio Wiring", None, [
            ("Main Harness", ["Constant 12V", "Switched 12V", "Ground", "Illumination",
                              "Parking Brake", "Reverse", "Speed Sense", "Amp Turn-On"],
             [("Wire Color", "Wire Color", "WireColor", 100), ("Location", "Location", "Location", 150),
              ("Polarity", None, None, 60)]),
            ("Steering Wheel Controls", ["Data High", "Data Low", "Key Sense"],
             [("Wire Color", "Wire Color", "WireColor", 100), ("Connector", "Connector", "ConnectorType", 100)]),
        ]),
        ("Remote Start Wiring", None, [
            ("Ignition Harness", ["Starter", "Accessory", "Tachometer", "Brake", "Key Sense"],
             [("Wire Color", "Wire Color", "WireColor", 100), ("Location", "Location", "Location", 150)]),
        ]),
        ("Doors and Lights", 1, [
            ("Door Triggers", ["Door Trigger", "Dome Light", "Horn"],
             [("Wire Color", "Wire Color", "WireColor", 100), ("Polarity", None, None, 60),
              ("Connector", "Connector", "ConnectorType", 100)]),
        ]),
        ("Speakers", None, [
            ("Speaker Locations", ["Front Door", "Rear Door", "Dash", "Rear Deck"],
             [("Size", "Speaker Size", "SpeakerSize", 80), ("Depth", "Depth (in)", "Float", 80)]),
        ]),
    ]

    def tabular(self):
        categories, groups, columns, rows, cells = [], [], [], [], []
        category_ids = []
        group_id = column_id = row_id = 1
        for order, (name, parent, group_list) in enumerate(self.TABULAR, start=1):
            category_id = order
            category_ids.append(category_id)
            created, updated = self.dates()
            categories.append({"CategoryId": category_id,
                               "ParentCategoryId": None if parent is None else category_ids[parent],
                               "Caption": name, "Order": order, "CreateDate": created,
                               "UpdateDate": updated})
            for group_order, (group, row_names, column_list) in enumerate(group_list, start=1):
                created, updated = self.dates()
                groups.append({"GroupId": group_id, "CategoryId": category_id, "Caption": group,
                               "Order": group_order, "CreateDate": created, "UpdateDate": updated})
                mine = []
                for column_order, (caption, kind_caption, kind, width) in enumerate(column_list, start=1):
                    created, updated = self.dates()
                    columns.append({"ColumnId": column_id, "GroupId": group_id, "Caption": caption,
                                    "Order": column_order, "WidthHint": width,
                                    "CreateDate": created, "UpdateDate": updated})
                    mine.append((column_id, caption, kind_caption, kind))
                    column_id += 1
                for row_order, row_name in enumerate(row_names, start=1):
                    created, updated = self.dates()
                    rows.append({"RowId": row_id, "GroupId": group_id, "Caption": row_name,
                                 "Order": row_order, "CreateDate": created, "UpdateDate": updated})
                    for cid, caption, kind_caption, kind in mine:
                        created, updated = self.dates()
                        cell = {"ColumnId": cid, "RowId": row_id, "AttributeId": None,
                                "StaticText": None, "CreateDate": created, "UpdateDate": updated,
                                "GroupId": group_id}
                        if kind is None:
                            cell["StaticText"] = "-" if row_name in ("Ground", "Brake") else "+"
                        else:
                            cell["AttributeId"] = self.attribute_of(row_name, kind_caption, kind)
                        cells.append(cell)
                    row_id += 1
                group_id += 1
        return categories, groups, columns, rows, cells

    # ---- products -----------------------------------------------------------------------------

    FEATURES = {
        "Radios": ["Bluetooth", "USB Input", "Backup Camera Input", "Steering Wheel Control Ready",
                   "Satellite Radio Ready"],
        "Speakers": ["Tweeter Included", "Grilles Included", "Marine Rated"],
        "Amplifiers": ["Bridgeable", "Class D", "Remote Bass Knob"],
        "Interfaces": ["Retains Chimes", "Firmware Updatable"],
        "Backup Cameras": ["Night Vision", "Parking Lines"],
    }
    GENERAL_FEATURES = ["Installation Hardware Included", "Weatherproof"]
    NOTES = ["Requires the 20-pin harness adapter.", "Trim the rear bracket by 3 mm before fitting.",
             "Retains the factory steering wheel controls.", "Not for vehicles with the premium sound system.",
             "Use the supplied spacer ring on the driver side.", "Route the cable along the door sill."]

    def product_tables(self):
        cats = {}

        def walk(category, top):
            cats[category["CategoryId"]] = top
            for sub in category["Categories"]:
                walk(sub, top)

        for top in self.products["Categories"]:
            walk(top, top["Category"])
        products = self.products["Products"]
        by_top = {}
        for p in products:
            by_top.setdefault(cats[p["CategoryID"]], []).append(p)

        feature_ids = {}
        for name in sorted({n for names in self.FEATURES.values() for n in names} | set(self.GENERAL_FEATURES)):
            feature_ids[name] = 9001 + len(feature_ids)
        features = []
        for p in products:
            names = self.FEATURES.get(cats[p["CategoryID"]], []) + self.GENERAL_FEATURES
            for name in self.rng.sample(names, self.rng.randrange(2, len(names) + 1)):
                features.append({"ProductId": p["ProductID"], "ProductFeatureId": feature_ids[name],
                                 "ProductFeature": name, "value": self.rng.random() < 0.7})

        accessories, accessory_of = [], []
        kinds = {"Radios": ["Dash Kits", "Wiring Harnesses", "Antenna Adapters", "Interfaces"],
                 "Amplifiers": ["Wiring Harnesses"], "Backup Cameras": ["Wiring Harnesses"]}
        for p in products:
            pool = [a for kind in kinds.get(cats[p["CategoryID"]], []) for a in by_top.get(kind, [])]
            if not pool:
                continue
            for a in sorted(self.rng.sample(pool, min(len(pool), self.rng.randrange(1, 4))),
                            key=lambda x: x["ProductID"]):
                required = self.rng.random() < 0.4
                created, updated = self.dates()
                accessories.append(self.accessory_row(p, a, a, required, created, updated))
                accessory_of.append(self.accessory_row(p, a, p, required, created, updated))
        accessory_of.sort(key=lambda r: (r["AccessoryId"], r["ProductId"]))

        vehicles = {v["VehicleID"]: v for v in self.catalogue["Vehicles"]}
        makes = {m["MakeID"]: m["Make"] for m in self.catalogue["Makes"]}
        models = {m["ModelID"]: m["Model"] for m in self.catalogue["Models"]}
        bodies = {b["BodyTypeID"]: b["BodyType"] for b in self.catalogue["BodyTypes"]}
        notes = []
        for p in products:
            if not p["VehicleIds"] or self.rng.random() < 0.4:
                continue
            for vid in sorted(self.rng.sample(p["VehicleIds"], min(4, len(p["VehicleIds"])))):
                v = vehicles[vid]
                created, updated = self.dates()
                notes.append({"VehicleId": vid, "ProductId": p["ProductID"], "Make": makes[v["MakeID"]],
                              "Model": models[v["ModelID"]], "Year": v["Year"],
                              "BodyType": bodies[v["BodyTypeID"]], "TrimLevel": v["Trim"],
                              "RightHandDrive": v["RightHandDrive"],
                              "ApplicationNotes": self.rng.choice(self.NOTES),
                              "CreateDate": created, "UpdateDate": updated})

        # Product documents: manuals and pictures of the document library, so that the document
        # service hands out their files by id.
        manuals = [d for d in self.documents["Documents"] if d["CategoryID"] == self.manuals_category()]
        pictures = [d for d in self.documents["Documents"] if d["VehicleImage"]]
        links, details = [], {}
        for p in products:
            if self.rng.random() < 0.35:
                continue
            chosen = self.rng.sample(manuals, 1) + self.rng.sample(pictures, self.rng.randrange(0, 3))
            for order, d in enumerate(chosen, start=1):
                created, updated = self.dates()
                links.append({"ProductId": p["ProductID"], "DocumentId": d["DocumentID"],
                              "Order": order, "CreateDate": created, "UpdateDate": updated})
                details.setdefault(d["DocumentID"], d)
        documents = [self.document_row(details[k]) for k in sorted(details)]
        return features, accessories, accessory_of, notes, links, documents

    def manuals_category(self):
        for c in self.documents["Categories"]:
            if c["Category"] == "Product Manuals":
                return c["CategoryId"]
        raise SystemExit("the demo documents have no 'Product Manuals' category")

    @staticmethod
    def accessory_row(product, accessory, described, required, created, updated):
        return {"ProductId": product["ProductID"], "AccessoryId": accessory["ProductID"],
                "ManufacturerId": described["ManufacturerID"],
                "Manufacturer": described["Manufacturer"], "PartNumber": described["PartNumber"],
                "Description": described["Description"], "Required": required,
                "CreateDate": created, "UpdateDate": updated}

    def document_row(self, d):
        with open(os.path.join(self.folder, "files", d["Kind"], d["FileName"]), "rb") as f:
            checksum = zlib.crc32(f.read()) & 0xFFFFFFFF
        return {"DocumentId": d["DocumentID"], "DocumentTypeId": 2 if d["VehicleImage"] else 1,
                "CategoryId": d["CategoryID"], "DocumentName": d["DocumentName"],
                "FileName": d["FileName"], "Publish": d["Publish"], "Universal": d["Universal"],
                "CreatedBy": "catalogue", "UpdatedBy": "catalogue",
                "CreateDate": iso_us(d["CreateDate"]), "UpdateDate": iso_us(d["UpdateDate"]),
                "FileUpdateDate": iso_us(d["UpdateDate"]), "FileChecksum": checksum,
                "FileData": None, "VehicleImage": d["VehicleImage"], "ProductImage": not d["VehicleImage"]}


def write_tables(folder, write_json):
    """Writes tables.json into `folder`, which holds the other demo files already."""
    b = Builder(folder)
    rows = {}
    rows["CommonInstallCategories"], rows["CommonInstallAttributes"] = b.common_installs()
    (rows["HorizontalCategories"], rows["HorizontalGroups"], rows["HorizontalColumns"],
     rows["HorizontalRows"], rows["HorizontalCells"]) = b.tabular()
    (rows["ProductFeatureValues"], rows["ProductAccessories"], rows["AccessoryProducts"],
     rows["ProductVehicleNotes"], rows["ProductDocuments"], rows["Documents2"]) = b.product_tables()
    columns = schema_columns()
    tables = []
    for name, service in SERVICE_OF.items():
        names = [c["Name"] for c in columns[name]]
        for row in rows[name]:
            if sorted(row) != sorted(names):
                raise SystemExit("table %s: a row has the fields %s, not %s" % (name, sorted(row), sorted(names)))
        tables.append({"Name": name, "Service": service, "Fields": columns[name],
                       "Rows": [{n: row[n] for n in names} for row in rows[name]]})
    write_json("tables.json", {"Tables": tables})
