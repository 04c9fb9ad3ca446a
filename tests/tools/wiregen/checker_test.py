#!/usr/bin/env python3
"""Checker of wiregen.py: every malformed schema stops with the right file:line: message."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

WIREGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools",
                       "wiregen", "wiregen.py")

BASE = """\
library ovBase
record ovBaseRecord: -
  Id: Integer
array ovBaseRecordArray: ovBaseRecord
exception ovBaseError
enum ovBaseKind: bkOne, bkTwo
"""

# (case name, schema text, expected line, expected text inside the message)
BAD_SCHEMAS = [
    ("no library", "record A: -\n", 1, "the first statement must be 'library NAME'"),
    ("empty file", "# nothing\n", 1, "empty schema"),
    ("second library", "library a\nlibrary b\n", 2, "a second 'library' statement"),
    ("unknown statement", "library a\nstruct A\n", 2, "unknown statement 'struct'"),
    ("record without parent", "library a\nrecord A\n", 2, "expected 'record NAME: PARENT (or -)'"),
    ("malformed field", "library a\nrecord A: -\n  X Integer\n", 3, "expected 'NAME: TYPE'"),
    ("member without owner", "library a\n  X: Integer\n", 2, "indented line without"),
    ("member under array", "library a\narray A: String\n  X: Integer\n", 3, "indented line without"),
    ("bad enum value", "library a\nenum E: one, 2two\n", 2, "malformed enumeration value '2two'"),
    ("bad guid", "library a\nservice S {1234}\n", 2, "malformed GUID '{1234}'"),
    ("operation without arrow", "library a\nservice S\n  Op(A: Integer)\n", 3, "malformed operation"),
    ("malformed parameter", "library a\nservice S\n  Op(A Integer) -> ()\n", 3,
     "malformed parameter 'A Integer'"),
    ("unknown field type", "library a\nrecord A: -\n  X: Integr\n", 3, "unknown type 'Integr'"),
    ("unknown array item", "library a\narray A: Nothing\n", 2, "unknown type 'Nothing'"),
    ("unknown parameter type", "library a\nservice S\n  Op(A: ovNone) -> ()\n", 3,
     "unknown type 'ovNone'"),
    ("enum is no parent", "library a\nenum E: x\nrecord A: E\n", 3, "unknown parent 'E'"),
    ("unknown parent", "library a\nrecord A: Missing\n", 2, "unknown parent 'Missing'"),
    ("unknown exception parent", "library a\nexception E: Nope\n", 2, "unknown parent 'Nope'"),
    ("ancestry loop", "library a\nrecord A: B\nrecord B: C\nrecord C: A\n", 2,
     "the ancestry of 'A' loops: A -> B -> C -> A"),
    ("self parent", "library a\nrecord A: A\n", 2, "the ancestry of 'A' loops"),
    ("duplicate record (case)", "library a\nrecord Abc: -\nrecord ABC: -\n", 3,
     "duplicate name 'ABC'"),
    ("record and array clash", "library a\nrecord A: -\narray a: String\n", 3, "duplicate name 'a'"),
    ("clash with import", "library a\nimport ovBase\nrecord OVBASERECORD: -\n", 3,
     "in library 'ovBase'"),
    ("duplicate field (case)", "library a\nrecord A: -\n  Name: String\n  NAME: String\n", 4,
     "duplicate field 'NAME'"),
    ("field repeats inherited", "library a\nrecord A: -\n  Name: String\nrecord B: A\n  name: String\n",
     5, "inherited from 'A'"),
    ("duplicate enum value", "library a\nenum E: one, One\n", 2, "duplicate enumeration value 'One'"),
    ("duplicate operation", "library a\nservice S\n  Op() -> ()\n  OP() -> ()\n", 4,
     "duplicate operation 'OP'"),
    ("duplicate parameter", "library a\nservice S\n  Op(A: Integer, a: String) -> ()\n", 3,
     "duplicate parameter 'a'"),
    ("in-out only in request", "library a\nservice S\n  Op(A: Integer (in-out)) -> ()\n", 3,
     "in-out value 'A' is not in-out in both lists"),
    ("in-out only in reply", "library a\nservice S\n  Op() -> (A: Integer (in-out))\n", 3,
     "in-out value 'A' is not in-out in both lists"),
    ("in-out marked once", "library a\nservice S\n  Op(A: Integer (in-out)) -> (A: Integer)\n", 3,
     "in-out value 'A' is not in-out in both lists"),
    ("same name unmarked", "library a\nservice S\n  Op(A: Integer) -> (A: Integer)\n", 3,
     "'A' is in both lists"),
    ("in-out two types", "library a\nservice S\n  Op(A: Integer (in-out)) -> (A: String (in-out))\n",
     3, "has two types"),
    ("result not first", "library a\nservice S\n  Op() -> (X: Integer, Result: Boolean)\n", 3,
     "'Result' must be the first reply value"),
    ("array of arrays", "library a\narray A: String\narray B: A\n", 3, "cannot be an array"),
    ("array of doubles", "library a\narray A: Double\n", 2, "items are String, Integer or a record"),
    ("array of enums", "library a\nenum E: x\narray A: E\n", 3, "not the enumeration 'E'"),
    ("add on scalar array", "library a\narray A: String add\n", 2, "'add' needs a record item type"),
    ("operation named like the proxy base", "library a\nservice S\n  Call() -> ()\n", 3,
     "operation name 'Call' is taken by the proxy base"),
    ("duplicate guid",
     "library a\nservice S {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E7}\n"
     "  dataservice D {5e2b0a11-0000-4c1b-9a3e-5f2d8c0a41e7}\n", 3, "'D' has the GUID of 'S'"),
    ("missing import", "library a\nimport ovNowhere\n", 2, "no ovNowhere.wire"),
    ("two dataservices", "library a\nservice S\n  dataservice D1\n  dataservice D2\n", 4,
     "second dataservice"),
    ("two call attribute functions", "library a\nservice S\n  attributes F\n  attributes G\n", 4,
     "names its call attributes twice"),
    ("call attributes without a name", "library a\nservice S\n  attributes\n", 3,
     "expected 'attributes FUNCTION'"),
    ("unknown data service base", "library a\nservice S\n  dataservice D: Nope\n", 3,
     "unknown base service 'Nope' of data service 'D'"),
    ("data service base is its own service", "library a\nservice S\n  dataservice D: S\n", 3,
     "cannot offer the operations of its own service"),
    # tables
    ("table without fields", "library a\ntable T\n  master all-in-one\n", 2, "table 'T' has no fields"),
    ("unknown field type", "library a\ntable T\n  A: Float\n", 3, "unknown field type 'Float'"),
    ("string without size", "library a\ntable T\n  A: String\n", 3, "a String needs its size"),
    ("size on an integer", "library a\ntable T\n  A: Integer(4)\n", 3, "only a String has a size"),
    ("zero size", "library a\ntable T\n  A: String(0)\n", 3, "the size must be above 0"),
    ("unknown mark", "library a\ntable T\n  A: Integer primary\n", 3, "unknown field mark 'primary'"),
    ("bad default", "library a\ntable T\n  A: Integer default 'x'\n", 3, "''x'' is no default of a Integer"),
    ("boolean default", "library a\ntable T\n  A: Boolean default 1\n", 3, "'1' is no default of a Boolean"),
    ("binary key", "library a\ntable T\n  A: Binary key\n", 3, "neither key nor defaulted"),
    ("duplicate table field", "library a\ntable T\n  A: Integer\n  a: Integer\n", 4,
     "duplicate field 'a' in table 'T'"),
    ("duplicate parameter", "library a\ntable T\n  param P: Integer\n  param p: Integer\n  A: Integer\n", 4,
     "duplicate parameter 'p'"),
    ("binary parameter", "library a\ntable T\n  param P: Binary\n", 3, "unknown parameter type 'Binary'"),
    ("malformed table line", "library a\ntable T\n  A Integer\n", 3, "malformed table line"),
    ("master option", "library a\ntable T\n  master everything\n", 3, "expected 'master all-in-one'"),
    ("unknown master", "library a\ntable T\n  detail of M on A = A where\n  A: Integer\n", 3,
     "unknown master table 'M'"),
    ("master lacks the field", "library a\ntable M\n  B: Integer\ntable T\n  detail of M on A = A where\n"
     "  A: Integer\n", 5, "master table 'M' has no field 'A'"),
    ("detail lacks the field", "library a\ntable M\n  A: Integer\ntable T\n  detail of M on A = B where\n"
     "  A: Integer\n", 5, "table 'T' has no field 'B'"),
    ("parameter link without parameter", "library a\ntable M\n  A: Integer\ntable T\n"
     "  detail of M on A = A params\n  A: Integer\n", 5, "table 'T' has no parameter 'A'"),
    ("own master", "library a\ntable T\n  detail of T on A = A where\n  A: Integer\n", 3,
     "cannot be its own master"),
    ("unknown link option", "library a\ntable M\n  A: Integer\ntable T\n"
     "  detail of M on A = A where cascade-everything\n  A: Integer\n", 5, "unknown link option 'cascade-everything'"),
    ("second master link", "library a\ntable M\n  A: Integer\ntable T\n  detail of M on A = A where\n"
     "  detail of M on A = A where\n  A: Integer\n", 6, "second master link"),
    ("malformed link", "library a\ntable M\n  A: Integer\ntable T\n  detail of M on A where\n  A: Integer\n", 5,
     "malformed link 'A'"),
    ("two tables one interface", "library a\ntable A\n  X: Integer\ntable B\n  interface IA\n  X: Integer\n", 5,
     "has the interface name of table 'A'"),
    ("table and record clash", "library a\nrecord T: -\ntable T\n  X: Integer\n", 3, "duplicate name 'T'"),
    ("processor takes the table's GUID", "library a\ntable T {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E7}\n"
     "  processor {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E7}\n  X: Integer\n", 3, "has the GUID of table 'T'"),
    ("bad rules guid", "library a\ntable T\n  rules {123}\n  X: Integer\n", 3, "malformed GUID '{123}'"),
]


def run(path, *extra):
    return subprocess.run([sys.executable, WIREGEN, "--check", path, *extra],
                          capture_output=True, text=True)


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.imports = os.path.join(self.dir.name, "imports")
        os.mkdir(self.imports)
        with open(os.path.join(self.imports, "ovBase.wire"), "w") as f:
            f.write(BASE)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, text, name="bad.wire"):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_bad_schemas(self):
        for name, text, line, message in BAD_SCHEMAS:
            with self.subTest(name):
                path = self.write(text)
                result = run(path, "--import-dir", self.imports)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertTrue(result.stderr.startswith(f"{path}:{line}: "), result.stderr)
                self.assertIn(message, result.stderr)

    def test_error_in_imported_schema_names_that_file(self):
        broken = os.path.join(self.imports, "ovBroken.wire")
        with open(broken, "w") as f:
            f.write("library ovBroken\nrecord A: -\n  X: Nothing\n")
        result = run(self.write("library a\nimport ovBroken\n"), "--import-dir", self.imports)
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith(f"{broken}:3: unknown type 'Nothing'"), result.stderr)

    def test_import_loop(self):
        with open(os.path.join(self.imports, "ovLoop.wire"), "w") as f:
            f.write("library ovLoop\nimport loopy\n")
        path = self.write("library loopy\nimport ovLoop\n", name="loopy.wire")
        result = run(path, "--import-dir", self.imports, "--import-dir", self.dir.name)
        self.assertEqual(result.returncode, 1)
        self.assertIn("import 'loopy' loops back to this schema", result.stderr)

    def test_good_schema_summary(self):
        text = textwrap.dedent("""\
            library ovGood   # comment after a statement
            import ovBase

            record ovA: ovBaseRecord
              Name: string
              When: TDateTime
              Kind: ovBaseKind
              Data: binary
              Items: ovBaseRecordArray
            record ovLater: -
              First: ovA
            array ovAArray: ovA add
            array ovWords: String
            exception ovFailed: ovBaseError
              Code: Integer
            enum ovColour: clRed, clGreen
            service ovGoodServices {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E7}
              dataservice ovGoodDAServices
              attributes GoodCallAttributes
              Get(SessionID: string, List: ovAArray (in-out)) -> (Result: ovA, List: ovAArray (in-out), Count: Integer)
              Put() -> ()
            service ovMoreServices
              dataservice ovMoreDAServices: ovGoodServices
            table Categories {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E8}
              interface ICategories {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41E9}
              rules {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41EA}
              master all-in-one
              Id: AutoInc key required
              Caption: String(50) default 'It''s new'
              Order: Integer required default -1
              On: Boolean default false
              When: DateTime read-only default 0.5
              Data: Binary
              Local: Int64 calculated
            table Items
              processor {5E2B0A11-0000-4C1B-9A3E-5F2D8C0A41EB}
              detail of Categories on Id = CategoryId params cascade-open cascade-close
              param CategoryId: Integer
              CategoryId: Integer
            """)
        result = run(self.write(text), "--import-dir", self.imports)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("library ovGood: 2 records, 2 arrays, 1 exceptions, 1 enums, 2 services,"
                      " 2 operations, 2 tables", result.stdout)


if __name__ == "__main__":
    unittest.main()
