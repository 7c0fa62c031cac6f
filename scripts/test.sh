#!/usr/bin/env bash
# Builds the library and runs its test suites and checks, in stages.
#
#   scripts/test.sh               every CI stage (what CI runs): dev chaos python asan tsan minimal lint fuzz
#   scripts/test.sh STAGE...      the stages named, one after another
#   scripts/test.sh --help        the stages
#
# The build trees are those of CMakePresets.json (build/dev, build/asan, ...): a developer's
# `cmake --preset dev` and this script share them. Run as root on a fresh Debian machine it first
# installs the missing Debian packages of the stages it runs (scripts/install-deps.sh).
#
# In a run of every stage, the test runs (the suites of build/dev, the Python wheel check, the
# sanitizer suites, the chaos entries), which mostly wait on sockets and timers, run in the
# background beside the builds, static analysis and fuzzing, each into its own log under
# build/test-logs/, printed when it ends. Once a stage has failed no further stage starts; those
# already running end, and the summary says what passed, what failed and what did not run. Every
# run ends with the summary and the ctest totals.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(quick unit dev chaos python minimal asan tsan lint fuzz)
ci_stages=(dev chaos python asan tsan minimal lint fuzz)
declare -A title=(
    [quick]="the unit and threaded suites (build/dev)"
    [unit]="the unit suite (build/dev)"
    [dev]="RelWithDebInfo build and every suite (build/dev)"
    [chaos]="the chaos entries, each three times in a row (build/dev)"
    [python]="the Python wheel in a venv and with every CPython 3.9 to 3.13 (build/dev, build/wheel)"
    [minimal]="configure with no options, build, API reference (build/minimal)"
    [asan]="address,undefined build and tests (build/asan)"
    [tsan]="thread build and threaded tests (build/tsan)"
    [lint]="static analysis (clang-tidy, cppcheck; build/lint)"
    [fuzz]="fuzzing (build/fuzz)"
)
declare -A about=(
    [quick]="build/dev built; the unit suite, then the threaded suites (loopback, soak): the inner loop"
    [unit]="build/dev built; the unit suite (about a second)"
    [dev]="build/dev (RelWithDebInfo, benchmarks, Python module) built; every suite (unit, loopback,
           fault injection, soak, simulator, examples, packaging, ABI, each benchmark once, the
           Python stubs and types) but the Python suite (stage python) and the chaos entries"
    [chaos]="build/dev built; the ctest entries named \"chaos\", each three times in a row (where
           there is none, the stage says so and passes)"
    [python]="build/dev built; the Python wheel (scripts/lib/check_wheels.sh): built by pip,
           installed in a venv, the Python suite run against it, and built and imported by every
           CPython 3.9 to 3.13 found"
    [minimal]="build/minimal: a configure with no options, without GoogleTest and Google Benchmark
           (what a machine with only the library's dependencies has), built; then the API
           reference (target docs), which fails on any Doxygen warning"
    [asan]="build/asan: AddressSanitizer + UndefinedBehaviorSanitizer, every suite but packaging"
    [tsan]="build/tsan: ThreadSanitizer, the threaded suites (label \"threaded\")"
    [lint]="build/lint: clang-tidy and cppcheck over our code (scripts/lint.sh)"
    [fuzz]="build/fuzz: every libFuzzer target for 40 s, two at a time (scripts/fuzz.sh)"
)
# The package groups of scripts/install-deps.sh each stage needs.
declare -A groups=(
    [quick]="build test bench python" [unit]="build test bench python" [dev]="build test bench python"
    [chaos]="build test bench python" [python]="build test bench python" [minimal]="build docs"
    [asan]="build test" [tsan]="build test" [lint]="build test bench python lint" [fuzz]="build fuzz"
)

usage() {
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    echo
    echo "stages:"
    local s
    for s in "${stages[@]}"; do printf '  %-8s %s\n' "$s" "${about[$s]}"; done
    echo
    echo "The inner loop by hand: README.md, \"Developing\"."
}

selected=()
for arg in "$@"; do
    case "$arg" in
        -h | --help) usage; exit 0 ;;
        *)
            if [ -z "${about[$arg]+set}" ]; then
                echo "test.sh: no stage \"$arg\"" >&2
                echo "stages: ${stages[*]}  (scripts/test.sh --help)" >&2
                exit 2
            fi
            selected+=("$arg")
            ;;
    esac
done
background=0
if [ "${#selected[@]}" -eq 0 ]; then
    selected=("${ci_stages[@]}")
    background=1
fi

jobs=${QUINTARA_JOBS:-$(nproc 2>/dev/null || echo 2)}
logs=$PWD/build/test-logs
started=$(date +%s)

needed=()
for s in "${selected[@]}"; do
    # shellcheck disable=SC2206  # the groups are words
    needed+=(${groups[$s]})
done
mapfile -t needed < <(printf '%s\n' "${needed[@]}" | sort -u)
scripts/install-deps.sh "${needed[@]}"

rm -rf "$logs"
mkdir -p "$logs"

# ---- helpers used by the stages (each stage part runs in a subshell of its own)

