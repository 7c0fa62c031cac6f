"""Sessions (quintara.session) against quintara-sim: logins, tracked orders and fills against the
server's own lists, the pacer, the catch-up cut by a drop, lost orders, subscriptions after
reconnections, quotes off the receive thread in bounded memory, kick-outs, forced logouts, refused
logins and verification, and the exit handler.

Waits are on events, with generous timeouts: the library reconnects 10 seconds after a loss."""

import gc
import os
import subprocess
import sys
import textwrap
import threading
import time

import pytest

import quintara
from conftest import WAIT, start_sim, wait_until
from quintara import errors, session
from quintara.session import FutureSession, MarketSession, StockSession

RECONNECT = 45.0  # a wait across a reconnection: the library waits 10 s, then logs in again

KINDS = {
    "stock": (StockSession, "stock", dict(exchange="HKEX", contract="00700", lot=100)),
    "future": (FutureSession, "future", dict(exchange="HKEX", contract="HSI2612", lot=1)),
}


@pytest.fixture
def new_sim(tmp_path_factory):
    """Starts a simulator of its own for the test (with the options given); stopped at the end."""
    sims = []

    def make(*args):
        sims.append(start_sim(tmp_path_factory, "--rate", "20", *args))
        return sims[-1]

    yield make
    for s in sims:
        s.stop()


@pytest.fixture
def opened():
    """Sessions the test made, closed at the end whatever happened."""
    made = []

    def track(s):
        made.append(s)
        return s

    yield track
    for s in made:
        s.close(timeout=2)


def states_of(s):
    """The states a session passes, recorded by a callback."""
    seen = []
    s.add_callback(lambda e: seen.append(e.data), "state")
    return seen


def recorded(seen, state, count=1):
    """Waits until the callback (which runs behind the session) has recorded `state` `count` times."""
    return wait_until(lambda: seen.count(state) >= count, WAIT)


def market_order(s, kind, side="B", lots=2):
    spec = KINDS[kind][2]
    return s.place_order(exchange=spec["exchange"], contract=spec["contract"], side=side,
                         quantity=lots * spec["lot"], order_type="M")


def resting_order(s, kind, price=1.0):
    spec = KINDS[kind][2]
    return s.place_order(exchange=spec["exchange"], contract=spec["contract"], side="B", quantity=spec["lot"],
                         price=price)


def server_view(s):
    """What fresh queries say: fills by number, orders by LocalNo (status, filled), positions."""
    fills = sorted(f.fill_id for f in s.query_fills(timeout=RECONNECT))
    orders = {o.local_no: (o.status, o.filled_quantity) for o in s.query_orders(timeout=RECONNECT)}
    positions = {p.contract: _quantity(p) for p in s.query_positions(timeout=RECONNECT) if _quantity(p)}
    return fills, orders, positions


def tracked_view(s):
    fills = sorted(f.fill_id for f in s.fills)
    orders = {o.local_no: (o.status, o.filled_quantity) for o in s.orders.values()}
    positions = {c: _quantity(p) for c, p in s.positions.items() if _quantity(p)}
    return fills, orders, positions


def _quantity(position):
    q = getattr(position, "net_quantity", None)
    return position.quantity if q is None else q


# ---- trading: orders and tracked state

@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("mode", [[], ["--compress", "--encrypt-trading"]], ids=["plain", "secure"])
def test_orders_fills_and_positions_are_tracked_as_the_server_has_them(kind, mode, new_sim, opened):
    cls, address, spec = KINDS[kind]
    sim = new_sim(*mode)
    s = opened(cls(getattr(sim, address), "demo", "demo123", fields="quintara-sim"))
    events = s.events()
    s.start()
    assert s.wait_ready(WAIT) and s.account == "DEMO001"

    filled = market_order(s, kind)  # two lots: two fills
    assert filled.history[0].status == session.SENT and len(filled.local_no) >= 16
    resting = resting_order(s, kind)
    assert filled.wait_done(WAIT) and filled.status == "Filled"
    assert (filled.filled_quantity, len(filled.fills)) == (2 * spec["lot"], 2)
    assert s.modify_order(resting, price=2.0).price == 2.0
    assert s.cancel_order(resting).status == "Cancelled" and resting.wait_done(0)
    assert [h.source for h in resting.history][:2] == ["sent", "answer"]
    with pytest.raises(errors.QuintaraError) as refused:  # a finished order: the server's text
        s.cancel_order(resting)
    assert refused.value.code == 20014

    # The tracked state and fresh queries agree (wait for the fill's pushes to have come too).
    assert wait_until(lambda: tracked_view(s) == server_view(s), RECONNECT), (tracked_view(s), server_view(s))
    assert set(s.capital) == {"HKD", "USD"}
    assert tracked_view(s)[2] == {spec["contract"]: 2 * spec["lot"]}
    # Events came, off the receive thread, for each change.
    kinds = set()
    while True:
        e = events.get(0.5)
        if e is None:
            break
        kinds.add(e.kind)
    assert {"state", "order", "fill", "position", "capital"} <= kinds


