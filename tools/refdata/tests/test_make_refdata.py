#!/usr/bin/env python3
"""Regenerates the reference data into a temporary folder and compares it with data/."""

import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "make_refdata.py")
SOURCES = os.path.join(HERE, "..", "sources")
DATA = os.path.join(HERE, "..", "..", "..", "data")
GENERATED = ["compound.dat", "isotopes.dat", "pscoef.dat", "rbssimnew.dat", "scoef.95a",
             "scoef.95b"]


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
        for name, edit, text in cases + self.compound_cases():
            with self.subTest(source=name, expect=text):
                r, out = self.run_with(name, edit)
                self.assertEqual(r.returncode, 1)
                self.assertIn(text, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "rbssimnew.dat")))


    @staticmethod
    def compound_cases():
        def row(line):
            return lambda t: t + line + "\n"
        return [
            ("compounds.dat", row("Qz SiQ2 2.2 NIST x"), "unknown element Q"),
            ("compounds.dat", row("Qz Si0O2 2.2 NIST x"), "count 0 of Si"),
            ("compounds.dat", row("Qz SiOSi 2.2 NIST x"), "Si given twice"),
            ("compounds.dat", row("Qz si2 2.2 NIST x"), "formula si2 cannot be read"),
            ("compounds.dat", row("Qz SiO2 0 NIST x"), "density must be above 0"),
            ("compounds.dat", row("Qz SiO2 2.2 HERE x"), "unknown origin HERE"),
            ("compounds.dat", row("Qz SiO2 2.2"), "short row"),
            # The engine matches names without regard to case.
            ("compounds.dat", row("sio2 SiO2 2.2 NIST x"), "sio2: name given twice"),
            ("compounds.dat", row("CO CO 1.1 NIST x"), "name is an element symbol"),
            ("compounds.dat", row("Si,O SiO2 2.2 NIST x"), "a name is a letter followed"),
            ("compounds.dat", row("Big HHeLiBeBCNOFNeNa 1 NIST x"), "more than 10 elements"),
        ]


class CompoundDataBase(unittest.TestCase):
    """compound.dat in the form both of its readers take: the engine splits element lines at
    blanks, the front end reads quoted texts and numbers separated by blanks or line ends."""

    def records(self):
        with open(os.path.join(DATA, "compound.dat"), "r", encoding="ascii", newline="") as f:
            lines = f.read().split("\n")
        self.assertEqual(lines.pop(), "")
        records = []
        while lines:
            name = lines.pop(0)
            n = int(lines.pop(0))
            elements = [lines.pop(0) for _ in range(n)]
            records.append((name, elements, lines.pop(0)))
        return records

    def test_every_source_row_is_one_record_in_name_order(self):
        with open(os.path.join(SOURCES, "compounds.dat"), encoding="ascii") as f:
            rows = [l.split() for l in f if l.strip() and not l.startswith("#")]
        records = self.records()
        names = [r[0] for r in records]
        self.assertEqual(names, sorted('"%s"' % r[0] for r in rows))
        for (name, elements, density), row in zip(records, sorted(rows)):
            with self.subTest(compound=name):
                # The formula again from the element lines, each "Symbol" and its count.
                formula = ""
                for e in elements:
                    m = re.fullmatch(r'"([A-Z][a-z]?)" ([1-9][0-9]*)', e)
                    self.assertIsNotNone(m, e)
                    formula += m.group(1) + (m.group(2) if m.group(2) != "1" else "")
                self.assertEqual(formula, row[1])
                self.assertRegex(density, r"^[0-9]+\.[0-9]+$")

    def test_atomic_densities_of_known_materials(self):
        # Closed forms with the standard atomic weights: 1e-22 x atoms x rho x NA / M.
        known = {
            '"Al2O3"': 5 * 3.97 * 6.02214076e23 / 101.961 / 1e22,
            '"SiO2"': 3 * 2.32 * 6.02214076e23 / 60.084 / 1e22,
            '"Water"': 3 * 1.0 * 6.02214076e23 / 18.015 / 1e22,
            '"Polyimide"': 39 * 1.42 * 6.02214076e23 / 382.33 / 1e22,
        }
        densities = {r[0]: float(r[2]) for r in self.records()}
        for name, value in known.items():
            with self.subTest(compound=name):
                self.assertAlmostEqual(densities[name] / value, 1, delta=2e-4)


if __name__ == "__main__":
    unittest.main()
