#!/usr/bin/env python3
"""Regenerates the reference data into a temporary folder and compares it with data/."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "make_refdata.py")
SOURCES = os.path.join(HERE, "..", "sources")
DATA = os.path.join(HERE, "..", "..", "..", "data")
GENERATED = ["isotopes.dat", "pscoef.dat", "rbssimnew.dat", "scoef.95a", "scoef.95b"]


def run_tool(src, out):
    return subprocess.run([sys.executable, TOOL, src, out], capture_output=True, text=True)


class Regenerate(unittest.TestCase):
    def test_committed_files_match_a_fresh_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_tool(SOURCES, tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(sorted(os.listdir(tmp)), GENERATED)
            for name in GENERATED:
                with self.subTest(file=name):
                    self.assertTrue(
                        filecmp.cmp(os.path.join(tmp, name), os.path.join(DATA, name),
                                    shallow=False),
                        name + " differs from a fresh run of make_refdata.py")

    def test_two_runs_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.assertEqual(run_tool(SOURCES, a).returncode, 0)
            self.assertEqual(run_tool(SOURCES, b).returncode, 0)
            for name in GENERATED:
                self.assertTrue(filecmp.cmp(os.path.join(a, name), os.path.join(b, name),
                                            shallow=False), name)

    def test_written_files_have_lf_line_ends_only(self):
        for name in GENERATED:
            with open(os.path.join(DATA, name), "rb") as f:
                data = f.read()
            with self.subTest(file=name):
                self.assertNotIn(b"\r", data)
                self.assertTrue(data.endswith(b"\n"))


class BadSources(unittest.TestCase):
    """A source table that breaks a limit of the engine's formats is refused, not written."""

    def run_with(self, name, edit):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            shutil.copytree(SOURCES, src)
            path = os.path.join(src, name)
            with open(path, "r", encoding="ascii", newline="") as f:
                text = f.read()
            with open(path, "w", encoding="ascii", newline="") as f:
                f.write(edit(text))
            out = os.path.join(tmp, "out")
            return run_tool(src, out), out

    def test_failures(self):
        cases = [
            # An eleventh tin isotope: the engine keeps at most 10 per element.
            ("ciaaw-abundances.dat", lambda t: t + " 50 126 0.000100 0 0\n", "more than 10"),
            # An abundance without a mass.
            ("ciaaw-abundances.dat", lambda t: t + " 83 250 0.000100 0 0\n", "no mass"),
            # A missing proton-coefficient row.
            ("zbl85-proton-coefficients.txt",
             lambda t: "\n".join(l for l in t.split("\n") if not l.startswith("14 ")),
             "no row for Z = 14"),
            # A short coefficient row.
            ("SCOEF.95B", lambda t: t.replace(" 2.000  .000  .000  .00", " 2.000  .000  .00", 1),
             "row 3 has not 38"),
        ]
        for name, edit, text in cases:
            with self.subTest(source=name, expect=text):
                r, out = self.run_with(name, edit)
                self.assertEqual(r.returncode, 1)
                self.assertIn(text, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "rbssimnew.dat")))


if __name__ == "__main__":
    unittest.main()