def test_a_refused_order_ends_rejected_with_the_server_text(new_sim, opened):
    sim = new_sim()
    s = opened(FutureSession(sim.future, "demo", "demo123", fields="quintara-sim").start())
    assert s.wait_ready(WAIT)
    order = s.place_order(exchange="HKEX", contract="NOPE", side="B", quantity=1, price=1.0)
    assert order.wait_done(WAIT)
    assert (order.status, order.error.code) == (session.REJECTED, 20004)
    assert order.error.english == errors.english(20004, "future")
    with pytest.raises(KeyError, match="has no field 'colour'"):  # names are the map's
        s.place_order(exchange="HKEX", contract="HSI2612", colour="red")


def test_without_a_field_map_queries_give_structs_and_tracking_names_the_missing_map(new_sim, opened):
    sim = new_sim()
    s = opened(StockSession(sim.stock, "demo", "demo123").start())
    assert s.wait_ready(WAIT)
    assert s.query_orders() == []  # the empty-list answer is an empty list
    assert {type(c).__name__ for c in s.query_capital()} == {"CStockAccountField"}
    for what in ("orders", "fills", "positions", "capital"):
        with pytest.raises(RuntimeError, match="needs a field map.*fields='quintara-sim'"):
            getattr(s, what)
    with pytest.raises(RuntimeError, match="needs a field map"):
        s.place_order(contract="00700")


# ---- login failures, kick-outs, forced logouts

def test_a_wrong_password_fails_in_english_and_is_never_tried_again(new_sim, opened):
    sim = new_sim()
    s = opened(FutureSession(sim.future, "demo", "wrong", fields="quintara-sim"))
    with pytest.raises(errors.QuintaraError, match="not ready: it is created"):
        s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=1)
    s.start()
    with pytest.raises(errors.QuintaraError) as failed:
        s.wait_ready(WAIT)
    assert (failed.value.code, failed.value.english, failed.value.reason) == (10002, "Wrong login password.",
                                                                              "wrong_password")
    assert s.state == "failed" and s.api is None  # released: no login on a later connection
    with pytest.raises(errors.QuintaraError) as not_ready:
        s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=1)
    assert not_ready.value.reason == "not_ready" and "Wrong login password" in not_ready.value.english
    with pytest.raises(errors.QuintaraError) as query:
        s.query_capital()
    assert query.value.code == 10002
    assert sim.logged("recv LOGIN001") == 1


@pytest.mark.parametrize("hook, outcome", [
    (lambda v: v.verify(VerifyField3="424242"), "ready"),
    (lambda v: v.verify(VerifyField3="000000"), 10013),  # the server's "wrong code"
    (None, "verification_required"),
], ids=["code", "wrong code", "no hook"])
def test_a_verification_demand_goes_to_the_hook(hook, outcome, new_sim, opened):
    sim = new_sim()
    s = opened(FutureSession(sim.future, "veraF", "pw1", fields="quintara-sim", verify=hook))
    seen = states_of(s)
    s.start()
    if outcome == "ready":
        assert s.wait_ready(WAIT) and recorded(seen, "ready")
        assert "verifying" in seen and s.account == "VER001"
        return
    with pytest.raises(errors.QuintaraError) as failed:
        s.wait_ready(WAIT)
    assert failed.value.code == outcome or failed.value.reason == outcome
    assert s.state == "failed"


@pytest.mark.parametrize("kind", ["future", "market"])
def test_a_second_login_of_the_user_kicks_the_first_out_for_good(kind, new_sim, opened):
    sim = new_sim()

    def make():
        if kind == "market":
            return opened(MarketSession(sim.market, "demo", "demo123", broker="DEMO").start())
        return opened(FutureSession(sim.future, "demo", "demo123").start())

    first = make()
    assert first.wait_ready(WAIT)
    second = make()
    assert second.wait_ready(WAIT)
    assert wait_until(lambda: first.state == "forced_out", WAIT)
    with pytest.raises(errors.QuintaraError) as kicked:
        first.wait_ready(1)
    assert kicked.value.reason == "kicked_out" and kicked.value.text == session.KICK_OUT_TEXT
    assert first.api is None  # released: it never logs in again, so the two never take turns
    assert second.state == "ready"
    if kind == "future":
        assert second.query_capital()  # the second stays logged in
    assert sim.logged("recv LOGIN") == 2


