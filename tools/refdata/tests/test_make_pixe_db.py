#!/usr/bin/python3
"""Checks the PIXE X-ray files in data/ against a fresh run of make_pixe_db.py and xraylib.

Run with Debian's own Python 3, where python3-xraylib is installed."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

import xraylib as xrl

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "make_pixe_db.py")
DATA = os.path.join(HERE, "..", "..", "..", "data")
FILES = {"xabsdb.abs": 34 + 27, "FCKCoefDB.fck": 9 + 13 + 15, "xenerdb.dat": 15}
SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
           "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
           "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
           "Fr Ra Ac Th Pa U").split()
GRID = [1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 8.0, 10.0,
        12.5, 15.0, 17.5, 20.0, 25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 55.0, 60.0, 65.0, 70.0,
        80.0, 100.0, 125.0]


def run_tool(out):
    return subprocess.run([sys.executable, TOOL, out], capture_output=True, text=True)


def records(name):
    with open(os.path.join(DATA, name)) as f:
        lines = f.read().split("\n")
    return lines, {int(l.split()[0]): l.split() for l in lines[3:] if l.strip()}


class Regenerate(unittest.TestCase):
    def test_two_runs_equal_the_committed_files(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                r = run_tool(out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(sorted(os.listdir(out)), sorted(FILES))
            for name in FILES:
                with self.subTest(file=name):
                    self.assertTrue(filecmp.cmp(os.path.join(a, name), os.path.join(b, name),
                                                shallow=False))
                    self.assertTrue(filecmp.cmp(os.path.join(a, name), os.path.join(DATA, name),
                                                shallow=False),
                                    name + " differs from a fresh run of make_pixe_db.py")

    def test_layout(self):
        for name, count in FILES.items():
            with self.subTest(file=name):
                with open(os.path.join(DATA, name), "rb") as f:
                    raw = f.read()
                self.assertNotIn(b"\r", raw)
                lines = raw.decode().rstrip("\n").split("\n")
                head = lines[0].split()
                self.assertEqual(head[0], "#")
                self.assertIn("xraylib", head)
                self.assertIn(xrl.__version__, head)
                self.assertFalse({t.upper() for t in head} & {"MAXZ", "DATA"})
                self.assertEqual(lines[1], "MAXZ 92")
                self.assertEqual(lines[2], "DATA")
                self.assertEqual(len(lines), 3 + 92)
                for z, line in enumerate(lines[3:], start=1):
                    items = line.split()
                    self.assertEqual(items[:2], [str(z), SYMBOLS[z - 1]])
                    self.assertEqual(len(items), 2 + count)
                    for v in items[2:]:
                        self.assertRegex(v, r"^-?\d\.\d{6}e[+-]\d\d$")


class AgainstXraylib(unittest.TestCase):
    def test_published_values(self):
        _, ener = records("xenerdb.dat")
        _, fck = records("FCKCoefDB.fck")
        _, absorb = records("xabsdb.abs")
        e = lambda z, k: float(ener[z][2 + k])
        rate = lambda z, k: float(fck[z][2 + 22 + k])
        # cells in file order: Ka12 Kb1 Kb2 La12 Lb2 Ll Lb1 Lg1 Le Lb3 Lb4 Lg3 Ma Mb Mg
        for got, want in [(e(26, 0), 6.39951), (e(26, 1), 7.05800), (e(26, 2), 0.0),
                          (e(79, 3), 9.70430), (e(79, 4), 11.58786), (e(79, 12), 2.12136),
                          (rate(26, 0), 0.88156), (rate(26, 1), 0.11844),
                          (rate(79, 12), 0.92207), (float(fck[26][2]), 0.3546),
                          (float(fck[79][5]), 0.32), (float(fck[79][2 + 9 + 1]), 0.615),
                          (float(fck[79][2 + 9 + 2]), 0.124), (float(fck[79][2 + 9 + 12]), 0.047333),
                          (float(absorb[29][2 + 34]), 8.9789),
                          (float(absorb[29][2 + 15]), 52.5534e-3)]:
            self.assertAlmostEqual(got, want, delta=max(1e-5 * abs(want), 1e-9))

    def test_k_fractions_sum_to_one(self):
        _, fck = records("FCKCoefDB.fck")
        for z in range(1, 93):
            total = sum(float(v) for v in fck[z][24:27])
            if total > 0.0:
                with self.subTest(z=z):
                    self.assertAlmostEqual(total, 1.0, delta=5e-5)

    def test_k_alpha_is_every_k_to_l_transition(self):
        # xraylib's K-L lines are KL1, KL2, KL3: their rate sum and rate-weighted energy.
        _, ener = records("xenerdb.dat")
        _, fck = records("FCKCoefDB.fck")
        for z in range(11, 93):
            rates, energies = [], []
            for macro in (xrl.KL1_LINE, xrl.KL2_LINE, xrl.KL3_LINE):
                try:
                    r = xrl.RadRate(z, macro)
                    en = xrl.LineEnergy(z, macro)
                except ValueError:
                    continue
                rates.append(r)
                energies.append(en)
            if not rates:
                continue
            with self.subTest(z=z):
                self.assertAlmostEqual(float(fck[z][24]), sum(rates), delta=1e-6)
                mean = sum(r * en for r, en in zip(rates, energies)) / sum(rates)
                self.assertAlmostEqual(float(ener[z][2]), mean, delta=1e-6 * mean)

    def test_grid_values_away_from_edges(self):
        _, absorb = records("xabsdb.abs")
        for z in range(1, 93):
            edges = [float(absorb[z][2 + 34 + 3 * k]) for k in range(9)]
            for i, g in enumerate(GRID):
                if any(c >= 1.0 and abs(g - c) <= 0.01 * c for c in edges):
                    continue
                want = xrl.CS_Total(z, g) * 1e-3
                got = float(absorb[z][2 + i])
                with self.subTest(z=z, energy=g):
                    self.assertAlmostEqual(got, want, delta=1e-5 * want)

    def test_grid_values_near_edges_take_their_own_side(self):
        _, absorb = records("xabsdb.abs")
        for z in range(1, 93):
            for k in range(9):
                c = float(absorb[z][2 + 34 + 3 * k])
                if c < 1.0:
                    continue
                below = float(absorb[z][2 + 34 + 3 * k + 1])
                above = float(absorb[z][2 + 34 + 3 * k + 2])
                for i, g in enumerate(GRID):
                    if abs(g - c) > 0.01 * c or g == c:
                        continue
                    with self.subTest(z=z, edge=k, energy=g):
                        self.assertEqual(float(absorb[z][2 + i]), below if g < c else above)

    def test_edges_jump_upwards(self):
        _, absorb = records("xabsdb.abs")
        for z in range(11, 93):
            for k, first_z in [(0, 11), (3, 28)]:
                if z < first_z:
                    continue
                c = float(absorb[z][2 + 34 + 3 * k])
                below = float(absorb[z][2 + 34 + 3 * k + 1])
                above = float(absorb[z][2 + 34 + 3 * k + 2])
                if c < 1.0:
                    continue
                with self.subTest(z=z, edge=k):
                    self.assertAlmostEqual(c, xrl.EdgeEnergy(z, [xrl.K_SHELL, 0, 0, xrl.L3_SHELL][k]),
                                           delta=1e-6 * c)
                    self.assertGreater(below, 0.0)
                    self.assertGreater(above, below)


if __name__ == "__main__":
    unittest.main()
