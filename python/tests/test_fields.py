"""Named fields (quintara.fields): the quintara-sim preset against the simulator, which is built from
the same map; what a view reads and what make writes; the errors of maps and of values."""

import copy
import decimal
import itertools
import json
import re
import subprocess

import pytest

import quintara
from conftest import example, recording
from quintara import fields

FMAP = fields.load("quintara-sim")
_ids = itertools.count(1)


# ---- against the simulator

ORDER = {
    # Buys above the market: they fill at the last price, in two parts (two lots, two contracts).
    "stock": dict(exchange="HKEX", contract="00700", side="B", price=1000.0, quantity=200, order_type="L"),
    "future": dict(exchange="HKEX", contract="HSI2612", side="B", price=20000.0, quantity=2, order_type="L"),
}


class Trader:
    """A trading API object of `kind` whose event object logs in from every OnConnect."""

    def __init__(self, kind, address, user, password="fl1"):
        self.kind, self.user = kind, user
        self.prefix = "C" + kind.capitalize()
        cls = getattr(quintara, self.prefix + "Api")
        self.api = getattr(cls, "Create" + kind.capitalize() + "Api")(False, "", "")
        trader = self

        class Events(recording(getattr(quintara, "I" + kind.capitalize() + "Event"))):
            def OnConnect(self):
                super().OnConnect()
                f = trader.struct("ReqUserLoginField", UserId=user, UserPwd=password, ComputerName="pytest",
                                  SoftwareName="test_fields", SoftwareVersion="1.0", AuthorCode="TEST")
                assert trader.api.ReqUserLogin(f, next(_ids)) == 1, f.ErrorMsg

        self.events = Events()
        self.api.RegisterSpi(self.events)
        self.api.RegisterNameServer(address)
        assert self.api.Init()

    def struct(self, name, **members):
        return getattr(quintara, self.prefix + name)(**members)

    def cls(self, name):
        return getattr(quintara, self.prefix + name)

    def login(self):
        return self.events.wait("OnRspUserLoginInfo", lambda d, i, rid, last: last)[0].AccountNo

    def send(self, request, field):
        assert getattr(self.api, request)(field, next(_ids)) == 1, field.ErrorMsg

    def answer(self, callback, where):
        """The view of the first `callback` record whose struct satisfies `where`, checked for errors."""
        data, info, _, _ = self.events.wait(callback, lambda d, *a: where(d))
        assert info.ErrorID == 0, (callback, info.ErrorID, info.ErrorMsg)
        return data


