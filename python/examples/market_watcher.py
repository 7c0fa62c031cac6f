#!/usr/bin/env python3
"""A market watcher: logs in to the market server, subscribes to two stocks and one future, and
shows their quotes as a table that refreshes in place (on a terminal) or as one line per quote
(when the output is a file or a pipe). Also prints the trade dates and the broker queue of one
stock.

After every reconnection it logs in again (from OnConnect) and, once the login answer has come,
subscribes again from the main thread: a subscription request pauses the calling thread for 100 ms,
which inside a callback would hold up every quote behind it.

usage: market_watcher.py ADDRESS [QUOTES [USER PASSWORD]] [--log]
  ADDRESS   the market server, e.g. tcp://127.0.0.1:17602 (quintara-sim prints it at start)
  QUOTES    stop after this many quotes (default 0: run until Ctrl-C)
  USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
  --log     write the library's log (./CoreLog/yyyymmdd/market_watcher.log; one line per quote)
Exits 0 when QUOTES quotes arrived within 30 seconds (or after Ctrl-C), 1 otherwise.

The meaning of the ItemNN members is fixed by the server; the positions used here are those of
quintara-sim (tools/sim/README.md, "Field map").
"""

import argparse
import sys
import threading
import time

import quintara


class Row:
    """What the table shows of one contract, kept from its full quote and updated by 'Y' and 'M'
    records."""

    def __init__(self):
        self.name = self.currency = self.last = self.bid = self.ask = ""
        self.high = self.low = self.volume = ""
        self.status = "T"


class MarketWatcher(quintara.IMarketEvent):
    def __init__(self, api, user, password, wanted):
        self.api = api
        self.user = user
        self.password = password
        self.wanted = wanted
        self.table = sys.stdout.isatty()
        self.rows = {}  # touched on the receive thread only
        self.received = 0
        # Shared with the main thread.
        self.changed = threading.Condition()
        self.logins = 0  # successful login answers
        self.finished = False
        self.ok = False

    def run(self, seconds):
        """Main thread: subscribes after every login answer (again after a reconnection) and waits
        until the wanted number of quotes arrived or a step failed (True when all went well), for at
        most `seconds` (None: until then or Ctrl-C)."""
        deadline = None if seconds is None else time.monotonic() + seconds
        subscribed_for = 0
        while True:
            left = None if deadline is None else deadline - time.monotonic()
            with self.changed:
                self.changed.wait_for(lambda: self.finished or self.logins != subscribed_for, left)
                if self.finished:
                    return self.ok
                logins = self.logins
            if logins == subscribed_for:  # the time is up
                return False
            subscribed_for = logins
            self.subscribe_all()

    # Called on the library's receive thread after every (re)connection: log in again.
    def OnConnect(self):
        print("[market] connected")
        f = quintara.CMarketReqUserLoginField(UserId=self.user, UserPwd=self.password, BrokerIDForMarketPrice="DEMO")
        if self.api.ReqUserLogin(f, 1) == 0:
            self.fail("login refused: " + f.ErrorMsg)

    def OnDisconnect(self, error_code):
        print(f"[market] disconnected ({error_code})")

    # The library repeats nothing after a reconnection: the main thread subscribes again after every
    # login answer.
    def OnRspUserLogin(self, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail(f"login failed: {rsp_info.ErrorID} {rsp_info.ErrorMsg}")
        print(f"[market] logged in as {self.user}")
        with self.changed:
            self.logins += 1
            self.changed.notify_all()

    def OnPushTradeDate(self, data, rsp_info, request_id, is_last):
        print(f"[market] trade date {data.Key}: {data.Value}")

    def OnRspBrokerData(self, data, rsp_info, request_id, is_last):
        print(f"[market] brokers {data.BrokerData}")

    def OnRspMarketData(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail(f"subscription failed: {rsp_info.ErrorID} {rsp_info.ErrorMsg}")
        key = f"{data.Item00} {data.Item01}"
        row = self.rows.setdefault(key, Row())
        kind = data.RecordType
        if kind == "Y":  # trade update
            row.last, row.bid, row.ask = data.Item06, data.Item13, data.Item14
            row.volume, row.high, row.low = data.Item59, data.Item61, data.Item62
        elif kind == "M":  # trading status
            row.status = data.Item37
        else:  # full quote
            row.name, row.currency, row.last = data.Item02, data.Item03, data.Item06
            row.bid, row.ask = data.DepthA1, data.DepthC1
            row.high, row.low, row.volume = data.Item08, data.Item09, data.Item10
        self.received += 1
        if self.table:
            self.draw()
        else:
            print(f"[market] quote {kind or '?'} {key:<12} {row.name:<22} last {row.last:<10} bid {row.bid:<10} "
                  f"ask {row.ask:<10} volume {row.volume}")
        if 0 < self.wanted <= self.received:
            self.finish(True)

    def subscribe_all(self):
        """Main thread, after each login answer: the subscriptions the server dropped with the old
        connection, and the broker queue of one stock."""
        self.subscribe("S", ["00700,HKEX", "AAPL,NASD"])
        self.subscribe("D", ["HSI2612,HKEX"])
        b = quintara.CMarketReqBrokerDataField(BrokerKey="HKEX,00700")
        if self.api.ReqBrokerData(b, 2) == 0:
            self.fail("broker request refused: " + b.ErrorMsg)

    def subscribe(self, market_type, contracts):
        f = quintara.CMarketReqMarketDataField(MarketType=market_type, SubscribeAction="1", Contracts=contracts)
        if self.api.ReqMarketData(f, 3) == 0:
            self.fail("subscription refused: " + f.ErrorMsg)

    def draw(self):
        """Redraws the whole table from the top left corner of the terminal."""
        lines = ["\x1b[H\x1b[2J" + f"{'contract':<14} {'name':<24} {'ccy':<4} {'last':>10} {'bid':>10} {'ask':>10} "
                 f"{'high':>10} {'low':>10} {'volume':>12} status"]
        for key, r in sorted(self.rows.items()):
            lines.append(f"{key:<14} {r.name:<24} {r.currency:<4} {r.last:>10} {r.bid:>10} {r.ask:>10} "
                         f"{r.high:>10} {r.low:>10} {r.volume:>12} {r.status}")
        lines.append(f"\n{self.received} quotes received (Ctrl-C to stop)")
        print("\n".join(lines), flush=True)

    def fail(self, why):
        print(f"[market] error: {why}")
        self.finish(False)

    def finish(self, ok):
        with self.changed:
            if not self.finished:
                self.ok = ok
                self.finished = True
                self.changed.notify_all()


def main():
    parser = argparse.ArgumentParser(description="Shows quotes from a market server.")
    parser.add_argument("address")
    parser.add_argument("quotes", nargs="?", type=int, default=0)
    parser.add_argument("user", nargs="?", default="demo")
    parser.add_argument("password", nargs="?", default="demo123")
    parser.add_argument("--log", action="store_true", help="write the library's log")
    args = parser.parse_args()

    with quintara.CMarketApi.CreateMarketApi(args.log, "market_watcher.log") as api:
        watcher = MarketWatcher(api, args.user, args.password, args.quotes)
        api.RegisterSpi(watcher)
        api.RegisterNameServer(args.address)
        api.Init()
        try:
            ok = watcher.run(30 if args.quotes > 0 else None)
        except KeyboardInterrupt:
            ok = True
    # Leaving the `with` block released the object: no callback runs any more.
    print(f"[market] {'done' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
