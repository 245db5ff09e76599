sio2.dat 10.0 rbs160 sio2
sio2b.dat 10.0 rbs160 (1)