def test_a_forced_logout_is_noticed_at_the_next_request(new_sim, opened):
    sim = new_sim("--force-logout-after", "2")
    s = opened(FutureSession(sim.future, "demo", "demo123").start())
    assert s.wait_ready(WAIT)
    assert wait_until(lambda: sim.logged("forced logout") == 1, WAIT)
    with pytest.raises(errors.QuintaraError) as out:  # the library ends without an event
        s.query_capital(timeout=RECONNECT)
    assert (out.value.reason, s.state, s.api) == ("forced_logout", "forced_out", None)
    with pytest.raises(errors.QuintaraError, match="FORCE_LOGOUT"):
        s.wait_ready(0)


def test_a_forced_logout_of_an_idle_session_is_noticed_by_its_silence(new_sim, opened):
    sim = new_sim("--force-logout-after", "2")
    s = opened(MarketSession(sim.market, "demo", "demo123", broker="DEMO", heartbeat=5).start())
    assert s.wait_ready(WAIT)
    # Nothing arrives any more, not even the answer to a heartbeat: after the heartbeat time and
    # some, the session knows.
    assert wait_until(lambda: s.state == "forced_out", RECONNECT)
    assert s.last_error.reason == "forced_logout"


# ---- the pacer

def test_a_storm_of_queries_from_threads_is_all_answered(new_sim, opened):
    sim = new_sim()
    s = opened(FutureSession(sim.future, "demo", "demo123", fields="quintara-sim").start())
    assert s.wait_ready(WAIT)
    # A capital query sent past the session (once the catch-up's second is over): the session's
    # first one is refused for the limit, and sent again, never reported.
    assert wait_until(lambda: s.api.ReqQryCapital(quintara.CFutureQryCapitalField(), -1) == 1, WAIT)
    calls = [s.query_capital, s.query_positions, s.query_orders, s.query_fills, s.query_exchanges] * 2
    results, failures = [], []

    def ask():
        for call in calls:
            try:
                results.append(call(timeout=60))
            except Exception as e:  # any refusal or timeout fails the test
                failures.append(e)

    threads = [threading.Thread(target=ask) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    assert failures == [] and len(results) == 40
    assert all(isinstance(r, list) for r in results)
    # Each call sent a request of its own (and the catch-up one more of each account kind).
    for code, calls_made in (("DEPOSTAT", 8 + 1 + 1), ("SEARCHHT", 8 + 1), ("EXCHANGE", 8)):
        assert sim.logged(f"recv {code} ") == calls_made, code


def test_queries_cut_off_or_asked_while_disconnected_are_answered_after_the_next_login(new_sim, opened):
    sim = new_sim("--drop-on", "EXCHANGE")  # the first exchange query closes the connection
    s = opened(FutureSession(sim.future, "demo", "demo123").start())
    seen = states_of(s)
    assert s.wait_ready(WAIT)
    asked_while_down = []

    def ask_when_down():
        assert wait_until(lambda: "disconnected" in seen, WAIT)
        asked_while_down.append(s.query_capital(timeout=RECONNECT))

    thread = threading.Thread(target=ask_when_down)
    thread.start()
    exchanges = s.query_exchanges(timeout=RECONNECT)  # cut off, then sent again
    thread.join(RECONNECT)
    assert exchanges and all(type(e).__name__ == "CFutureExchangeField" for e in exchanges)
    assert len(asked_while_down) == 1 and asked_while_down[0]
    assert sim.logged("recv EXCHANGE ") == 2 and recorded(seen, "ready", 2) and seen.count("ready") == 2


# ---- the catch-up

def seed_fills(sim, orders):
    """Fills made by a raw API object, before the session starts (the server keeps them)."""
    api = quintara.CFutureApi.CreateFutureApi(False, "", "")
    got = threading.Event()
    count = []

    class Seed(quintara.IFutureEvent):
        def OnConnect(self):
            api.ReqUserLogin(quintara.CFutureReqUserLoginField(UserId="demo", UserPwd="demo123", ComputerName="t",
                                                               SoftwareName="t", SoftwareVersion="1",
                                                               AuthorCode="T"), 1)

        def OnRspUserLoginInfo(self, data, info, rid, last):
            for i in range(orders):
                api.ReqOrderInsert(quintara.CFutureReqOrderInsertField(
                    UserId="demo", AccountNo="DEMO001", LocalNo=f"SEED{i}", Item05="HKEX", Item06="HSI2612",
                    Item07="B", Item09="2", Item11="M"), 0)

        def OnPushFilled(self, data, info, rid, last):
            count.append(data.Item00)
            if len(count) == 2 * orders:
                got.set()

    events = Seed()
    api.RegisterSpi(events)
    api.RegisterNameServer(sim.future)
    api.Init()
    try:
        assert got.wait(WAIT)
    finally:
        api.Release()
    return sorted(count)


def test_a_catch_up_cut_in_the_middle_starts_again_whole(new_sim, opened):
    sim = new_sim("--drop-on", "FILLLIST")  # the first fill query closes the connection
    seeded = seed_fills(sim, 3)
    s = opened(FutureSession(sim.future, "demo", "demo123", fields="quintara-sim"))
    seen = states_of(s)
    s.start()
    assert s.wait_ready(RECONNECT) and recorded(seen, "ready")
    assert seen.index("disconnected") < seen.index("ready")  # never ready on half a catch-up
    assert seen.count("syncing") == 2
    assert sim.logged("recv ORDERLST ") == 2 and sim.logged("recv FILLLIST ") == 2  # whole, again
    assert sorted(f.fill_id for f in s.fills) == seeded
    assert {o.local_no: o.filled_quantity for o in s.orders.values()} == {f"SEED{i}": 2 for i in range(3)}
    assert tracked_view(s) == server_view(s)


def test_an_order_the_server_never_got_ends_lost(new_sim, opened):
    sim = new_sim("--drop-on", "ORDER001")  # the first order closes the connection, unplaced
    s = opened(FutureSession(sim.future, "demo", "demo123", fields="quintara-sim").start())
    assert s.wait_ready(WAIT)
    order = s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=1, order_type="M")
    assert order.wait_done(RECONNECT) and order.status == session.LOST
    assert [h.source for h in order.history] == ["sent", "lost"]
    with pytest.raises(errors.QuintaraError) as cancel:  # no system number will come
        s.cancel_order(order, timeout=RECONNECT)
    assert cancel.value.reason == "order_done"
    assert sim.logged("recv ORDER001 ") == 1  # never sent again


