#!/usr/bin/python3
"""Writes the three X-ray reference files of the PIXE library from xraylib.

    /usr/bin/python3 tools/refdata/make_pixe_db.py data

Run it with Debian's own Python 3 (the one python3-xraylib installs into). It writes, for
Z = 1..92 and in Z order, one comment line naming the source and its version, "MAXZ 92",
"DATA", then one record per line, numbers as %.6e:

xabsdb.abs    Z, symbol, CS_Total x 1e-3 (cm2/mg) at the 34 grid energies, then for the edges
              K, L1, L2, L3, M1..M5: EdgeEnergy (keV), the coefficient below and above it.
FCKCoefDB.fck Z, symbol, FluorYield of K, L1..L3, M1..M5, the Coster-Kronig probabilities
              FL12 FL13 FL23 and FM12 FM13 FM23 FM14 FM24 FM34 FM15 FM25 FM35 FM45, then the
              15 line fractions below (K, L3, L2, L1, M triples).
xenerdb.dat   Z, symbol, the 15 line energies (keV) below.

Line groups (the fifteen cells), built from xraylib's lines by vacancy and outer shell:
    Ka12 = K->L         Kb1 = K->M           Kb2 = K->N and beyond
    La12 = L3M4, L3M5   Lb2 = L3->N and beyond   Ll = L3M1..M3
    Lb1 = L2M2..M5      Lg1 = L2->N and beyond   Le = L2M1
    Lb3 = L1M1, L1M3..M5    Lb4 = L1M2       Lg3 = L1->N and beyond
    Ma = M5N6, M5N7     Mb = M4N6            Mg = M3N4, M3N5
A group's fraction is the sum of its RadRate values, its energy the rate-weighted mean of
LineEnergy over the lines that have one; a group without rate is absent (0, 0). Combined
lines (L3O45, KO) count unless their single lines carry rates themselves. Values xraylib lacks
are 0.

Edges: xraylib's own jumps of CS_Total sit up to 0.6 % away from EdgeEnergy, so for an edge
c >= 1 keV the values below and above are CS_Total on the two sides of the largest upward step
found by scanning c (1 - 0.01) ... c (1 + 0.01) in steps of 1e-5 c; when no step exceeds 2 %
they are CS_Total at c (1 - 2e-3) and c (1 + 2e-3). A grid energy within 1 % of such an edge
takes the value of its own side of EdgeEnergy. Edges below 1 keV, which the library never
interpolates across, get CS_Total at c (1 -/+ 2e-3), or 0 where xraylib has no value.
"""

import os
import re
import sys

import xraylib as xrl

MAXZ = 92

SYMBOLS = (
    "-- H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge "
    "As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu "
    "Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U"
).split()

GRID = [1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 8.0, 10.0,
        12.5, 15.0, 17.5, 20.0, 25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 55.0, 60.0, 65.0, 70.0,
        80.0, 100.0, 125.0]

EDGES = ["K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5"]
CK = ["FL12", "FL13", "FL23", "FM12", "FM13", "FM23", "FM14", "FM24", "FM34", "FM15", "FM25",
      "FM35", "FM45"]


def beyond_m(outer):
    return outer[0] in "NOPQ"


# The fifteen cells in file order: (name, vacancy, test on the outer shell).
GROUPS = [
    ("Ka12", "K", lambda o: o[0] == "L"),
    ("Kb1", "K", lambda o: o[0] == "M"),
    ("Kb2", "K", beyond_m),
    ("La12", "L3", lambda o: o in ("M4", "M5")),
    ("Lb2", "L3", beyond_m),
    ("Ll", "L3", lambda o: o in ("M1", "M2", "M3")),
    ("Lb1", "L2", lambda o: o in ("M2", "M3", "M4", "M5")),
    ("Lg1", "L2", beyond_m),
    ("Le", "L2", lambda o: o == "M1"),
    ("Lb3", "L1", lambda o: o in ("M1", "M3", "M4", "M5")),
    ("Lb4", "L1", lambda o: o == "M2"),
    ("Lg3", "L1", beyond_m),
    ("Ma", "M5", lambda o: o in ("N6", "N7")),
    ("Mb", "M4", lambda o: o == "N6"),
    ("Mg", "M3", lambda o: o in ("N4", "N5")),
]

LINE_NAME = re.compile(r"^(K|L[123]|M[1-5])([KLMNOPQ][1-7]*)_LINE$")


