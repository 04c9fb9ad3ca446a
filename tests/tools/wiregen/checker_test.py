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
            """)
        result = run(self.write(text), "--import-dir", self.imports)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("library ovGood: 2 records, 2 arrays, 1 exceptions, 1 enums, 1 services,"
                      " 2 operations", result.stdout)


if __name__ == "__main__":
    unittest.main()
