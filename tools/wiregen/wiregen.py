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
        self.operations = []

    def sorted_operations(self):
        return sorted(self.operations, key=lambda o: o.name.upper())


class DataService(Decl):
    what = "data service"

    def __init__(self, lib, name, line, guid):
        super().__init__(lib, name, line)
        self.guid = guid or derived_guid(lib.name, name)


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

    def decls(self):
        services = [s for s in self.services]
        datas = [s.dataservice for s in self.services if s.dataservice]
        return self.records + self.arrays + self.exceptions + self.enums + services + datas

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
RE_DATASERVICE = re.compile(rf"^dataservice\s+({NAME})(?:\s+(\S+))?$")
RE_FIELD = re.compile(rf"^({NAME})\s*:\s*({NAME})$")
RE_OPERATION = re.compile(rf"^({NAME})\s*\((.*)\)\s*->\s*\((.*)\)$")
RE_PARAM = re.compile(rf"^({NAME})\s*:\s*({NAME})(\s*\(\s*in-out\s*\))?$")
KEYWORDS = ("library", "import", "enum", "record", "array", "exception", "service")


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
                    self.fail(number, "indented line without a record, exception or service above")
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
        if isinstance(owner, (Record, ExceptionDecl)):
            m = self.match(RE_FIELD, body, number, "NAME: TYPE")
            field = Field(m.group(1), m.group(2), number)
            field.owner = owner
            owner.fields.append(field)
            return
        # a service member: the data-service twin or an operation
        if body.split(None, 1)[0] == "dataservice":
            m = self.match(RE_DATASERVICE, body, number, "dataservice NAME {GUID}")
            if owner.dataservice is not None:
                self.fail(number, f"service '{owner.name}' has a second dataservice")
            owner.dataservice = DataService(owner.lib, m.group(1), number,
                                            self.guid(m.group(2), number))
            return
        if body.count("->") != 1:
            self.fail(number, "malformed operation, expected 'Name(PARAMS) -> (VALUES)'")
        m = self.match(RE_OPERATION, body, number, "Name(PARAMS) -> (VALUES)")
        request = self.params(m.group(2), number)
        reply = self.params(m.group(3), number)
        owner.operations.append(Operation(m.group(1), number, request, reply))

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
            if arr.has_add and not isinstance(item, Record):
                self.fail(arr.line, f"array '{arr.name}': 'add' needs a record item type")
            arr.item = item
        for svc in lib.services:
            self.check_service(svc)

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

    def check_service(self, svc):
        seen = {}
        for op in svc.operations:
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
            f"{lib.operation_count()} operations")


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
    import_emit = globals().get("emit_library")
    if import_emit is None:
        print("wiregen: the C++ emitters are not available yet", file=sys.stderr)
        return 1
    import_emit(lib, args.out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
