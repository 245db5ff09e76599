#!/usr/bin/env python3
"""Writes the engine's stopping and isotope reference files from public physical tables.

Usage: make_refdata.py SOURCE_DIR [OUTPUT_DIR]

SOURCE_DIR holds the public tables (tools/refdata/sources/ in this repository, see its
README for their origins); OUTPUT_DIR defaults to the repository's data/ folder. The output
is a pure function of the input files: numbers are copied as the tables print them (or scaled
in decimal arithmetic), every file is written with LF line ends, and nothing depends on the
clock, the locale or the order in which the file system lists a folder.

Files written:
  rbssimnew.dat  for Z = 1..92 three lines: "Z n", the n abundances (fractions), the n masses (u)
  pscoef.dat     92 lines "Z A M_A M_nat rho atrho vF lambda", then 92 lines "Z A1 .. A8"
  scoef.95a      the 1995 coefficient table, rows as they stand
  scoef.95b      its second half, rows as they stand
  isotopes.dat   a header, then per element: name, Z, and per isotope "28Si", mass, abundance in %
  compound.dat   per compound of sources/compounds.dat: its name in quotes, the element count,
                 one line per element ("Si" 3: symbol in quotes, a blank, the count) and the
                 atomic density in 1e22 atoms/cm3
"""

import os
import re
import sys
from decimal import Decimal, localcontext

NZ = 92
MAX_ISOTOPES = 10

# Mass numbers used for the elements that have no natural isotopic composition (no stable
# isotope, or none with a tabulated abundance): the engine's natural-element mass numbers.
SINGLE_ISOTOPE_A = {43: 99, 61: 145, 84: 209, 85: 210, 86: 222, 87: 223, 88: 226, 89: 227,
                    90: 232, 91: 231}

# Uranium has no CIAAW abundance line in our table but a well-defined terrestrial composition:
# the IUPAC representative isotopic composition (IUPAC Technical Report, "Isotopic compositions
# of the elements 2013", Pure Appl. Chem. 88 (2016) 293), as mole fractions.
URANIUM_COMPOSITION = [(234, "0.000054"), (235, "0.007204"), (238, "0.992742")]

# Tritium is listed for hydrogen with abundance 0, so that the name t resolves to its mass.
EXTRA_ISOTOPES = {1: [(3, "0.000000")]}


# The Avogadro constant (exact since the 2019 SI), per mol.
AVOGADRO = Decimal("6.02214076e23")

# The molecule editors of the front end hold at most this many elements per compound.
MAX_COMPOUND_ELEMENTS = 10

# Significant digits of a compound's atomic density: the density tables give 3 to 4.
ATRHO_DIGITS = 5


class SourceError(Exception):
    pass


def data_lines(path):
    """Non-empty, non-comment lines of a text file, split into fields."""
    with open(path, "r", encoding="ascii", newline="") as f:
        text = f.read()
    rows = []
    for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        s = line.strip()
        if not s or s.startswith("#"):
            continue
        rows.append(s.split())
    return rows


def raw_lines(path):
    """All lines of a text file without their line ends (LF, CRLF or CR)."""
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("ascii")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def dec_text(d):
    """A Decimal in plain fixed-point notation without needless trailing zeros."""
    d = d.normalize()
    s = format(d, "f")
    if s == "-0":
        s = "0"
    return s


def read_masses(src):
    masses = {}
    for row in data_lines(os.path.join(src, "ame2020-masses.dat")):
        if len(row) < 6:
            raise SourceError("ame2020-masses.dat: short row " + " ".join(row))
        # Columns: running number, symbol, N, Z, A, atomic mass (u).
        n, z, a = int(row[2]), int(row[3]), int(row[4])
        if n + z != a:
            raise SourceError("ame2020-masses.dat: N + Z != A in row " + " ".join(row))
        Decimal(row[5])
        masses[(z, a)] = row[5]
    return masses


def read_abundances(src):
    abund = {}
    for row in data_lines(os.path.join(src, "ciaaw-abundances.dat")):
        z, a, x = int(row[0]), int(row[1]), row[2]
        if Decimal(x) == 0:
            continue
        abund.setdefault(z, []).append((a, x))
    return abund


