"""Stock and futures trading against quintara-sim, plain and with compression and encryption: logins,
every request with its answer or push, refusals with their ErrorMsg."""

import itertools

import pytest

import quintara
from conftest import recording

KINDS = ["Stock", "Future"]
EXCHANGE = {"Stock": "HKEX", "Future": "HKEX"}
CONTRACT = {"Stock": "00700", "Future": "HSI2612"}
QUANTITY = {"Stock": "100", "Future": "1"}
_ids = itertools.count(1)


def struct(kind, name, **members):
    return getattr(quintara, f"C{kind}{name}")(**members)


def create(kind):
    factory = getattr(getattr(quintara, f"C{kind}Api"), f"Create{kind}Api")
    return factory(False, "", "")


def login_field(kind, user, password):
    return struct(kind, "ReqUserLoginField", UserId=user, UserPwd=password, ComputerName="pytest",
                  SoftwareName="test_trading", SoftwareVersion="1.0", AuthorCode="TEST")


class Session:
    """A trading API object whose event object logs in from every OnConnect."""

    def __init__(self, kind, address, user, password):
        self.kind = kind
        self.api = create(kind)
        events = recording(getattr(quintara, f"I{kind}Event"))

        session = self

        class Trader(events):
            def OnConnect(self):
                super().OnConnect()
                f = login_field(kind, session.user, session.password)
                assert session.api.ReqUserLogin(f, next(_ids)) == 1, f.ErrorMsg

        self.user, self.password = user, password
        self.events = Trader()
        self.api.RegisterSpi(self.events)
        self.api.RegisterNameServer(address)
        assert self.api.Init()

    def request(self, name, field):
        """Sends one request (a fresh request id) and returns the id."""
        rid = next(_ids)
        assert getattr(self.api, name)(field, rid) == 1, field.ErrorMsg
        return rid

    def answer(self, callback, rid=None, **kw):
        """The last record of the answer `callback` (to request `rid`), checked to carry no error."""
        data = self.events.wait(callback, lambda *a: a[-1] and (rid is None or a[-2] == rid), **kw)
        assert data[-3].ErrorID == 0, (callback, data[-3])
        return data

    def login(self):
        info = self.events.wait("OnRspUserLoginInfo", lambda d, i, rid, last: last)
        return info[0]

    def order(self, price, order_type="L", contract=None):
        kind = self.kind
        members = dict(UserId=self.user, AccountNo=self.account, LocalNo=f"L{next(_ids)}", Item06=contract or
                       CONTRACT[kind], Item07="B", Item08=price, Item09=QUANTITY[kind], Item11=order_type)
        members["ExchangeNo" if kind == "Stock" else "Item05"] = EXCHANGE[kind]
        return struct(kind, "ReqOrderInsertField", **members)


@pytest.fixture(params=KINDS)
def kind(request):
    return request.param


@pytest.fixture
def session(kind, sim):
    s = Session(kind, sim.stock if kind == "Stock" else sim.future, f"trader{kind[0]}", "tr1")
    s.account = s.login().AccountNo
    yield s
    s.api.Release()


def test_login_gives_the_account(session):
    assert session.account == f"TR{session.kind[0]}001"
    info = session.events.of("OnRspUserLogin")[0]
    assert (info[0].ErrorID, info[0].ErrorMsg) == (0, "")


def test_wrong_password_is_answered_with_the_catalogue_text(kind, sim):
    s = Session(kind, sim.stock if kind == "Stock" else sim.future, f"trader{kind[0]}", "wrong")
    try:
        info, _, _ = s.events.wait("OnRspUserLogin")
        assert (info.ErrorID, info.ErrorMsg) == (10002, "登录密码错误")
    finally:
        s.api.Release()


