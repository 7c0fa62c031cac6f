#!/usr/bin/env python3
"""A stock trader: logs in, buys one lot of a Hong Kong stock at market, prints the order-status,
fill, capital and position pushes, queries capital and positions, and logs out.

usage: stock_trader.py ADDRESS [USER PASSWORD] [--log]
  ADDRESS   the stock server, e.g. tcp://127.0.0.1:17600 (quintara-sim prints it at start)
  USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
  --log     write the library's log (./CoreLog/yyyymmdd/stock_trader.log)
Exits 0 when every step was seen within 30 seconds, 1 otherwise.

The meaning of the ItemNN members is fixed by the server; the positions used here are those of
quintara-sim (tools/sim/README.md, "Field map").
"""

import argparse
import itertools
import sys
import threading

import quintara


def side(code):
    return "sell" if code == "S" else "buy"


def describe(info):
    return f"{info.ErrorID} {info.ErrorMsg}"


class StockTrader(quintara.IStockEvent):
    def __init__(self, api, user, password):
        self.api = api
        self.user = user
        self.password = password
        self.ids = itertools.count(1)
        # Touched on the receive thread only.
        self.account = ""
        self.filled = False
        self.queried = False
        # Shared with main().
        self.finished = threading.Event()
        self.ok = False

    def wait(self, seconds):
        """Waits until the session is over (logged out, or a step failed) or the time is up."""
        return self.finished.wait(seconds) and self.ok

    # Called on the library's receive thread after every (re)connection: log in again.
    def OnConnect(self):
        print("[stock] connected")
        f = quintara.CStockReqUserLoginField(UserId=self.user, UserPwd=self.password, ComputerName="example-desk",
                                             SoftwareName="stock_trader.py", SoftwareVersion="1.0",
                                             AuthorCode="EXAMPLE")
        if self.api.ReqUserLogin(f, next(self.ids)) == 0:
            self.fail("login refused: " + f.ErrorMsg)

    def OnDisconnect(self, error_code):
        print(f"[stock] disconnected ({error_code})")

    # The login result comes first, then one record per account: trade once the account is known.
    def OnRspUserLogin(self, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            self.fail("login failed: " + describe(rsp_info))

    def OnRspUserLoginInfo(self, data, rsp_info, request_id, is_last):
        self.account = data.AccountNo
        if not is_last:
            return
        print(f"[stock] logged in as {self.user}, account {self.account}")
        self.place_order()

    def OnRspOrderInsert(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("order rejected: " + describe(rsp_info))
        print(f"[stock] order placed: {side(data.Item09)} {data.Item11} {data.Item04} {data.Item08}, "
              f"local no {data.LocalNo}, system no {data.SystemNo}")

    def OnPushOrderStatus(self, data, rsp_info, request_id, is_last):
        print(f"[stock] order status: {data.Item00} {data.Item16}, filled {data.Item06} of {data.Item04}, "
              f"remaining {data.Item14}")

    def OnPushFilled(self, data, rsp_info, request_id, is_last):
        print(f"[stock] filled: {side(data.Item06)} {data.Item08} {data.Item04} {data.Item05} @ {data.Item07} "
              f"{data.Item10}, fill no {data.Item00}")
        self.filled = True

    def OnPushCapital(self, data, rsp_info, request_id, is_last):
        print(f"[stock] capital {data.Item01}: cash {data.Item02:.2f}, available {data.Item03:.2f}, "
              f"market value {data.Item05:.2f}, net assets {data.Item06:.2f}")

    def OnPushPosition(self, data, rsp_info, request_id, is_last):
        print(f"[stock] position {data.Item01} {data.Item02}: held {data.Item05}, available {data.Item06}, "
              f"average cost {data.Item04:.3f}")
        # The position push follows the fill: now ask the account for its totals.
        if self.filled and not self.queried:
            self.queried = True
            q = quintara.CStockQryCapitalField()
            if self.api.ReqQryCapital(q, next(self.ids)) == 0:
                self.fail("capital query refused: " + q.ErrorMsg)

    def OnRspQryCapital(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("capital query failed: " + describe(rsp_info))
        print(f"[stock] capital query {data.Item01}: cash {data.Item02}, available {data.Item03}, "
              f"net assets {data.Item06}")
        if not is_last:
            return
        q = quintara.CStockQryPositionField()
        if self.api.ReqQryPosition(q, next(self.ids)) == 0:
            self.fail("position query refused: " + q.ErrorMsg)

    def OnRspQryPosition(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("position query failed: " + describe(rsp_info))
        print(f"[stock] position query {data.Item01} {data.Item02} {data.Item12}: held {data.Item05}, "
              f"market value {data.Item09:.2f}")
        if not is_last:
            return
        q = quintara.CStockReqUserLogoutField()
        if self.api.ReqUserLogout(q, next(self.ids)) == 0:
            self.fail("logout refused: " + q.ErrorMsg)

    def OnRspUserLogout(self, rsp_info, request_id, is_last):
        print(f"[stock] logged out ({rsp_info.ErrorID})")
        self.finish(True)

    def place_order(self):
        f = quintara.CStockReqOrderInsertField(
            UserId=self.user, AccountNo=self.account, LocalNo=f"L{next(self.ids)}", ExchangeNo="HKEX",
            Item06="00700",  # contract
            Item07="B",      # side
            Item08="0",      # price (a market order takes none)
            Item09="100",    # quantity: one lot
            Item11="M")      # order type: market
        if self.api.ReqOrderInsert(f, next(self.ids)) == 0:
            self.fail("order refused: " + f.ErrorMsg)

    def fail(self, why):
        print(f"[stock] error: {why}")
        self.finish(False)

    def finish(self, ok):
        if not self.finished.is_set():
            self.ok = ok
            self.finished.set()


def main():
    parser = argparse.ArgumentParser(description="Buys one lot of 00700 on a stock server.")
    parser.add_argument("address")
    parser.add_argument("user", nargs="?", default="demo")
    parser.add_argument("password", nargs="?", default="demo123")
    parser.add_argument("--log", action="store_true", help="write the library's log")
    args = parser.parse_args()

    with quintara.CStockApi.CreateStockApi(args.log, "stock_trader.log", "") as api:
        trader = StockTrader(api, args.user, args.password)
        api.RegisterSpi(trader)
        api.RegisterNameServer(args.address)
        api.Init()
        ok = trader.wait(30)
    print(f"[stock] {'done' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