def isotope_table(src):
    """Per Z: list of (A, abundance text, mass text), by increasing mass number."""
    masses = read_masses(src)
    abund = read_abundances(src)
    table = {}
    for z in range(1, NZ + 1):
        if z in abund:
            isos = list(abund[z])
        elif z == 92:
            isos = list(URANIUM_COMPOSITION)
        elif z in SINGLE_ISOTOPE_A:
            isos = [(SINGLE_ISOTOPE_A[z], "1.000000")]
        else:
            raise SourceError("no isotopic composition for Z = %d" % z)
        isos += EXTRA_ISOTOPES.get(z, [])
        isos.sort(key=lambda t: t[0])
        if len({a for a, _ in isos}) != len(isos):
            raise SourceError("Z = %d lists a mass number twice" % z)
        if len(isos) > MAX_ISOTOPES:
            raise SourceError("Z = %d has more than %d isotopes" % (z, MAX_ISOTOPES))
        rows = []
        for a, x in isos:
            if (z, a) not in masses:
                raise SourceError("no mass for Z = %d, A = %d" % (z, a))
            rows.append((a, x, masses[(z, a)]))
        table[z] = rows
    return table


def element_names(src):
    names = {}
    symbols = {}
    for row in data_lines(os.path.join(src, "ELNAME.dat")):
        z = int(row[0])
        symbols[z] = row[1]
        names[z] = " ".join(row[2:])
    for z in range(1, NZ + 1):
        if z not in names:
            raise SourceError("ELNAME.dat: no name for Z = %d" % z)
    return symbols, names


def rows_by_z(rows, what, width):
    out = {}
    for row in rows:
        z = int(row[0])
        if 1 <= z <= NZ:
            if len(row) < width:
                raise SourceError("%s: short row for Z = %d" % (what, z))
            out[z] = row
    for z in range(1, NZ + 1):
        if z not in out:
            raise SourceError("%s: no row for Z = %d" % (what, z))
    return out


def scoef_rows(src, name, nvalues):
    lines = raw_lines(os.path.join(src, name))
    if len(lines) < 2 + 93:
        raise SourceError("%s: expected 2 header lines and 93 rows" % name)
    for i, line in enumerate(lines[2:2 + 93], start=1):
        if len(line.split()) != nvalues:
            raise SourceError("%s: row %d has not %d numbers" % (name, i, nvalues))
        for tok in line.split():
            Decimal(tok)
    return lines[:2 + 93]


def write_text(path, lines):
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("ascii"))


def make_rbssimnew(iso):
    lines = []
    for z in range(1, NZ + 1):
        rows = iso[z]
        lines.append("%d %d" % (z, len(rows)))
        lines.append(" ".join(x for _, x, _ in rows))
        lines.append(" ".join(m for _, _, m in rows))
    return lines


def make_pscoef(src):
    a95 = scoef_a_by_z(src)
    lam = rows_by_z(data_lines(os.path.join(src, "SLFCTR.dat")), "SLFCTR.dat", 2)
    zbl = rows_by_z(data_lines(os.path.join(src, "zbl85-proton-coefficients.txt")),
                    "zbl85-proton-coefficients.txt", 9)
    lines = []
    for z in range(1, NZ + 1):
        r = a95[z]
        # Atomic density in units of 1e22 atoms/cm3.
        atrho = dec_text(Decimal(r[5]).scaleb(-22))
        lines.append("%3s %4s %8s %8s %8s %8s %6s %5s" %
                     (r[0], r[1], r[2], r[3], r[4], atrho, r[6], lam[z][1]))
    for z in range(1, NZ + 1):
        lines.append("%3d " % z + " ".join("%10s" % t for t in zbl[z][1:9]))
    return lines


def make_isotopes(src, iso):
    symbols, names = element_names(src)
    lines = ["Element\tZ\tIsotopes: name\tmass (u)\tnatural abundance (%)"]
    for z in range(1, NZ + 1):
        fields = [names[z], str(z)]
        for a, x, m in iso[z]:
            fields += ["%d%s" % (a, symbols[z]), m, dec_text(Decimal(x) * 100)]
        lines.append("\t".join(fields))
    return lines


def scoef_a_by_z(src):
    return rows_by_z([l.split() for l in scoef_rows(src, "SCOEF.95A", 16)[2:]], "SCOEF.95A", 16)


def atomic_weights(src):
    """Per Z: the natural atomic weight (u) of the coefficient table, which pscoef.dat passes on
    to the front end's element table and its density conversions."""
    return {z: Decimal(r[3]) for z, r in scoef_a_by_z(src).items()}


