#!/usr/bin/env bash
# Runs the engine on every shipped example in a folder of its own, as a user would after
# copying the example: the simulations with the example's own argument list, the nickel-gold
# example as the fit its README gives. Two more folders are made from the examples, so that
# the result windows meet the files the engine writes only on request: the nickel-gold fit
# with point-by-point profiles on (the elemental-profile files), and the gold-on-silicon
# simulation with a silicon-oxide substrate, a molecule of two elements (the profile table by
# elements). Usage: run_examples.sh QVR ENGINE_DIR OUT_DIR
set -euo pipefail
qvr=$(realpath "$1"); home=$(realpath "$2"); out=$(realpath -m "$3")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rm -rf "$out"
mkdir -p "$out"
status=0

# The engine in folder $1 with the arguments that follow.
run() {
    local dir=$1 name
    name=$(basename "$dir")
    shift
    if (cd "$dir" && PATHQVR="$home" "$qvr" "$@" </dev/null >engine-console.txt 2>&1); then
        echo "$name: engine finished"
    else
        echo "$name: engine failed, see $dir/engine-console.txt" >&2
        status=1
    fi
}
fit_args=(nias 6 0 1 0 0 0 n 1 0)

for src in "$root"/examples/*/; do
    name=$(basename "$src")
    dir="$out/$name"
    cp -r "$src" "$dir"
    if [ "$name" = ni-au-on-si ]; then
        args=("${fit_args[@]}")
    else
        mapfile -t args < <(grep -v '^#' "$dir/args.txt")
    fi
    run "$dir" "${args[@]}"
done

# The fit with line 22 of qvr.tcn (point-by-point profiles) switched on.
dir="$out/ni-au-on-si-pointwise"
cp -r "$root/examples/ni-au-on-si" "$dir"
sed -i '22s/.*/1/' "$dir/qvr.tcn"
printf '\nIn this copy line 22 of `qvr.tcn` is 1: the fit also writes the point-by-point\nelemental profiles ni010101.dat to ni010103.dat.\n' >>"$dir/README.md"
run "$dir" "${fit_args[@]}"

# The simulation with the substrate written as the compound Si 1 O 2.
dir="$out/rbs-au-sio2"
cp -r "$root/examples/rbs-au-si" "$dir"
sed -i '6s/^Si$/Si 1 O 2/' "$dir/ausi.str"
grep -qx 'Si 1 O 2' "$dir/ausi.str" || { echo "rbs-au-sio2: no compound in ausi.str" >&2; exit 1; }
printf '\nIn this copy the substrate of `ausi.str` is the compound Si 1 O 2: the run also writes\nthe profile table by elements auspe01.dat.\n' >>"$dir/README.md"
mapfile -t args < <(grep -v '^#' "$dir/args.txt")
run "$dir" "${args[@]}"
exit $status
