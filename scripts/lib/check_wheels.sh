#!/usr/bin/env bash
# The Python package as users get it, for scripts/test.sh (stage python, beside the suites of TEST_BUILD):
#   1. Debian's python3 builds the wheel with pip (no package index) and installs it into a venv
#      made with --system-site-packages (Debian's pytest and mypy); from a folder outside the source
#      tree, with the wheel's build folder hidden, the whole Python suite, stubtest and mypy over the
#      examples run against the installed package.
#   2. Every other CPython 3.9 to 3.13 found on the machine (/usr/bin/python3.X, pyenv's versions)
#      builds the wheel of its version (unless an interpreter of the same version did) and imports
#      it in a venv of its own. Versions not present are skipped.
# The wheels share one build folder (build/wheel), so the library is built once and only the
# extension again for each interpreter. Each build's time is printed.
#
# usage: check_wheels.sh TEST_BUILD      (build/dev: the build with the simulator and the tests)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
test_build=$(cd "$1" && pwd)
work=$source_dir/build/wheel-check
wheels=$work/wheels
build=$source_dir/build/wheel
rm -rf "$work"
mkdir -p "$wheels" "$work/run"

restore() { if [ -d "$build.hidden" ]; then mv "$build.hidden" "$build"; fi; }
trap restore EXIT

# build_wheel PYTHON: the wheel of PYTHON's version into $wheels, unless one of that version is
# there already (built by another interpreter of the same version); prints its path.
build_wheel() {
    local python=$1 start=$SECONDS tag version
    tag=$("$python" -c 'import sys; print("cp%d%d" % sys.version_info[:2])')
    version=$("$python" -c 'import sys; print(sys.version.split()[0])')
    if ! ls "$wheels"/quintara-*-"$tag"-"$tag"-linux_x86_64.whl >/dev/null 2>&1; then
        "$python" -m pip wheel --no-deps --no-index --no-cache-dir -q -w "$wheels" \
            --config-settings build-dir="$build" "$source_dir" >&2
        echo "   wheel for $version built in $((SECONDS - start)) s" >&2
    else
        echo "   $version takes the $tag wheel built already" >&2
    fi
    ls "$wheels"/quintara-*-"$tag"-"$tag"-linux_x86_64.whl
}

echo "== the wheel with Debian's python3, installed in a venv, the whole suite from outside the tree"
venv=$work/venv-debian
/usr/bin/python3 -m venv --system-site-packages "$venv"
wheel=$(build_wheel "$venv/bin/python")
"$venv/bin/python" -m pip install --no-index --no-deps -q "$wheel"
mv "$build" "$build.hidden"  # nothing may come from the build folder
(
    cd "$work/run"
    export PYTHONDONTWRITEBYTECODE=1 QUINTARA_EXPECT_PREFIX=$venv MYPY_CACHE_DIR=$work/mypy-cache
    export QUINTARA_SIM=$test_build/tools/sim/quintara-sim
    export QUINTARA_ERRORS_DUMP=$test_build/python/quintara_errors_dump
    unset PYTHONPATH LD_LIBRARY_PATH
    "$venv/bin/python" -c 'import quintara, sys; print("  ", quintara.__file__); assert quintara.__file__.startswith(sys.prefix + "/")'
    "$venv/bin/python" -m pytest -q -p no:cacheprovider "$source_dir/python/tests"
    "$venv/bin/python" -m mypy.stubtest --allowlist "$source_dir/python/stubtest-allowlist.txt" quintara
    "$venv/bin/python" -m mypy --check-untyped-defs "$source_dir/python/examples"
)
restore

echo "== the wheel built and imported by every other CPython 3.9 to 3.13 found"
smoke='
import inspect, os, sys
import quintara
assert quintara.__file__.startswith(sys.prefix + os.sep), quintara.__file__
maps = {l.split()[-1] for l in open("/proc/self/maps") if "libquintara" in l}
assert maps == {os.path.join(os.path.dirname(quintara.__file__), "libquintara.so.1")}, maps
with quintara.CMarketApi.CreateMarketApi(False, "") as api:
    f = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,00700"])
    assert api.ReqMarketData(f, 1) == 0 and quintara.errors.from_refused(f).reason == "not_logged_in"
assert list(inspect.signature(quintara.CStockApi.ReqOrderInsert).parameters) == ["self", "field", "request_id"]
assert list(inspect.signature(quintara.CStockRspInfoField).parameters) == ["ErrorID", "ErrorMsg"]
print("   ", sys.version.split()[0], quintara.__version__, "ok")
'
declare -A seen=(["$(readlink -f /usr/bin/python3)"]=1)
found=0
for python in /usr/bin/python3.[0-9] /usr/bin/python3.[0-9][0-9] "${PYENV_ROOT:-$HOME/.pyenv}"/versions/*/bin/python3; do
    [ -x "$python" ] || continue
    real=$(readlink -f "$python")
    [ -z "${seen[$real]:-}" ] || continue
    seen[$real]=1
    "$python" -c 'import sys; sys.exit(not (sys.implementation.name == "cpython" and (3, 9) <= sys.version_info[:2] <= (3, 13)))' \
        2>/dev/null || continue
    found=$((found + 1))
    venv=$work/venv-$found
    "$python" -m venv "$venv"
    wheel=$(build_wheel "$venv/bin/python")
    "$venv/bin/python" -m pip install --no-index --no-deps -q "$wheel"
    (cd "$work/run" && unset PYTHONPATH LD_LIBRARY_PATH && "$venv/bin/python" -c "$smoke")
done
echo "   $found other interpreters"
