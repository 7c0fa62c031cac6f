"""What help() and inspect show: a signature for every operation, callback and struct class, and
documentation that holds in Python."""

import inspect

import quintara
from quintara import _core

APIS = (quintara.CStockApi, quintara.CFutureApi, quintara.CMarketApi)
EVENTS = (quintara.IStockEvent, quintara.IFutureEvent, quintara.IMarketEvent)
STRUCTS = [c for n, c in vars(_core).items() if isinstance(c, type) and n.endswith("Field")]


def public(cls):
    return [n for n in vars(cls) if not n.startswith("_")]


def test_every_operation_and_struct_class_has_a_signature():
    for api in APIS:
        for name in public(api):
            method = getattr(api, name)
            params = list(inspect.signature(method).parameters)
            static = isinstance(inspect.getattr_static(api, name), staticmethod)
            assert (params[:1] == ["self"]) != static, f"{api.__name__}.{name}{params}"
            # The typed signature that opens the documentation names the same parameters.
            typed = method.__doc__.split("\n")[0]
            assert typed.startswith(name + "(") and [p.split(":")[0] for p in typed[len(name) + 1:].split(")")[0]
                                                     .split(", ") if p] == params[0 if static else 1:], typed
    with quintara.CMarketApi.CreateMarketApi(False, "") as api:
        assert list(inspect.signature(api.ReqMarketData).parameters) == ["field", "request_id"]
    for struct in STRUCTS:
        params = inspect.signature(struct).parameters
        fresh = struct().to_dict()
        assert list(params) == list(fresh), struct.__name__
        assert all(p.kind == p.KEYWORD_ONLY and p.default == fresh[n] for n, p in params.items()), struct.__name__
        assert list(inspect.signature(struct().to_dict).parameters) == []


def test_every_callback_lists_its_parameters():
    for event in EVENTS:
        for name in public(event):
            params = list(inspect.signature(getattr(event, name)).parameters)[1:]
            doc = getattr(event, name).__doc__
            listed = doc.split("Parameters:")[1].split() if params else []
            assert all(f"{p}" in listed for p in params), f"{event.__name__}.{name}: {params}"


def documentation():
    """Every docstring of the module: classes, operations, callbacks, struct members."""
    for cls in APIS + EVENTS + tuple(STRUCTS):
        yield cls.__name__, cls.__doc__ or ""
        for name, value in vars(cls).items():
            yield f"{cls.__name__}.{name}", getattr(value, "__doc__", None) or ""


def test_documentation_holds_in_python():
    docs = dict(documentation())
    # A struct handed to a callback stays valid in Python: no text says otherwise.
    assert [n for n, d in docs.items() if "only during the call" in " ".join(d.split())] == []
    assert "stays valid after the callback has returned" in " ".join(quintara.IMarketEvent.__doc__.split())
    # Each class text once, in one wording (a header comment beside its documentation is not shown).
    for api in APIS:
        kind = api.__name__[1:-3]
        assert docs[api.__name__].count(f"Create it with Create{kind}Api") == 1, api.__name__
    # A subscription pauses the caller: still not from a callback.
    assert "never from a callback" in " ".join(docs["CMarketApi.ReqMarketData"].split())
