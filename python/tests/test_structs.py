"""The struct classes and the completeness of the module against the public headers."""

import copy
import os
import pickle
import re
import sys

import pytest

import quintara
from conftest import SOURCE

sys.path.insert(0, os.path.join(SOURCE, "python"))
import gen_bindings  # noqa: E402  (the generator's header reader)

# The headers the module binds (QuintaraErrors.h holds only constants and is not bound).
HEADERS = [os.path.join(SOURCE, "include", h)
           for h in ("QuintaraDefine.h", "QuintaraStockApi.h", "QuintaraFutureApi.h", "QuintaraMarketApi.h")]
STRUCTS, CLASSES = gen_bindings.parse_headers(HEADERS)


def test_every_header_name_is_bound():
    # The generator's reading, counted against a plain text search of the headers.
    text = "".join(open(h, encoding="utf-8").read() for h in HEADERS)
    assert len(STRUCTS) == len(re.findall(r"^struct \w+ \{", text, re.M))
    virtuals = len(re.findall(r"^\s*virtual (?!~)", text, re.M))
    statics = len(re.findall(r"^\s*static \w", text, re.M))
    assert sum(len(c.methods) for c in CLASSES) == virtuals + statics
    for s in STRUCTS:
        cls = getattr(quintara, s.name)
        assert list(cls().to_dict()) == s.members, s.name
    for c in CLASSES:
        cls = getattr(quintara, c.name)
        for m in c.methods:
            assert callable(getattr(cls, m.name)), f"{c.name}.{m.name}"
    version = quintara.CStockApi.GetVersion()
    assert version == "1.18.2.0" == quintara.__version__
    assert quintara.CFutureApi.GetVersion() == quintara.CMarketApi.GetVersion() == version


def test_keywords_repr_and_dict():
    f = quintara.CStockReqOrderInsertField(UserId="demo", Item06="00700", Item09="100")
    assert (f.UserId, f.Item06, f.AccountNo) == ("demo", "00700", "")
    assert repr(f) == "CStockReqOrderInsertField(UserId='demo', Item06='00700', Item09='100')"
    d = f.to_dict()
    assert list(d)[:3] == ["UserId", "AccountNo", "LocalNo"] and len(d) == 16 and d["ErrorMsg"] == ""
    status = quintara.CStockOrderStatusField(Item03=3, Item05=380.5, Item02="00700")
    assert (status.Item03, status.Item05, status.Item04, status.Item06) == (3, 380.5, 0, 0)
    assert isinstance(status.Item03, int) and isinstance(status.Item05, float)
    assert repr(status) == "CStockOrderStatusField(Item02='00700', Item03=3, Item05=380.5)"


def test_subscription_contracts_and_single_characters():
    s = quintara.CMarketReqMarketDataField(MarketType="S", SubscribeAction="1", Contracts=["HKEX,00700", "NASD,AAPL"])
    assert (s.MarketType, s.SubscribeAction, s.ContractCount) == ("S", "1", 2)
    assert s.Contracts == ["HKEX,00700", "NASD,AAPL"]
    # An explicit count wins over the one the list sets, whatever the keyword order.
    s = quintara.CMarketReqMarketDataField(ContractCount=1, Contracts=["a,b", "c,d"])
    assert s.ContractCount == 1 and s.Contracts == ["a,b", "c,d"]
    s.Contracts = ()
    assert s.Contracts == [] and s.ContractCount == 0
    s.Contracts = ["x,y"] * 20
    assert len(s.Contracts) == 20
    s.MarketType = ""
    assert s.MarketType == ""


TEXT_255 = "x" * 255
HAN_85 = "腾" * 85  # 255 bytes of UTF-8


@pytest.mark.parametrize("cls, member, value, error", [
    ("CStockReqOrderInsertField", "UserId", "x" * 256, ValueError),
    ("CStockReqOrderInsertField", "UserId", "腾" * 86, ValueError),
    ("CStockReqOrderInsertField", "UserId", "de\0mo", ValueError),
    ("CStockReqOrderInsertField", "UserId", "\udc80", ValueError),
    ("CStockReqOrderInsertField", "UserId", b"demo", TypeError),
    ("CStockReqOrderInsertField", "UserId", 7, TypeError),
    ("CFutureReqOrderInsertField", "OrgOrderLocationID", "x" * 16, ValueError),
    ("CFutureReqOrderInsertField", "IsProgram", 2 ** 31, ValueError),
    ("CFutureReqOrderInsertField", "IsProgram", -2 ** 31 - 1, ValueError),
    ("CFutureReqOrderInsertField", "IsProgram", 1.5, TypeError),
    ("CFutureReqOrderInsertField", "IsProgram", "1", TypeError),
    ("CStockOrderStatusField", "Item05", "1.5", TypeError),
    ("CMarketReqMarketDataField", "MarketType", "SD", ValueError),
    ("CMarketReqMarketDataField", "MarketType", "é", ValueError),
    ("CMarketReqMarketDataField", "Contracts", ["a,b"] * 21, ValueError),
    ("CMarketReqMarketDataField", "Contracts", ["a,b", "x" * 256], ValueError),
    ("CMarketReqMarketDataField", "Contracts", ["a,b", 5], TypeError),
    ("CMarketReqMarketDataField", "Contracts", "HKEX,00700", TypeError),
])
def test_bad_values_are_refused_and_change_nothing(cls, member, value, error):
    f = getattr(quintara, cls)()
    before = f.to_dict()
    with pytest.raises(error):
        setattr(f, member, value)
    with pytest.raises(error):
        getattr(quintara, cls)(**{member: value})
    assert f.to_dict() == before


@pytest.mark.parametrize("value", [TEXT_255, HAN_85, "", "Ωmega 腾讯"])
def test_texts_up_to_the_member_size_round_trip(value):
    f = quintara.CStockReqUserLoginField(UserPwd=value)
    assert f.UserPwd == value
    f.UserPwd = "short"
    assert f.UserPwd == "short"  # the longer text before leaves nothing behind


def test_other_misuse():
    f = quintara.CStockQryTickField()
    with pytest.raises(TypeError):
        quintara.CStockQryTickField("x")
    with pytest.raises(TypeError, match="unexpected keyword"):
        quintara.CStockQryTickField(Bogus="x")
    with pytest.raises(AttributeError):
        f.Bogus = "x"
    with pytest.raises(TypeError):
        del f.ErrorMsg
    with pytest.raises(TypeError):
        hash(f)
    big = 2 ** 63
    with pytest.raises(ValueError):
        quintara.CStockQryTickField(Reserved="x", ErrorMsg="y").Reserved = "ab"
    assert quintara.CFutureReqOrderInsertField(IsProgram=True).IsProgram == 1
    assert quintara.CStockOrderStatusField(Item05=big).Item05 == float(big)


def test_equality_copy_and_pickle():
    f = quintara.CFutureReqOrderInsertField(UserId="demo", IsProgram=1, OrgOrderLocationID="HK")
    g = copy.copy(f)
    assert f == g and f is not g and f != quintara.CFutureReqOrderInsertField()
    g.UserId = "other"
    assert f.UserId == "demo" and f != g
    assert copy.deepcopy(f) == f
    assert pickle.loads(pickle.dumps(f)) == f
    assert f != quintara.CStockReqOrderInsertField(UserId="demo")