# build_preset NAME: configures and builds the tree of one preset (warnings are errors there), once
# in a run: the stages that share a tree do not touch it again while tests run in it.
build_preset() {
    if [ -e "$logs/built.$1" ]; then
        echo "build/$1: built already in this run"
        return 0
    fi
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
    # ctest lists the gtest cases of a new build when it first runs there (PRE_TEST discovery), and
    # two ctest runs starting at once in one tree write the lists together (every case twice, or
    # worse): list them now, before the background runs start.
    if [ -f "build/$1/CTestTestfile.cmake" ]; then ctest --test-dir "build/$1" -N >/dev/null; fi
    touch "$logs/built.$1"
}

# run_ctest NAME CTEST_ARGS...: one ctest run, its output also in $logs/NAME.ctest.log; its counts
# go to $logs/counts, from which the summary adds up the totals.
run_ctest() {
    local name=$1 line failed total rc=0
    shift
    ctest "$@" 2>&1 | tee "$logs/$name.ctest.log" || rc=$?
    # "100% tests passed, 0 tests failed out of 4"
    line=$(grep -E 'tests? failed out of [0-9]+' "$logs/$name.ctest.log" | tail -n 1 || true)
    if [ -n "$line" ]; then
        failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
        total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
        echo "$((total - failed)) $failed" >>"$logs/counts"
    fi
    return "$rc"
}

# ---- the stages: build_STAGE runs first; test_STAGE, where there is one, after it. In a run of
# every stage the test parts run in the background, in the lane given below.

# The threaded suites mostly wait on sockets and timers: twice as many at a time as there are cores
# (a quarter of the time they take one at a time).
build_quick() { build_preset dev; }
test_quick() {
    run_ctest quick-unit --preset dev -L unit
    run_ctest quick-threaded --preset dev -L threaded -j "$((2 * jobs))"
}

build_unit() { build_preset dev; }
test_unit() { run_ctest unit --preset dev -L unit; }

# The Python suite runs once, against the wheel installed in a venv (stage python), rather than also
# against the build tree (its ctest entry "python"); the chaos entries run in stage chaos.
build_dev() { build_preset dev; }
test_dev() { run_ctest dev --preset dev -E '^python$|chaos'; }

build_chaos() { build_preset dev; }
test_chaos() {
    local count
    count=$(ctest --preset dev -N -R chaos | sed -n 's/^Total Tests: *//p')
    if [ "${count:-0}" -eq 0 ]; then
        echo "no ctest entry named \"chaos\" in build/dev: nothing to run"
        return 0
    fi
    run_ctest chaos --preset dev -R chaos --repeat until-fail:3
}

build_python() { build_preset dev; }
test_python() { scripts/lib/check_wheels.sh build/dev; }

# A plain configure must not need the test tools: GoogleTest and Google Benchmark are hidden from it.
build_minimal() {
    build_preset minimal
    cmake --build --preset minimal --target docs
}

# The sanitizer builds are optimised like build/dev (same warnings, faster suites); the
# AddressSanitizer build includes the simulator and the examples, so that their suites run under it.
# They leave the Python module out: an extension loaded by the interpreter would need the sanitizer
# runtime preloaded. The sanitizers' options (halt on the first error) are in the test presets.
build_asan() { build_preset asan; }
test_asan() { run_ctest asan --preset asan; }

build_tsan() { build_preset tsan; }
test_tsan() { run_ctest tsan --preset tsan; }

build_lint() { scripts/lint.sh; }

# libFuzzer targets (Clang, AddressSanitizer + UBSan), two at a time, 40 seconds each: any crash,
# failed check, leak or timeout fails the stage (the input is kept under build/fuzz/findings).
build_fuzz() { QUINTARA_FUZZ_PARALLEL=2 scripts/fuzz.sh 40; }

# The lane of each test part that runs in the background in a run of every stage: the parts of one
# lane run one after another, the lanes side by side. The chaos entries mostly wait on reconnections
# and take a lane of their own.
declare -A lane=([dev]=tests [python]=tests [asan]=tests [tsan]=tests [chaos]=chaos)

# ---- running the parts

# run_part STAGE PART: runs PART_STAGE in a subshell with errexit; its exit code and seconds go to
# $logs/STAGE.PART.result, and a failure also leaves $logs/failed. Always returns 0: a caller in a
# condition ("run_part ... || ...") would switch errexit off inside the part.
run_part() {
    local stage=$1 part=$2 start rc
    start=$(date +%s)
    set +e
    (
        set -e
        "${part}_$stage"
    )
    rc=$?
    set -e
    echo "$rc $(($(date +%s) - start))" >"$logs/$stage.$part.result"
    if [ "$rc" -ne 0 ]; then touch "$logs/failed"; fi
}

has_test_part() { declare -F "test_$1" >/dev/null; }

heading() {
    echo
    echo "================ $1 ================"
}

# Background parts: the pid of each, the pid that ends last in each lane, and the parts not printed.
declare -A bg_pid=() lane_last=()
bg_pending=()

