#!/usr/bin/env python3
"""Reference ionisation and production cross sections for the PIXE cross-section tests.

A plain transcription of the cross-section model (plane-wave Born with binding-polarisation,
relativistic, energy-loss and Coulomb-deflection corrections and the fitted universal factors),
written apart from the library's C++ code. It reads the binding energies and the fluorescence
data from the data bases shipped in data/ and uses the library's natural atomic masses.
Run it from anywhere; it prints the values the tests compare with.
"""

import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
DATA = os.path.join(ROOT, "data")

# The library's natural atomic masses (u) of the elements used here.
NATURAL_MASS = {26: 55.847, 29: 63.546, 79: 196.97}

PROTON = 1.00727646677
HELIUM = 4.001506179127
MEV_PER_U = 931.52181
ELECTRON = 0.0005485803563248846
C_AU = 137.03604
C_AU2 = 18778.876258881603
HARTREE = 27.2116
BOHR2 = 2.800283608e-21
BARN = 1e-28

# n, screening, c (polarisation), k_rel, order N
SUBSHELL = {
    "K": (1, 0.3, 1.5, 0.4, 9),
    "L1": (2, 4.15, 1.5, 0.2, 9),
    "L2": (2, 4.15, 1.25, 0.15, 11),
    "L3": (2, 4.15, 1.25, 0.15, 11),
}

G = {
    "K": ([1, 9, 31, 98, 12, 25, 4.2, 0.515], 9),
    "L1": ([1, 9, 31, 49, 162, 63, 18, 1.97], 9),
    "L2": ([1, 10, 45, 102, 331, 6.7, 58, 7.8, 0.888], 10),
    "L3": ([1, 10, 45, 102, 331, 6.7, 58, 7.8, 0.888], 10),
}

FIT = {
    "K-p": [6.3229592575, 0.7703784707, -1.1108067185, 16.3179038015, -15.111005462,
            6.0564147134, -1.1520523858, 0.0840960548],
    "K-He": [23.1982474147, -81.0428764179, 139.1171157182, -108.2345630816, 48.5008215758,
             -12.761742155, 1.827484424, -0.1097155512],
    "L3-p": [14.8533692776, -45.5193258322, 102.2102188732, -102.1417289434, 59.4397213207,
             -20.0019422548, 3.5960309402, -0.266984058],
}


def poly(coefs, x):
    return sum(c * x ** i for i, c in enumerate(coefs))


def records(name, count):
    """Z -> list of the numbers after the symbol, for the DATA lines of a data base."""
    out = {}
    with open(os.path.join(DATA, name)) as f:
        words = f.read().split()
    i = words.index("DATA") + 1
    while i < len(words):
        z = int(words[i])
        out[z] = [float(w) for w in words[i + 2:i + 2 + count]]
        i += 2 + count
    return out


def edges(z):
    r = records("xabsdb.abs", 34 + 27)[z]
    return {name: r[34 + 3 * k] for k, name in enumerate(["K", "L1", "L2", "L3"])}


def polar_h(name, xi, theta):
    n, _, c, _, _ = SUBSHELL[name]
    y = c * n / xi
    if y <= 0:
        i = 0.0
    elif y <= 0.035:
        i = 0.75 * math.pi * math.log(1 / y ** 2 - 1)
    elif y <= 3.1:
        i = math.exp(-2 * y) / (0.031 + 0.21 * y ** 0.5 + 0.005 * y - 0.069 * y ** 1.5 +
                                0.324 * y ** 2)
    elif y < 11:
        i = 2 * math.exp(-2 * y) / y ** 1.6
    else:
        i = 0.0
    return 2 * n * i / (theta * xi ** 3)


def exp_integral(x, n):
    a = x + n
    return math.exp(-x) / a * (1 + n / a ** 2 + n * (n - 2 * x) / a ** 4 +
                               n * (6 * x * x - 8 * n * x + n * n) / a ** 6)


def fitted(name, z1, xi_r, theta):
    if name == "K":
        if z1 == 1:
            u, m, s = 1 / math.sqrt(xi_r), 9.0, "K-p"
        else:
            u, m, s = 1 / math.sqrt(xi_r * theta ** 0.2), 4.5, "K-He"
    elif name == "L3" and z1 == 1:
        u, m, s = 1 / math.sqrt(xi_r * theta ** 0.32), 5.0, "L3-p"
    else:
        raise ValueError(name)
    return math.exp(-poly(FIT[s], u)) / theta ** m


def sigma(name, z1, z2, e_kev):
    m1 = PROTON if z1 == 1 else HELIUM
    m2 = NATURAL_MASS[z2]
    gamma = 1 + 0.001 * e_kev / (MEV_PER_U * m1)
    vp = C_AU * math.sqrt(1 - 1 / gamma ** 2)
    mu = (m1 / (m1 / m2 + 1)) / ELECTRON
    d = z1 * z2 / (mu * vp ** 2)
    n, screening, _, k_rel, order = SUBSHELL[name]
    u = 1000 * edges(z2)[name]
    zs = z2 - screening
    theta = 2 * n * n * u / (HARTREE * zs ** 2)
    xi = 2 * n * vp / (zs * theta)
    q0 = u / (HARTREE * vp)
    coefs, power = G[name]
    g = poly(coefs, xi) / (1 + xi) ** power
    zeta = 1 + 2 * z1 * (g - polar_h(name, xi, theta)) / (zs * theta)
    y = k_rel * zs ** 2 * zeta / (C_AU2 * xi)
    m_r = y + math.sqrt(1 + 1.1 * y * y)
    xi_r = xi * math.sqrt(m_r)
    root = math.sqrt(1 - 4 * zeta / (theta * mu * xi ** 2 * m_r))
    x_c = 2 * math.pi * d * q0 * zeta / (root * (1 + root))
    c = order * exp_integral(x_c, order + 1)
    t = theta * xi_r / (2 * n)
    return (z1 / zs) ** 2 * 8 * math.pi * BOHR2 / (theta * t * t) * c * \
        fitted(name, z1, xi_r, theta) / BARN


def main():
    for z1, z2, e, shell in [(1, 26, 1000, "K"), (1, 26, 2000, "K"), (1, 26, 3000, "K"),
                             (1, 29, 1000, "K"), (1, 29, 2000, "K"), (1, 29, 3000, "K"),
                             (2, 26, 2000, "K"), (1, 79, 2000, "L3")]:
        print(f"Z1 {z1} Z2 {z2} {e} keV {shell}: {sigma(shell, z1, z2, e):.5g} barn")
    # Iron at 2 MeV: cells Ka12 and Kb1 = sigma_K omega_K fraction 1e-9.
    fck = records("FCKCoefDB.fck", 9 + 13 + 15)[26]
    omega_k, ka, kb1 = fck[0], fck[22], fck[23]
    s = sigma("K", 1, 26, 2000)
    print(f"Fe 2 MeV Ka12 {s * omega_k * ka * 1e-9:.5g}, Kb1 {s * omega_k * kb1 * 1e-9:.5g}")


if __name__ == "__main__":
    main()
