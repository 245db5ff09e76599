# Writes a source file holding the text of the two ZBL2000 coefficient files, so that the
# DEPTH stand-ins need no data files beside them. Called with -DA=... -DB=... -DOUT=...
file(READ ${A} _a)
file(READ ${B} _b)
file(WRITE ${OUT}.tmp
  "// Generated from data/scoef.95a and data/scoef.95b by embed_coefficients.cmake.\n"
  "namespace qvr_depth {\n"
  "extern const char* const kScoefA;\n"
  "extern const char* const kScoefB;\n"
  "const char* const kScoefA = R\"coef(${_a})coef\";\n"
  "const char* const kScoefB = R\"coef(${_b})coef\";\n"
  "}\n")
file(RENAME ${OUT}.tmp ${OUT})
