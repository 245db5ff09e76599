#!/usr/bin/env bash
# Runs the engine on every shipped example in a folder of its own, as a user would after
# copying the example: the simulations with the example's own argument list, the nickel-gold
# example as the fit its README gives. Usage: run_examples.sh QVR ENGINE_DIR OUT_DIR
set -euo pipefail
qvr=$(realpath "$1"); home=$(realpath "$2"); out=$(realpath -m "$3")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rm -rf "$out"
mkdir -p "$out"
status=0
for src in "$root"/examples/*/; do
    name=$(basename "$src")
    dir="$out/$name"
    cp -r "$src" "$dir"
    if [ "$name" = ni-au-on-si ]; then
        args=(nias 6 0 1 0 0 0 n 1 0)
    else
        mapfile -t args < <(grep -v '^#' "$dir/args.txt")
    fi
    if (cd "$dir" && PATHQVR="$home" "$qvr" "${args[@]}" </dev/null >engine-console.txt 2>&1); then
        echo "$name: engine finished"
    else
        echo "$name: engine failed, see $dir/engine-console.txt" >&2
        status=1
    fi
done
exit $status
