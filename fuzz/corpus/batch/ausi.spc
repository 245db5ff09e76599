ausi.dat 10.0 ausi170 ausi
