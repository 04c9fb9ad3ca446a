#!/usr/bin/env python3
"""wiregen: turns a wire schema (.wire) into the C++ units of a service library.

    wiregen.py --check FILE.wire [--import-dir DIR ...]
    wiregen.py FILE.wire --out-dir DIR [--import-dir DIR ...]

The schema format is described in README.md beside this file. Every error stops the run with
"file:line: message" on standard error and exit status 1.
"""

import argparse
import os
import re
import sys
import uuid

# ---------------------------------------------------------------------------------------------
# Model
# ---------------------------------------------------------------------------------------------

# Scalar type words (matched without regard to case) and their canonical spelling.
SCALARS = {
    "string": "String",
    "widestring": "WideString",
    "integer": "Integer",
    "int64": "Int64",
    "double": "Double",
    "currency": "Currency",
    "boolean": "Boolean",
    "datetime": "DateTime",
    "tdatetime": "DateTime",
    "binary": "Binary",
}


class WireError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")
        self.path = path
        self.line = line
        self.message = message


class Scalar:
    def __init__(self, kind):
        self.kind = kind
        self.name = kind

    def __repr__(self):
        return self.kind


SCALAR_TYPES = {kind: Scalar(kind) for kind in set(SCALARS.values())}


class Decl:
    """A named top-level declaration of a library."""

    what = "declaration"

    def __init__(self, lib, name, line):
        self.lib = lib
        self.name = name
        self.line = line


class Field:
    def __init__(self, name, type_word, line):
        self.name = name
        self.type_word = type_word
        self.type = None
        self.line = line
        self.owner = None


class Record(Decl):
    what = "record"

    def __init__(self, lib, name, line, parent_word):
        super().__init__(lib, name, line)
        self.parent_word = parent_word  # None for "-"
        self.parent = None
        self.fields = []

    def levels(self):
        """The inheritance chain from the root record down to this one."""
        chain = []
        level = self
        while level is not None:
            chain.append(level)
            level = level.parent
        return list(reversed(chain))

    def all_fields(self):
        return [f for level in self.levels() for f in level.fields]

    def binary_fields(self):
        return sorted(self.all_fields(), key=lambda f: f.name.upper())


class Array(Decl):
    what = "array"

    def __init__(self, lib, name, line, item_word, has_add):
        super().__init__(lib, name, line)
        self.item_word = item_word
        self.item = None
        self.has_add = has_add


class ExceptionDecl(Decl):
    what = "exception"

    def __init__(self, lib, name, line, parent_word):
        super().__init__(lib, name, line)
        self.parent_word = parent_word  # None: the platform's EROException
        self.parent = None
        self.fields = []


class Enum(Decl):
    what = "enumeration"

    def __init__(self, lib, name, line, values):
        super().__init__(lib, name, line)
        self.values = values


class Param:
    def __init__(self, name, type_word, inout, line):
        self.name = name
        self.type_word = type_word
        self.type = None
        self.inout = inout
        self.line = line


class Operation:
    def __init__(self, name, line, request, reply):
        self.name = name
        self.line = line
        self.request = request  # writing order
        self.reply = reply  # reading order, Result first where present

    @property
    def result(self):
        return self.reply[0] if self.reply and self.reply[0].name == "Result" else None

    def outs(self):
        """Reply values that are neither the result nor in-out, in reading order."""
        return [p for p in self.reply if p.name != "Result" and not p.inout]

    def method_params(self):
        """Parameters of the C++ method: the request list (in and in-out) in writing order, then
        the pure out values in reading order. Each entry is (param, direction)."""
        params = [(p, "inout" if p.inout else "in") for p in self.request]
        params += [(p, "out") for p in self.outs()]
        return params


class Service(Decl):
    what = "service"

    def __init__(self, lib, name, line, guid):
        super().__init__(lib, name, line)
        self.guid = guid or derived_guid(lib.name, name)
        self.dataservice = None  # DataService or None
        self.attributes = None  # name of the hand-written call-attribute function, or None
        self.operations = []

    def sorted_operations(self):
        return sorted(self.operations, key=lambda o: o.name.upper())


class DataService(Decl):
    what = "data service"

    def __init__(self, lib, name, line, guid, base_word):
        super().__init__(lib, name, line)
        self.guid = guid or derived_guid(lib.name, name)
        self.base_word = base_word  # the service whose operations it offers, or None
        self.base = None


# Field types of a table (matched without regard to case) and their canonical spelling; String
# takes its size in parentheses.
TABLE_TYPES = {
    "string": "String",
    "integer": "Integer",
    "autoinc": "AutoInc",
    "int64": "Int64",
    "datetime": "DateTime",
    "boolean": "Boolean",
    "binary": "Binary",
}
FIELD_MARKS = ("key", "required", "read-only", "calculated")
LINK_OPTIONS = ("cascade-open", "cascade-close", "cascade-apply", "cascade-delete")


class TableField:
    def __init__(self, name, kind, size, marks, default, line):
        self.name = name
        self.kind = kind  # a value of TABLE_TYPES
        self.size = size
        self.marks = marks  # subset of FIELD_MARKS
        self.default = default  # canonical constant text, or None
        self.line = line


class TableLink:
    def __init__(self, master_word, pairs, mapping, options, line):
        self.master_word = master_word
        self.master = None
        self.master_fields = [a for a, _ in pairs]
        self.detail_fields = [b for _, b in pairs]
        self.mapping = mapping  # "where" or "params"
        self.options = options
        self.line = line


class Table(Decl):
    """A typed remote table: its fields, parameters, master link and rules identifiers."""

    what = "table"

    def __init__(self, lib, name, line, guid):
        super().__init__(lib, name, line)
        self.guid = guid or derived_guid(lib.name, "table:" + name)  # client rules class id
        self.interface = "I" + name
        self.interface_guid = derived_guid(lib.name, "interface:" + name)
        self.interface_line = line
        self.processor_guid = None  # the change interface's GUID when a processor class is made
        self.processor_line = line
        self.rules_id = None  # the business-rules identifier the table is given
        self.all_in_one = False
        self.link = None
        self.params = []  # (name, kind, line)
        self.fields = []


def derived_guid(library, interface):
    """A stable interface GUID for a schema that names none (the wire carries interface names,
    the GUID only keys the local proxy registry)."""
    value = uuid.uuid5(uuid.NAMESPACE_URL, f"wire:{library}/{interface}")
    return "{" + str(value).upper() + "}"


class Library:
    def __init__(self, name, path, line):
        self.name = name
        self.path = path
        self.line = line
        self.imports = []  # Library objects, direct imports in file order
        self.records = []
        self.arrays = []
        self.exceptions = []
        self.enums = []
        self.services = []
        self.tables = []

    def decls(self):
        services = [s for s in self.services]
        datas = [s.dataservice for s in self.services if s.dataservice]
        return self.records + self.arrays + self.exceptions + self.enums + services + datas + self.tables

    def visible_libraries(self):
        """This library and everything it imports, directly or not (each once)."""
        seen = []

        def walk(lib):
            if lib in seen:
                return
            seen.append(lib)
            for imp in lib.imports:
                walk(imp)

        walk(self)
        return seen

    def operation_count(self):
        return sum(len(s.operations) for s in self.services)


# ---------------------------------------------------------------------------------------------
# Parser
# ---------------------------------------------------------------------------------------------

NAME = r"[A-Za-z_][A-Za-z0-9_]*"
GUID = r"\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}"

RE_LIBRARY = re.compile(rf"^library\s+({NAME})$")
RE_IMPORT = re.compile(rf"^import\s+({NAME})$")
RE_ENUM = re.compile(rf"^enum\s+({NAME})\s*:\s*(.*)$")
RE_RECORD = re.compile(rf"^record\s+({NAME})\s*:\s*(-|{NAME})$")
RE_ARRAY = re.compile(rf"^array\s+({NAME})\s*:\s*({NAME})(?:\s+(add))?$")
RE_EXCEPTION = re.compile(rf"^exception\s+({NAME})(?:\s*:\s*({NAME}))?$")
RE_SERVICE = re.compile(rf"^service\s+({NAME})(?:\s+(\S+))?$")
RE_DATASERVICE = re.compile(rf"^dataservice\s+({NAME})(?:\s+(\{{[^}}]*\}}|[^\s:]+))?(?:\s*:\s*({NAME}))?$")
RE_ATTRIBUTES = re.compile(rf"^attributes\s+({NAME})$")
RE_FIELD = re.compile(rf"^({NAME})\s*:\s*({NAME})$")
RE_OPERATION = re.compile(rf"^({NAME})\s*\((.*)\)\s*->\s*\((.*)\)$")
RE_PARAM = re.compile(rf"^({NAME})\s*:\s*({NAME})(\s*\(\s*in-out\s*\))?$")
RE_TABLE = re.compile(rf"^table\s+({NAME})(?:\s+(\S+))?$")
RE_TABLE_FIELD = re.compile(rf"^({NAME})\s*:\s*({NAME})(?:\s*\(\s*(\d+)\s*\))?((?:\s+(?!default\b)[a-z-]+)*)(?:\s+default\s+(.+))?$")
RE_TABLE_PARAM = re.compile(rf"^param\s+({NAME})\s*:\s*({NAME})$")
RE_TABLE_INTERFACE = re.compile(rf"^interface\s+({NAME})(?:\s+(\S+))?$")
RE_TABLE_GUID_LINE = re.compile(r"^(processor|rules)\s+(\S+)$")
RE_TABLE_DETAIL = re.compile(rf"^detail\s+of\s+({NAME})\s+on\s+(.+?)\s+(where|params)((?:\s+[a-z-]+)*)$")
RE_LINK_PAIR = re.compile(rf"^({NAME})\s*=\s*({NAME})$")
RE_DEFAULT_INT = re.compile(r"^-?\d+$")
RE_DEFAULT_NUMBER = re.compile(r"^-?\d+(\.\d+)?([eE][+-]?\d+)?$")
RE_DEFAULT_TEXT = re.compile(r"^'(?:[^']|'')*'$")
KEYWORDS = ("library", "import", "enum", "record", "array", "exception", "service", "table")