def test_orders_pushes_and_account_queries(session):
    kind, ev = session.kind, session.events
    # A buy far below the market waits: it can be modified and cancelled.
    session.request("ReqOrderInsert", session.order("1"))
    data, info, _, last = ev.wait("OnRspOrderInsert")
    assert (info.ErrorID, data.Item08, last) == (0, CONTRACT[kind], True)
    system_no = data.SystemNo
    status = ev.wait("OnPushOrderStatus", lambda d, *a: d.Item00 == system_no)[0]
    assert (status.Item16, status.Item03, status.Item14) == ("Queued", 1, int(QUANTITY[kind]))
    ev.wait("OnPushCapital")

    session.request("ReqOrderModify", struct(kind, "ReqOrderModifyField", SystemNo=system_no, Item08="2"))
    assert session.answer("OnRspOrderModify")[0].SystemNo == system_no
    rid = session.request("ReqQryOrder", struct(kind, "QryOrderField", Item00=system_no))
    assert session.answer("OnRspQryOrder", rid)[0].SystemNo == system_no
    cancel = struct(kind, "ReqOrderCancelField", SystemNo=system_no)
    if kind == "Future":
        cancel.Item07 = EXCHANGE[kind]
    session.request("ReqOrderCancel", cancel)
    assert session.answer("OnRspOrderCancel")[0].SystemNo == system_no
    assert ev.wait("OnPushOrderStatus", lambda d, *a: d.Item00 == system_no and d.Item16 == "Cancelled")

    # A market order fills: fill, position, then the account queries.
    session.request("ReqOrderInsert", session.order("0", "M"))
    fill = ev.wait("OnPushFilled")[0]
    assert (fill.Item05, fill.Item08) == (CONTRACT[kind], QUANTITY[kind])
    position = ev.wait("OnPushPosition")[0]
    assert position.Item02 == CONTRACT[kind]
    rid = session.request("ReqQryTrade", struct(kind, "QryTradeField"))
    assert session.answer("OnRspQryTrade", rid)[0].Item00 == fill.Item00
    rid = session.request("ReqQryCapital", struct(kind, "QryCapitalField"))
    assert session.answer("OnRspQryCapital", rid)[0].Item00 == session.account
    rid = session.request("ReqQryPosition", struct(kind, "QryPositionField"))
    assert session.answer("OnRspQryPosition", rid)[0].Item02 == CONTRACT[kind]
    if kind == "Future":
        rid = session.request("ReqQryTotalPosition", struct(kind, "QryTotalPositionField", AccountNo=session.account))
        assert session.answer("OnRspQryTotalPosition", rid)[0].Item02 == CONTRACT[kind]

    # The server refuses an unknown contract in the answer.
    session.request("ReqOrderInsert", session.order("1", contract="NOSUCH"))
    data, info, _, _ = ev.wait("OnRspOrderInsert", lambda d, i, *a: i.ErrorID != 0)
    assert (info.ErrorID, info.ErrorMsg, data.SystemNo) == (20004, "下单被拒绝", "")


REFERENCE = {
    "Stock": [
        ("ReqQryTick", "QryTickField", {}, "OnRspQryTick", "TickField00"),
        ("ReqQryVersion", "QryVersionField", {"UserId": "traderS", "UserPwd": "tr1"}, "OnRspQryVersion",
         "VersionField00"),
        ("ReqQryCurrency", "QryCurrencyField", {}, "OnRspQryCurrency", "CurrencyField00"),
        ("ReqQryExchange", "QryExchangeField", {}, "OnRspQryExchange", "ExchangeField00"),
        ("ReqQryInstrument", "QryInstrumentField", {"ExchangeNo": "HKEX"}, "OnRspQryInstrument", "InstrumentField01"),
    ],
    "Future": [
        ("ReqQryVersion", "QryVersionField", {"UserId": "traderF", "UserPwd": "tr1"}, "OnRspQryVersion",
         "VersionField00"),
        ("ReqQryCurrency", "QryCurrencyField", {}, "OnRspQryCurrency", "CurrencyField00"),
        ("ReqQryExchange", "QryExchangeField", {}, "OnRspQryExchange", "ExchangeField00"),
        ("ReqQryInstrument", "QryInstrumentField", {"ExchangeNo": "HKEX"}, "OnRspQryInstrument", "InstrumentField00"),
        ("ReqQryCommodity", "QryCommodityField", {"HeadField1": "HKEX"}, "OnRspQryCommodity", "CommodityField00"),
        ("ReqQryExchangeTime", "QryExchangeTimeField", {}, "OnRspQryExchangeTime", "ExchangeTimeField00"),
        ("ReqQryCommodityTime", "QryCommodityTimeField", {}, "OnRspQryCommodityTime", "CommodityTimeField00"),
        ("ReqQryStrategy", "QryStrategyField", {"ExchangeNo": "HKEX"}, "OnRspQryStrategy", "InstrumentField00"),
        ("ReqQryStrategyDetail", "QryStrategyDetailField", {"StrategyDetailField07": "HSI2612-2703"},
         "OnRspQryStrategyDetail", "StrategyDetailField00"),
    ],
}