# ---- quotes

def next_event(stream, kind, data=None, timeout=WAIT):
    """The next event of `kind` (with `data`) from an event stream; None after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        left = deadline - time.monotonic()
        event = stream.get(left) if left > 0 else None
        if event is None or (event.kind == kind and data in (None, event.data)):
            return event


def test_subscriptions_come_back_after_every_reconnection(new_sim, opened):
    sim = new_sim("--drop-after", "3")
    s = opened(MarketSession(sim.market, "demo", "demo123", broker="DEMO", fields="quintara-sim"))
    events = s.events()
    s.start()
    quotes = s.quotes()
    assert s.wait_ready(WAIT)
    s.subscribe(["HKEX,00700", "NASD,AAPL"], "S")
    s.subscribe("HKEX,HSI2612", "D")
    wanted = {("HKEX", "00700"), ("NASD", "AAPL"), ("HKEX", "HSI2612")}
    for connection in range(3):
        if connection:
            # The next login: what the stream holds came before it; then every contract again.
            assert next_event(events, "state", "disconnected", RECONNECT)
            assert next_event(events, "state", "ready", RECONNECT)
            while quotes.get(0) is not None:
                pass
        seen = set()
        while seen != wanted:
            q = quotes.get(WAIT)
            assert q is not None, f"connection {connection}: quotes of {wanted - seen} missing"
            seen.add((q.exchange, q.contract))
    assert s.subscriptions == {"S": ["HKEX,00700", "NASD,AAPL"], "D": ["HKEX,HSI2612"]}


def quote(fmap, **named):
    return fmap.make(quintara.CMarketMarketDataField, "quote", **named)


@pytest.mark.parametrize("named", [True, False], ids=["field map", "no field map"])
def test_latest_merges_the_updates_into_the_last_full_quote(named):
    fmap = session._load_fields("quintara-sim")
    s = MarketSession("tcp://127.0.0.1:1", "demo", "demo123", broker="DEMO", fields=fmap if named else None)
    spi = s._make_spi()  # fed as the receive thread feeds it
    info = quintara.CMarketRspInfoField()
    full = dict(exchange="HKEX", contract="00700", record_type="F", name="TENCENT", last_price=380.0, bid=379.8,
                volume=100, high=381.0, time="09:30:00")
    for q in (quote(fmap, **full), quote(fmap, exchange="HKEX", contract="00700", record_type="Y", last_price=381.2,
                                         volume=300, high=381.4),
              quote(fmap, exchange="HKEX", contract="00700", record_type="M", trading_status="T", time="09:31:00")):
        spi.OnRspMarketData(q, info, 0, False)
    merged = s.latest("HKEX,00700")
    assert s.latest("00700,HKEX") is not None and s.latest("HKEX,00005") is None
    if named:
        assert (merged.name, merged.bid, merged.last_price, merged.high, merged.volume, merged.trading_status,
                merged.time) == ("TENCENT", 379.8, 381.2, 381.4, 300, "T", "09:30:00")
    else:  # the members each update fills, over a copy of the full quote
        assert (merged.Item02, merged.Item13, merged.Item06, merged.Item37, merged.RecordType) == \
            ("TENCENT", "379.8", "381.2", "T", "F")
    spi.OnRspMarketData(quote(fmap, **dict(full, last_price=382.0)), info, 0, False)  # a new full quote
    assert getattr(s.latest("HKEX,00700"), "last_price" if named else "Item06") in (382.0, "382.0")


@pytest.mark.parametrize("quotes, state", [(True, "ready"), (False, "forced_out")], ids=["quotes", "silence"])
def test_a_stream_of_quotes_counts_as_a_live_connection(quotes, state):
    # A busy feed has no heartbeats (the library sends one only after idle seconds): the quotes
    # themselves must keep the session from taking the connection for a silent forced logout.
    s = MarketSession("tcp://127.0.0.1:1", "demo", "demo123", broker="DEMO")
    spi = s._make_spi()  # fed as the receive thread feeds it
    s._connected, s._state = True, "ready"
    s._activity = time.monotonic() - 1000  # nothing but quotes for a long time
    if quotes:
        spi.OnRspMarketData(quintara.CMarketMarketDataField(Item00="HKEX", Item01="00700", RecordType="F"),
                            quintara.CMarketRspInfoField(), 0, False)
    s._tick(time.monotonic())
    assert s.state == state


def test_a_subscribed_contract_that_receives_nothing_goes_stale(new_sim, opened):
    sim = new_sim()
    s = opened(MarketSession(sim.market, "demo", "demo123", broker="DEMO", stale_after=2).start())
    events = s.events()
    assert s.wait_ready(WAIT)
    s.subscribe("HKEX,00700", "S")
    s.subscribe("CME,NOPE", "D")  # refused by the server: nothing ever comes for it
    error = next_event(events, "error")
    assert error.data.code == 10026
    assert next_event(events, "stale").data == "CME,NOPE"


def test_callbacks_run_off_the_receive_thread_which_keeps_reading_in_bounded_memory(quote_server, opened):
    # A server that streams 2,000-contract blocks of full quotes as fast as they are read; the
    # session never gets a login answer, which does not stop quotes.
    server = quote_server(repeat=100)
    s = opened(MarketSession(server.address, "demo", "demo123", broker="DEMO", callback_buffer=50))
    release = threading.Event()
    threads = set()

    def slow(event):
        threads.add(threading.current_thread().name)
        release.wait(RECONNECT)  # a strategy that takes its time

    s.add_callback(slow, "quote")
    stream = s.quotes(buffer=100)  # a reader that never reads
    rss = _rss()
    s.start()
    # Every quote is read while nobody consumes: all but the 200 the stream holds are skipped.
    assert wait_until(lambda: stream.skipped == 200000 - 200, 120), (server.sent, stream.skipped)
    assert len(stream) == 200 and s.latest("HKEX,01999") is not None
    gc.collect()
    assert _rss() - rss < 150 << 20, "quotes kept without bound"  # 200,000 quotes are 3.4 GB
    release.set()
    assert wait_until(lambda: threads, WAIT) and threads == {"quintara-market-callbacks"}


def _rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


# ---- interpreter exit

def test_open_sessions_log_out_at_exit_before_the_module_releases_them(new_sim):
    sim = new_sim()
    script = textwrap.dedent(f"""
        import quintara.session
        s = quintara.session.FutureSession({sim.future!r}, "demo", "demo123").start()
        assert s.wait_ready(20)
        print("ready", flush=True)
    """)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0 and "ready" in result.stdout, result.stderr
    assert sim.logged("recv UNLOGIN1 ") == 1