# start_background STAGE: the stage's test part, in its lane after the parts before it; its output
# goes to $logs/STAGE.log. A part whose turn comes after a failure does not run.
start_background() {
    local stage=$1 prev
    prev=${lane_last[${lane[$stage]}]:-}
    echo "== $stage: its tests run in the background (lane \"${lane[$stage]}\"), log $logs/$stage.log"
    # Job control for this one job: it gets a process group of its own, which an interrupt ends whole.
    set -m
    (
        if [ -n "$prev" ]; then tail --pid="$prev" -f /dev/null; fi
        if [ -e "$logs/failed" ]; then
            echo "not run: a stage before it failed"
            echo "skipped 0" >"$logs/$stage.test.result"
            exit 0
        fi
        heading "$stage, its tests: ${title[$stage]}"
        run_part "$stage" test
    ) >"$logs/$stage.log" 2>&1 &
    bg_pid[$stage]=$!
    set +m
    lane_last[${lane[$stage]}]=${bg_pid[$stage]}
    bg_pending+=("$stage")
}

# print_background [wait]: prints the log of each background part that has ended (with "wait":
# waits for each in the order they end).
print_background() {
    local stage rest
    while [ "${#bg_pending[@]}" -gt 0 ]; do
        rest=()
        for stage in "${bg_pending[@]}"; do
            if kill -0 "${bg_pid[$stage]}" 2>/dev/null; then
                rest+=("$stage")
                continue
            fi
            wait "${bg_pid[$stage]}" || true
            echo
            echo "---------------- from the background: $logs/$stage.log ----------------"
            cat "$logs/$stage.log"
        done
        bg_pending=("${rest[@]}")
        if [ "${1:-}" != wait ] || [ "${#bg_pending[@]}" -eq 0 ]; then break; fi
        sleep 1
    done
}

stop_background() {
    local stage
    for stage in "${!bg_pid[@]}"; do
        kill -TERM -- "-${bg_pid[$stage]}" 2>/dev/null || true
    done
}

# line STAGE: the summary line of one stage; "failed" goes to $logs/failed-stages for a failure.
line() {
    local stage=$1 b=$logs/$1.build.result t=$logs/$1.test.result rc secs trc tsecs what
    what="$stage: ${title[$stage]}"
    if [ ! -f "$b" ]; then
        echo "  not run $what"
        return
    fi
    read -r rc secs <"$b"
    if [ "$rc" -ne 0 ]; then
        echo "  FAILED  $what (exit code $rc, after $secs s)"
        echo "$stage" >>"$logs/failed-stages"
        return
    fi
    if ! has_test_part "$stage"; then
        echo "  passed  $what ($secs s)"
        return
    fi
    if [ ! -f "$t" ]; then
        if [ -n "${bg_pid[$stage]:-}" ]; then
            echo "  STOPPED $what (built in $secs s; its tests were stopped in the background)"
        else
            echo "  not run $what (built in $secs s; its tests did not run)"
        fi
        return
    fi
    read -r trc tsecs <"$t"
    local where=""
    [ -z "${bg_pid[$stage]:-}" ] || where=" in the background"
    if [ "$trc" = skipped ]; then
        echo "  not run $what (built in $secs s; its tests did not run after a failure)"
    elif [ "$trc" -ne 0 ]; then
        echo "  FAILED  $what (tests: exit code $trc after $tsecs s$where; built in $secs s)"
        echo "$stage" >>"$logs/failed-stages"
    else
        echo "  passed  $what (built in $secs s, tests $tsecs s$where)"
    fi
}

summary() {
    local rc=$? stage passed=0 failed=0 p f elapsed
    trap - EXIT INT TERM
    stop_background
    echo
    echo "================ summary ================"
    rm -f "$logs/failed-stages"
    for stage in "${selected[@]}"; do line "$stage"; done
    if [ -s "$logs/failed-stages" ]; then
        echo "  FAILED: $(paste -sd ' ' "$logs/failed-stages")"
        [ "$rc" -ne 0 ] || rc=1
    elif [ "$rc" -ne 0 ] || [ -e "$logs/failed" ]; then
        echo "  FAILED (exit code $rc: interrupted, or a failure outside the stages)"
        [ "$rc" -ne 0 ] || rc=1
    else
        echo "  all stages passed"
    fi
    if [ -f "$logs/counts" ]; then
        while read -r p f; do
            passed=$((passed + p))
            failed=$((failed + f))
        done <"$logs/counts"
    fi
    elapsed=$(($(date +%s) - started))
    echo "  total time: $((elapsed / 60)) min $((elapsed % 60)) s"
    echo "ctest: $passed passed, $failed failed"
    exit "$rc"
}
trap summary EXIT
trap 'echo; echo "interrupted"; exit 130' INT TERM

for stage in "${selected[@]}"; do
    [ ! -e "$logs/failed" ] || break
    heading "$stage: ${title[$stage]}"
    run_part "$stage" build
    if [ ! -e "$logs/failed" ] && has_test_part "$stage"; then
        if [ "$background" -eq 1 ]; then
            start_background "$stage"
        else
            run_part "$stage" test
        fi
    fi
    print_background
done
print_background wait