def xraylib_lines():
    """(vacancy, outer shell, macro) of every xraylib line, in a fixed order."""
    found = []
    for name in dir(xrl):
        m = LINE_NAME.match(name)
        if m:
            found.append((m.group(1), m.group(2), getattr(xrl, name), name))
    found.sort(key=lambda t: t[3])
    return [(v, o, macro) for v, o, macro, _ in found]


LINES = xraylib_lines()


def value_or_zero(f, *args):
    try:
        v = f(*args)
    except ValueError:
        return 0.0
    return v if v > 0.0 else 0.0


def covered_by_parts(z, vacancy, outer):
    """True for a combined line (L3O45, KO) whose single lines (L3O4, KO1 ...) carry rates."""
    if len(outer) == 2:
        return False
    for digit in outer[1:] or "1234567":
        macro = getattr(xrl, "%s%s%s_LINE" % (vacancy, outer[0], digit), None)
        if macro is not None and value_or_zero(xrl.RadRate, z, macro) > 0.0:
            return True
    return False


def groups_of(z):
    """Per cell (fraction, energy)."""
    out = []
    for _, vacancy, test in GROUPS:
        rate = 0.0
        weighted = 0.0
        energy_rate = 0.0
        for v, o, macro in LINES:
            if v != vacancy or not test(o) or covered_by_parts(z, v, o):
                continue
            r = value_or_zero(xrl.RadRate, z, macro)
            if r <= 0.0:
                continue
            e = value_or_zero(xrl.LineEnergy, z, macro)
            rate += r
            if e > 0.0:
                energy_rate += r
                weighted += r * e
        out.append((rate, weighted / energy_rate if energy_rate > 0.0 else 0.0)
                    if rate > 0.0 else (0.0, 0.0))
    return out


def cs(z, e):
    """CS_Total in cm2/mg, 0 where xraylib has none."""
    return value_or_zero(xrl.CS_Total, z, e) * 1e-3


def edge_values(z, c):
    """(below, above) of the edge at c keV."""
    if c <= 0.0:
        return 0.0, 0.0
    if c >= 1.0:
        lo = c * (1.0 - 0.01)
        step = 1e-5 * c
        n = 2000
        best = None
        prev = cs(z, lo)
        for k in range(1, n + 1):
            cur = cs(z, lo + k * step)
            if prev > 0.0 and cur > prev * 1.02:
                jump = cur / prev
                if best is None or jump > best[0]:
                    best = (jump, prev, cur)
            prev = cur
        if best is not None:
            return best[1], best[2]
    return cs(z, c * (1.0 - 2e-3)), cs(z, c * (1.0 + 2e-3))


def absorption_record(z):
    edges = []
    for shell in EDGES:
        c = value_or_zero(xrl.EdgeEnergy, z, getattr(xrl, shell + "_SHELL"))
        below, above = edge_values(z, c)
        edges.append((c, below, above))
    coefs = []
    for g in GRID:
        v = cs(z, g)
        for c, below, above in edges:
            if c >= 1.0 and abs(g - c) <= 0.01 * c and g != c:
                v = below if g < c else above
        coefs.append(v)
    values = coefs + [x for edge in edges for x in edge]
    return values


def fck_record(z):
    yields = [value_or_zero(xrl.FluorYield, z, getattr(xrl, s + "_SHELL")) for s in EDGES]
    ck = [value_or_zero(xrl.CosKronTransProb, z, getattr(xrl, t + "_TRANS")) for t in CK]
    rates = [r for r, _ in groups_of(z)]
    return yields + ck + rates


def energy_record(z):
    return [e for _, e in groups_of(z)]


def version():
    return getattr(xrl, "__version__", "unknown")


FILES = [
    ("xabsdb.abs", "X-ray mass attenuation coefficients (CS_Total, cm2/mg) and edges (EdgeEnergy)",
     absorption_record),
    ("FCKCoefDB.fck", "fluorescence yields, Coster-Kronig probabilities and line fractions",
     fck_record),
    ("xenerdb.dat", "X-ray line energies (keV)", energy_record),
]


def write_file(path, what, record):
    lines = ["# %s from xraylib %s by make_pixe_db.py" % (what, version()),
             "MAXZ %d" % MAXZ, "DATA"]
    for z in range(1, MAXZ + 1):
        lines.append(" ".join([str(z), SYMBOLS[z]] + ["%.6e" % v for v in record(z)]))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_pixe_db.py OUTPUT_FOLDER\n")
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, what, record in FILES:
        write_file(os.path.join(out, name), what, record)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
