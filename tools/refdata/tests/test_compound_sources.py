#!/usr/bin/env python3
"""Checks the rows of sources/compounds.dat that come from the NIST material table against
the copy of that table in xraylib: the same density, and mass fractions of the formula (from
xraylib's own atomic weights) that agree with the table's."""

import os
import re
import unittest

import xraylib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "sources", "compounds.dat")


def rows(origin):
    with open(SOURCE, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#") and words[3] == origin:
                yield words[0], words[1], float(words[2])


def mass_fractions(formula):
    parts = [(xraylib.SymbolToAtomicNumber(s), int(n or "1"))
             for s, n in re.findall(r"([A-Z][a-z]?)([0-9]*)", formula)]
    total = sum(n * xraylib.AtomicWeight(z) for z, n in parts)
    return {z: n * xraylib.AtomicWeight(z) / total for z, n in parts}


def nist_materials():
    for name in xraylib.GetCompoundDataNISTList():
        d = xraylib.GetCompoundDataNISTByName(name)
        yield d["density"], dict(zip(d["Elements"], d["massFractions"]))


class NistRows(unittest.TestCase):
    def test_each_row_is_a_material_of_the_table(self):
        materials = list(nist_materials())
        checked = 0
        for name, formula, density in rows("NIST"):
            with self.subTest(compound=name):
                fractions = mass_fractions(formula)
                same = [m for m in materials if m[0] == density and set(m[1]) == set(fractions)
                        and all(abs(m[1][z] - f) < 1e-3 for z, f in fractions.items())]
                self.assertTrue(same, "%s %s %g is no material of the NIST table" %
                                (name, formula, density))
                checked += 1
        self.assertGreater(checked, 20)


if __name__ == "__main__":
    unittest.main()