def test_reference_data_queries(session):
    for request, field, members, callback, member in REFERENCE[session.kind]:
        rid = session.request(request, struct(session.kind, field, **members))
        data = session.answer(callback, rid)[0]
        assert getattr(data, member) != "", (request, data)


def test_security_verification_then_login(kind, sim):
    s = Session(kind, sim.stock if kind == "Stock" else sim.future, f"vera{kind[0]}", "pw1")
    try:
        assert s.events.wait("OnRspNeedVerify") == (True, False)
        rid = s.request("ReqGetQuestion", struct(kind, "ReqGetQuestionField"))
        question = s.answer("OnRspGetQuestion", rid)[0]
        rid = s.request("ReqSetVerifyQA", struct(kind, "ReqSetVerifyQAField", VerifyField1=question.QuestionField1,
                                                 VerifyField2="Lisbon"))
        assert s.events.wait("OnRspSetVerifyQA", lambda i, r, last: r == rid)[0].ErrorID == 0
        rid = s.request("ReqVerifyCode", struct(kind, "ReqVerifyCodeField"))
        assert s.events.wait("OnRspVerifyCode", lambda i, r, last: r == rid)[0].ErrorID == 0
        wrong = s.request("ReqSafeVerify", struct(kind, "ReqSafeVerifyField", VerifyField3="000000"))
        info = s.events.wait("OnRspSafeVerify", lambda i, r, last: r == wrong)[0]
        assert info.ErrorID != 0 and info.ErrorMsg != ""
        rid = s.request("ReqSafeVerify", struct(kind, "ReqSafeVerifyField", VerifyField3="424242"))
        assert s.events.wait("OnRspSafeVerify", lambda i, r, last: r == rid)[0].ErrorID == 0
        s.request("ReqUserLogin", login_field(kind, f"vera{kind[0]}", "pw1"))
        assert s.login().AccountNo == "VER001"
    finally:
        s.api.Release()


def test_password_change_and_logout(kind, sim):
    user = f"pw{kind[0]}"
    s = Session(kind, sim.stock if kind == "Stock" else sim.future, user, "old1")
    try:
        s.login()
        rid = s.request("ReqPasswordUpdate", struct(kind, "ReqPasswordUpdateField", PwsField2="bad", PwsField3="x2"))
        data, info, _, _ = s.events.wait("OnRspPasswordUpdate", lambda d, i, r, last: r == rid)
        assert (info.ErrorID, info.ErrorMsg) == (30026, "用户旧密码错误")
        rid = s.request("ReqPasswordUpdate", struct(kind, "ReqPasswordUpdateField", PwsField2="old1", PwsField3="new1"))
        s.answer("OnRspPasswordUpdate", rid)
        rid = s.request("ReqUserLogout", struct(kind, "ReqUserLogoutField"))
        assert s.events.wait("OnRspUserLogout", lambda i, r, last: r == rid)[0].ErrorID == 0
    finally:
        s.api.Release()


@pytest.mark.parametrize("kind", KINDS)
def test_refusals_of_the_library_fill_error_msg(kind):
    """Refused before anything is sent: no server needed."""
    with create(kind) as api:
        f = login_field(kind, "", "pw")
        assert api.ReqUserLogin(f, 1) == 0 and f.ErrorMsg == "UserId 不能为空."
        f = struct(kind, "QryInstrumentField")
        assert api.ReqQryInstrument(f, 1) == 0 and f.ErrorMsg == "ExchangeNo 不能为空."
        # Not connected: the send fails, and still starts the one-second window of its kind.
        first, second = struct(kind, "QryCapitalField"), struct(kind, "QryCapitalField")
        assert api.ReqQryCapital(first, 1) == 0 and first.ErrorMsg == "发送数据失败."
        assert api.ReqQryCapital(second, 2) == 0 and second.ErrorMsg == "每种查询一秒只能查询一次."
        order = struct(kind, "ReqOrderInsertField", UserId="u")
        assert api.ReqOrderInsert(order, 3) == 0 and order.ErrorMsg == "发送数据失败."
        assert order.UserId == "u"
        if kind == "Future":
            f = struct(kind, "ReqOrderInsertField", IsProgram=2)
            assert api.ReqOrderInsert(f, 4) == 0 and f.ErrorMsg == "The IsProgram value is invalid."

