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
