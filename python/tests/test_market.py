"""Market data against quintara-sim: login, trade dates, quotes with depth, broker data, refusals,
and reconnection after the server drops the connection."""

import pytest

import quintara
from conftest import recording, start_sim

DEPTH = [f"Depth{side}{level}" for side in "ABCD" for level in range(1, 6)]


class Watcher(recording(quintara.IMarketEvent)):
    """Logs in from every OnConnect and subscribes again after every successful login answer."""

    def __init__(self, api, user="quotes", password="q1", contracts=(("S", ["HKEX,00700"]),)):
        super().__init__()
        self.api, self.user, self.password, self.contracts = api, user, password, contracts

    def OnConnect(self):
        super().OnConnect()
        f = quintara.CMarketReqUserLoginField(UserId=self.user, UserPwd=self.password, BrokerIDForMarketPrice="DEMO")
        assert self.api.ReqUserLogin(f, 1) == 1, f.ErrorMsg

    def OnRspUserLogin(self, rsp_info, request_id, is_last):
        super().OnRspUserLogin(rsp_info, request_id, is_last)
        if rsp_info.ErrorID == 0:
            for market_type, contracts in self.contracts:
                f = quintara.CMarketReqMarketDataField(MarketType=market_type, SubscribeAction="1", Contracts=contracts)
                self.api.ReqMarketData(f, 3)


def watch(address, **kw):
    api = quintara.CMarketApi.CreateMarketApi(False, "")
    watcher = Watcher(api, **kw)
    api.RegisterSpi(watcher)
    api.RegisterNameServer(address)
    assert api.Init()
    return api, watcher


def test_login_dates_quotes_with_depth_and_brokers(sim):
    api, w = watch(sim.market, contracts=(("S", ["HKEX,00700"]), ("D", ["HKEX,HSI2612"])))
    with api:
        info, _, last = w.wait("OnRspUserLogin")
        assert (info.ErrorID, last) == (0, True)
        w.wait("OnPushTradeDate", count=6)
        dates = {d.Key: d.Value for d, *_ in w.of("OnPushTradeDate")}
        assert set(dates) == {"HKEX", "NASD", "NYSE", "CME", "NYMEX", "COMEX"} and len(dates["HKEX"]) == 8

        quote, qinfo, _, last = w.wait("OnRspMarketData", lambda q, *a: q.RecordType == "F" and q.Item01 == "00700")
        assert (qinfo.ErrorID, last) == (0, False)
        assert (quote.Item00, quote.Item02, quote.Item03) == ("HKEX", "TENCENT", "HKD")
        assert all(getattr(quote, d) for d in DEPTH), quote
        assert float(quote.DepthA1) < float(quote.DepthC1)  # best bid below best ask
        future = w.wait("OnRspMarketData", lambda q, *a: q.RecordType == "F" and q.Item01 == "HSI2612")[0]
        assert future.DepthA5 != ""
        update = w.wait("OnRspMarketData", lambda q, *a: q.RecordType == "Y")[0]
        assert update.Item06 != "" and update.DepthA1 == ""

        f = quintara.CMarketReqBrokerDataField(BrokerKey="HKEX,00700")
        assert api.ReqBrokerData(f, 7) == 1
        data, binfo, rid, _ = w.wait("OnRspBrokerData")
        assert (binfo.ErrorID, rid) == (0, 7) and data.BrokerData.startswith("HKEX,00700|B:")

        f = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,NOSUCH"])
        assert api.ReqMarketData(f, 8) == 1
        quote, qinfo, _, last = w.wait("OnRspMarketData", lambda q, i, *a: i.ErrorID != 0)
        assert (qinfo.ErrorID, qinfo.ErrorMsg, last, quote.Item01) == (10026, "订阅合约在交易所不存在.", True, "")


def test_raw_bodies_reach_an_override(plain_sim):
    class Raw(Watcher):
        def OnRspRawMarketData(self, body):
            self.record("raw", (body,))

    api = quintara.CMarketApi.CreateMarketApi(False, "")
    with api:
        w = Raw(api)
        api.RegisterSpi(w)
        api.RegisterNameServer(plain_sim.market)
        api.Init()
        body = w.wait("raw", lambda b: b.endswith("F"))[0]
        assert body.startswith("HKEX@00700@TENCENT@HKD@")


@pytest.mark.parametrize("user, password, error", [
    ("quotes", "wrong", (10002, "登录密码错误")),
    ("nosuchuser", "x", (10001, "用户名不正确")),
])
def test_login_refused_by_the_server(plain_sim, user, password, error):
    api, w = watch(plain_sim.market, user=user, password=password)
    with api:
        info = w.wait("OnRspUserLogin")[0]
        assert (info.ErrorID, info.ErrorMsg) == error


def test_refusals_of_the_library_before_login():
    with quintara.CMarketApi.CreateMarketApi(False, "") as api:
        f = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,00700"])
        assert api.ReqMarketData(f, 1) == 0 and f.ErrorMsg == "尚未登录."
        b = quintara.CMarketReqBrokerDataField(BrokerKey="HKEX,00700")
        assert api.ReqBrokerData(b, 2) == 0 and b.ErrorMsg == "尚未登录."
        login = quintara.CMarketReqUserLoginField(UserId="quotes", UserPwd="q1")
        assert api.ReqUserLogin(login, 3) == 0 and login.ErrorMsg == "BrokerIDForMarketPrice 不能为空."


def test_reconnects_after_the_server_drops_the_connection(tmp_path_factory):
    """The server closes every connection after 2 s; the library reconnects 10 s later, the watcher
    logs in again from OnConnect and subscribes again: quotes flow on the new connection."""
    dropping = start_sim(tmp_path_factory, "--rate", "20", "--drop-after", "2")
    try:
        api, w = watch(dropping.market)
        with api:
            w.wait("OnRspUserLogin")
            w.wait("OnDisconnect")
            w.wait("OnConnect", count=2, timeout=30)
            info = w.wait("OnRspUserLogin", count=2)[0]
            assert info.ErrorID == 0
            quotes_before = len(w.of("OnRspMarketData"))
            w.wait("OnRspMarketData", count=quotes_before + 1)
            code = w.of("OnDisconnect")[0][0]
            assert code in (4003, 4004)
    finally:
        dropping.stop()


def test_second_login_kicks_the_first_out(plain_sim):
    first, w1 = watch(plain_sim.market, user="quotes3", contracts=())
    with first:
        w1.wait("OnRspUserLogin")
        second, w2 = watch(plain_sim.market, user="quotes3", contracts=())
        with second:
            w2.wait("OnRspUserLogin")
            info, _, last = w1.wait("OnKickOut")
            assert (info.ErrorMsg, last) == ("此账号在别处登录，当前连接强制退出！！！", True)


def test_heartbeats_after_idle_seconds(plain_sim):
    api = quintara.CMarketApi.CreateMarketApi(False, "")
    w = Watcher(api, user="quotes4", contracts=())
    api.RegisterSpi(w)
    api.SetHeartBeatTimeout(5, True)  # the shortest a market object takes
    api.RegisterNameServer(plain_sim.market)
    with api:
        api.Init()
        w.wait("OnRspUserLogin")
        idle = w.wait("OnHeartBeat", timeout=30)[0]
        assert isinstance(idle, int) and idle >= 5
