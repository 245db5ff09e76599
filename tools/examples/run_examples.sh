#!/usr/bin/env bash
# Runs the engine on every shipped example in a folder of its own, as a user would after
# copying the example: the simulations with the example's own argument list, the nickel-gold
# example as the fit its README gives (with point-by-point profiles, so its elemental-profile
# files too). Two more folders are made from the examples: the nickel-gold fit once more under
# the name the plot windows' tests open, and the gold-on-silicon simulation with a
# silicon-oxide substrate, a molecule of two elements, so that the result windows meet the
# profile table by elements that the engine writes only for a compound.
# Usage: run_examples.sh QVR ENGINE_DIR OUT_DIR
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
fit_args=(nias 6 0 1 0 0 1 n 1 0)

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

# The fit's folder once more, with the files of its run: it turned point-by-point profiles on
# (line 22 of qvr.tcn), so it wrote the elemental profiles.
[ -f "$out/ni-au-on-si/ni010101.dat" ] || { echo "ni-au-on-si: no elemental profile ni010101.dat" >&2; status=1; }
cp -r "$out/ni-au-on-si" "$out/ni-au-on-si-pointwise"

# The simulation with the substrate written as the compound Si 1 O 2.
dir="$out/rbs-au-sio2"
cp -r "$root/examples/rbs-au-si" "$dir"
sed -i '6s/^Si$/Si 1 O 2/' "$dir/ausi.str"
grep -qx 'Si 1 O 2' "$dir/ausi.str" || { echo "rbs-au-sio2: no compound in ausi.str" >&2; exit 1; }
printf '\nIn this copy the substrate of `ausi.str` is the compound Si 1 O 2: the run also writes\nthe profile table by elements auspe01.dat.\n' >>"$dir/README.md"
mapfile -t args < <(grep -v '^#' "$dir/args.txt")
run "$dir" "${args[@]}"
exit $status
