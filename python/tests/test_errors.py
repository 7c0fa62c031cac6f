"""quintara.errors: the codes of QuintaraErrors.h in English, and the library's refusals by reason."""

import os
import pickle
import re
import subprocess

import pytest

import quintara
from conftest import SOURCE, WAIT, recording
from quintara import errors

HEADER = os.path.join(SOURCE, "include", "QuintaraErrors.h")


def test_every_code_reads_as_the_compiled_header_says():
    # The oracle is the header compiled: FindEntry and EnglishText for every code of its tables and
    # a few of none, per kind.
    dump = os.environ.get("QUINTARA_ERRORS_DUMP")
    if not dump:
        pytest.skip("QUINTARA_ERRORS_DUMP (the quintara_errors_dump program) is not set")
    lines = subprocess.run([dump], capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(lines) > 3 * 100
    for line in lines:
        kind, code, name, english = line.split("\t")
        assert errors.english(int(code), kind) == english, line
        assert errors.name(int(code), kind) == (name or None), line


def test_every_named_code_is_a_constant_of_its_namespace():
    text = open(HEADER, encoding="utf-8").read()
    for namespace, body in re.findall(r"^namespace (\w+) \{\n(.*?)^\}  // namespace \1$", text, re.M | re.S):
        if namespace in ("Quintara", "Errors"):
            continue
        constants = dict((n, int(v)) for n, v in re.findall(r"^const int (\w+) = (\d+);$", body, re.M))
        cls = getattr(errors, namespace)
        assert {n: getattr(cls, n) for n in vars(cls) if not n.startswith("_")} == constants, namespace
        for constant, code in constants.items():
            if namespace != "Library":
                assert errors.name(code, namespace.lower()) == constant
            elif code != 0:  # HeartbeatsUnanswered shares 0 with success and is in no table
                assert all(errors.name(code, kind) == constant for kind in errors.KINDS)


def test_the_same_code_per_kind_and_bad_kinds():
    assert errors.english(errors.Stock.WrongSecurityQuestion, "stock") == "Wrong security question."
    assert errors.english(10005, "future") == "Unauthorised login."
    assert errors.english(10014, "stock") == errors.UNDEFINED_CODE_TEXT
    assert errors.english(10014, "market") == "No permission for this stock exchange."
    assert errors.english(errors.Library.PeerClosed, "market") == "The server closed the connection."
    with pytest.raises(ValueError, match="stock, future, market"):
        errors.english(errors.Library.PeerClosed, "futures")


@pytest.mark.parametrize("cls, code, msg, english, reason", [
    (quintara.CStockRspInfoField, 10005, "密保问题错误", "Wrong security question.", "wrong_security_question"),
    (quintara.CFutureRspInfoField, 10005, "非法登录", "Unauthorised login.", "illegal_login"),
    (quintara.CMarketRspInfoField, 90003, "Normal body is empty", "The list is empty.", "empty_list"),
    (quintara.CStockRspInfoField, 12345, "未定义的错误码", "Undefined error code.", "undefined_code"),
])
def test_errors_from_response_info(cls, code, msg, english, reason):
    e = errors.from_response(cls(ErrorID=code, ErrorMsg=msg))
    assert isinstance(e, quintara.QuintaraError) and isinstance(e, Exception)
    assert (e.code, e.english, e.text, e.reason) == (code, english, msg, reason)
    assert english in str(e) and msg in str(e)
    copy = pickle.loads(pickle.dumps(e))
    assert (copy.code, copy.kind, copy.english, copy.text, copy.reason) == (e.code, e.kind, english, msg, reason)
    assert errors.from_response(cls(ErrorID=0)) is None


def refused(api, operation, field):
    assert getattr(api, operation)(field, 1) == 0
    with pytest.raises(quintara.QuintaraError) as caught:
        errors.check(0, field)
    e = caught.value
    assert (e.code, e.text) == (None, field.ErrorMsg) and e.english != ""
    return e.kind, e.reason


def test_refusals_of_the_library_have_their_reason():
    f = quintara.CFutureReqOrderInsertField
    with quintara.CStockApi.CreateStockApi(False, "", "") as stock, \
            quintara.CFutureApi.CreateFutureApi(False, "", "") as future, \
            quintara.CMarketApi.CreateMarketApi(False, "") as market:
        cases = [
            (stock, "ReqUserLogin", quintara.CStockReqUserLoginField(UserId="u"), ("stock", "invalid_argument")),
            (future, "ReqQryInstrument", quintara.CFutureQryInstrumentField(), ("future", "invalid_argument")),
            (future, "ReqOrderInsert", f(IsProgram=7), ("future", "invalid_argument")),
            (future, "ReqOrderInsert", f(OrgOrderLocationID="123"), ("future", "invalid_argument")),
            (market, "ReqUserLogin", quintara.CMarketReqUserLoginField(UserId="u"), ("market", "invalid_argument")),
            # No connection: the send fails, and the second query of a kind within a second is
            # refused before it.
            (stock, "ReqQryCapital", quintara.CStockQryCapitalField(), ("stock", "send_failed")),
            (stock, "ReqQryCapital", quintara.CStockQryCapitalField(), ("stock", "query_limit")),
            (future, "ReqOrderInsert", f(Item06="FORCE_LOGOUT"), ("future", "forced_logout_text")),
            (market, "ReqMarketData", quintara.CMarketReqMarketDataField(MarketType="S"), ("market", "not_logged_in")),
            (market, "ReqBrokerData", quintara.CMarketReqBrokerDataField(), ("market", "not_logged_in")),
        ]
        for api, operation, field, expected in cases:
            assert refused(api, operation, field) == expected, (operation, field.ErrorMsg)


def test_refusals_that_need_no_library_call():
    # The peer closing the connection in the middle of a send (the socket layer's zero result).
    assert errors.refusal("网络连接断开.")[0] == "not_connected"
    # A subscription whose send failed leaves ErrorMsg as it was: empty on a fresh struct.
    assert errors.from_refused(quintara.CMarketReqMarketDataField()).reason == "send_failed"
    assert errors.refusal("anything else") == ("unknown", "anything else")
    assert set(reason for reason, _ in map(errors.refusal, errors._REFUSALS)) == set(errors.REASONS) - {"unknown"}
    assert errors.check(1, quintara.CStockQryCapitalField()) == 1


def test_subscription_refusals_of_a_logged_in_market_object(tmp_path):
    # A simulator of its own, whose one user is denied stock and derivatives quotes.
    if "QUINTARA_SIM" not in os.environ:
        pytest.skip("QUINTARA_SIM (the quintara-sim program) is not set")
    users = tmp_path / "users.txt"
    users.write_text("denied password=pw account=D001 stock=BAD_USER derivate=BAD_USER\n")
    sim = subprocess.Popen([os.environ["QUINTARA_SIM"], "--port", "0", "--users", str(users)],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        address = dict(sim.stdout.readline().split() for _ in range(3))["market"]
        watcher = recording(quintara.IMarketEvent)()
        with quintara.CMarketApi.CreateMarketApi(False, "") as api:
            api.RegisterSpi(watcher)
            api.RegisterNameServer(address)
            api.Init()
            watcher.wait("OnConnect")
            login = quintara.CMarketReqUserLoginField(UserId="denied", UserPwd="pw", BrokerIDForMarketPrice="B")
            assert api.ReqUserLogin(login, 1) == 1
            assert watcher.wait("OnRspUserLogin", timeout=WAIT)[0].ErrorID == 0
            for market_type, contract, reason in [("S", "HKEX00700", "invalid_argument"),
                                                  ("S", "HKEX,00700", "no_permission"),
                                                  ("D", "HKEX,HSI2612", "no_permission")]:
                f = quintara.CMarketReqMarketDataField(MarketType=market_type, SubscribeAction="1", Contracts=[contract])
                assert refused(api, "ReqMarketData", f) == ("market", reason), f.ErrorMsg
    finally:
        sim.terminate()
        sim.wait(WAIT)
