#!/usr/bin/env python3
"""A market watcher on asyncio sessions (quintara.aio): subscribes to two stocks and one future and
shows their quotes, as a table refreshed in place on a terminal or as one line per quote
otherwise; prints the trade dates and the broker queue of one stock. With --stock it also trades:
a stock session buys one lot of Tencent at market and reports the fill and the position.

Sessions keep themselves going: after every reconnection they log in again, and the market session
subscribes again to everything wanted (from a thread of its own: each subscription request pauses
its sender for 100 ms, which the event loop never waits for). The quote stream holds a bounded
number of quotes and keeps the newest per contract when the reader falls behind; latest() gives a
contract's last full quote with the updates since merged in.

usage: market_watcher.py ADDRESS [QUOTES [USER PASSWORD]] [--stock ADDRESS] [--log] [--fields MAP]
  ADDRESS   the market server, e.g. tcp://127.0.0.1:17602 (quintara-sim prints it at start)
  QUOTES    stop after this many quotes (default 0: run until Ctrl-C)
  USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
  --stock   the stock server: buy one lot of HKEX 00700 there once the first quote came
  --log     write the library's log (./CoreLog/yyyymmdd/market_watcher.log; one line per quote)
  --fields  the field map of the server (default: the preset quintara-sim, the simulator's)
Exits 0 when QUOTES quotes arrived (and the purchase was seen) within 60 seconds, or after Ctrl-C.
"""

import argparse
import asyncio
import sys
from typing import Any, List, Optional

from quintara import aio
from quintara.errors import QuintaraError

WANTED = {"S": ["HKEX,00700", "NASD,AAPL"], "D": ["HKEX,HSI2612"]}


def row(q: Any) -> str:
    return (f"{q.exchange} {q.contract:<7} {q.name or '':<22} last {q.last_price or '':<10} bid {q.bid or '':<10} "
            f"ask {q.ask or '':<10} volume {q.volume or ''}")


async def report(market: aio.MarketSession, user: str) -> None:
    """Connection changes as they come (the session deals with them itself)."""
    async for event in market.events():
        if event.kind == "state" and event.data == "ready":
            print(f"[market] logged in as {user}")
        elif event.kind == "state" and event.data == "disconnected" and event.error is not None:
            print(f"[market] disconnected ({event.error.code})")
        elif event.kind in ("stale", "error"):
            print(f"[market] {event.kind}: {event.data}")


async def buy_one_lot(address: str, user: str, password: str, fields: str) -> bool:
    """A stock session of its own: one lot of Tencent at market."""
    async with aio.StockSession(address, user, password, fields=fields) as stock:
        if not await stock.wait_ready(60):
            return False
        print(f"[stock] logged in as {user}, account {stock.account}")
        order = await stock.place_order(exchange="HKEX", contract="00700", side="B", quantity=100, order_type="M")
        print(f"[stock] order placed: buy 100 HKEX 00700, local no {order.local_no}")
        if not await order.done(60):
            return False
        for fill in order.fills:
            print(f"[stock] filled: buy {fill.quantity} {fill.exchange} {fill.contract} @ {fill.price:g} "
                  f"{fill.currency}, fill no {fill.fill_id}")
        print(f"[stock] order status: {order.system_no} {order.status}, filled {order.filled_quantity} of "
              f"{order.quantity}")
        for p in await stock.query_positions():
            print(f"[stock] position {p.exchange} {p.contract}: held {p.quantity}, market value {p.market_value:.2f}")
        return order.status == "Filled"


async def watch(args: argparse.Namespace) -> bool:
    table = sys.stdout.isatty()
    async with aio.MarketSession(args.address, args.user, args.password, broker="DEMO", fields=args.fields,
                                 log="market_watcher.log" if args.log else None) as market:
        reporter = asyncio.ensure_future(report(market, args.user))
        quotes = market.quotes()
        if not await market.wait_ready(60):
            return False
        for market_type, contracts in WANTED.items():
            await market.subscribe(contracts, market_type)
        for exchange, date in sorted(market.trade_dates.items()):
            print(f"[market] trade date {exchange}: {date}")
        for b in await market.query_broker_data("HKEX,00700"):
            print(f"[market] brokers {b.BrokerData}")
        buyer: Optional["asyncio.Future[bool]"] = None
        received = 0
        while args.quotes == 0 or received < args.quotes:
            q = await quotes.get(60)
            if q is None:
                return False
            received += 1
            if args.stock and buyer is None:
                buyer = asyncio.ensure_future(buy_one_lot(args.stock, args.user, args.password, args.fields))
            merged = market.latest(f"{q.exchange},{q.contract}")  # the full quote, updates merged in
            if table:
                lines: List[str] = ["\x1b[H\x1b[2J" + f"{received} quotes, {quotes.skipped} skipped (Ctrl-C to stop)"]
                for contracts in WANTED.values():
                    lines += [row(m) for m in map(market.latest, contracts) if m is not None]
                print("\n".join(lines), flush=True)
            else:
                print(f"[market] quote {q.record_type} {row(merged)}")
        bought = await buyer if buyer is not None else True
        reporter.cancel()
        return bought


def main() -> int:
    parser = argparse.ArgumentParser(description="Shows quotes from a market server (asyncio sessions).")
    parser.add_argument("address")
    parser.add_argument("quotes", nargs="?", type=int, default=0)
    parser.add_argument("user", nargs="?", default="demo")
    parser.add_argument("password", nargs="?", default="demo123")
    parser.add_argument("--stock", help="the stock server: buy one lot of HKEX 00700 there")
    parser.add_argument("--log", action="store_true", help="write the library's log")
    parser.add_argument("--fields", default="quintara-sim", help="the server's field map: a preset or a path")
    args = parser.parse_args()
    try:
        ok = asyncio.run(asyncio.wait_for(watch(args), 60) if args.quotes else watch(args))
    except KeyboardInterrupt:
        ok = True  # the sessions were closed on the way out
    except (QuintaraError, asyncio.TimeoutError) as e:
        print(f"[market] error: {e!r}")
        ok = False
    print(f"[market] {'done' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
