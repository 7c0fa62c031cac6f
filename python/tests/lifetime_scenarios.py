"""Lifetime scenarios, each run in an interpreter of its own by test_lifetime.py:

    python lifetime_scenarios.py NAME [ARG...]

Every scenario streams quotes from a feed inside the same process and ends with the interpreter's
normal exit (the point of most of them is what happens then). Problems found on the way are raised,
which makes the exit code 1; what the test must see is printed on standard output.
"""

import gc
import os
import random
import socket
import sys
import threading
import time

import quintara

WAIT = 20.0  # seconds any single expected event may take
# A quote message is all these scenarios need: each one is a callback (the body does not matter).
QUOTE = b"MARKET01@@@@0@@@@@@0&HKEX@00700@TENCENT"


class QuoteFeed:
    """Serves every connection made to it with quotes (2,000 a second) until the peer goes."""

    def __init__(self):
        self.block = (b"{(len=%d)" % len(QUOTE) + QUOTE + b"}") * 10
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.address = "tcp://127.0.0.1:%d" % self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            conn, _ = self.listener.accept()
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        with conn:
            try:
                while True:
                    conn.sendall(self.block)
                    time.sleep(0.005)
            except OSError:
                pass


class Events(quintara.IMarketEvent):
    """Counts quotes and disconnections; `on_quote(n)` runs on the receive thread for the n-th quote."""

    def __init__(self, on_quote=None):
        self.quotes = 0
        self.disconnects = []
        self.on_quote = on_quote
        self.changed = threading.Condition()

    def OnRspMarketData(self, data, rsp_info, request_id, is_last):
        with self.changed:
            self.quotes += 1
            self.changed.notify_all()
        if self.on_quote is not None:
            self.on_quote(self.quotes)

    def OnDisconnect(self, reason):
        self.disconnects.append(reason)

    def wait_for(self, quotes):
        with self.changed:
            if not self.changed.wait_for(lambda: self.quotes >= quotes, WAIT):
                raise AssertionError(f"{self.quotes} of {quotes} quotes")


def open_market(feed, events):
    api = quintara.CMarketApi.CreateMarketApi(False, "")
    events.api = api  # before Init: callbacks may start before Init has returned
    api.RegisterSpi(events)
    api.RegisterNameServer(feed.address)
    assert api.Init()
    return api


def until(condition):
    deadline = time.monotonic() + WAIT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out")
        time.sleep(0.001)


def released(api):
    return repr(api).endswith("(released)>")


# ---- scenarios ----

def release_on_daemon_thread_at_exit(feed, callback):
    """A daemon thread calls Release and the main thread exits meanwhile: the daemon thread comes
    back from the library after the interpreter has started to shut down. callback = "running": a
    callback runs (for 0.2 s) when Release starts; "none": the event object implements no callback,
    so the receive thread never runs Python."""
    if callback == "running":
        running = threading.Event()

        def slow(n):
            running.set()
            time.sleep(0.2)

        api = open_market(feed, Events(slow))
        running.wait(WAIT)
    else:
        api = quintara.CMarketApi.CreateMarketApi(False, "")
        api.RegisterSpi(quintara.IMarketEvent())
        api.RegisterNameServer(feed.address)
        assert api.Init()
    threading.Thread(target=api.Release, daemon=True).start()
    until(lambda: released(api))


def callback_running_at_exit(feed, release, seconds):
    """The main thread exits while a callback runs Python for `seconds`; with `release` the callback
    first releases its own object. The exit waits for the callback, however long it runs."""
    started = threading.Event()

    def long_callback(n):
        if n != 1:
            return
        if release == "release":
            events.api.Release()
        started.set()
        deadline = time.monotonic() + float(seconds)
        while time.monotonic() < deadline:
            time.sleep(0.05)
        print("callback finished", flush=True)

    events = Events(long_callback)
    open_market(feed, events)
    started.wait(WAIT)


