"""Chaos: a simulator that drops every connection 5 seconds after accepting it (the library
reconnects 10 seconds later) and, on top, cuts the first two futures catch-ups at their fill query.
A stock and a futures session trade through it for a minute, and on until an order of each has
filled while the connection was down (so that only the catch-up told): orders at prices that fill
as the price wanders, changes and cancellations of some. Then every order is brought to an end, and a fresh query and the tracked
state must agree exactly: the same fills, each once; the same orders with the same statuses and
filled quantities; the same positions.

Marked chaos: its own ctest entry (python_chaos), a few minutes."""

import collections
import random
import threading
import time

import pytest

from conftest import start_sim
from quintara import errors, session
from quintara.session import FutureSession, MarketSession, StockSession

pytestmark = pytest.mark.chaos

TRADING = 60.0  # seconds of trading
RECONNECT = 45.0
EXTRA = 120.0  # seconds of trading more, at most, until a fill came only through a catch-up
SPECS = {
    "stock": dict(cls=StockSession, exchange="HKEX", contract="00700", tick=0.2, lot=100, sides="B", market="S"),
    "future": dict(cls=FutureSession, exchange="HKEX", contract="MHI2612", tick=1.0, lot=1, sides="BS", market="D"),
}


def snapshot(s, orders, fills, positions):
    """Fills by number (a list: a fill counted twice shows), orders the server holds by LocalNo
    (status, filled), non-zero positions."""
    def quantity(p):
        q = getattr(p, "net_quantity", None)
        return p.quantity if q is None else q

    return (sorted(f.fill_id for f in fills),
            {o.local_no: (o.status, o.filled_quantity) for o in orders
             if o.status not in (session.REJECTED, session.LOST)},
            {contract: quantity(p) for contract, p in positions if quantity(p)})


def server_state(s):
    orders = s.query_orders(timeout=RECONNECT)
    fills = s.query_fills(timeout=RECONNECT)
    positions = s.query_positions(timeout=RECONNECT)
    return snapshot(s, orders, fills, [(p.contract, p) for p in positions])


def tracked_state(s):
    return snapshot(s, s.orders.values(), s.fills, s.positions.items())


def filled_by_catch_up(s):
    """The orders whose fills the session learnt only from a catch-up (filled while disconnected)."""
    return [o for o in s.orders.values()
            if any(h.source == "catch_up" and h.filled_quantity > prev.filled_quantity
                   for prev, h in zip(o.history, o.history[1:]))]


