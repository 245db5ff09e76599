#!/usr/bin/env python3
"""Writes the MSTAR helium stopping data base msdbs1.d of the engine directory.

Usage: make_msdbs.py [OUTPUT_DIR]

OUTPUT_DIR defaults to the repository's data/ folder. No public table of helium stopping
powers per element is at hand in tools/refdata/sources/, so the file holds comment lines only:
they say what the data base must hold. The engine reads such a file as "no stopping tables"
and stops a run that asks for MSTAR stopping with a message that says so; a user's own data
base in the engine directory, in the layout below, works unchanged.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

TEXT = """\
# MSTAR helium stopping data base (msdbs1.d).
#
# This copy holds no stopping tables: no public table of helium stopping powers is shipped
# with the engine. Runs that choose MSTAR stopping take ZBL00 stopping instead, with a
# console line saying so, until a data base in the layout below replaces this file in the
# engine directory.
#
# Layout (lines of at most 120 characters; tabs count as blanks):
#   - a line whose first non-blank character is # is a comment; blank lines are ignored;
#   - first the common energy grid: 4 to 500 helium energies in MeV, strictly increasing,
#     one positive number with a decimal point per line (for example 1.0E-03);
#   - then, for each target (at most 100), a header line
#         ID 'name'
#     with the target's positive ID (the atomic number for an element, 1 to 98) and its
#     name in apostrophes (at most 80 characters),
#   - followed by exactly one line per grid energy: the helium stopping of that target at
#     that energy in MeV cm2/mg, one positive number with a decimal point.
#   A line that is none of these makes the data base unusable.
"""


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(HERE, "..", "..", "data")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "msdbs1.d"), "w", encoding="ascii", newline="\n") as f:
        f.write(TEXT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
