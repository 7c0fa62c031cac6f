#!/usr/bin/env python3
"""A futures trader on a session (quintara.session, blocking calls): logs in, reports what the
server holds, buys one Hang Seng index future at market, prints the order's changes, its fill, the
position and capital as they come, queries capital and total positions, and logs out.

The session does what the raw bindings leave to the application: it logs in again after every
reconnection, catches up on the orders and fills it missed while the connection was down (each
fill counted once), paces the queries to the server's one-per-second rule, and hands every event
to this thread instead of running code on the library's receive thread. Run it against a server
that drops connections (quintara-sim --drop-after 3) and it still ends with the order filled.

usage: futures_trader.py ADDRESS [USER PASSWORD] [--fields MAP]
  ADDRESS   the futures server, e.g. tcp://127.0.0.1:17601 (quintara-sim prints it at start)
  USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
  --fields  the field map of the server (default: the preset quintara-sim, the simulator's)
Exits 0 when every step was seen within 60 seconds, 1 otherwise.
"""

import argparse
import sys
import time
from typing import Any, Iterator

from quintara.errors import QuintaraError
from quintara.session import Event, FutureSession, Order


def side(code: Any) -> str:
    return "sell" if code == "S" else "buy"


def show(event: Event, order: Order) -> None:
    """One line per event, read by name through the field map."""
    data = event.data
    if event.kind == "state":
        why = f" ({event.error.code})" if event.data == "disconnected" and event.error else ""
        print(f"[futures] state {data}{why}")
    elif event.kind == "order" and data is order and event.snapshot is not None:
        o = event.snapshot  # the order as this change left it (data is the live order)
        print(f"[futures] order status: {o.system_no or '-'} {o.status}, filled {o.filled_quantity} of {o.quantity}")
    elif event.kind == "fill":
        print(f"[futures] filled: {side(data.side)} {data.quantity} {data.exchange} {data.contract} @ {data.price:g} "
              f"{data.currency}, fill no {data.fill_id}")
    elif event.kind == "position":
        print(f"[futures] position {data.exchange} {data.contract}: long {data.long_quantity}, short "
              f"{data.short_quantity}, net {data.net_quantity}")
    elif event.kind == "capital":
        print(f"[futures] capital {data.currency}: cash {data.cash:.2f}, available {data.available:.2f}, "
              f"margin {data.margin:.2f}")
    elif event.kind == "error":
        print(f"[futures] error: {data}")


def trade(s: FutureSession, events: Iterator[Event], user: str) -> bool:
    if not s.wait_ready(60):
        print("[futures] not ready within 60 s")
        return False
    # The catch-up after the login has merged what the server holds (orders of earlier runs too).
    print(f"[futures] logged in as {user}, account {s.account}")
    print(f"[futures] reconcile: {len(s.orders)} orders, {len(s.fills)} fills on the server")

    order = s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=1, order_type="M")
    print(f"[futures] order placed: buy 1 HKEX HSI2612, local no {order.local_no}")
    # The events in the order they happened: the order's end, then the position it changed.
    ended = False
    deadline = time.monotonic() + 60
    for event in events:  # ends after 60 s without an event
        show(event, order)
        if event.kind == "order" and event.data is order and event.snapshot is not None:
            ended = event.snapshot.status == "Filled"
        if ended and event.kind == "position" and event.data.contract == "HSI2612":
            break
        if time.monotonic() > deadline:
            break
    if order.status != "Filled":
        print(f"[futures] the order ended {order.status}")
        return False

    # Blocking queries: the whole answer as a list, sent as soon as the one-per-second rule allows.
    for c in s.query_capital():
        print(f"[futures] capital query {c.currency}: cash {c.cash:.2f}, available {c.available:.2f}, "
              f"margin {c.margin:.2f}, net assets {c.net_assets:.2f}")
    for p in s.query_positions():
        print(f"[futures] position query {p.exchange} {p.contract}: net {p.net_quantity}, last {p.last_price:.2f}, "
              f"unrealised {p.unrealised_pnl:.2f}, margin {p.margin:.2f}")
    return True


def main() -> int:
    s = FutureSession(args.address, args.user, args.password, fields=args.fields)
    events = s.events(timeout=60)  # made before the start: every event from the first, none dropped
    # The with block starts the session; leaving it logs out and releases the connection.
    with s:
        try:
            ok = trade(s, events, args.user)
        except (QuintaraError, TimeoutError) as e:
            print(f"[futures] error: {e}")
            ok = False
    print(f"[futures] logged out ({s.state})")
    print(f"[futures] {'done' if ok else 'FAILED'}")
    return 0 if ok else 1


parser = argparse.ArgumentParser(description="Buys one Hang Seng index future through a session.")
parser.add_argument("address")
parser.add_argument("user", nargs="?", default="demo")
parser.add_argument("password", nargs="?", default="demo123")
parser.add_argument("--fields", default="quintara-sim", help="the server's field map: a preset or a path")
args = parser.parse_args()

if __name__ == "__main__":
    sys.exit(main())
