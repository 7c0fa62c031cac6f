#!/usr/bin/env bash
# The stage logic of scripts/test.sh, run against fakes: a copy of the script in a scratch tree whose
# cmake, ctest, lint.sh, fuzz.sh, check_wheels.sh and install-deps.sh only record their calls and
# pass, or fail where a case says so. Checks what CI relies on: a failure anywhere, also in a test
# run in the background or in the middle of a stage's commands, fails the run, stops later stages
# and is named in the summary; the ctest totals add up every run; each stage runs what it says.
#
# usage: test_stages.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-stages.XXXXXX")
trap 'rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree/scripts/lib" "$work/bin"
cp "$source_dir/scripts/test.sh" "$tree/scripts/test.sh"

# A fake that records "NAME ARGS" and fails when its call matches $FAIL (a grep -E pattern).
fake() {
    cat >"$1" <<EOF
#!/usr/bin/env bash
echo "$2 \$*" >>"$work/calls"
if [ -n "\${FAIL:-}" ] && echo "$2 \$*" | grep -Eq -- "\$FAIL"; then echo "$2: failing as asked" >&2; exit 1; fi
EOF
    chmod +x "$1"
}
fake "$work/bin/cmake" cmake
# A build leaves the file by which ctest knows a tree has tests.
cat >>"$work/bin/cmake" <<'EOF'
if [ "$1 $2" = "--build --preset" ] && [ $# -le 5 ]; then mkdir -p "build/$3" && touch "build/$3/CTestTestfile.cmake"; fi
EOF
fake "$tree/scripts/install-deps.sh" install-deps
fake "$tree/scripts/lint.sh" lint.sh
fake "$tree/scripts/fuzz.sh" fuzz.sh
fake "$tree/scripts/lib/check_wheels.sh" check_wheels.sh
# ctest: -N lists $CHAOS entries; a run takes a moment (so that background runs overlap) and
# reports 3 tests, one of them failed when the call matches $FAIL.
cat >"$work/bin/ctest" <<EOF
#!/usr/bin/env bash
echo "ctest \$*" >>"$work/calls"
case " \$* " in *" -N "*) echo "Total Tests: \${CHAOS:-0}"; exit 0 ;; esac
sleep 0.3
if [ -n "\${FAIL:-}" ] && echo "ctest \$*" | grep -Eq -- "\$FAIL"; then
    echo "67% tests passed, 1 tests failed out of 3"
    exit 8
fi
echo "100% tests passed, 0 tests failed out of 3"
EOF
chmod +x "$work/bin/ctest"

failures=0
# run NAME EXPECTED_RC [VAR=VALUE...] -- [STAGE...]: one run of the copy; its output in $out, its
# calls in $calls.
run() {
    local name=$1 want=$2 rc
    shift 2
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    rm -f "$work/calls"
    touch "$work/calls"
    out=$(env PATH="$work/bin:$PATH" "${env[@]}" bash "$tree/scripts/test.sh" "$@" 2>&1)
    rc=$?
    calls=$(cat "$work/calls")
    case_name=$name
    if { [ "$want" = 0 ] && [ "$rc" -ne 0 ]; } || { [ "$want" != 0 ] && [ "$rc" -eq 0 ]; }; then
        fail "exit code $rc, expected $want"
    fi
}
fail() {
    echo "FAILED  $case_name: $1"
    echo "---- output"
    echo "$out"
    echo "---- calls"
    echo "$calls"
    failures=$((failures + 1))
}
has() { grep -Eq -- "$2" <<<"$1"; }
expect_out() { has "$out" "$1" || fail "no line matching '$1' in the output"; }
expect_no_out() { ! has "$out" "$1" || fail "a line matching '$1' in the output"; }
expect_call() { has "$calls" "$1" || fail "no call matching '$1'"; }
expect_no_call() { ! has "$calls" "$1" || fail "a call matching '$1'"; }

# Every stage passes: the background runs are waited for and printed; totals of dev, asan, tsan.
run "all pass" 0 --
expect_out '^  all stages passed$'
expect_out '^ctest: 9 passed, 0 failed$'
for stage in dev chaos python asan tsan minimal lint fuzz; do expect_out "^  passed  $stage: "; done
expect_out 'from the background: .*/dev\.log'
expect_out 'no ctest entry named "chaos"'
expect_call '^ctest --preset dev -E \^python\$\|chaos$'
expect_call '^check_wheels.sh build/dev$'
expect_call '^fuzz.sh 40$'
# One configure of build/dev for the three stages that use it, and its cases listed once before
# the two ctest runs that start at once there (which would otherwise both list them).
[ "$(grep -c '^cmake --preset dev$' <<<"$calls")" = 1 ] || fail "build/dev configured more than once"
listed=$(grep -n '^ctest --test-dir build/dev -N$' <<<"$calls" | head -n 1 | cut -d: -f1)
first=$(grep -n '^ctest --preset dev' <<<"$calls" | head -n 1 | cut -d: -f1)
if [ -z "$listed" ] || [ "$listed" -gt "${first:-0}" ]; then fail "the cases of build/dev not listed before its ctest runs"; fi

# A configure that fails stops its stage at once (no build after it) and every later stage.
run "configure fails" 1 FAIL='^cmake --preset asan$' --
expect_out '^  FAILED  asan: '
expect_out '^  FAILED: asan$'
expect_no_call '^cmake --build --preset asan'
expect_no_call '^lint.sh'
for stage in tsan minimal lint fuzz; do expect_out "^  not run $stage: "; done

# A suite that fails in the background fails the run, is named, and counts in the totals.
run "background tests fail" 1 FAIL='^ctest --preset dev -E' --
expect_out '^  FAILED  dev: .*tests: exit code 8 .*in the background'
expect_out '^  FAILED: dev$'
expect_out '^ctest: [0-9]+ passed, 1 failed$'
expect_no_out 'all stages passed'

# The chaos entries, where there are some, run three times in a row.
run "chaos entries" 0 CHAOS=1 -- chaos
expect_call '^ctest --preset dev -R chaos --repeat until-fail:3$'
expect_out '^ctest: 3 passed, 0 failed$'

# quick: the unit suite, then the threaded suites several at a time; a failure there fails the run.
run "quick" 0 -- quick
expect_call '^ctest --preset dev -L unit$'
expect_call '^ctest --preset dev -L threaded -j [0-9]+$'
expect_out '^ctest: 6 passed, 0 failed$'
run "quick fails" 1 FAIL='-L threaded' -- quick
expect_out '^  FAILED  quick: '

run "unknown stage" 2 -- nosuch
expect_out 'no stage "nosuch"'

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "scripts/test.sh: every case as expected"
