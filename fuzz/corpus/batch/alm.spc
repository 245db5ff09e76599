alm.dat 10.0 alm alm
