#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, checks the installed layout, then builds and runs
# a small C++11 consumer against that prefix twice: through find_package(Quintara) and through
# pkg-config. Both runs must print the library version. When the build has the Python module, the
# installed module must load the installed library and report the version too.
#
# usage: install_consume.sh BUILD_DIR SOURCE_DIR CXX_COMPILER CMAKE_GENERATOR
set -euo pipefail

build_dir=$1
source_dir=$2
cxx=${3:-c++}
generator=${4:-Ninja}
version=1.18.2.0

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() { echo "-- $*"; }

step "install into $prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

lib=$(find "$prefix" -name 'libquintara.so' -print -quit)
[ -n "$lib" ] || { echo "libquintara.so not installed"; exit 1; }
libdir=$(dirname "$lib")
for f in libquintara.so libquintara.so.1 libquintara.so.1.18.2; do
    [ -e "$libdir/$f" ] || { echo "missing $libdir/$f"; exit 1; }
done
if [ ! -L "$libdir/libquintara.so" ] || [ ! -L "$libdir/libquintara.so.1" ]; then
    echo "libquintara.so and libquintara.so.1 are not symbolic links"
    exit 1
fi
soname=$(readelf -d "$libdir/libquintara.so.1.18.2" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libquintara.so.1 ] || { echo "SONAME is '$soname', expected libquintara.so.1"; exit 1; }
[ -f "$prefix/include/QuintaraApi.h" ] || { echo "public header not installed"; exit 1; }
for h in "$source_dir"/../../include/*.h; do
    [ -f "$prefix/include/$(basename "$h")" ] || { echo "header $(basename "$h") not installed"; exit 1; }
done
[ -f "$libdir/cmake/Quintara/QuintaraConfig.cmake" ] || { echo "CMake package not installed"; exit 1; }
[ -f "$libdir/pkgconfig/quintara.pc" ] || { echo "quintara.pc not installed"; exit 1; }
[ -f "$prefix/share/quintara/fields/quintara-sim.json" ] || { echo "the simulator's field map not installed"; exit 1; }
# With the tools built: the simulator, the recorder and their documentation (the field map).
if [ -e "$build_dir/tools/sim/quintara-sim" ]; then
    for f in bin/quintara-sim bin/quintara-record share/doc/quintara/quintara-sim.md \
        share/doc/quintara/quintara-record.md; do
        [ -f "$prefix/$f" ] || { echo "$f not installed"; exit 1; }
    done
    grep -q '^## Field map' "$prefix/share/doc/quintara/quintara-sim.md" || { echo "no field map installed"; exit 1; }
    "$prefix/bin/quintara-record" --help | grep -q 'usage: quintara-record' \
        || { echo "the installed quintara-record does not run"; exit 1; }
fi

# The consumer runs in its own folder so anything it writes stays in the temporary tree.
run_consumer() {
    local exe=$1 out
    mkdir -p "$work/run"
    out=$(cd "$work/run" && LD_LIBRARY_PATH="$libdir" "$exe")
    echo "$out"
    for kind in stock future market; do
        grep -q -x "$kind $version" <<<"$out" || { echo "no '$kind $version' line from $exe"; exit 1; }
    done
    grep -q -x "errors Insufficient funds." <<<"$out" || { echo "no English error text from $exe"; exit 1; }
    # QuintaraErrors.h has internal linkage only: nothing of it may become a global symbol.
    if nm -C --extern-only --defined-only "$exe" | grep -q 'Quintara::Errors'; then
        echo "$exe defines global Quintara::Errors symbols:"
        nm -C --extern-only --defined-only "$exe" | grep 'Quintara::Errors'
        exit 1
    fi
    local resolved
    resolved=$(LD_LIBRARY_PATH="$libdir" ldd "$exe" | awk '$1 == "libquintara.so.1" { print $3 }')
    if [ "$resolved" != "$libdir/libquintara.so.1" ]; then
        echo "$exe loads libquintara from '$resolved'"
        exit 1
    fi
}

step "consumer through find_package(Quintara)"
cmake -S "$source_dir/consumer" -B "$work/cmake-build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/configure.log" \
    || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
run_consumer "$work/cmake-build/consumer"

step "consumer through pkg-config"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pc_version=$(pkg-config --modversion quintara)
[ "$pc_version" = 1.18.2 ] || { echo "pkg-config reports version '$pc_version'"; exit 1; }
# shellcheck disable=SC2046  # the flags are meant to split
"$cxx" -std=c++11 -Wall -Wextra -Werror -pedantic "$source_dir/consumer/main.cpp" -o "$work/pc-consumer" \
    $(pkg-config --cflags --libs quintara)
run_consumer "$work/pc-consumer"

if grep -q '^QUINTARA_BUILD_PYTHON:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
    step "installed Python package"
    module=$(find "$prefix" -path '*/quintara/_core.cpython-*.so' -print -quit)
    [ -n "$module" ] || { echo "the Python package is not installed"; exit 1; }
    package=$(dirname "$module")
    resolved=$(ldd "$module" | awk '$1 == "libquintara.so.1" { print $3 }')
    if [ "$(readlink -f "$resolved")" != "$(readlink -f "$libdir/libquintara.so.1")" ]; then
        echo "$module loads libquintara from '$resolved'"
        exit 1
    fi
    python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
    out=$(cd "$work/run" && PYTHONPATH="$(dirname "$package")" "${python:-python3}" -c \
        'import quintara; print(quintara._core.__file__); print(quintara.CMarketApi.GetVersion())')
    echo "$out"
    [ "$(sed -n 1p <<<"$out")" = "$module" ] || { echo "imported another quintara package"; exit 1; }
    [ "$(sed -n 2p <<<"$out")" = "$version" ] || { echo "no version $version from the Python module"; exit 1; }
fi

echo "install and consume: ok"
