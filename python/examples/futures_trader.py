#!/usr/bin/env python3
"""A futures trader: logs in (again after every reconnection), reconciles by querying the orders and
fills the server holds, buys one Hang Seng index future at market, prints the order-status, fill,
capital and position pushes, queries capital and total positions, and logs out.

usage: futures_trader.py ADDRESS [USER PASSWORD] [--log] [--fields MAP]
  ADDRESS   the futures server, e.g. tcp://127.0.0.1:17601 (quintara-sim prints it at start)
  USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
  --log     write the library's log (./CoreLog/yyyymmdd/futures_trader.log)
  --fields  the field map of the server (default: the preset quintara-sim)
Exits 0 when every step was seen within 30 seconds, 1 otherwise.

The fields are read and written by name through a field map (quintara.fields): what each positional
member means is fixed by the server, and the preset quintara-sim describes the simulator only. For
another server, write its map and pass it with --fields.
"""

import argparse
import itertools
import sys
import threading

import quintara
import quintara.errors
from quintara import fields


def side(code):
    return "sell" if code == "S" else "buy"


def describe(info):
    return f"{info.ErrorID} {quintara.errors.english(info.ErrorID, 'future')}"


class FuturesTrader(quintara.IFutureEvent):
    def __init__(self, api, fmap, user, password):
        self.api = api
        self.fmap = fmap
        self.user = user
        self.password = password
        self.ids = itertools.count(1)
        # Touched on the receive thread only.
        self.account = ""
        self.filled = False
        self.queried = False
        self.ordered = False
        self.orders = 0
        self.fills = 0
        # Shared with main().
        self.finished = threading.Event()
        self.ok = False

    def wait(self, seconds):
        """Waits until the session is over (logged out, or a step failed) or the time is up."""
        return self.finished.wait(seconds) and self.ok

    # Called on the library's receive thread after every (re)connection: log in again.
    def OnConnect(self):
        print("[futures] connected")
        f = quintara.CFutureReqUserLoginField(UserId=self.user, UserPwd=self.password, ComputerName="example-desk",
                                              SoftwareName="futures_trader.py", SoftwareVersion="1.0",
                                              AuthorCode="EXAMPLE")
        if self.api.ReqUserLogin(f, next(self.ids)) == 0:
            self.fail("login refused: " + f.ErrorMsg)

    def OnDisconnect(self, error_code):
        print(f"[futures] disconnected ({error_code})")

    # The login result comes first, then one record per account: trade once the account is known.
    def OnRspUserLogin(self, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            self.fail("login failed: " + describe(rsp_info))

    def OnRspUserLoginInfo(self, data, rsp_info, request_id, is_last):
        self.account = data.AccountNo
        if not is_last:
            return
        print(f"[futures] logged in as {self.user}, account {self.account}")
        # After every login (also after a reconnection) ask the server for the orders and fills it
        # holds: pushes missed while the connection was down are not sent again.
        self.orders = self.fills = 0
        q = quintara.CFutureQryOrderField()  # Item00 empty: every order
        if self.api.ReqQryOrder(q, next(self.ids)) == 0:
            self.fail("order query refused: " + q.ErrorMsg)

    # Reconciliation: one record per order, then one per fill. An empty list arrives as one call
    # with ErrorID 90003 ("Normal body is empty").
    def OnRspQryOrder(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID == 0:
            self.orders += 1
        elif rsp_info.ErrorID != quintara.errors.Library.EmptyList:
            return self.fail("order query failed: " + describe(rsp_info))
        if not is_last:
            return
        print(f"[futures] reconcile: {self.orders} orders on the server")
        q = quintara.CFutureQryTradeField()  # Item04 empty: every fill
        if self.api.ReqQryTrade(q, next(self.ids)) == 0:
            self.fail("fill query refused: " + q.ErrorMsg)

    def OnRspQryTrade(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID == 0:
            self.fills += 1
        elif rsp_info.ErrorID != quintara.errors.Library.EmptyList:
            return self.fail("fill query failed: " + describe(rsp_info))
        if not is_last:
            return
        print(f"[futures] reconcile: {self.fills} fills on the server")
        # The order is placed once; after a reconnection the session only reconciles.
        if not self.ordered:
            self.ordered = True
            self.place_order()

    def OnRspOrderInsert(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("order rejected: " + describe(rsp_info))
        o = self.fmap.view(data)
        print(f"[futures] order placed: {side(o.side)} {o.quantity} {o.exchange} {o.contract}, "
              f"local no {o.local_no}, system no {o.system_no}")

    # The order-status struct also carries positions (OnPushPosition): the view needs its role.
    def OnPushOrderStatus(self, data, rsp_info, request_id, is_last):
        s = self.fmap.view(data, "order_status")
        print(f"[futures] order status: {s.system_no} {s.status}, filled {s.filled_quantity} of {s.quantity}, "
              f"remaining {s.remaining_quantity}")

    def OnPushFilled(self, data, rsp_info, request_id, is_last):
        f = self.fmap.view(data)
        print(f"[futures] filled: {side(f.side)} {f.quantity} {f.exchange} {f.contract} @ {f.price:g} {f.currency}, "
              f"fill no {f.fill_id}")
        self.filled = True

    def OnPushCapital(self, data, rsp_info, request_id, is_last):
        # A notice's record comes with IsLast false; IsLast true marks an error or a notice without one.
        if is_last:
            if rsp_info.ErrorID != 0:
                print(f"[futures] capital push: {describe(rsp_info)}")
            return
        c = self.fmap.view(data)
        print(f"[futures] capital {c.currency}: cash {c.cash:.2f}, available {c.available:.2f}, "
              f"margin {c.margin:.2f}, net assets {c.net_assets:.2f}")

    # Futures positions arrive in the order-status layout, one record per contract (LocalNo empty).
    def OnPushPosition(self, data, rsp_info, request_id, is_last):
        p = self.fmap.view(data, "position")
        print(f"[futures] position {p.exchange} {p.contract}: long {p.long_quantity}, short {p.short_quantity}, "
              f"net {p.net_quantity}, average long price {p.long_average_price:.2f}")
        # The position push follows the fill: now ask the account for its totals.
        if self.filled and not self.queried:
            self.queried = True
            q = quintara.CFutureQryCapitalField()
            if self.api.ReqQryCapital(q, next(self.ids)) == 0:
                self.fail("capital query refused: " + q.ErrorMsg)

    def OnRspQryCapital(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("capital query failed: " + describe(rsp_info))
        c = self.fmap.view(data)
        print(f"[futures] capital query {c.currency}: cash {c.cash:.2f}, available {c.available:.2f}, "
              f"margin {c.margin:.2f}, net assets {c.net_assets:.2f}")
        if not is_last:
            return
        q = quintara.CFutureQryTotalPositionField(AccountNo=self.account)
        if self.api.ReqQryTotalPosition(q, next(self.ids)) == 0:
            self.fail("position query refused: " + q.ErrorMsg)

    def OnRspQryTotalPosition(self, data, rsp_info, request_id, is_last):
        if rsp_info.ErrorID != 0:
            return self.fail("position query failed: " + describe(rsp_info))
        p = self.fmap.view(data, "position")
        print(f"[futures] position query {p.exchange} {p.contract}: net {p.net_quantity}, last {p.last_price:.2f}, "
              f"unrealised {p.unrealised_pnl:.2f}, margin {p.margin:.2f}")
        if not is_last:
            return
        q = quintara.CFutureReqUserLogoutField()
        if self.api.ReqUserLogout(q, next(self.ids)) == 0:
            self.fail("logout refused: " + q.ErrorMsg)

    def OnRspUserLogout(self, rsp_info, request_id, is_last):
        print(f"[futures] logged out ({rsp_info.ErrorID})")
        self.finish(True)

    def place_order(self):
        f = self.fmap.make(quintara.CFutureReqOrderInsertField, user=self.user, account=self.account,
                           local_no=f"L{next(self.ids)}", exchange="HKEX", contract="HSI2612", side="B",
                           quantity=1, order_type="M")  # at market: no price
        f.IsProgram = 0  # placed by a person
        if self.api.ReqOrderInsert(f, next(self.ids)) == 0:
            self.fail("order refused: " + f.ErrorMsg)

    def fail(self, why):
        print(f"[futures] error: {why}")
        self.finish(False)

    def finish(self, ok):
        if not self.finished.is_set():
            self.ok = ok
            self.finished.set()


def main():
    parser = argparse.ArgumentParser(description="Buys one Hang Seng index future on a futures server.")
    parser.add_argument("address")
    parser.add_argument("user", nargs="?", default="demo")
    parser.add_argument("password", nargs="?", default="demo123")
    parser.add_argument("--log", action="store_true", help="write the library's log")
    parser.add_argument("--fields", default="quintara-sim", help="the server's field map: a preset or a path")
    args = parser.parse_args()
    fmap = fields.load(args.fields)

    with quintara.CFutureApi.CreateFutureApi(args.log, "futures_trader.log", "") as api:
        trader = FuturesTrader(api, fmap, args.user, args.password)
        api.RegisterSpi(trader)
        api.RegisterNameServer(args.address)
        api.Init()
        ok = trader.wait(30)
    print(f"[futures] {'done' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
