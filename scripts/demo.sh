#!/usr/bin/env bash
# The demonstration: builds the library, the simulator quintara-sim, the recorder, the examples and
# the Python package (Release, build/demo), starts the simulator on free loopback ports, runs the
# stock trader, the futures trader, the market watcher and the Python futures trader and market
# watcher against it, prints their transcripts and a summary, stops the simulator and ends with what
# to do next (install, build your own program in C++, or use the package from Python). Run as root
# on a fresh Debian machine it first installs the missing Debian packages.
#
# usage: scripts/demo.sh [SIM_OPTION...]   e.g. scripts/demo.sh --compress --encrypt-trading
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build python

build=build/demo
echo "== building the library, quintara-sim, quintara-record, the examples and the Python module ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTARA_BUILD_TESTS=OFF \
    -DQUINTARA_BUILD_TOOLS=ON -DQUINTARA_BUILD_PYTHON=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target quintara-sim quintara-record versions stock_trader futures_trader market_watcher quintara_python >/dev/null

# The programs log below their working folder (./CoreLog/yyyymmdd); keep that inside build/demo.
run="$PWD/$build/run"
mkdir -p "$run"
echo
echo "== library versions"
(cd "$run" && "../examples/quintara-versions" | grep version)
echo
QUINTARA_PYTHONPATH="$PWD/$build/python" \
    scripts/lib/run_examples.sh "$PWD/$build/tools/sim/quintara-sim" "$PWD/$build/examples" "$run" "$@"
echo
echo "== the programs' log files"
find "$run/CoreLog" -type f | sort | sed 's/^/  /'
echo "  $run/sim.log (quintara-sim)"
echo
echo "== what next"
cat <<NEXT
  C++: install the library, its headers, quintara-sim, quintara-record and the examples:
    cmake --install $build --prefix \$HOME/quintara
  Build your own program against it (C++11 or later):
    CMake:       find_package(Quintara REQUIRED)  and  target_link_libraries(app PRIVATE Quintara::quintara)
                 configured with  -DCMAKE_PREFIX_PATH=\$HOME/quintara
    pkg-config:  export PKG_CONFIG_PATH=\$HOME/quintara/lib/pkgconfig   # lib64 on some systems
                 c++ app.cpp \$(pkg-config --cflags --libs quintara) -Wl,-rpath,\$HOME/quintara/lib
  Start from an example: \$HOME/quintara/share/quintara/examples/*.cpp
  Run the simulator:     \$HOME/quintara/bin/quintara-sim   (field map: share/quintara/fields/quintara-sim.json)
  Record quotes:         \$HOME/quintara/bin/quintara-record ADDRESS FILE S:HKEX,00700
  Reference:             cmake --build $build --target docs   (with Doxygen installed)

  Python: install the package into a virtual environment (Debian's python3 refuses system-wide pip
  installs; apt-get install python3-venv), built from this tree with no package index:
    python3 -m venv \$HOME/quintara-venv
    \$HOME/quintara-venv/bin/python -m pip install .
  Start from an example (fields read by name: quintara.fields, README.md "Named fields"):
    \$HOME/quintara-venv/bin/python python/examples/futures_trader.py ADDRESS
    \$HOME/quintara-venv/bin/python python/examples/market_watcher.py ADDRESS
  or, without installing: PYTHONPATH=$build/python python3 python/examples/futures_trader.py ADDRESS
  More in README.md, "Building from source" and "Python".
NEXT
