nias.dat 15.5 nias nias