FORMULA_PART = re.compile(r"([A-Z][a-z]?)([0-9]*)")
# A name stands alone on a molecule line, where blanks and brackets have meanings of their
# own, and in quotes in compound.dat, which the front end splits at blanks and commas.
COMPOUND_NAME = re.compile(r"[A-Za-z][A-Za-z0-9]*")


def parse_formula(formula, symbols, where):
    """[(symbol, count)] of a formula such as Si3N4, in the formula's order."""
    parts = []
    pos = 0
    for m in FORMULA_PART.finditer(formula):
        if m.start() != pos:
            break
        pos = m.end()
        symbol, count = m.group(1), int(m.group(2) or "1")
        if symbol not in symbols:
            raise SourceError("%s: unknown element %s" % (where, symbol))
        if count < 1:
            raise SourceError("%s: count 0 of %s" % (where, symbol))
        if any(s == symbol for s, _ in parts):
            raise SourceError("%s: %s given twice" % (where, symbol))
        parts.append((symbol, count))
    if pos != len(formula) or not parts:
        raise SourceError("%s: formula %s cannot be read" % (where, formula))
    return parts


def read_compounds(src):
    """[(name, [(symbol, count)], density text)] of sources/compounds.dat, sorted by name."""
    symbols, _ = element_names(src)
    z_of = {s: z for z, s in symbols.items() if z <= NZ}
    element_words = {s.lower() for s in z_of}
    compounds = []
    seen = set()
    for row in data_lines(os.path.join(src, "compounds.dat")):
        if len(row) < 4:
            raise SourceError("compounds.dat: short row " + " ".join(row))
        name, formula, density, origin = row[:4]
        where = "compounds.dat, " + name
        if not COMPOUND_NAME.fullmatch(name):
            raise SourceError(where + ": a name is a letter followed by letters and digits")
        # The engine compares names without regard to case; a symbol of its own would hide
        # the element on every molecule line that names it.
        if name.lower() in seen:
            raise SourceError(where + ": name given twice")
        if name.lower() in element_words:
            raise SourceError(where + ": name is an element symbol")
        seen.add(name.lower())
        if origin not in ("NIST", "CRC"):
            raise SourceError(where + ": unknown origin " + origin)
        parts = parse_formula(formula, z_of, where)
        if len(parts) > MAX_COMPOUND_ELEMENTS:
            raise SourceError("%s: more than %d elements" % (where, MAX_COMPOUND_ELEMENTS))
        if not Decimal(density) > 0:
            raise SourceError(where + ": density must be above 0")
        compounds.append((name, [(s, c, z_of[s]) for s, c in parts], density))
    # Code-point order, the order in which the front end's molecule editor keeps its list.
    compounds.sort(key=lambda c: c[0])
    return compounds


def make_compounds(src):
    weights = atomic_weights(src)
    lines = []
    for name, parts, density in read_compounds(src):
        atoms = sum(c for _, c, _ in parts)
        mass = sum(c * weights[z] for _, c, z in parts)
        # Atomic density in 1e22 atoms/cm3: atoms per formula unit x rho x NA / M, rounded
        # once at the end.
        exact = (atoms * Decimal(density) * AVOGADRO / mass).scaleb(-22)
        with localcontext() as ctx:
            ctx.prec = ATRHO_DIGITS
            atrho = +exact
        lines.append('"%s"' % name)
        lines.append(str(len(parts)))
        lines += ['"%s" %d' % (s, c) for s, c, _ in parts]
        lines.append(dec_text(atrho))
    return lines


def generate(src, out):
    iso = isotope_table(src)
    files = {
        "rbssimnew.dat": make_rbssimnew(iso),
        "pscoef.dat": make_pscoef(src),
        "scoef.95a": scoef_rows(src, "SCOEF.95A", 16),
        "scoef.95b": scoef_rows(src, "SCOEF.95B", 38),
        "isotopes.dat": make_isotopes(src, iso),
        "compound.dat": make_compounds(src),
    }
    os.makedirs(out, exist_ok=True)
    for name in sorted(files):
        write_text(os.path.join(out, name), files[name])
    return sorted(files)


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        sys.stderr.write(__doc__)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[2] if len(argv) == 3 else os.path.join(here, "..", "..", "data")
    try:
        generate(argv[1], out)
    except (SourceError, OSError, ValueError, ArithmeticError) as e:
        sys.stderr.write("make_refdata: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
