"""Threads and lifetime: exceptions in callbacks, Release from a callback, other Python threads while
quotes stream and while a request waits, the context manager, objects dropped without Release,
Ctrl-C, and the example programs."""

import gc
import os
import re
import signal
import subprocess
import sys
import threading
import time
import weakref

import pytest

import quintara
from conftest import WAIT, example, wait_until


class Counter(quintara.IMarketEvent):
    def __init__(self):
        self.quotes = 0
        self.reached = threading.Event()
        self.target = 0
        self.thread = None  # the receive thread's id

    def OnRspMarketData(self, data, rsp_info, request_id, is_last):
        self.thread = threading.get_native_id()
        self.quotes += 1
        if self.quotes == self.target:
            self.reached.set()

    def wait_for(self, quotes, timeout=WAIT):
        self.reached.clear()
        self.target = quotes
        if self.quotes < quotes:
            assert self.reached.wait(timeout), f"{self.quotes} of {quotes} quotes"


def stream(address, events):
    api = quintara.CMarketApi.CreateMarketApi(False, "")
    events.api = api  # before Init: callbacks may start before Init has returned
    api.RegisterSpi(events)
    api.RegisterNameServer(address)
    assert api.Init()
    return api


def thread_ended(tid):
    return wait_until(lambda: not os.path.exists(f"/proc/self/task/{tid}"))


def test_exception_in_a_callback_is_reported_and_the_stream_goes_on(quote_server, monkeypatch):
    reports = []
    monkeypatch.setattr(sys, "unraisablehook", reports.append)

    class Raising(Counter):
        def OnRspMarketData(self, data, rsp_info, request_id, is_last):
            super().OnRspMarketData(data, rsp_info, request_id, is_last)
            if self.quotes <= 5:
                raise ValueError(f"bad quote {self.quotes}")

    events = Raising()
    with stream(quote_server(repeat=1).address, events):
        events.wait_for(2000)
    assert [str(r.exc_value) for r in reports] == [f"bad quote {i}" for i in range(1, 6)]
    assert all(r.exc_type is ValueError and r.exc_traceback is not None for r in reports)
    assert "OnRspMarketData" in repr(reports[0].object)


def test_the_default_hook_prints_the_traceback(quote_server):
    code = f"""
import quintara, threading
class E(quintara.IMarketEvent):
    done = threading.Event()
    def OnRspMarketData(self, data, info, request_id, is_last):
        if request_id == 0 and not self.done.is_set():
            self.done.set()
            raise KeyError("from the callback")
api = quintara.CMarketApi.CreateMarketApi(False, "")
e = E()
api.RegisterSpi(e)
api.RegisterNameServer("{quote_server(repeat=1).address}")
api.Init()
assert e.done.wait(20)
api.Release()
print("still running")
"""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=WAIT * 2)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "still running"
    assert "Exception ignored in: <bound method E.OnRspMarketData" in done.stderr
    assert "Traceback" in done.stderr and "KeyError: 'from the callback'" in done.stderr


def test_release_from_inside_a_callback(quote_server):
    outcome = []

    class Releasing(Counter):
        def OnRspMarketData(self, data, rsp_info, request_id, is_last):
            super().OnRspMarketData(data, rsp_info, request_id, is_last)
            if self.quotes == 10:
                self.api.Release()
                outcome.append(repr(self.api))
                with pytest.raises(RuntimeError):
                    self.api.ReqMarketData(quintara.CMarketReqMarketDataField(), 1)
                outcome.append(data.Item01)  # still readable after the library let go of it

    events = Releasing()
    api = stream(quote_server(repeat=None).address, events)
    assert wait_until(lambda: len(outcome) == 2)
    assert outcome == ["<quintara.CMarketApi (released)>", "%05d" % 9]
    assert thread_ended(events.thread), "the receive thread did not end"
    assert events.quotes == 10
    api.Release()  # a second Release does nothing


def test_other_python_threads_run_while_quotes_stream(quote_server):
    """A worker thread runs Python code until it has seen 1000 more quotes arrive meanwhile."""
    events = Counter()
    seen = {}

    def worker():
        start, iterations, deadline = events.quotes, 0, time.monotonic() + WAIT
        while events.quotes < start + 1000 and time.monotonic() < deadline:
            iterations += 1
            sum(range(1000))
        seen.update(quotes=events.quotes - start, iterations=iterations)

    with stream(quote_server(repeat=None).address, events):
        events.wait_for(1000)
        t = threading.Thread(target=worker)
        t.start()
        t.join(WAIT * 2)
    assert seen["quotes"] >= 1000 and seen["iterations"] > 0, seen


