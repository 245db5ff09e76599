mlay.dat 10.0 mlay170 mlay