class Parser:
    """Reads one schema file into a Library (types still unresolved)."""

    def __init__(self, path):
        self.path = path

    def fail(self, line, message):
        raise WireError(self.path, line, message)

    def parse(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            raise WireError(self.path, 0, f"cannot read the schema: {e.strerror}")
        except UnicodeDecodeError:
            raise WireError(self.path, 0, "the schema is not UTF-8 text")
        lib = None
        imports = []  # (name, line)
        current = None  # the statement that owns member lines: Record, ExceptionDecl, Service
        for number, raw in enumerate(text.splitlines(), start=1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            indented = line[0] in " \t"
            body = line.strip()
            if indented:
                if current is None:
                    self.fail(number, "indented line without a record, exception, service or table above")
                self.parse_member(current, body, number)
                continue
            current = None
            word = body.split(None, 1)[0].rstrip(":")
            if lib is None:
                m = RE_LIBRARY.match(body)
                if not m:
                    self.fail(number, "the first statement must be 'library NAME'")
                lib = Library(m.group(1), self.path, number)
                continue
            if word == "library":
                self.fail(number, "a second 'library' statement")
            if word not in KEYWORDS:
                self.fail(number, f"malformed line: unknown statement '{word}'")
            if word == "import":
                m = self.match(RE_IMPORT, body, number, "import NAME")
                imports.append((m.group(1), number))
            elif word == "enum":
                m = self.match(RE_ENUM, body, number, "enum NAME: VALUE, VALUE, ...")
                values = [v.strip() for v in m.group(2).split(",")]
                for v in values:
                    if not re.fullmatch(NAME, v):
                        self.fail(number, f"malformed enumeration value '{v}'")
                lib.enums.append(Enum(lib, m.group(1), number, values))
            elif word == "record":
                m = self.match(RE_RECORD, body, number, "record NAME: PARENT (or -)")
                parent = None if m.group(2) == "-" else m.group(2)
                current = Record(lib, m.group(1), number, parent)
                lib.records.append(current)
            elif word == "array":
                m = self.match(RE_ARRAY, body, number, "array NAME: ITEMTYPE [add]")
                lib.arrays.append(Array(lib, m.group(1), number, m.group(2), bool(m.group(3))))
            elif word == "exception":
                m = self.match(RE_EXCEPTION, body, number, "exception NAME [: PARENT]")
                current = ExceptionDecl(lib, m.group(1), number, m.group(2))
                lib.exceptions.append(current)
            elif word == "service":
                m = self.match(RE_SERVICE, body, number, "service NAME {GUID}")
                current = Service(lib, m.group(1), number, self.guid(m.group(2), number))
                lib.services.append(current)
            elif word == "table":
                m = self.match(RE_TABLE, body, number, "table NAME {GUID}")
                current = Table(lib, m.group(1), number, self.guid(m.group(2), number))
                lib.tables.append(current)
        if lib is None:
            self.fail(1, "empty schema: the first statement must be 'library NAME'")
        return lib, imports

    def match(self, regex, body, number, form):
        m = regex.match(body)
        if not m:
            self.fail(number, f"malformed line, expected '{form}'")
        return m

    def guid(self, text, number):
        if text is None:
            return None
        if not re.fullmatch(GUID, text):
            self.fail(number, f"malformed GUID '{text}', expected {{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}}")
        return text.upper()

    def parse_member(self, owner, body, number):
        if isinstance(owner, Table):
            self.parse_table_member(owner, body, number)
            return
        if isinstance(owner, (Record, ExceptionDecl)):
            m = self.match(RE_FIELD, body, number, "NAME: TYPE")
            field = Field(m.group(1), m.group(2), number)
            field.owner = owner
            owner.fields.append(field)
            return
        # a service member: the data-service twin, the call attributes or an operation
        if body.split(None, 1)[0] == "attributes":
            m = self.match(RE_ATTRIBUTES, body, number, "attributes FUNCTION")
            if owner.attributes is not None:
                self.fail(number, f"service '{owner.name}' names its call attributes twice")
            owner.attributes = m.group(1)
            return
        if body.split(None, 1)[0] == "dataservice":
            m = self.match(RE_DATASERVICE, body, number, "dataservice NAME {GUID} [: BASE]")
            if owner.dataservice is not None:
                self.fail(number, f"service '{owner.name}' has a second dataservice")
            owner.dataservice = DataService(owner.lib, m.group(1), number,
                                            self.guid(m.group(2), number), m.group(3))
            return
        if body.count("->") != 1:
            self.fail(number, "malformed operation, expected 'Name(PARAMS) -> (VALUES)'")
        m = self.match(RE_OPERATION, body, number, "Name(PARAMS) -> (VALUES)")
        request = self.params(m.group(2), number)
        reply = self.params(m.group(3), number)
        owner.operations.append(Operation(m.group(1), number, request, reply))

    def parse_table_member(self, table, body, number):
        # A field line has its colon right after the first word; no directive line has.
        m = RE_TABLE_FIELD.match(body)
        if m:
            self.table_field(table, m, number)
            return
        word = body.split(None, 1)[0]
        if word == "interface":
            m = self.match(RE_TABLE_INTERFACE, body, number, "interface NAME {GUID}")
            table.interface = m.group(1)
            table.interface_line = number
            if m.group(2):
                table.interface_guid = self.guid(m.group(2), number)
        elif word in ("processor", "rules"):
            m = self.match(RE_TABLE_GUID_LINE, body, number, f"{word} {{GUID}}")
            guid = self.guid(m.group(2), number)
            if word == "processor":
                table.processor_guid, table.processor_line = guid, number
            else:
                table.rules_id = guid
        elif word == "master":
            if body.split()[1:] != ["all-in-one"]:
                self.fail(number, "malformed line, expected 'master all-in-one'")
            table.all_in_one = True
        elif word == "detail":
            m = self.match(RE_TABLE_DETAIL, body, number,
                           "detail of MASTER on FIELD = FIELD[, ...] where|params [OPTIONS]")
            if table.link is not None:
                self.fail(number, f"table '{table.name}' has a second master link")
            pairs = []
            for part in m.group(2).split(","):
                pm = RE_LINK_PAIR.match(part.strip())
                if not pm:
                    self.fail(number, f"malformed link '{part.strip()}', expected 'MASTERFIELD = DETAILFIELD'")
                pairs.append((pm.group(1), pm.group(2)))
            options = m.group(4).split()
            for option in options:
                if option not in LINK_OPTIONS:
                    self.fail(number, f"unknown link option '{option}' (known: {', '.join(LINK_OPTIONS)})")
            table.link = TableLink(m.group(1), pairs, m.group(3), options, number)
        elif word == "param":
            m = self.match(RE_TABLE_PARAM, body, number, "param NAME: TYPE")
            kind = TABLE_TYPES.get(m.group(2).lower())
            if kind is None or kind == "Binary":
                self.fail(number, f"unknown parameter type '{m.group(2)}'")
            table.params.append((m.group(1), kind, number))
        else:
            self.fail(number, "malformed table line, expected 'NAME: TYPE [MARKS] [default VALUE]'")

    def table_field(self, table, m, number):
        name, type_word, size, marks, default = m.groups()
        kind = TABLE_TYPES.get(type_word.lower())
        if kind is None:
            self.fail(number, f"unknown field type '{type_word}'")
        if kind == "String" and not size:
            self.fail(number, f"field '{name}': a String needs its size, as String(50)")
        if kind != "String" and size:
            self.fail(number, f"field '{name}': only a String has a size")
        if size is not None and int(size) <= 0:
            self.fail(number, f"field '{name}': the size must be above 0")
        marks = marks.split()
        for mark in marks:
            if mark not in FIELD_MARKS:
                self.fail(number, f"unknown field mark '{mark}' (known: {', '.join(FIELD_MARKS)})")
        if default is not None:
            default = self.table_default(name, kind, default.strip(), number)
        table.fields.append(TableField(name, kind, int(size or 0), marks, default, number))

    def table_default(self, name, kind, text, number):
        """The default in the canonical where-constant form the runtime reads."""
        if kind in ("Integer", "AutoInc", "Int64") and RE_DEFAULT_INT.match(text):
            return text
        if kind == "Boolean" and text.lower() in ("true", "false"):
            return text.lower()
        if kind == "DateTime" and RE_DEFAULT_NUMBER.match(text):
            return text
        if kind == "String" and RE_DEFAULT_TEXT.match(text):
            return text
        self.fail(number, f"field '{name}': '{text}' is no default of a {kind}")

    def params(self, text, number):
        text = text.strip()
        if not text:
            return []
        params = []
        for part in text.split(","):
            m = RE_PARAM.match(part.strip())
            if not m:
                self.fail(number, f"malformed parameter '{part.strip()}', expected 'Name: Type [(in-out)]'")
            params.append(Param(m.group(1), m.group(2), bool(m.group(3)), number))
        return params


# ---------------------------------------------------------------------------------------------
# Loading with imports, and the checker
# ---------------------------------------------------------------------------------------------


class Loader:
    def __init__(self, import_dirs):
        self.import_dirs = import_dirs
        self.loaded = {}  # absolute path -> Library
        self.loading = []  # absolute paths being loaded (import loop detection)

    def find_import(self, name, importer):
        for folder in [os.path.dirname(importer)] + self.import_dirs:
            candidate = os.path.join(folder, name + ".wire")
            if os.path.isfile(candidate):
                return os.path.abspath(candidate)
        return None

    def load(self, path):
        key = os.path.abspath(path)
        if key in self.loaded:
            return self.loaded[key]
        self.loading.append(key)
        lib, imports = Parser(path).parse()
        for name, line in imports:
            found = self.find_import(name, path)
            if found is None:
                raise WireError(path, line, f"import '{name}': no {name}.wire in the import folders")
            if found in self.loading:
                raise WireError(path, line, f"import '{name}' loops back to this schema")
            imported = self.load(found)
            if imported.name != name:
                raise WireError(path, line, f"import '{name}': {found} declares library '{imported.name}'")
            if imported in lib.imports:
                raise WireError(path, line, f"library '{name}' imported twice")
            lib.imports.append(imported)
        self.loading.pop()
        Checker(lib).check()
        self.loaded[key] = lib
        return lib


# Members of the proxy base that an operation method of the same name would hide.
PROXY_BASE_NAMES = {"GetInterfaceName", "Interface", "Message", "Channel", "SetCallAttributes",
                    "Call"}


class Checker:
    """Resolves the names of one library and checks its rules; imports are already checked."""

    def __init__(self, lib):
        self.lib = lib
        self.names = {}  # upper-cased name -> Decl, over this library and its imports
        self.enum_values = {}  # upper-cased value -> Enum

    def fail(self, line, message):
        raise WireError(self.lib.path, line, message)

    def check(self):
        lib = self.lib
        for other in lib.visible_libraries()[1:]:
            for decl in other.decls():
                self.names.setdefault(decl.name.upper(), decl)
            for enum in other.enums:
                for v in enum.values:
                    self.enum_values.setdefault(v.upper(), enum)
        self.check_names()
        for rec in lib.records:
            self.resolve_parent(rec, Record)
            for f in rec.fields:
                f.type = self.resolve(f.type_word, f.line, allow_binary=True)
        for exc in lib.exceptions:
            if exc.parent_word:
                self.resolve_parent(exc, ExceptionDecl)
            for f in exc.fields:
                f.type = self.resolve(f.type_word, f.line, allow_binary=True)
        for rec in lib.records:
            self.check_ancestry(rec)
        for exc in lib.exceptions:
            self.check_ancestry(exc)
        for rec in lib.records:
            self.check_fields(rec, rec.all_fields())
        for exc in lib.exceptions:
            chain, level = [], exc
            while level is not None:
                chain = level.fields + chain
                level = level.parent
            self.check_fields(exc, chain)
        for arr in lib.arrays:
            item = self.resolve(arr.item_word, arr.line, allow_binary=False)
            if isinstance(item, Array):
                self.fail(arr.line, f"array '{arr.name}': an array item cannot be an array ('{item.name}')")
            if isinstance(item, Scalar) and item.kind not in ("String", "Integer"):
                self.fail(arr.line, f"array '{arr.name}': items are String, Integer or a record,"
                          f" not {item.kind}")
            if isinstance(item, Enum):
                self.fail(arr.line, f"array '{arr.name}': items are String, Integer or a record,"
                          f" not the enumeration '{item.name}'")
            if arr.has_add and not isinstance(item, Record):
                self.fail(arr.line, f"array '{arr.name}': 'add' needs a record item type")
            arr.item = item
        for svc in lib.services:
            self.check_service(svc)
        for table in lib.tables:
            self.check_table(table)
        self.check_guids()

    def check_names(self):
        lib = self.lib
        for decl in lib.decls():
            key = decl.name.upper()
            prior = self.names.get(key)
            if prior is not None:
                where = "" if prior.lib is lib else f" in library '{prior.lib.name}'"
                self.fail(decl.line, f"duplicate name '{decl.name}': {prior.what} '{prior.name}'"
                          f"{where} (line {prior.line}) differs at most in letter case")
            self.names[key] = decl
        for enum in lib.enums:
            for v in enum.values:
                prior = self.enum_values.get(v.upper())
                if prior is not None:
                    self.fail(enum.line, f"duplicate enumeration value '{v}' (also in '{prior.name}')")
                self.enum_values[v.upper()] = enum

    def lookup(self, word):
        return self.names.get(word.upper())

    def resolve(self, word, line, allow_binary):
        scalar = SCALARS.get(word.lower())
        if scalar is not None:
            if scalar == "Binary" and not allow_binary:
                self.fail(line, "type 'Binary' is not allowed here")
            return SCALAR_TYPES[scalar]
        decl = self.lookup(word)
        if not isinstance(decl, (Record, Array, Enum)):
            self.fail(line, f"unknown type '{word}'")
        return decl

    def resolve_parent(self, decl, kind):
        if decl.parent_word is None:
            return
        parent = self.lookup(decl.parent_word)
        if not isinstance(parent, kind):
            self.fail(decl.line, f"unknown parent '{decl.parent_word}' of {decl.what} '{decl.name}'")
        decl.parent = parent

    def check_ancestry(self, decl):
        seen = [decl]
        level = decl.parent
        while level is not None:
            if level is decl:
                names = " -> ".join(d.name for d in seen + [decl])
                self.fail(decl.line, f"the ancestry of '{decl.name}' loops: {names}")
            if level in seen:  # a loop further up: reported at its own records
                return
            seen.append(level)
            level = level.parent

    def check_fields(self, decl, fields):
        seen = {}
        for f in fields:
            key = f.name.upper()
            if key in seen:
                prior = seen[key]
                line = f.line if f.owner is decl else decl.line
                inherited = "" if prior.owner is decl else f" inherited from '{prior.owner.name}'"
                self.fail(line, f"duplicate field '{f.name}' in '{decl.name}': field '{prior.name}'"
                          f"{inherited} differs at most in letter case")
            seen[key] = f

    def check_guids(self):
        seen = {}
        for lib in reversed(self.lib.visible_libraries()):
            owned = []  # (guid, what, line)
            for svc in lib.services:
                for decl in [svc] + ([svc.dataservice] if svc.dataservice else []):
                    owned.append((decl.guid, f"'{decl.name}'", decl.line))
            for t in lib.tables:
                owned.append((t.guid, f"table '{t.name}'", t.line))
                owned.append((t.interface_guid, f"interface '{t.interface}'", t.interface_line))
                if t.processor_guid:
                    owned.append((t.processor_guid, f"the processor of table '{t.name}'", t.processor_line))
            for guid, what, line in owned:
                prior = seen.get(guid)
                if prior is not None and lib is self.lib:
                    self.fail(line, f"{what} has the GUID of {prior}")
                seen.setdefault(guid, what)

    def check_table(self, table):
        if not table.fields:
            self.fail(table.line, f"table '{table.name}' has no fields")
        fields = {}
        for f in table.fields:
            key = f.name.upper()
            if key in fields:
                self.fail(f.line, f"duplicate field '{f.name}' in table '{table.name}'")
            fields[key] = f
            if f.kind == "Binary" and ("key" in f.marks or f.default is not None):
                self.fail(f.line, f"field '{f.name}': a Binary field can be neither key nor defaulted")
        params = {}
        for name, _, line in table.params:
            if name.upper() in params:
                self.fail(line, f"duplicate parameter '{name}' in table '{table.name}'")
            params[name.upper()] = name
        for other in self.lib.tables:
            if other is table:
                break
            if other.interface.upper() == table.interface.upper():
                self.fail(table.interface_line, f"table '{table.name}' has the interface name of"
                          f" table '{other.name}'")
        if table.interface.upper() in self.names:
            self.fail(table.interface_line, f"interface name '{table.interface}' is taken")
        link = table.link
        if link is None:
            return
        master = self.lookup(link.master_word)
        if not isinstance(master, Table):
            self.fail(link.line, f"unknown master table '{link.master_word}' of table '{table.name}'")
        if master is table:
            self.fail(link.line, f"table '{table.name}' cannot be its own master")
        master_fields = {f.name.upper() for f in master.fields}
        for mf, df in zip(link.master_fields, link.detail_fields):
            if mf.upper() not in master_fields:
                self.fail(link.line, f"master table '{master.name}' has no field '{mf}'")
            if link.mapping == "where" and df.upper() not in fields:
                self.fail(link.line, f"table '{table.name}' has no field '{df}'")
            if link.mapping == "params" and df.upper() not in params:
                self.fail(link.line, f"table '{table.name}' has no parameter '{df}'")
        link.master = master

    def check_service(self, svc):
        ds = svc.dataservice
        if ds is not None and ds.base_word is not None:
            base = self.lookup(ds.base_word)
            if not isinstance(base, Service):
                self.fail(ds.line, f"unknown base service '{ds.base_word}' of data service '{ds.name}'")
            if base is svc:
                self.fail(ds.line, f"data service '{ds.name}' cannot offer the operations of its own service")
            ds.base = base
        seen = {}
        for op in svc.operations:
            if op.name in PROXY_BASE_NAMES:
                self.fail(op.line, f"operation name '{op.name}' is taken by the proxy base")
            key = op.name.upper()
            if key in seen:
                self.fail(op.line, f"duplicate operation '{op.name}' in service '{svc.name}'"
                          f" (line {seen[key].line})")
            seen[key] = op
            for lst, label in ((op.request, "parameter"), (op.reply, "reply value")):
                names = {}
                for p in lst:
                    if p.name.upper() in names:
                        self.fail(op.line, f"duplicate {label} '{p.name}' in operation '{op.name}'")
                    names[p.name.upper()] = p
                    p.type = self.resolve(p.type_word, op.line, allow_binary=True)
            request = {p.name: p for p in op.request}
            reply = {p.name: p for p in op.reply}
            for p in op.request:
                if p.name == "Result":
                    self.fail(op.line, f"operation '{op.name}': 'Result' is a reply value, not a parameter")
            for index, p in enumerate(op.reply):
                if p.name == "Result":
                    if index != 0:
                        self.fail(op.line, f"operation '{op.name}': 'Result' must be the first reply value")
                    if p.inout:
                        self.fail(op.line, f"operation '{op.name}': 'Result' cannot be in-out")
            for p in op.request + op.reply:
                other = (reply if p in op.request else request).get(p.name)
                if p.inout and (other is None or not other.inout):
                    self.fail(op.line, f"operation '{op.name}': in-out value '{p.name}' is not in-out"
                              " in both lists")
                if other is not None and not p.inout:
                    self.fail(op.line, f"operation '{op.name}': '{p.name}' is in both lists; mark it"
                              " (in-out) in both")
                if p.inout and other.type is not None and p.type is not None and other.type is not p.type:
                    self.fail(op.line, f"operation '{op.name}': in-out value '{p.name}' has two types")
            lowered = {p.name.upper(): p.name for p in op.request}
            for p in op.outs():
                if p.name.upper() in lowered:
                    self.fail(op.line, f"operation '{op.name}': out value '{p.name}' and parameter"
                              f" '{lowered[p.name.upper()]}' differ only in letter case")


def load_schema(path, import_dirs):
    return Loader([os.path.abspath(d) for d in import_dirs]).load(path)


def summary(lib):
    return (f"{lib.path}: library {lib.name}: {len(lib.records)} records, {len(lib.arrays)} arrays, "
            f"{len(lib.exceptions)} exceptions, {len(lib.enums)} enums, {len(lib.services)} services, "
            f"{lib.operation_count()} operations, {len(lib.tables)} tables")


# ---------------------------------------------------------------------------------------------
# C++ emitters
# ---------------------------------------------------------------------------------------------

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register reinterpret_cast
requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq""".split())


def ident(name):
    """A wire name as a C++ identifier (a keyword gets a trailing underscore)."""
    return name + "_" if name in CPP_KEYWORDS else name


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


# How each scalar kind is held in C++: the accessors' type, the record member's type (the
# runtime's TROFieldMember of the kind), and whether a setter takes it by const reference.
SCALAR_CPP = {
    #  kind:       (C++ type,       member type,    by const reference)
    "String": ("QString", "QString", True),
    "WideString": ("QString", "QString", True),
    "Integer": ("std::int32_t", "std::int32_t", False),
    "Int64": ("std::int64_t", "std::int64_t", False),
    "Double": ("double", "double", False),
    "Currency": ("Currency", "std::int64_t", False),
    "Boolean": ("bool", "bool", False),
    "DateTime": ("TDateTime", "double", False),
}
# The initializer of a member of each scalar kind (texts start empty by themselves).
SCALAR_INIT = {"Integer": " = 0", "Int64": " = 0", "Double": " = 0", "Currency": " = 0",
               "Boolean": " = false", "DateTime": " = 0"}


def member(f):
    """The record member that holds field `f`."""
    return f"{f.name}_"


def member_decl(f):
    t = f.type
    if is_object(t):
        return f"std::unique_ptr<TROPersistent> {member(f)};"
    if isinstance(t, Enum):
        return f"std::uint8_t {member(f)} = 0; // {t.name}"
    return f"{SCALAR_CPP[t.kind][1]} {member(f)}{SCALAR_INIT.get(t.kind, '')};"


def type_kind(t):
    if isinstance(t, Scalar):
        return t.kind
    if isinstance(t, Enum):
        return "Enumeration"
    return "Record" if isinstance(t, Record) else "Array"


def is_object(t):
    return isinstance(t, (Record, Array)) or (isinstance(t, Scalar) and t.kind == "Binary")


def object_class(t):
    return "TROBinaryMemoryStream" if isinstance(t, Scalar) else t.name


def type_info(t):
    """The TROType initializer of a value type."""
    kind = type_kind(t)
    if isinstance(t, (Record, Array)):
        return f"{{TROTypeKind::{kind}, &{t.name}::ClassInfo}}"
    if isinstance(t, Enum):
        return f"{{TROTypeKind::Enumeration, nullptr, &{t.name}_EnumInfo}}"
    return f"{{TROTypeKind::{kind}}}"


def field_base(decl):
    """Number of value slots before the fields a record declares itself."""
    return len(decl.all_fields()) - len(decl.fields)


def parents_first(items):
    """Records or exceptions of one library, each after its parent (file order otherwise)."""
    done, out = set(), []

    def visit(item):
        if item in done:
            return
        done.add(item)
        if item.parent is not None and item.parent.lib is item.lib:
            visit(item.parent)
        out.append(item)

    for item in items:
        visit(item)
    return out


# Tables: the C++ type of a field's value and the declaration of a write's argument.
TABLE_CPP_TYPES = {
    "String": ("QString", "const QString& value"),
    "Integer": ("std::int32_t", "std::int32_t value"),
    "AutoInc": ("std::int32_t", "std::int32_t value"),
    "Int64": ("std::int64_t", "std::int64_t value"),
    "DateTime": ("TDateTime", "TDateTime value"),
    "Boolean": ("bool", "bool value"),
    "Binary": ("TDABlobStream*", None),
}
# The row accessors of TDADataTableRules (by position) and the change accessors of
# TDABusinessProcessorRules (by name) per field type.
TABLE_ROW_ACCESS = {
    "String": ("StringAt", "SetStringAt"),
    "Integer": ("IntegerAt", "SetIntegerAt"),
    "AutoInc": ("IntegerAt", "SetIntegerAt"),
    "Int64": ("Int64At", "SetIntegerAt"),
    "DateTime": ("DateTimeAt", "SetDateTimeAt"),
    "Boolean": ("BooleanAt", "SetBooleanAt"),
}
TABLE_CHANGE_ACCESS = {
    "String": ("NewString", "OldString", "FromText"),
    "Integer": ("NewInteger", "OldInteger", "FromInt"),
    "AutoInc": ("NewInteger", "OldInteger", "FromInt"),
    "Int64": ("NewInt64", "OldInt64", "FromInt"),
    "DateTime": ("NewDateTime", "OldDateTime", "FromDouble"),
    "Boolean": ("NewBoolean", "OldBoolean", "FromBool"),
}
TABLE_DA_TYPES = {"String": "String", "Integer": "Integer", "AutoInc": "AutoInc", "Int64": "LargeInt",
                  "DateTime": "DateTime", "Boolean": "Boolean", "Binary": "Blob"}
FIELD_FLAG_CPP = {"key": "kDAKey", "required": "kDARequired", "read-only": "kDAReadOnly",
                  "calculated": "kDACalculated"}
LINK_OPTION_CPP = {"cascade-open": "kDACascadeOpen", "cascade-close": "kDACascadeClose",
                   "cascade-apply": "kDACascadeApplyUpdates", "cascade-delete": "kDACascadeDelete"}


def table_cpp(kind):
    return TABLE_CPP_TYPES[kind]


def table_old_cpp(kind):
    """The old value comes as a new stream object for a Binary field."""
    return "std::unique_ptr<TROBinaryMemoryStream>" if kind == "Binary" else TABLE_CPP_TYPES[kind][0]


def blob_member(field):
    return f"{field.name[0].lower()}{field.name[1:]}Blob_"


class Writer:
    def __init__(self):
        self.lines = []

    def __call__(self, text=""):
        self.lines.append(text)

    def text(self):
        return "\n".join(self.lines) + "\n"


class IntfEmitter:
    """Writes <Library>_Intf.h and <Library>_Intf.cpp."""

    def __init__(self, lib, folder, import_folders):
        self.lib = lib
        self.folder = folder
        self.import_folders = import_folders  # Library -> folder of its generated units
        self.unit = f"{lib.name}_Intf"

    # --- records -------------------------------------------------------------------------------

    def record_class(self, w, rec, class_name=None, base=None):
        name = class_name or rec.name
        base = base or (rec.parent.name if rec.parent else "TROComplexType")
        w(f"class {name} : public {base} {{")
        w("public:")
        w("    static const TROClassInfo ClassInfo;")
        w(f"    {name}() : {base}(&ClassInfo) {{}}")
        w(f"    ~{name}() override;")
        first = field_base(rec)
        for i, f in enumerate(rec.fields):
            self.accessor_decl(w, f, first + i)
        w()
        w("protected:")
        w(f"    explicit {name}(const TROClassInfo* info) : {base}(info) {{}}")
        if rec.fields:
            w()
            w("private:")
            w("    // Each field in a member of its own type, in declaration order; the table says where.")
            w("    static const TROFieldInfo kFieldTable[];")
            for f in rec.fields:
                w(f"    {member_decl(f)}")
        w("};")
        w()

    def accessor_decl(self, w, f, slot):
        t = f.type
        n = f.name
        m = member(f)
        if isinstance(t, Enum):
            w(f"    {t.name} Get{n}() const {{ return static_cast<{t.name}>({m}); }}")
            w(f"    void Set{n}({t.name} value) {{ {m} = static_cast<std::uint8_t>(value); }}")
        elif isinstance(t, Scalar) and t.kind == "Binary":
            w(f"    TROBinaryMemoryStream* Get{n}() {{ return static_cast<TROBinaryMemoryStream*>({m} ? {m}.get() : ObjectAt({slot})); }}")
            w(f"    void Set{n}(std::unique_ptr<TROBinaryMemoryStream> value) {{ SetObjectAt({slot}, std::move(value)); }}")
        elif isinstance(t, Scalar):
            ctype, _, by_ref = SCALAR_CPP[t.kind]
            arg = f"const {ctype}& value" if by_ref else f"{ctype} value"
            w(f"    {ctype} Get{n}() const {{ return {m}; }}")
            w(f"    void Set{n}({arg}) {{ {m} = value; }}")
        else:
            w(f"    {t.name}* Get{n}();")
            w(f"    void Set{n}(std::unique_ptr<{t.name}> value);")

    def record_accessor_defs(self, w, rec, class_name=None):
        name = class_name or rec.name
        first = field_base(rec)
        for i, f in enumerate(rec.fields):
            t = f.type
            if isinstance(t, (Record, Array)):
                slot = first + i
                m = member(f)
                w(f"{t.name}* {name}::Get{f.name}() {{ return static_cast<{t.name}*>({m} ? {m}.get() : ObjectAt({slot})); }}")
                w(f"void {name}::Set{f.name}(std::unique_ptr<{t.name}> value) {{ SetObjectAt({slot}, std::move(value)); }}")

    # --- arrays --------------------------------------------------------------------------------

    def array_class(self, w, arr):
        if isinstance(arr.item, Record):
            base = "TRORecordArray"
        else:
            base = "TROStringArray" if arr.item.kind == "String" else "TROIntegerArray"
        w(f"class {arr.name} : public {base} {{")
        w("public:")
        w("    static const TROClassInfo ClassInfo;")
        w(f"    {arr.name}() : {base}(&ClassInfo) {{}}")
        w(f"    ~{arr.name}() override;")
        if isinstance(arr.item, Record):
            item = arr.item.name
            w(f"    {item}* Items(int index) const {{ return static_cast<{item}*>(ItemAt(index)); }}")
            w(f"    void SetItems(int index, std::unique_ptr<{item}> item) {{ SetItemAt(index, std::move(item)); }}")
            w(f"    int Add(std::unique_ptr<{item}> item) {{ return AddItem(std::move(item)); }}")
            if arr.has_add:
                w(f"    {item}* Add() {{ return static_cast<{item}*>(AddNew()); }}")
        w("};")
        w()

    def array_table(self, w, arr):
        if isinstance(arr.item, Record):
            kind, item = "TROItemKind::Record", f"&{arr.item.name}::ClassInfo"
        else:
            kind, item = f"TROItemKind::{arr.item.kind}", "nullptr"
        w(f"const TROClassInfo {arr.name}::ClassInfo{{{cpp_string(arr.name)}, nullptr, &New{arr.name},"
          f" nullptr, 0, {kind}, {item}}};")



    # --- exceptions ----------------------------------------------------------------------------

    def exception_fields(self, exc):
        """The plain record that holds the fields of `exc` and its ancestors, or None."""
        cache = self.__dict__.setdefault("_exc_fields", {})
        if exc in cache:
            return cache[exc]
        parent = self.exception_fields(exc.parent) if exc.parent else None
        if exc.fields:
            rec = Record(exc.lib, exc.name + "_Fields", exc.line, None)
            rec.fields = exc.fields
            rec.parent = parent
            rec.wire_name = exc.name
        else:
            rec = parent
        cache[exc] = rec
        return rec

    def exception_class(self, w, exc):
        base = exc.parent.name if exc.parent else "EROException"
        own = self.exception_fields(exc) if exc.fields else None
        if own is not None:
            parent_fields = own.parent.name if own.parent else "TROComplexType"
            self.record_class(w, own, base=parent_fields)
        w(f"class {exc.name} : public {base} {{")
        w("public:")
        w("    static const TROExceptionClassInfo ClassInfo;")
        if own is None:
            w(f"    using {base}::{base};")
        else:
            w(f"    explicit {exc.name}(QString message)")
            w(f"        : {base}(std::move(message), &{own.name}::ClassInfo) {{}}")
        w(f"    QString ClassName() const override {{ return QStringLiteral({cpp_string(exc.name)}); }}")
        w("    [[noreturn]] void Raise() const override { throw *this; }")
        w(f"    std::unique_ptr<EROException> Clone() const override {{ return std::make_unique<{exc.name}>(*this); }}")
        if own is not None:
            w(f"    // The exception's own fields (and those of its ancestors).")
            w(f"    {own.name}* FieldValues() const {{ return static_cast<{own.name}*>(Fields()); }}")
            w()
            w("protected:")
            w(f"    {exc.name}(QString message, const TROClassInfo* fieldsInfo)")
            w(f"        : {base}(std::move(message), fieldsInfo) {{}}")
        w("};")
        w()

    # --- services ------------------------------------------------------------------------------

    def param_decl(self, p, direction):
        t = p.type
        name = ident(p.name)
        if is_object(t):
            cls = object_class(t)
            return (f"const {cls}* {name}" if direction == "in" else f"std::unique_ptr<{cls}>& {name}")
        ctype = t.name if isinstance(t, Enum) else SCALAR_CPP[t.kind][0]
        if direction == "in":
            by_ref = isinstance(t, Scalar) and SCALAR_CPP[t.kind][2]
            return f"const {ctype}& {name}" if by_ref else f"{ctype} {name}"
        return f"{ctype}& {name}"

    def result_type(self, op):
        r = op.result
        if r is None:
            return "void"
        if is_object(r.type):
            return f"std::unique_ptr<{object_class(r.type)}>"
        return r.type.name if isinstance(r.type, Enum) else SCALAR_CPP[r.type.kind][0]

    def signature(self, op, qualifier=""):
        params = ", ".join(self.param_decl(p, d) for p, d in op.method_params())
        return f"{self.result_type(op)} {qualifier}{ident(op.name)}({params})"

    def interface_class(self, w, svc):
        w(f"// The operations of \"{svc.name}\", in the interface's (case-insensitive) name order.")
        w(f"class I{svc.name} {{")
        w("public:")
        w(f"    static constexpr const char* InterfaceId = {cpp_string(svc.guid)};")
        w(f"    virtual ~I{svc.name}() = default;")
        for op in svc.sorted_operations():
            w(f"    virtual {self.signature(op)} = 0;")
        w("};")
        w()

    def proxy_classes(self, w, svc):
        proxy = f"T{svc.name}_Proxy"
        # The interface is a virtual base: a data-service twin derives from this proxy and from
        # its own interface, which extends this one.
        w(f"class {proxy} : public TROProxy, public virtual I{svc.name} {{")
        w("public:")
        w(f"    {proxy}(std::shared_ptr<TROMessage> message, std::shared_ptr<TROTransportChannel> channel);")
        w("    QString GetInterfaceName() const override;")
        for op in svc.sorted_operations():
            w(f"    {self.signature(op)} override;")
        w("};")
        w()
        w(f"class Co{svc.name} {{")
        w("public:")
        w(f"    Co{svc.name}() = delete;")
        w(f"    static std::shared_ptr<I{svc.name}> Create(std::shared_ptr<TROMessage> message,")
        w(f"                                               std::shared_ptr<TROTransportChannel> channel);")
        w("};")
        w()
        if svc.dataservice and svc.dataservice.base:
            ds = svc.dataservice
            base = ds.base.name
            twin = f"T{ds.name}_Proxy"
            w(f"// The remote-data service of the library: the operations of \"{base}\", under an interface")
            w("// name of its own.")
            w(f"class I{ds.name} : public virtual I{base} {{")
            w("public:")
            w(f"    static constexpr const char* InterfaceId = {cpp_string(ds.guid)};")
            w("};")
            w()
            w(f"class {twin} : public T{base}_Proxy, public virtual I{ds.name} {{")
            w("public:")
            w(f"    {twin}(std::shared_ptr<TROMessage> message, std::shared_ptr<TROTransportChannel> channel);")
            w("    QString GetInterfaceName() const override;")
            w("};")
            w()
        elif svc.dataservice:
            twin = f"T{svc.dataservice.name}_Proxy"
            w(f"// The remote-data service of the library; only its interface name is its own.")
            w(f"class {twin} : public TROProxy {{")
            w("public:")
            w(f"    {twin}(std::shared_ptr<TROMessage> message, std::shared_ptr<TROTransportChannel> channel);")
            w("    QString GetInterfaceName() const override;")
            w("};")
            w()

    def service_tables(self, w, svc, number):
        """The operation tables of one service (in interface order); Arg indices follow the
        method's parameters, the result last."""
        ops = svc.sorted_operations()
        for k, op in enumerate(ops):
            args = {id(p): i for i, (p, _) in enumerate(op.method_params())}
            result_arg = len(op.method_params())
            by_name = {p.name: args[id(p)] for p in op.request}
            for lst, label in ((op.request, "Request"), (op.reply, "Reply")):
                if not lst:
                    continue
                w(f"const TROValueInfo kS{number}Op{k}{label}[] = {{")
                for p in lst:
                    if p.name == "Result" and label == "Reply":
                        arg = result_arg
                    elif p.inout and label == "Reply":
                        arg = by_name[p.name]
                    else:
                        arg = args[id(p)]
                    w(f"    {{{cpp_string(p.name)}, {type_info(p.type)}, {arg}}},")
                w("};")

    def service_globals(self, w, svc, number):
        ops = svc.sorted_operations()
        w(f"const TROInterfaceInfo {svc.name}_Interface{{{cpp_string(self.lib.name)}, {cpp_string(svc.name)},"
          f" {cpp_string(svc.guid)}}};")
        w(f"const TROOperationInfo {svc.name}_Operations[{svc.name}_OperationCount] = {{")
        for k, op in enumerate(ops):
            req = f"kS{number}Op{k}Request, {len(op.request)}" if op.request else "nullptr, 0"
            rep = f"kS{number}Op{k}Reply, {len(op.reply)}" if op.reply else "nullptr, 0"
            w(f"    {{{cpp_string(op.name)}, {req}, {rep}}},")
        w("};")
        if svc.dataservice:
            ds = svc.dataservice
            w(f"const TROInterfaceInfo {ds.name}_Interface{{{cpp_string(self.lib.name)}, {cpp_string(ds.name)},"
              f" {cpp_string(ds.guid)}}};")
        w()

    def proxy_defs(self, w, svc):
        proxy = f"T{svc.name}_Proxy"
        w(f"{proxy}::{proxy}(std::shared_ptr<TROMessage> message, std::shared_ptr<TROTransportChannel> channel)")
        w(f"    : TROProxy({svc.name}_Interface, std::move(message), std::move(channel)) {{}}")
        w(f"QString {proxy}::GetInterfaceName() const {{ return QStringLiteral({cpp_string(svc.name)}); }}")
        w()
        for k, op in enumerate(svc.sorted_operations()):
            w(f"{self.signature(op, proxy + '::')} {{")
            args = []
            after = []
            for i, (p, d) in enumerate(op.method_params()):
                name = ident(p.name)
                if isinstance(p.type, Enum):
                    w(f"    int arg{i}_ = {'0' if d == 'out' else name};")
                    args.append(f"arg{i}_")
                    if d != "in":
                        after.append(f"    {name} = static_cast<{p.type.name}>(arg{i}_);")
                else:
                    args.append(name)
            if svc.attributes:
                w("    QStringList names_, values_;")
                w(f"    {svc.attributes}({svc.name}_Operations[{k}], names_, values_);")
                w("    SetCallAttributes(names_, values_);")
            if op.result is not None:
                r = op.result.type
                if is_object(r):
                    w(f"    std::unique_ptr<{object_class(r)}> Result;")
                    args.append("Result")
                elif isinstance(r, Enum):
                    w("    int Result = 0;")
                    args.append("Result")
                else:
                    ctype = SCALAR_CPP[r.kind][0]
                    w(f"    {ctype} Result{{}};")
                    args.append("Result")
            arglist = ", ".join(f"TROArg({a})" for a in args)
            w(f"    Call({svc.name}_Operations[{k}], {{{arglist}}});")
            for line in after:
                w(line)
            if op.result is not None:
                if isinstance(op.result.type, Enum):
                    w(f"    return static_cast<{op.result.type.name}>(Result);")
                else:
                    w("    return Result;")
            w("}")
        w()
        w(f"std::shared_ptr<I{svc.name}> Co{svc.name}::Create(std::shared_ptr<TROMessage> message,")
        w(f"                                                   std::shared_ptr<TROTransportChannel> channel) {{")
        w(f"    return std::make_shared<{proxy}>(std::move(message), std::move(channel));")
        w("}")
        w()
        if svc.dataservice:
            ds = svc.dataservice
            twin = f"T{ds.name}_Proxy"
            w(f"{twin}::{twin}(std::shared_ptr<TROMessage> message, std::shared_ptr<TROTransportChannel> channel)")
            if ds.base:
                w(f"    : T{ds.base.name}_Proxy(std::move(message), std::move(channel)) {{}}")
            else:
                w(f"    : TROProxy({ds.name}_Interface, std::move(message), std::move(channel)) {{}}")
            w(f"QString {twin}::GetInterfaceName() const {{ return QStringLiteral({cpp_string(ds.name)}); }}")
            w()

    # --- tables --------------------------------------------------------------------------------

    def table_classes(self, w, t):
        iface = t.interface
        w(f"extern const TDATableInfo {t.name}_TableInfo;")
        w()
        w(f"// The typed fields of table \"{t.name}\", in field order.")
        w(f"class {iface} : public virtual IDAStronglyTypedDataTable {{")
        w("public:")
        w(f"    static constexpr const char* InterfaceId = {cpp_string(t.interface_guid)};")
        for f in t.fields:
            ctype, arg = table_cpp(f.kind)
            w(f"    virtual {ctype} Get{f.name}Value() = 0;")
            if f.kind != "Binary":
                w(f"    virtual void Set{f.name}Value({arg}) = 0;")
            w(f"    virtual bool Get{f.name}IsNull() = 0;")
            w(f"    virtual void Set{f.name}IsNull(bool value) = 0;")
        w("};")
        w()
        blobs = [f for f in t.fields if f.kind == "Binary"]
        cls = f"T{t.name}DataTableRules"
        w(f"// The current row of a client table \"{t.name}\"; fields are taken by position.")
        w(f"class {cls} : public TDADataTableRules, public virtual {iface} {{")
        w("public:")
        w(f"    static constexpr const char* RulesId = {cpp_string(t.guid)};")
        hooks = " ".join(f"HookBlob({blob_member(f)}, {t.fields.index(f)});" for f in blobs)
        w(f"    explicit {cls}(TDADataTable& table) : TDADataTableRules(table) {{{(' ' + hooks + ' ') if hooks else ''}}}")
        for i, f in enumerate(t.fields):
            ctype, arg = table_cpp(f.kind)
            if f.kind == "Binary":
                w(f"    {ctype} Get{f.name}Value() override {{ return BlobAt({blob_member(f)}, {i}); }}")
            else:
                getter, setter = TABLE_ROW_ACCESS[f.kind]
                w(f"    {ctype} Get{f.name}Value() override {{ return {getter}({i}); }}")
                w(f"    void Set{f.name}Value({arg}) override {{ {setter}({i}, value); }}")
            w(f"    bool Get{f.name}IsNull() override {{ return IsNullAt({i}); }}")
            w(f"    void Set{f.name}IsNull(bool value) override {{ SetNullAt({i}, value); }}")
        if blobs:
            w()
            w("private:")
            for f in blobs:
                w(f"    TDABlobStream {blob_member(f)};")
        w("};")
        w()
        if not t.processor_guid:
            return
        delta = f"{iface}Delta"
        w(f"// The old values of a change of table \"{t.name}\" besides its new ones.")
        w(f"class {delta} : public virtual {iface} {{")
        w("public:")
        w(f"    static constexpr const char* InterfaceId = {cpp_string(t.processor_guid)};")
        for f in t.fields:
            w(f"    virtual {table_old_cpp(f.kind)} GetOld{f.name}Value() = 0;")
        w("};")
        w()
        cls = f"T{t.name}BusinessProcessorRules"
        w(f"// The current change of a delta of table \"{t.name}\"; fields are found by name.")
        w(f"class {cls} : public TDABusinessProcessorRules, public virtual {delta} {{")
        w("public:")
        w(f"    static constexpr const char* RulesId = {cpp_string(t.processor_guid)};")
        hooks = " ".join(f"HookBlob({blob_member(f)}, QStringLiteral({cpp_string(f.name)}));" for f in blobs)
        w(f"    explicit {cls}(TDABusinessProcessor& processor) : TDABusinessProcessorRules(processor) {{{(' ' + hooks + ' ') if hooks else ''}}}")
        for f in t.fields:
            ctype, arg = table_cpp(f.kind)
            name = f"QStringLiteral({cpp_string(f.name)})"
            if f.kind == "Binary":
                w(f"    {ctype} Get{f.name}Value() override {{ return NewBlob({blob_member(f)}, {name}); }}")
                w(f"    bool Get{f.name}IsNull() override {{ return NewIsNull({name}); }}")
                w(f"    {table_old_cpp(f.kind)} GetOld{f.name}Value() override {{ return OldBlob({name}); }}")
                w(f"    bool GetOld{f.name}IsNull() {{ return OldIsNull({name}); }}")
            else:
                new, old, make = TABLE_CHANGE_ACCESS[f.kind]
                w(f"    {ctype} Get{f.name}Value() override {{ return {new}({name}); }}")
                w(f"    bool Get{f.name}IsNull() override {{ return NewIsNull({name}); }}")
                w(f"    {ctype} GetOld{f.name}Value() override {{ return {old}({name}); }}")
                w(f"    bool GetOld{f.name}IsNull() {{ return OldIsNull({name}); }}")
                w(f"    void Set{f.name}Value({arg}) override {{ SetNew({name}, TDAValue::{make}(value)); }}")
            w(f"    void Set{f.name}IsNull(bool value) override {{ SetNewNull({name}, value); }}")
        if blobs:
            w()
            w("private:")
            for f in blobs:
                w(f"    TDABlobStream {blob_member(f)};")
        w("};")
        w()

    def table_infos(self, w):
        tables = self.lib.tables
        if not tables:
            return
        w("namespace {")
        for t in tables:
            w(f"const TDAFieldInfo k{t.name}Fields[] = {{")
            for f in t.fields:
                flags = " | ".join(FIELD_FLAG_CPP[m] for m in FIELD_MARKS if m in f.marks) or "0"
                default = cpp_string(f.default) if f.default is not None else "nullptr"
                w(f"    {{{cpp_string(f.name)}, TDADataType::{TABLE_DA_TYPES[f.kind]}, {f.size}, {flags}, {default}}},")
            w("};")
            if t.params:
                w(f"const TDAParamInfo k{t.name}Params[] = {{")
                for name, kind, _ in t.params:
                    w(f"    {{{cpp_string(name)}, TDADataType::{TABLE_DA_TYPES[kind]}}},")
                w("};")
            if t.link:
                for label, names in (("Master", t.link.master_fields), ("Detail", t.link.detail_fields)):
                    w(f"const char* const k{t.name}{label}Fields[] = {{{', '.join(cpp_string(n) for n in names)}}};")
        w("} // namespace")
        w()
        for t in tables:
            params = (f"k{t.name}Params, {len(t.params)}") if t.params else "nullptr, 0"
            master = "kDAAllInOneFetch" if t.all_in_one else "0"
            if t.link:
                options = " | ".join(LINK_OPTION_CPP[o] for o in LINK_OPTIONS if o in t.link.options) or "0"
                mapping = "Parameters" if t.link.mapping == "params" else "WhereClause"
                link = (f"{cpp_string(t.link.master.name)}, k{t.name}MasterFields, k{t.name}DetailFields,"
                        f" {len(t.link.master_fields)}, TDADetailMapping::{mapping}, {options}")
            else:
                link = "nullptr, nullptr, nullptr, 0, TDADetailMapping::WhereClause, 0"
            rules = cpp_string(t.rules_id) if t.rules_id else "nullptr"
            w(f"const TDATableInfo {t.name}_TableInfo{{{cpp_string(t.name)}, k{t.name}Fields, {len(t.fields)},"
              f" {params}, {master}, {link}, {rules}}};")
        w()
        w(f"const TDATableInfo* const {self.unit}_Tables[] = {{")
        for t in tables:
            w(f"    &{t.name}_TableInfo,")
        w("    nullptr};")
        w()

    # --- units ---------------------------------------------------------------------------------

    def header(self):
        lib = self.lib
        w = Writer()
        w(f"// Generated by tools/wiregen from {self.folder}/{os.path.basename(lib.path)}; do not edit.")
        w("#pragma once")
        w()
        w('#include "platform/base/DateTime.h"')
        w('#include "platform/remoting/Array.h"')
        w('#include "platform/remoting/ComplexType.h"')
        w('#include "platform/remoting/Exceptions.h"')
        if lib.services:
            w('#include "platform/remoting/Proxy.h"')
        if lib.tables:
            w('#include "platform/remotedata/DARules.h"')
        for imp in lib.imports:
            w(f'#include "{self.import_folders[imp]}/{imp.name}_Intf.h"')
        w()
        w("#include <cstdint>")
        w("#include <memory>")
        w()
        if lib.services:
            w("class TROMessage;")
            w("class TROTransportChannel;")
        for decl in lib.records + lib.arrays:
            w(f"class {decl.name};")
        w()
        for enum in lib.enums:
            values = ", ".join(ident(v) for v in enum.values)
            w(f"enum {enum.name} : std::uint8_t {{ {values} }};")
            w(f"extern const TROEnumInfo {enum.name}_EnumInfo;")
        if lib.enums:
            w()
        for rec in parents_first(lib.records):
            self.record_class(w, rec)
        for arr in lib.arrays:
            self.array_class(w, arr)
        for exc in parents_first(lib.exceptions):
            self.exception_class(w, exc)
        for svc in lib.services:
            ops = len(svc.operations)
            w(f"extern const TROInterfaceInfo {svc.name}_Interface;")
            w(f"constexpr int {svc.name}_OperationCount = {ops};")
            w(f"// The operation tables, in interface order (shared by the proxy and the invoker).")
            w(f"extern const TROOperationInfo {svc.name}_Operations[{svc.name}_OperationCount];")
            if svc.dataservice:
                w(f"extern const TROInterfaceInfo {svc.dataservice.name}_Interface;")
            w()
            self.interface_class(w, svc)
            self.proxy_classes(w, svc)
        for t in lib.tables:
            self.table_classes(w, t)
        if lib.tables:
            w("// The descriptions of the library's tables, in declaration order; ends with a null entry.")
            w(f"extern const TDATableInfo* const {self.unit}_Tables[];")
            w()
        w(f"// Registers the library's classes, exceptions, enumerations and proxies; runs once, however")
        w(f"// often it is called (the library registers itself at start-up). Finalization undoes it at")
        w(f"// the last matching call.")
        w(f"void {self.unit}_Initialization();")
        w(f"void {self.unit}_Finalization();")
        w("// What the initialization registers besides the proxies, in its order; each list ends with")
        w("// a null entry.")
        w(f"extern const TROClassInfo* const {self.unit}_Classes[];")
        w(f"extern const TROExceptionClassInfo* const {self.unit}_Exceptions[];")
        w(f"extern const TROEnumInfo* const {self.unit}_Enums[];")
        return w.text()

    def source(self):
        lib = self.lib
        w = Writer()
        w(f"// Generated by tools/wiregen from {self.folder}/{os.path.basename(lib.path)}; do not edit.")
        w(f'#include "{self.folder}/{self.unit}.h"')
        w()
        if lib.services:
            w('#include "platform/remoting/Channel.h"')
            w('#include "platform/remoting/Message.h"')
        w('#include "platform/remoting/Registry.h"')
        w()
        w("#include <cstddef>")
        w()
        w("namespace {")
        for enum in lib.enums:
            values = ", ".join(cpp_string(v) for v in enum.values)
            w(f"const char* const k{enum.name}Values[] = {{{values}}};")
        w("} // namespace")
        w()
        for enum in lib.enums:
            w(f"const TROEnumInfo {enum.name}_EnumInfo{{{cpp_string(enum.name)}, k{enum.name}Values,"
              f" {len(enum.values)}}};")
        if lib.enums:
            w()
        exc_records = [self.exception_fields(e) for e in parents_first(lib.exceptions) if e.fields]
        w("namespace {")
        # Plain functions rather than a template per class: the tables of a large library
        # compile markedly faster.
        for decl in lib.records + exc_records + lib.arrays:
            w(f"std::unique_ptr<TROComplexType> New{decl.name}() {{ return std::unique_ptr<TROComplexType>(new {decl.name}); }}")
        w("} // namespace")
        w()
        w("// The field tables name the members by offsetof, which a record, having a virtual table, allows")
        w("// with a warning that does not apply to its single-inheritance layout.")
        w("#pragma GCC diagnostic push")
        w('#pragma GCC diagnostic ignored "-Winvalid-offsetof"')
        for rec in lib.records + exc_records:
            if rec.fields:
                w(f"const TROFieldInfo {rec.name}::kFieldTable[] = {{")
                for f in rec.fields:
                    w(f"    {{{cpp_string(f.name)}, {type_info(f.type)}, offsetof({rec.name}, {member(f)})}},")
                w("};")
        w("#pragma GCC diagnostic pop")
        w()
        for rec in lib.records + exc_records:
            wire = getattr(rec, "wire_name", rec.name)
            table = "kFieldTable" if rec.fields else "nullptr"
            parent = f"&{rec.parent.name}::ClassInfo" if rec.parent else "nullptr"
            w(f"const TROClassInfo {rec.name}::ClassInfo{{{cpp_string(wire)}, {parent}, &New{rec.name},"
              f" {table}, {len(rec.fields)}, TROItemKind::None, nullptr, sizeof({rec.name})}};")
        for arr in lib.arrays:
            self.array_table(w, arr)
        for exc in lib.exceptions:
            w(f"const TROExceptionClassInfo {exc.name}::ClassInfo{{{cpp_string(exc.name)},"
              f" &TROCreateException<{exc.name}>}};")
        w()
        for decl in lib.records + exc_records + lib.arrays:
            w(f"{decl.name}::~{decl.name}() = default;")
        for rec in lib.records + exc_records:
            self.record_accessor_defs(w, rec)
        w()
        if lib.services:
            w("namespace {")
            for number, svc in enumerate(lib.services):
                self.service_tables(w, svc, number)
            w("} // namespace")
            w()
            for number, svc in enumerate(lib.services):
                self.service_globals(w, svc, number)
            for svc in lib.services:
                if svc.attributes:
                    w(f"// Hand-written beside the schema: the attributes of one call of \"{svc.name}\".")
                    w(f"void {svc.attributes}(const TROOperationInfo& operation, QStringList& names,")
                    w("                       QStringList& values);")
                    w()
            for svc in lib.services:
                self.proxy_defs(w, svc)
        self.table_infos(w)
        self.registration(w)
        return w.text()

    def registration(self, w):
        lib = self.lib
        classes = [d.name for d in lib.records + lib.arrays]
        w("// Registration order: records, arrays (each in declaration order), exceptions,")
        w("// enumerations, proxies.")
        w(f"const TROClassInfo* const {self.unit}_Classes[] = {{")
        for name in classes:
            w(f"    &{name}::ClassInfo,")
        w("    nullptr};")
        w(f"const TROExceptionClassInfo* const {self.unit}_Exceptions[] = {{")
        for exc in lib.exceptions:
            w(f"    &{exc.name}::ClassInfo,")
        w("    nullptr};")
        w(f"const TROEnumInfo* const {self.unit}_Enums[] = {{")
        for enum in lib.enums:
            w(f"    &{enum.name}_EnumInfo,")
        w("    nullptr};")
        w()
        w("namespace {")
        w("struct ProxyClass {")
        w("    const char* InterfaceId;")
        w("    TROProxyFactory Create;")
        w("};")
        w("const ProxyClass kProxies[] = {")
        for svc in lib.services:
            w(f"    {{{cpp_string(svc.guid)}, [](std::shared_ptr<TROMessage> m, std::shared_ptr<TROTransportChannel> c)")
            w(f"         -> std::shared_ptr<TROProxy> {{ return std::make_shared<T{svc.name}_Proxy>(std::move(m), std::move(c)); }}}},")
            if svc.dataservice:
                ds = svc.dataservice
                w(f"    {{{cpp_string(ds.guid)}, [](std::shared_ptr<TROMessage> m, std::shared_ptr<TROTransportChannel> c)")
                w(f"         -> std::shared_ptr<TROProxy> {{ return std::make_shared<T{ds.name}_Proxy>(std::move(m), std::move(c)); }}}},")
        w("    {nullptr, nullptr}};")
        w("int startCount = 0;")
        w("} // namespace")
        w()
        w(f"void {self.unit}_Initialization() {{")
        w("    if (startCount++ > 0)")
        w("        return;")
        for imp in lib.imports:
            w(f"    {imp.name}_Intf_Initialization();")
        w(f"    for (const TROClassInfo* const* c = {self.unit}_Classes; *c; ++c)")
        w("        RegisterROClass(**c);")
        w(f"    for (const TROExceptionClassInfo* const* e = {self.unit}_Exceptions; *e; ++e)")
        w("        RegisterExceptionClass(**e);")
        w(f"    for (const TROEnumInfo* const* e = {self.unit}_Enums; *e; ++e) {{")
        w("        RegisterROEnum(**e);")
        w("        for (int i = 0; i < (*e)->Count; ++i)")
        w("            AddROEnumMapping((*e)->Name, (*e)->Values[i], (*e)->Values[i]);")
        w("    }")
        w("    for (const ProxyClass* p = kProxies; p->InterfaceId; ++p)")
        w("        RegisterProxyClass(p->InterfaceId, p->Create);")
        if lib.tables:
            w("    // Rules classes stay registered to the end of the program.")
        for t in lib.tables:
            cls = f"T{t.name}DataTableRules"
            w(f"    RegisterDataTableRules(QLatin1String({cls}::RulesId), &TDACreateDataTableRules<{cls}>);")
        for t in lib.tables:
            if t.processor_guid:
                cls = f"T{t.name}BusinessProcessorRules"
                w(f"    RegisterBusinessProcessorRules(QLatin1String({cls}::RulesId),")
                w(f"                                   &TDACreateBusinessProcessorRules<{cls}>);")
        w("}")
        w()
        w(f"void {self.unit}_Finalization() {{")
        w("    if (startCount == 0 || --startCount > 0)")
        w("        return;")
        w(f"    for (const TROClassInfo* const* c = {self.unit}_Classes; *c; ++c)")
        w("        UnregisterROClass(**c);")
        w(f"    for (const TROExceptionClassInfo* const* e = {self.unit}_Exceptions; *e; ++e)")
        w("        UnregisterExceptionClass(**e);")
        w(f"    for (const TROEnumInfo* const* e = {self.unit}_Enums; *e; ++e) {{")
        w("        RemoveROEnumMappings((*e)->Name);")
        w("        UnregisterROEnum(**e);")
        w("    }")
        w("    for (const ProxyClass* p = kProxies; p->InterfaceId; ++p)")
        w("        UnregisterProxyClass(p->InterfaceId);")
        for imp in reversed(lib.imports):
            w(f"    {imp.name}_Intf_Finalization();")
        w("}")
        w()
        w("namespace {")
        w("// Start-up and shut-down of the library, as the units that use it expect.")
        w("struct AutoRegistration {")
        w(f"    AutoRegistration() {{ {self.unit}_Initialization(); }}")
        w(f"    ~AutoRegistration() {{ {self.unit}_Finalization(); }}")
        w("} autoRegistration;")
        w("} // namespace")



ARGS_ACCESS = {
    "String": ("String", "SetString"),
    "WideString": ("String", "SetString"),
    "Integer": ("Integer", "SetInteger"),
    "Int64": ("Int64", "SetInt64"),
    "Currency": ("Int64", "SetInt64"),
    "Double": ("Double", "SetDouble"),
    "DateTime": ("Double", "SetDouble"),
    "Boolean": ("Boolean", "SetBoolean"),
}


class InvkEmitter:
    """Writes <Library>_Invk.h and <Library>_Invk.cpp: the server-side dispatch."""

    def __init__(self, intf):
        self.intf = intf
        self.lib = intf.lib
        self.unit = f"{self.lib.name}_Invk"

    def header(self):
        lib = self.lib
        w = Writer()
        w(f"// Generated by tools/wiregen from {self.intf.folder}/{os.path.basename(lib.path)}; do not edit.")
        w("#pragma once")
        w()
        w(f'#include "{self.intf.folder}/{self.intf.unit}.h"')
        w()
        w("#include <memory>")
        w()
        w("class TROServerDispatcher;")
        w()
        for svc in lib.services:
            w(f"// The server's implementation of \"{svc.name}\" derives from this class and overrides the")
            w("// operations it serves; the others answer the not-implemented error.")
            w(f"class T{svc.name}_Handler : public I{svc.name} {{")
            w("public:")
            for op in svc.sorted_operations():
                w(f"    {self.intf.signature(op)} override;")
            w("};")
            w()
            w(f"// Registers every operation of \"{svc.name}\" with a dispatcher: each reads its request,")
            w("// calls the handler and writes the reply (or the exception the handler raised).")
            w(f"class T{svc.name}_Invoker {{")
            w("public:")
            w(f"    T{svc.name}_Invoker() = delete;")
            w("    // `iface` names the interface the operations are served under (another service that")
            w("    // offers the same operations answers under its own name).")
            w(f"    static void Register(TROServerDispatcher& dispatcher, std::shared_ptr<I{svc.name}> handler,")
            w(f"                         const TROInterfaceInfo& iface = {svc.name}_Interface);")
            w("};")
            w()
        return w.text()

    def unnamed_signature(self, op, qualifier):
        params = []
        for p, d in op.method_params():
            decl = self.intf.param_decl(p, d)
            params.append(decl[: decl.rindex(" ")])
        return f"{self.intf.result_type(op)} {qualifier}{ident(op.name)}({', '.join(params)})"

    def source(self):
        lib = self.lib
        w = Writer()
        w(f"// Generated by tools/wiregen from {self.intf.folder}/{os.path.basename(lib.path)}; do not edit.")
        w(f'#include "{self.intf.folder}/{self.unit}.h"')
        w()
        w('#include "platform/remoting/Dispatcher.h"')
        w()
        if not lib.services:
            w("// The library declares no service.")
            return w.text()
        w("namespace {")
        w("[[noreturn]] void NotImplemented(const char* interfaceName, const char* operation) {")
        w('    throw EROException(QStringLiteral("Operation \\"%1\\" of interface \\"%2\\" is not implemented.")')
        w("                           .arg(QLatin1String(operation), QLatin1String(interfaceName)));")
        w("}")
        w()
        w("// Takes the object a request carried out of its argument slot.")
        w("template <class T> std::unique_ptr<T> Take(TROCallArgs& args, int index) {")
        w("    return std::unique_ptr<T>(static_cast<T*>(args.TakeObject(index).release()));")
        w("}")
        w("} // namespace")
        w()
        for svc in lib.services:
            handler = f"T{svc.name}_Handler"
            for op in svc.sorted_operations():
                w(f"{self.unnamed_signature(op, handler + '::')} {{ NotImplemented({cpp_string(svc.name)},"
                  f" {cpp_string(op.name)}); }}")
            w()
            w("namespace {")
            w(f"// One function per operation, in interface order: unpack, call, store the reply values.")
            w(f"void (*const k{svc.name}Calls[])(I{svc.name}& h, TROCallArgs& a) = {{")
            for op in svc.sorted_operations():
                w(f"    [](I{svc.name}& h, TROCallArgs& a) {{")
                self.handler_body(w, op)
                w("    },")
            w("};")
            w("} // namespace")
            w()
            w(f"void T{svc.name}_Invoker::Register(TROServerDispatcher& dispatcher, std::shared_ptr<I{svc.name}> handler,")
            w("                         const TROInterfaceInfo& iface) {")
            w(f"    for (int k = 0; k < {svc.name}_OperationCount; ++k) {{")
            w(f"        auto* call = k{svc.name}Calls[k];")
            w(f"        dispatcher.Register(iface, {svc.name}_Operations[k],")
            w(f"                            [handler, call](TROCallArgs& a) {{ call(*handler, a); }});")
            w("    }")
            w("}")
            w()
        return w.text()

    def handler_body(self, w, op):
        call_args, after = [], []
        for i, (p, d) in enumerate(op.method_params()):
            t = p.type
            if is_object(t):
                cls = object_class(t)
                if d == "in":
                    call_args.append(f"static_cast<const {cls}*>(a.Object({i}))")
                else:
                    w(f"        auto v{i} = Take<{cls}>(a, {i});")
                    call_args.append(f"v{i}")
                    after.append(f"        a.SetObject({i}, std::move(v{i}));")
                continue
            if isinstance(t, Enum):
                get, ctype = f"static_cast<{t.name}>(a.Enum({i}))", t.name
                setter = "SetEnum"
            else:
                getter, setter = ARGS_ACCESS[t.kind]
                get, ctype = f"a.{getter}({i})", SCALAR_CPP[t.kind][0]
            if d == "in":
                call_args.append(get)
            else:
                w(f"        {ctype} v{i} = {get};")
                call_args.append(f"v{i}")
                after.append(f"        a.{setter}({i}, v{i});")
        call = f"h.{ident(op.name)}({', '.join(call_args)})"
        r = op.result
        if r is None:
            w(f"        {call};")
        else:
            index = len(op.method_params())
            if is_object(r.type):
                setter = "SetObject"
            elif isinstance(r.type, Enum):
                setter = "SetEnum"
            else:
                setter = ARGS_ACCESS[r.type.kind][1]
            w(f"        a.{setter}({index}, {call});")
        for line in after:
            w(line)


def write_if_changed(path, text):
    """Writes `text` unless the file already holds it: the build re-checks the outputs' times
    after the generator ran, so units whose text did not change do not recompile."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def unit_folder(lib, source_root):
    folder = os.path.relpath(os.path.dirname(os.path.abspath(lib.path)), source_root)
    return folder.replace(os.sep, "/")


def emit_library(lib, out_dir, source_root):
    folders = {imp: unit_folder(imp, source_root) for imp in lib.visible_libraries()}
    intf = IntfEmitter(lib, folders[lib], folders)
    invk = InvkEmitter(intf)
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, intf.unit + ".h"), intf.header())
    write_if_changed(os.path.join(out_dir, intf.unit + ".cpp"), intf.source())
    write_if_changed(os.path.join(out_dir, invk.unit + ".h"), invk.header())
    write_if_changed(os.path.join(out_dir, invk.unit + ".cpp"), invk.source())


# ---------------------------------------------------------------------------------------------
# Command line
# ---------------------------------------------------------------------------------------------


def main(argv):
    ap = argparse.ArgumentParser(description="Wire schema to C++ generator")
    ap.add_argument("schema")
    ap.add_argument("--check", action="store_true", help="parse and check only, print a summary")
    ap.add_argument("--import-dir", action="append", default=[], metavar="DIR",
                    help="folder searched for imported schemas (repeatable)")
    ap.add_argument("--out-dir", metavar="DIR", help="folder that receives the generated units")
    ap.add_argument("--source-root", metavar="DIR", default=".",
                    help="the repository root: generated includes are relative to it")
    args = ap.parse_args(argv)
    try:
        lib = load_schema(args.schema, args.import_dir)
    except WireError as e:
        print(str(e), file=sys.stderr)
        return 1
    if args.check:
        print(summary(lib))
        return 0
    if not args.out_dir:
        ap.error("--out-dir is needed unless --check is given")
    emit_library(lib, args.out_dir, os.path.abspath(args.source_root))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
