#!/usr/bin/python3
"""Writes xraylib_attenuation.txt: xraylib's total mass attenuation (cm2/mg) of seven
absorbers at the K-alpha, L-alpha and M-alpha energies of the shipped line data base.

    /usr/bin/python3 engine/pixe/tests/data/make_attenuation_reference.py

Energies within 1 % of an absorber edge and outside 1 ... 125 keV are left out; the PIXE
tests compare the library's interpolated attenuation with these values."""

import os

import xraylib as xrl

HERE = os.path.dirname(os.path.abspath(__file__))
LINES = os.path.join(HERE, "..", "..", "..", "..", "data", "xenerdb.dat")
ABSORBERS = [6, 14, 26, 29, 47, 79, 82]
SHELLS = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5"]


def edges(z):
    out = []
    for s in SHELLS:
        try:
            out.append(xrl.EdgeEnergy(z, getattr(xrl, s + "_SHELL")))
        except ValueError:
            pass
    return out


def main():
    energies = set()
    with open(LINES) as f:
        for line in f.read().split("\n")[3:]:
            items = line.split()
            if not items or int(items[0]) < 11:
                continue
            for k in (2, 5, 14):  # Ka12, La12, Ma
                e = float(items[k])
                if 1.0 <= e < 125.0:
                    energies.add(e)
    rows = ["# absorber Z, energy (keV), xraylib %s CS_Total (cm2/mg)" % xrl.__version__]
    for z in ABSORBERS:
        cut = edges(z)
        for e in sorted(energies):
            if any(abs(e - c) <= 0.01 * c for c in cut):
                continue
            rows.append("%d %.6e %.6e" % (z, e, xrl.CS_Total(z, e) * 1e-3))
    with open(os.path.join(HERE, "xraylib_attenuation.txt"), "w", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