def concurrent_release(feed, first):
    """Two Release calls while a callback runs. first = "thread": another thread calls Release, then
    the main thread; first = "callback": the callback releases its own object, then the main thread
    calls Release; first = "thread-then-callback": the main thread calls Release, then the callback
    does (which must return at once). Prints what happened, in order."""
    order = []
    second_returned = threading.Event()

    def blocking(n):
        if n != 1:
            order.append("callback after Release")
            return
        entered.set()
        if first == "callback":
            events.api.Release()
        elif first == "thread-then-callback":
            until(lambda: released(events.api))
            events.api.Release()
            order.append("Release in the callback returned")
        # A Release on the other thread that returned while this callback runs shows here.
        second_returned.wait(0.5)
        order.append("callback ended")

    entered = threading.Event()
    events = Events(blocking)
    api = open_market(feed, events)
    entered.wait(WAIT)
    if first == "callback":
        until(lambda: released(api))
        api.Release()
        order.append("Release returned")
    elif first == "thread":
        other = threading.Thread(target=api.Release)
        other.start()
        until(lambda: released(api))
        api.Release()
        order.append("Release returned")
        other.join()
    else:
        api.Release()
        order.append("Release returned")
    second_returned.set()
    print(order)


def fork(feed, when):
    """Forks while quotes stream (when = "callback": while a callback runs). In the child the
    parent's object counts as released and the child's exit waits for nothing; the parent's
    connection goes on."""
    in_callback = threading.Event()
    forked = threading.Event()

    def maybe_block(n):
        if n == 100 and when == "callback":
            in_callback.set()
            forked.wait(WAIT)

    events = Events(maybe_block)
    api = open_market(feed, events)
    if when == "callback":
        in_callback.wait(WAIT)
    else:
        events.wait_for(100)
    sys.stdout.flush()
    pid = os.fork()
    if pid == 0:
        # The child ends with the normal exit (the module's exit handler runs), whatever it found.
        problems = [] if released(api) else [repr(api)]
        try:
            api.ReqMarketData(quintara.CMarketReqMarketDataField(), 1)
            problems.append("a request on the parent's object did not raise")
        except RuntimeError:
            pass
        api.Release()
        print("child:", problems or "the parent's object counts as released", flush=True)
        sys.exit(1 if problems else 0)
    forked.set()
    _, status = os.waitpid(pid, 0)
    print("child exit code", os.waitstatus_to_exitcode(status), flush=True)
    seen = events.quotes
    events.wait_for(seen + 200)
    assert events.disconnects == [], events.disconnects
    api.Release()
    print("parent: the connection went on", flush=True)


def drop_while_collecting(feed):
    """The last reference to an object goes while a callback runs, so that its release waits for the
    receive thread without the lock, and another thread collects garbage all the while."""
    running = threading.Event()

    def slow(n):
        if n == 1:
            running.set()
            time.sleep(0.3)

    events = Events(slow)
    api = open_market(feed, events)
    running.wait(WAIT)
    stop = threading.Event()

    def collect():
        while not stop.is_set():
            gc.collect()

    collector = threading.Thread(target=collect)
    collector.start()
    del events.api, api  # no cycle: the object goes with its last reference
    stop.set()
    collector.join()


def churn(feed, seed):
    """Daemon threads create, use and release objects in every way (from their own thread, from a
    callback, by the collector, with a request from a callback) while the main thread exits at a
    random moment."""
    rng = random.Random(int(seed))

    def worker(wseed):
        r = random.Random(wseed)
        while True:
            how = r.choice(["thread", "callback", "drop", "with"])

            def on_quote(n, how=how):
                if n == 5:
                    events.api.ReqMarketData(quintara.CMarketReqMarketDataField(MarketType="S"), 1)
                if n == 20 and how == "callback":
                    events.api.Release()

            events = Events(on_quote)
            api = open_market(feed, events)
            if how == "with":
                with api:
                    events.wait_for(20)
            else:
                events.wait_for(20)
                if how == "thread":
                    api.Release()
                elif how == "drop":
                    del events.api
                    del api

    for i in range(3):
        threading.Thread(target=worker, args=(rng.random(),), daemon=True).start()
    time.sleep(rng.uniform(0.2, 3.0))


SCENARIOS = {f.__name__: f for f in (release_on_daemon_thread_at_exit, callback_running_at_exit,
                                     concurrent_release, fork, drop_while_collecting, churn)}

if __name__ == "__main__":
    SCENARIOS[sys.argv[1]](QuoteFeed(), *sys.argv[2:])
    print("main thread done", flush=True)