@pytest.mark.parametrize("kind", ["stock", "future"])
def test_an_order_made_by_name_reads_back_by_name(kind, sim):
    t = Trader(kind, sim.stock if kind == "stock" else sim.future, "fieldsS" if kind == "stock" else "fieldsF")
    with t.api:
        account = t.login()
        sent = dict(ORDER[kind], user=t.user, account=account, local_no=f"N{next(_ids)}")
        t.send("ReqOrderInsert", FMAP.make(t.cls("ReqOrderInsertField"), **sent))
        order_names = ("local_no", "exchange", "contract", "side", "price", "quantity")

        # The answer: an order, in the role its struct has in the map.
        answer = FMAP.view(t.answer("OnRspOrderInsert", lambda d: d.LocalNo == sent["local_no"]))
        assert {n: getattr(answer, n) for n in order_names + ("order_type",)} == \
            {n: sent[n] for n in order_names + ("order_type",)}
        assert (answer.account, answer.status, answer.filled_quantity) == (account, "Queued", 0)
        system_no = answer.system_no
        assert system_no

        # The status pushes up to the final one (futures: the struct is also a position, so the role).
        def status_of(d):
            return FMAP.view(d, "order_status")

        final = status_of(t.answer("OnPushOrderStatus",
                                   lambda d: status_of(d).system_no == system_no and status_of(d).status == "Filled"))
        assert {n: getattr(final, n) for n in order_names} == {n: sent[n] for n in order_names}
        assert (final.filled_quantity, final.remaining_quantity) == (sent["quantity"], 0)
        assert final.status in FMAP.field(final.raw, "status", role="order_status").final

        # The fills (pushed before the status they cause) add up to the order, each at most the limit.
        fills = [FMAP.view(d) for d, *_ in t.events.of("OnPushFilled") if FMAP.view(d).system_no == system_no]
        assert sum(f.quantity for f in fills) == sent["quantity"]
        assert len({f.fill_id for f in fills}) == len(fills)
        for f in fills:
            assert (f.local_no, f.exchange, f.contract, f.side, f.account) == \
                (sent["local_no"], sent["exchange"], sent["contract"], sent["side"], account)
            assert 0 < f.price <= sent["price"]

        # The position and capital pushes that follow.
        held = "quantity" if kind == "stock" else "net_quantity"
        position = FMAP.view(t.answer("OnPushPosition", lambda d: getattr(FMAP.view(d, "position"), held) ==
                                      sent["quantity"]), "position")
        assert (position.exchange, position.contract) == (sent["exchange"], sent["contract"])
        capital = FMAP.view(t.answer("OnPushCapital", lambda d: FMAP.view(d).fill_count == len(fills)))
        assert (capital.account, capital.currency) == (account, "HKD") and 0 < capital.cash < 1_000_000

        # A resting order, modified and cancelled by name.
        rest = dict(sent, local_no=f"N{next(_ids)}", price=1.0, quantity=ORDER[kind]["quantity"] // 2)
        t.send("ReqOrderInsert", FMAP.make(t.cls("ReqOrderInsertField"), **rest))
        resting = FMAP.view(t.answer("OnRspOrderInsert", lambda d: d.LocalNo == rest["local_no"])).system_no
        common = dict(system_no=resting, local_no=rest["local_no"], user=t.user, account=account,
                      exchange=rest["exchange"])
        t.send("ReqOrderModify", FMAP.make(t.cls("ReqOrderModifyField"), price=2.0, **common))
        modified = FMAP.view(t.answer("OnRspOrderModify", lambda d: d.SystemNo == resting))
        assert (modified.price, modified.quantity, modified.status) == (2.0, rest["quantity"], "Queued")
        t.send("ReqOrderCancel", FMAP.make(t.cls("ReqOrderCancelField"), **common))
        cancelled = FMAP.view(t.answer("OnRspOrderCancel", lambda d: d.SystemNo == resting))
        assert (cancelled.status, cancelled.cancelled_quantity, cancelled.contract, cancelled.price) == \
            ("Cancelled", rest["quantity"], rest["contract"], 2.0)

        # The order query reads by the same names as the answer.
        t.send("ReqQryOrder", t.struct("QryOrderField", Item00=system_no))
        listed = FMAP.view(t.answer("OnRspQryOrder", lambda d: d.SystemNo == system_no))
        assert (listed.user, listed.status, listed.filled_quantity, listed.contract) == \
            (t.user, "Filled", sent["quantity"], sent["contract"])


def test_quotes_read_by_name_in_each_record_shape(sim):
    api = quintara.CMarketApi.CreateMarketApi(False, "")

    class Events(recording(quintara.IMarketEvent)):
        def OnConnect(self):
            super().OnConnect()
            f = quintara.CMarketReqUserLoginField(UserId="fieldsQ", UserPwd="fl1", BrokerIDForMarketPrice="DEMO")
            assert api.ReqUserLogin(f, 1) == 1, f.ErrorMsg

    events = Events()
    api.RegisterSpi(events)
    api.RegisterNameServer(sim.market)
    with api:
        assert api.Init()
        assert events.wait("OnRspUserLogin")[0].ErrorID == 0
        # Subscribed from this thread, not from the login callback (the request pauses its caller).
        f = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,00700"])
        assert api.ReqMarketData(f, 2) == 1, f.ErrorMsg

        def shape(record_type):
            return FMAP.view(events.wait("OnRspMarketData", lambda q, *a: q.RecordType == record_type)[0])

        full = shape("F")
        assert (full.exchange, full.contract, full.name, full.currency) == ("HKEX", "00700", "TENCENT", "HKD")
        assert (full.depth_levels, full.lot_size, full.tick_size) == (5, 100, 0.2)
        assert full.bid == full.bid_price_1 > full.bid_price_5 and full.ask == full.ask_price_1 < full.ask_price_5
        assert full.bid < full.last_price + 0.01 and full.ask > full.last_price - 0.01
        assert full.bid_volume_1 > 0 and full.low <= full.last_price <= full.high

        update = shape("Y")
        assert (update.exchange, update.contract, update.record_type) == ("HKEX", "00700", "Y")
        assert update.bid < update.ask and update.low <= update.last_price <= update.high
        assert update.volume >= full.volume and isinstance(update.turnover, float)
        assert "name" not in update._fields and not hasattr(update, "bid_price_1")

        status = shape("M")
        assert (status.contract, status.trading_status) == ("00700", "T")
        assert re.fullmatch(r"\d\d:\d\d:\d\d", status.time)


def test_the_futures_example_trades_by_name(sim, tmp_path):
    done = subprocess.run(example("futures_trader.py") + [sim.future], capture_output=True, text=True, timeout=90,
                          cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    for pattern in [r"^\[futures\] reconcile: [0-9]+ orders, [0-9]+ fills on the server$",
                    r"^\[futures\] order placed: buy 1 HKEX HSI2612, local no [0-9A-Z]+$",
                    r"^\[futures\] filled: buy 1 HKEX HSI2612 @ [0-9]+ HKD, fill no T[0-9]+$",
                    r"^\[futures\] order status: F[0-9]+ Filled, filled 1 of 1$",
                    r"^\[futures\] capital HKD: cash [0-9.]+, available [0-9.]+, margin [1-9][0-9.]+",
                    r"^\[futures\] position HKEX HSI2612: long [1-9][0-9]*, short 0, net [1-9]",
                    r"^\[futures\] position query HKEX HSI2612: net [1-9][0-9]*, last [1-9][0-9.]+",
                    r"^\[futures\] logged out \(closed\)$", r"^\[futures\] done$"]:
        assert re.search(pattern, done.stdout, re.M), (pattern, done.stdout)


# ---- the preset

def test_the_preset_names_what_sessions_rely_on():
    required = {
        ("stock", "order_request", "CStockReqOrderInsertField"): "exchange contract side price quantity order_type",
        ("future", "order_request", "CFutureReqOrderInsertField"): "exchange contract side price quantity order_type",
        ("stock", "order", "CStockOrderField"): "local_no system_no contract side price quantity status "
                                                "filled_quantity",
        ("stock", "order", "CStockOrderListField"): "local_no system_no contract side price quantity status "
                                                    "filled_quantity",
        ("future", "order", "CFutureOrderField"): "local_no system_no contract side price quantity status "
                                                  "filled_quantity",
        ("stock", "order_status", "CStockOrderStatusField"): "local_no system_no contract side price quantity "
                                                             "status filled_quantity",
        ("future", "order_status", "CFutureOrderStatusField"): "local_no system_no contract side price quantity "
                                                               "status filled_quantity",
        ("stock", "fill", "CStockTradeField"): "fill_id system_no local_no contract side price quantity",
        ("future", "fill", "CFutureTradeField"): "fill_id system_no local_no contract side price quantity",
        ("future", "position", "CFutureOrderStatusField"): "contract net_quantity",
        ("stock", "position", "CStockPositionField"): "contract quantity",
        ("stock", "capital", "CStockCapitalField"): "currency cash available",
        ("stock", "capital", "CStockAccountField"): "currency cash available",
        ("future", "capital", "CFutureCapitalField"): "currency cash available",
        ("future", "capital", "CFutureAccountField"): "currency cash available",
        ("market", "quote", "CMarketMarketDataField"): "exchange contract last_price bid ask",
    }
    types = {"price": "float", "last_price": "float", "bid": "float", "ask": "float", "cash": "float",
             "available": "float", "quantity": "int", "filled_quantity": "int", "net_quantity": "int"}
    for (kind, role, struct), names in required.items():
        assert struct in FMAP.structs(kind, role)
        for name in names.split():
            field = FMAP.field(getattr(quintara, struct), name, role)
            assert field.type == types.get(name, field.type), (struct, name)
    status = FMAP.field(quintara.CStockOrderStatusField, "status")
    assert status.final == {"Filled", "Cancelled", "Rejected"} and status.values[2] == "PartFilled"


def test_every_struct_member_and_callback_of_the_preset_exists():
    for kind in FMAP.kinds():
        interface = {"stock": quintara.IStockEvent, "future": quintara.IFutureEvent,
                     "market": quintara.IMarketEvent}[kind]
        api = {"stock": quintara.CStockApi, "future": quintara.CFutureApi, "market": quintara.CMarketApi}[kind]
        for role in FMAP.roles(kind):
            for name in FMAP.structs(kind, role):
                cls = getattr(quintara, name)
                FMAP.view(cls(), role)._asdict()  # a member the struct lacks raises FieldMapError
                carriers = FMAP.callbacks(cls, role)
                assert carriers and all(hasattr(interface, c) or hasattr(api, c) for c in carriers), (name, carriers)


# ---- views and requests without a server

@pytest.mark.parametrize("struct, role, name, expected", [
    (quintara.CStockOrderField(Item08=""), None, "contract", None),             # empty text: None
    (quintara.CStockOrderField(Item11="200"), None, "quantity", 200),
    (quintara.CStockOrderField(Item10="380.2"), None, "price", 380.2),
    (quintara.CStockOrderField(Item12="3"), None, "status", "Filled"),          # a code the map names
    (quintara.CStockOrderStatusField(Item03=9), None, "status", 9),             # one it does not: as it is
    (quintara.CStockOrderStatusField(Item04=0), None, "quantity", 0),           # a number member is never None
    (quintara.CFutureOrderStatusField(Item06=-3), "position", "net_quantity", -3),
    (quintara.CMarketMarketDataField(RecordType="F", Item18="100.0"), None, "lot_size", 100),
])
def test_a_view_reads_members_as_their_named_types(struct, role, name, expected):
    value = getattr(FMAP.view(struct, role), name)
    assert value == expected and type(value) is type(expected)


def test_make_writes_numbers_as_plain_decimal_text_and_names_as_codes():
    cls = quintara.CStockReqOrderInsertField
    for price, text in [(380, "380"), (380.25, "380.25"), (1e-05, "0.00001"), (decimal.Decimal("380.20"), "380.20")]:
        assert FMAP.make(cls, price=price).Item08 == text
    assert FMAP.make(cls, contract=None, quantity=100).to_dict() == cls(Item09="100").to_dict()
    assert FMAP.make(quintara.CStockOrderStatusField, status="PartFilled").Item03 == 2
    assert FMAP.make(quintara.CStockOrderField, status="Cancelled").Item12 == "4"


def test_a_split_role_reads_each_record_shape_by_its_own_names():
    views = {rt: FMAP.view(quintara.CMarketMarketDataField(RecordType=rt, Item06="1.5", Item37="T"))
             for rt in ("F", "Y", "M", "X")}
    assert views["F"].last_price == views["Y"].last_price == 1.5 and views["M"].trading_status == "T"
    assert "last_price" not in views["M"]._fields
    assert views["X"]._fields == views["F"]._fields  # any other record type reads as a full quote
    update = FMAP.make(quintara.CMarketMarketDataField, record_type="Y", volume=5)
    assert (update.RecordType, update.Item59) == ("Y", "5")
    with pytest.raises(KeyError, match="has no field 'name'"):
        FMAP.make(quintara.CMarketMarketDataField, record_type="M", name="x")


def test_a_view_is_read_only_and_holds_its_struct():
    data = quintara.CStockTradeField(Item00="T1", Item08="100")
    view = FMAP.view(data)
    assert view.raw is data and copy.copy(view).raw is data
    assert view._asdict()["fill_id"] == "T1" and "fill_id='T1'" in repr(view)
    with pytest.raises(AttributeError, match="read-only"):
        view.quantity = 5
    with pytest.raises(AttributeError, match="has no field 'qty'; it has: fill_id, system_no"):
        view.qty
    data.Item08 = "300"  # a view reads its struct when read
    assert view.quantity == 300


ERRORS = [
    # (what, call, exception, message)
    ("an unknown name", lambda: FMAP.make(quintara.CStockReqOrderInsertField, prize=1.0),
     KeyError, "has no field 'prize'; it has: user, account, local_no, exchange, contract, side, price"),
    ("a role its struct does not have", lambda: FMAP.view(quintara.CStockOrderField(), "fill"),
     KeyError, "no role 'fill'.*its roles: order"),
    ("a struct the map does not describe", lambda: FMAP.view(quintara.CStockQuestionField()),
     KeyError, "names no field of CStockQuestionField; it describes: .*CStockOrderField"),
    ("an unknown preset", lambda: fields.load("quintara-live"), KeyError, "presets: .*quintara-sim"),
    ("an ambiguous role", lambda: FMAP.view(quintara.CFutureOrderStatusField()),
     ValueError, r"several roles .*\(order_status, position\): give role="),
    ("an ambiguous role in make", lambda: FMAP.make(quintara.CFutureOrderStatusField, contract="HSI2612"),
     ValueError, "several roles"),
    ("a float for an int", lambda: FMAP.make(quintara.CStockReqOrderInsertField, quantity=1.5),
     ValueError, r"quantity=1.5 does not fit CStockReqOrderInsertField.Item09 \(int\)"),
    ("a text for a float", lambda: FMAP.make(quintara.CStockReqOrderInsertField, price="380.2"),
     ValueError, "expected a float"),
    ("a bool", lambda: FMAP.make(quintara.CStockReqOrderInsertField, quantity=True), ValueError, "bool"),
    ("a number that is not finite", lambda: FMAP.make(quintara.CStockReqOrderInsertField, price=float("inf")),
     ValueError, "finite"),
    ("a value name the map lacks", lambda: FMAP.make(quintara.CStockOrderField, status="Done"),
     ValueError, "Cancelled"),
    ("a text too long for its member", lambda: FMAP.make(quintara.CStockReqOrderInsertField, contract="X" * 300),
     ValueError, ""),
    ("an int beyond its member", lambda: FMAP.make(quintara.CStockOrderStatusField, quantity=2 ** 40),
     ValueError, ""),
    ("a record case the map lacks", lambda: FMAP.make(quintara.CMarketMarketDataField, record_type="D"),
     ValueError, "not one of the cases F, Y, M"),
    ("server text that does not read as its type",
     lambda: FMAP.view(quintara.CStockOrderField(Item11="2 lots")).quantity,
     ValueError, "CStockOrderField.Item11 holds '2 lots'.*int"),
]


@pytest.mark.parametrize("what, call, exception, message", ERRORS, ids=[e[0] for e in ERRORS])
def test_errors_name_what_went_wrong(what, call, exception, message):
    with pytest.raises(exception, match=message):
        call()


def small_map(**changes):
    """A map of one role, with `changes` applied to its only field or to the document."""
    field = {"name": "contract", "type": "str"}
    field.update(changes.pop("field", {}))
    entry = {"struct": "CStockOrderField", "callbacks": ["OnRspOrderInsert"], "fields": {"Item08": field}}
    entry.update(changes.pop("entry", {}))
    document = {"server": "test", "stock": {"order": [entry]}}
    document.update(changes)
    return document


MAP_ERRORS = [
    ("an unknown role", dict(stock={"orders": []}), "unknown role"),
    ("an unknown type", dict(field={"type": "decimal"}), "type 'decimal'"),
    ("a reserved name", dict(field={"name": "raw"}), "name 'raw'"),
    ("a name given twice", dict(entry={"fields": {"Item08": {"name": "x", "type": "str"},
                                                  "Item09": {"name": "x", "type": "str"}}}), "'x' given to two"),
    ("a missing value table", dict(field={"values": "states"}), "no value table 'states'"),
    ("a code that is not of the field's type", dict(field={"type": "int", "values": {"codes": {"A": "a"}}}),
     "value code 'A' is not an int"),
    ("a final value that is not a value", dict(field={"values": {"codes": {"1": "a"}, "final": ["b"]}}),
     "'b' is not one of the value names"),
    ("a split case for other values that is not a case",
     dict(entry={"split": {"member": "Item09", "cases": {"Y": {}}, "other": "F"}}), "'F' is not one of the cases"),
    ("another format", dict(format=2), "format 2"),
    ("a misspelt key", dict(field={"nmae": "x"}), "unknown key 'nmae'"),
]


@pytest.mark.parametrize("what, changes, message", MAP_ERRORS, ids=[e[0] for e in MAP_ERRORS])
def test_a_map_that_cannot_be_used_is_refused_saying_where(what, changes, message):
    with pytest.raises(fields.FieldMapError, match=message):
        fields.FieldMap(small_map(**changes))


def test_a_map_of_ones_own_loads_from_a_path(tmp_path):
    path = tmp_path / "my-server.json"
    path.write_text(json.dumps(small_map()))
    fmap = fields.load(str(path))
    assert fmap.server == "test" and fmap.view(quintara.CStockOrderField(Item08="00700")).contract == "00700"
    path.write_text(json.dumps(small_map(entry={"fields": {"Item99": {"name": "x", "type": "str"}}})))
    with pytest.raises(fields.FieldMapError, match="CStockOrderField has no member Item99"):
        fields.load(path).view(quintara.CStockOrderField())
    path.write_text("{")
    with pytest.raises(fields.FieldMapError, match="not JSON"):
        fields.load(path)
