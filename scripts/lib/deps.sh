# shellcheck shell=bash disable=SC2034  # the package lists are read through their names
# The Debian packages of each group, read by scripts/install-deps.sh (the one script that installs
# packages; every other script calls it with the groups it needs). One group a line.
#
# A group NAME is listed in QUINTARA_PACKAGE_GROUPS and its packages are QUINTARA_<NAME>_PACKAGES.
QUINTARA_PACKAGE_GROUPS=(build test bench python docs lint fuzz)

# quintara_install_deps PACKAGE...
#   Installs the Debian packages among PACKAGE that are not installed yet. Only root can install:
#   anyone else gets a warning naming the missing packages, and the build that follows reports
#   whatever is really needed. apt-get update runs only when something is missing.
quintara_install_deps() {
    if ! command -v dpkg >/dev/null 2>&1; then
        echo "warning: no dpkg on this machine; not checking the packages: $*" >&2
        return 0
    fi
    local missing=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "warning: missing Debian packages: ${missing[*]} (run as root to install them)" >&2
        return 0
    fi
    echo "== installing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the library needs (libdeflate-dev is optional: without it zlib inflates everything).
QUINTARA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libssl-dev zlib1g-dev libdeflate-dev binutils)
# What the test suites need besides.
QUINTARA_TEST_PACKAGES=(libgtest-dev libgmock-dev)
# What the API reference needs (the target "docs").
QUINTARA_DOCS_PACKAGES=(doxygen)
# What the Python package and its checks need: Debian's python3 with its headers and venv, pybind11,
# pytest, mypy (stubtest and the examples' types).
QUINTARA_PYTHON_PACKAGES=(python3 python3-dev python3-venv pybind11-dev python3-pytest python3-mypy)
# What the static analysis needs.
QUINTARA_LINT_PACKAGES=(clang-tidy cppcheck)
# What the benchmarks need.
QUINTARA_BENCH_PACKAGES=(libbenchmark-dev libisal-dev)
# What the fuzzing targets need: Clang and its libFuzzer runtime.
QUINTARA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