class Trader:
    """Places, changes and cancels orders on one session for a while, then ends every order."""

    def __init__(self, kind, sim, market, seed):
        self.kind = kind
        self.spec = SPECS[kind]
        self.market = market
        self.rng = random.Random(seed)
        self.session = self.spec["cls"](getattr(sim, kind), "demo", "demo123", fields="quintara-sim")
        self.session.add_callback(self.on_state, "state")
        self.connected_at = 0.0  # when the current connection began
        self.edge_for = 0.0  # the connection that has its orders left for the drop
        self.mine = []
        self.refusals = {}  # what went wrong along the way: reason -> count
        self.error = None

    def on_state(self, event):
        if event.data == "logging_in":
            self.connected_at = time.monotonic()

    def note(self, why):
        self.refusals[why] = self.refusals.get(why, 0) + 1

    def price(self):
        q = self.market.latest(f"{self.spec['exchange']},{self.spec['contract']}")
        return q.last_price if q is not None else None

    def held(self):
        p = self.session.positions.get(self.spec["contract"])
        if p is None:
            return 0
        return p.net_quantity if self.kind == "future" else p.available_quantity

    def side(self):
        """A side that keeps the position small (margin and cash are limited)."""
        held, lot = self.held(), self.spec["lot"]
        if self.kind == "stock":
            return "S" if held >= 3 * lot and self.rng.random() < 0.6 else "B"
        if abs(held) > 2:
            return "S" if held > 0 else "B"
        return self.rng.choice("BS")

    def place(self, side, ticks, lots):
        spec, last = self.spec, self.price()
        if last is None:
            return
        price = round(last - ticks * spec["tick"] if side == "B" else last + ticks * spec["tick"], 2)
        self.mine.append(self.session.place_order(exchange=spec["exchange"], contract=spec["contract"], side=side,
                                                  price=price, quantity=lots * spec["lot"]))

    def act(self):
        s, spec, rng = self.session, self.spec, self.rng
        open_orders = [o for o in self.mine if not o.is_done and o.system_no]
        if time.monotonic() - self.connected_at > 3.5 and self.edge_for != self.connected_at:
            # The server drops the connection 5 s after it came: orders 10 ticks away now will
            # mostly fill while it is down, and only the catch-up will tell.
            self.edge_for = self.connected_at
            self.place(self.side(), 10, 1)
            self.place("B" if self.kind == "stock" else ("S" if self.side() == "B" else "B"), 10, 1)
            return
        choice = rng.random()
        if (choice < 0.55 or not open_orders) and len(open_orders) < 6:
            side = self.side()
            self.place(side, rng.randint(0, 8), 1 if side == "S" and self.kind == "stock" else rng.randint(1, 3))
        elif choice < 0.8 and open_orders:
            order = rng.choice(open_orders)
            s.modify_order(order, price=round((order.price or self.price() or 1) + rng.choice((-1, 1)) * spec["tick"],
                                              2))
        elif open_orders:
            s.cancel_order(rng.choice(open_orders))

    def run(self, until):
        """Trades until `until`, and on (up to EXTRA seconds more) until an order has filled while
        the connection was down: the walk of the price decides when that happens."""
        try:
            while time.monotonic() < until or (not filled_by_catch_up(self.session) and
                                               time.monotonic() < until + EXTRA):
                if not self.session.wait_ready(RECONNECT):
                    continue
                try:
                    self.act()
                except (errors.QuintaraError, TimeoutError) as e:
                    # Not ready when the connection went meanwhile, the answer lost with it, an
                    # order already done: the application decides what to do, the session never
                    # sends anything again by itself.
                    self.note(getattr(e, "reason", "timeout"))
                time.sleep(0.2)
            self.finish()
        except BaseException as e:  # reported by the test
            self.error = e

    def finish(self):
        """Cancels what is still open until every order of this session is done."""
        s = self.session
        deadline = time.monotonic() + 4 * RECONNECT
        while any(not o.is_done for o in self.mine):
            assert time.monotonic() < deadline, [o for o in self.mine if not o.is_done]
            if not s.wait_ready(RECONNECT):
                continue
            for order in [o for o in self.mine if not o.is_done]:
                try:
                    s.cancel_order(order, timeout=5)
                except (errors.QuintaraError, TimeoutError) as e:
                    self.note("final " + getattr(e, "reason", "timeout"))
                order.wait_done(2)


def test_tracked_state_matches_the_server_after_a_minute_of_dropped_connections(tmp_path_factory):
    sim = start_sim(tmp_path_factory, "--rate", "20", "--drop-after", "5", "--drop-on", "FILLLIST:2")
    market = MarketSession(sim.market, "demo", "demo123", broker="DEMO", fields="quintara-sim").start()
    traders = [Trader(kind, sim, market, seed) for seed, kind in enumerate(SPECS)]
    try:
        for spec in SPECS.values():
            market.subscribe(f"{spec['exchange']},{spec['contract']}", spec["market"])
        for t in traders:
            t.session.start()
        until = time.monotonic() + TRADING
        threads = [threading.Thread(target=t.run, args=(until,)) for t in traders]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(TRADING + EXTRA + 6 * RECONNECT)
        for t in traders:
            assert t.error is None, (t.kind, repr(t.error))
            s = t.session
            assert s.wait_ready(RECONNECT)
            server = server_state(s)
            tracked = tracked_state(s)
            assert tracked == server, t.kind
            assert len(server[0]) == len(set(server[0]))
            # The run did what it is meant to: orders, fills, and fills that only a catch-up told.
            caught_up = filled_by_catch_up(s)
            statuses = collections.Counter(o.status for o in t.mine)
            rejected = collections.Counter(o.error.code for o in t.mine if o.error is not None)
            print(f"\n{t.kind}: {len(t.mine)} orders {dict(statuses)} (rejected: {dict(rejected)}), "
                  f"{len(server[0])} fills, {len(caught_up)} orders filled while disconnected, "
                  f"refused along the way {t.refusals}")
            assert len(t.mine) >= 10 and server[0] and caught_up, t.kind
        assert sim.logged("closed: --drop-on FILLLIST") == 2
        assert sim.logged("closed: --drop-after") >= 6
    finally:
        for t in traders:
            t.session.close(timeout=2)
        market.close()
        sim.stop()
