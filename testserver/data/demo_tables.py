"""The typed tables of the test server's data services, made to fit the rest of the demo data:
the common-install tree over the attribute structure, the tabular view's groups with their
columns, rows and cells, and per product its accessories, vehicle notes, feature values and
documents as product_details.json lists them. The generator of the demo data calls
write_tables() after it has written the other files, which this module reads back.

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
                # A warning is no value an install or a table cell shows.
                if type_names[a["AttributeTypeID"]] == "Warning":
                    continue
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

    def product_tables(self):
        """The product tables from the rows product_details.json keeps of each product."""
        details = read(self.folder, "product_details.json")
        products = {p["ProductID"]: p for p in self.products["Products"]}
        features = [{"ProductId": f["ProductId"], "ProductFeatureId": f["ProductFeatureId"],
                     "ProductFeature": f["ProductFeature"], "value": f["Value"]}
                    for f in details["Features"]]
        accessories, accessory_of = [], []
        for a in details["Accessories"]:
            product, accessory = products[a["ProductId"]], products[a["AccessoryId"]]
            dates = iso_us(a["CreateDate"]), iso_us(a["UpdateDate"])
            # Each table describes the other product of the pair: the accessory, or the product
            # it goes with.
            accessories.append(self.accessory_row(a, accessory, dates))
            accessory_of.append(self.accessory_row(a, product, dates))
        accessory_of.sort(key=lambda r: (r["AccessoryId"], r["ProductId"]))
        vehicles = {v["VehicleID"]: v for v in self.catalogue["Vehicles"]}
        notes = [{"VehicleId": n["VehicleId"], "ProductId": n["ProductId"], "Make": n["Make"],
                  "Model": n["Model"], "Year": n["Year"], "BodyType": n["BodyType"],
                  "TrimLevel": n["TrimLevel"],
                  "RightHandDrive": vehicles[n["VehicleId"]]["RightHandDrive"],
                  "ApplicationNotes": n["ApplicationNotes"], "CreateDate": None, "UpdateDate": None}
                 for n in details["VehicleNotes"]]
        links, documents = [], []
        for d in details["Documents"]:
            links.append({"ProductId": d["ProductId"], "DocumentId": d["DocumentId"], "Order": d["Order"],
                          "CreateDate": iso_us(d["CreateDate"]), "UpdateDate": iso_us(d["DateModified"])})
            documents.append(self.document_row(d))
        documents.sort(key=lambda r: r["DocumentId"])
        return features, accessories, accessory_of, notes, links, documents

    @staticmethod
    def accessory_row(pair, described, dates):
        return {"ProductId": pair["ProductId"], "AccessoryId": pair["AccessoryId"],
                "ManufacturerId": described["ManufacturerID"],
                "Manufacturer": described["Manufacturer"], "PartNumber": described["PartNumber"],
                "Description": described["Description"], "Required": pair["Required"],
                "CreateDate": dates[0], "UpdateDate": dates[1]}

    def document_row(self, d):
        """A product document's details, with the CRC-32 of the picture the site serves."""
        with open(os.path.join(self.folder, "files", "product_images", d["FileName"]), "rb") as f:
            checksum = zlib.crc32(f.read()) & 0xFFFFFFFF
        updated = iso_us(d["DateModified"])
        return {"DocumentId": d["DocumentId"], "DocumentTypeId": 2, "CategoryId": None,
                "DocumentName": d["DocumentName"], "FileName": d["FileName"], "Publish": True,
                "Universal": False, "CreatedBy": d["CreatedBy"], "UpdatedBy": d["UpdatedBy"],
                "CreateDate": iso_us(d["CreateDate"]), "UpdateDate": updated,
                "FileUpdateDate": updated, "FileChecksum": checksum, "FileData": None,
                "VehicleImage": False, "ProductImage": True}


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
