#!/usr/bin/env bash
# Makes the measured spectrum of examples/ni-au-on-si: the engine simulates the example's
# true profile (true.prf, 600e15 at/cm2 of Ni 0.7 / Au 0.3 on silicon) in a scratch folder,
# as a pure simulation with Poisson noise, and the simulated counts become the data file in
# the example's single-column format, with live and real time 1000 in channels 1 and 2.
#
#   make_nias_data.sh QVR_PROGRAM OUTPUT_FILE
#
# PATHQVR must name the engine directory (default: build/qvr-home of this checkout).
set -euo pipefail

qvr=${1:?usage: make_nias_data.sh QVR_PROGRAM OUTPUT_FILE}
out=${2:?usage: make_nias_data.sh QVR_PROGRAM OUTPUT_FILE}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
example="$here/../../examples/ni-au-on-si"
export PATHQVR="${PATHQVR:-$here/../../build/qvr-home}"
channels=1024

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$example/nias.spc" "$example/nias.geo" "$example/nias.str" "$scratch/"
cp "$example/true.prf" "$scratch/qvr.prf"
# The simulation reads a spectrum too: an empty one with the same times.
{
    echo 1000
    echo 1000
    for ((k = 3; k <= channels; k++)); do echo 0; done
} > "$scratch/nias.dat"

(cd "$scratch" && "$qvr" nias pp 0 1 0 0 0 n 1 0) > "$scratch/console.txt" 2>&1 || {
    cat "$scratch/console.txt" >&2
    exit 1
}

fitted="$scratch/niaf0101.dat"
if [ ! -f "$fitted" ]; then
    cat "$scratch/console.txt" >&2
    echo "make_nias_data.sh: the simulation wrote no $(basename "$fitted")" >&2
    exit 1
fi

# Channel lines follow the " channel data fit" header: channel, data, simulation.
awk -v n="$channels" '
    /channel data fit/ { body = 1; next }
    body && NF >= 3 && $1 ~ /^[0-9]+$/ { y[$1 + 0] = $3 }
    END {
        for (k = 1; k <= n; k++) {
            if (k <= 2) { print 1000; continue }
            v = (k in y) ? y[k] + 0 : 0
            printf "%d\n", (v < 0 ? 0 : int(v + 0.5))
        }
    }' "$fitted" > "$out.tmp"
mv "$out.tmp" "$out"
