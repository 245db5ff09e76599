# Shared set-up of ./check and ./demo: install what is missing, configure and build.
# Sourced, not run; expects ROOT to be the repository root.

QVR_PACKAGES="cmake g++ make python3 python3-xraylib libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev fonts-dejavu-core clang poppler-utils libexpat1-dev"

qvr_missing_packages() {
    local missing=""
    for p in $QVR_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

qvr_install() {
    local missing
    missing=$(qvr_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq </dev/null && apt-get install -y -qq $missing </dev/null || {
            echo "apt-get failed for:$missing" >&2; return 1; }
    else
        echo "Missing Debian packages. Run as root:" >&2
        echo "  apt-get install -y$missing" >&2
        return 1
    fi
}

# qvr_build BUILD_DIR [TARGET...]: configures BUILD_DIR and builds the targets named, or
# everything. ./demo and ./check configure alike, so that they share one build folder.
qvr_build() {
    local builddir="$1"; shift
    cmake -S "$ROOT" -B "$builddir" -DQVR_CHECK_BOUNDS=ON >/dev/null || return 1
    if [ $# -gt 0 ]; then
        cmake --build "$builddir" -j "$(nproc)" --target "$@" || return 1
    else
        cmake --build "$builddir" -j "$(nproc)" || return 1
    fi
}