def test_a_waiting_request_lets_other_threads_run(plain_sim):
    logged_in = threading.Event()

    class Login(quintara.IMarketEvent):
        def OnConnect(self):
            api.ReqUserLogin(quintara.CMarketReqUserLoginField(UserId="quotes2", UserPwd="q1",
                                                               BrokerIDForMarketPrice="DEMO"), 1)

        def OnRspUserLogin(self, rsp_info, request_id, is_last):
            if rsp_info.ErrorID == 0:
                logged_in.set()

    api = quintara.CMarketApi.CreateMarketApi(False, "")
    api.RegisterSpi(Login())
    api.RegisterNameServer(plain_sim.market)
    with api:
        api.Init()
        assert logged_in.wait(WAIT)
        spins = [0]
        stop = threading.Event()

        def spin():
            while not stop.is_set():
                spins[0] += 1

        t = threading.Thread(target=spin)
        t.start()
        try:
            f = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,00700"])
            before = spins[0]
            assert api.ReqMarketData(f, 2) == 1  # pauses 100 ms after the send
            during = spins[0] - before
        finally:
            stop.set()
            t.join()
    assert during > 0


def test_context_manager_releases(quote_server):
    events = Counter()
    with stream(quote_server(repeat=None).address, events) as api:
        assert repr(api) == "<quintara.CMarketApi>"
        events.wait_for(100)
    assert repr(api) == "<quintara.CMarketApi (released)>"
    assert thread_ended(events.thread)
    for call in (api.Init, lambda: api.RegisterNameServer("tcp://127.0.0.1:1"), lambda: api.RegisterSpi(None),
                 lambda: api.SetHeartBeatTimeout(10, True)):
        with pytest.raises(RuntimeError, match="released"):
            call()
    api.Release()


@pytest.mark.parametrize("cycle", [False, True])
def test_dropped_objects_are_released(quote_server, cycle):
    """Dropped without Release, alone or in a cycle with its event object (which refers to the API
    object): the library object is released, its thread ends, the event object is freed."""
    events = Counter()
    api = stream(quote_server(repeat=None).address, events)
    if not cycle:
        del events.api
    events.wait_for(100)
    gone, thread = weakref.ref(events), events.thread
    del api, events
    gc.collect()
    assert gone() is None
    assert thread_ended(thread)


def test_misuse_raises():
    with quintara.CStockApi.CreateStockApi(False, None, None) as api:
        with pytest.raises(TypeError, match="IStockEvent"):
            api.RegisterSpi(quintara.IMarketEvent())
        with pytest.raises(TypeError, match="CStockReqOrderInsertField"):
            api.ReqOrderInsert(quintara.CStockQryOrderField(), 1)
        with pytest.raises(TypeError):
            api.ReqOrderInsert(quintara.CStockReqOrderInsertField(), "1")
        with pytest.raises(ValueError, match="NUL"):
            api.RegisterNameServer("tcp://127.0.0.1:1\0")
        with pytest.raises(TypeError):
            quintara.CStockApi()


def test_ctrl_c_ends_the_watcher_normally(plain_sim, tmp_path):
    watcher = subprocess.Popen(example("market_watcher.py") + [plain_sim.market], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, cwd=tmp_path)
    try:
        lines = []
        for line in watcher.stdout:
            lines.append(line)
            if line.startswith("[market] quote"):
                break
        watcher.send_signal(signal.SIGINT)
        rest, _ = watcher.communicate(timeout=WAIT)
    finally:
        watcher.kill()
    assert watcher.returncode == 0, "".join(lines) + rest
    assert rest.rstrip().endswith("[market] done") and "Traceback" not in rest


def run_example(name, *args, cwd):
    done = subprocess.run(example(name) + list(args), capture_output=True, text=True, timeout=90, cwd=cwd)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout


def test_examples_against_the_simulator(sim, tmp_path):
    out = run_example("market_watcher.py", sim.market, "15", "--stock", sim.stock, "--log", cwd=tmp_path)
    for pattern in [r"^\[market\] logged in as demo$",
                    r"^\[market\] trade date HKEX: [0-9]{8}$",
                    r"^\[market\] brokers HKEX,00700\|B:",
                    r"^\[market\] quote F HKEX 00700 +TENCENT +last [0-9.]+ +bid [0-9.]+ +ask [0-9.]+",
                    r"^\[market\] quote F HKEX HSI2612 ",
                    r"^\[market\] quote Y HKEX [0-9A-Z]+ +[A-Z]",  # an update merged into its full quote
                    r"^\[stock\] logged in as demo, account DEMO001$",
                    r"^\[stock\] filled: buy 100 HKEX 00700 @ [0-9.]+ HKD, fill no T[0-9]+$",
                    r"^\[stock\] order status: S[0-9]+ Filled, filled 100 of 100$",
                    r"^\[stock\] position HKEX 00700: held [1-9][0-9]*00, market value [0-9.]+$",
                    r"^\[market\] done$"]:
        assert re.search(pattern, out, re.M), (pattern, out)
    logs = [os.path.join(d, f) for d, _, files in os.walk(tmp_path / "CoreLog") for f in files]
    assert [os.path.basename(p) for p in logs] == ["market_watcher.log"]
