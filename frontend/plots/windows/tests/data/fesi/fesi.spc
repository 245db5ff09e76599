fesi.dat 1.0 fesi fesi
