"""Lifetime at the edges: the interpreter's exit while library threads run callbacks or wait in
Release, two Release calls at once, fork, and an object freed while another thread collects
garbage. Each scenario (lifetime_scenarios.py) runs 20 times, each run in an interpreter of its own,
and every run must end with a normal exit.

The scenarios that take longer than 10 s (a callback that runs on for 12 s while the interpreter
exits) are marked `long`: they run with `--long` (their own ctest entry) and are skipped otherwise."""

import ast
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 20


def run_scenario(*args, parallel=10, runs=RUNS, numbered=False):
    """Runs the scenario `runs` times, `parallel` at a time (with `numbered`, each run gets its
    number as its last argument); returns each run's (exit code, output, errors). A run that does
    not end within 120 s counts as hung."""
    command = [sys.executable, "-W", "ignore::DeprecationWarning", os.path.join(HERE, "lifetime_scenarios.py")]
    command += [str(a) for a in args]

    def one(number):
        try:
            done = subprocess.run(command + ([str(number)] if numbered else []), capture_output=True, text=True,
                                  timeout=120, cwd=HERE)
            return done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            return "hung", e.stdout or "", e.stderr or ""

    with ThreadPoolExecutor(parallel) as pool:
        return list(pool.map(one, range(runs)))


def normal_exit(run):
    code, _, err = run
    return code == 0 and "Fatal Python error" not in err and "terminate called" not in err


def check(results, expect=lambda out: True):
    """Every run exited normally and printed what `expect` wants; otherwise the counts and the first
    failing run."""
    bad = [r for r in results if not (normal_exit(r) and expect(r[1]))]
    if bad:
        codes = sorted({str(r[0]) for r in bad})
        code, out, err = bad[0]
        pytest.fail(f"{len(bad)} of {len(results)} runs failed (exit codes {', '.join(codes)}); the first, "
                    f"exit code {code}:\n--- stdout\n{out[-2000:]}\n--- stderr\n{err[-3000:]}")


def printed(*lines):
    return lambda out: all(line in out.splitlines() for line in lines)


@pytest.mark.parametrize("callback", ["running", "none"])
def test_release_on_a_daemon_thread_while_the_interpreter_exits(callback):
    check(run_scenario("release_on_daemon_thread_at_exit", callback), printed("main thread done"))


@pytest.mark.parametrize("seconds", [pytest.param(12, marks=pytest.mark.long), 1])
@pytest.mark.parametrize("release", ["release", "keep"])
def test_exit_waits_for_a_running_callback(release, seconds):
    """The callback goes on for longer than any fixed exit wait would allow (12 s), or briefly;
    with or without releasing its own object first."""
    check(run_scenario("callback_running_at_exit", release, seconds, parallel=RUNS),
          printed("main thread done", "callback finished"))


@pytest.mark.parametrize("first, order", [
    ("thread", ["callback ended", "Release returned"]),
    ("callback", ["callback ended", "Release returned"]),
    ("thread-then-callback", ["Release in the callback returned", "callback ended", "Release returned"]),
])
def test_concurrent_release_returns_after_the_callback(first, order):
    """The second of two Release calls returns only once the running callback has ended (and the
    receive thread with it), unless it is made from inside that callback."""
    results = run_scenario("concurrent_release", first)
    check(results, lambda out: ast.literal_eval(out.splitlines()[0]) == order)


@pytest.mark.parametrize("when", ["streaming", "callback"])
def test_fork_child_counts_the_parents_objects_as_released(when):
    check(run_scenario("fork", when),
          printed("child: the parent's object counts as released", "child exit code 0",
                  "parent: the connection went on", "main thread done"))


def test_an_object_dropped_while_another_thread_collects_garbage():
    check(run_scenario("drop_while_collecting"), printed("main thread done"))


def test_exit_while_daemon_threads_create_and_release_objects():
    check(run_scenario("churn", numbered=True), printed("main thread done"))
