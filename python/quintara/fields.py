"""Named fields: the positional members of orders, fills, positions, capital and quotes, by name.

The library carries these fields by position only: a member `ItemNN` holds body position or record
field NN, and what it means is fixed by the server, not by the library. A field map (a JSON file)
names the members for one server, per API kind ("stock", "future", "market") and per role:

    order_request, modify_request, cancel_request   requests the application fills
    order, order_status, fill, position, capital    answers and pushes about orders and the account
    quote                                           quotes (split on RecordType: F, Y and M records)

Each role gives its structs, the requests or callbacks that carry them, and member -> name and type
(str, int or float; an empty text reads as None). The preset "quintara-sim" describes the simulator
only; write a map of your own for another server from its documentation (README.md, "Named fields").

    from quintara import fields
    fmap = fields.load("quintara-sim")            # or a path to a map of your own
    order = fmap.make(quintara.CStockReqOrderInsertField, user="demo", account="DEMO001", local_no="L1",
                      exchange="HKEX", contract="00700", side="B", price=380.2, quantity=100)
    ...
    def OnPushOrderStatus(self, data, rsp_info, request_id, is_last):
        s = fmap.view(data)                       # read-only; s.raw is the struct itself
        print(s.system_no, s.status, s.filled_quantity)

A view reads through to its struct when an attribute is read, so making one costs little; the
struct it holds stays valid after the callback (the bindings copy a struct that is kept). The role
of a struct is found from its class when one role of the map uses that class; otherwise it must be
given (CFutureOrderStatusField is an order status in OnPushOrderStatus and a position in
OnPushPosition). This module imports nothing of the compiled extension: it works on the struct
classes and instances it is given.
"""

import decimal
import json
import keyword
import math
import os
import re
import typing
from operator import attrgetter
from typing import Any, Callable, Dict, FrozenSet, List, Optional, Tuple, Union

__all__ = ["KINDS", "ROLES", "TYPES", "Field", "FieldMap", "FieldMapError", "FieldView", "load", "presets"]

#: The API kinds a map may describe.
KINDS = ("stock", "future", "market")
#: The roles a kind may have.
ROLES = ("order_request", "modify_request", "cancel_request", "order", "order_status", "fill", "position",
         "capital", "quote")
#: The types a named field reads as.
TYPES = ("str", "int", "float")

_PRESETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "presets")
_IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
# Names a map cannot give a field: a view's own attribute, and make()'s role argument.
_RESERVED = frozenset({"raw", "role"})
_SCALAR = {"str": str, "int": int, "float": float}


class FieldMapError(ValueError):
    """A field map that cannot be used: malformed JSON, an unknown kind, role or type, a name used
    twice, a member its struct does not have. The message says where."""


class Field(typing.NamedTuple):
    """One named member: what the map says about it."""

    member: str  #: the struct member (ItemNN, or a member with a name of its own)
    name: str  #: the name it reads by
    type: str  #: "str", "int" or "float"
    values: Optional[typing.Mapping[Any, str]]  #: code (of `type`) -> value name, or None
    final: FrozenSet[str]  #: the value names after which nothing changes any more (order states)
    doc: str  #: what the map says it means ("" when nothing)


# ---------------------------------------------------------------- loading


def presets() -> List[str]:
    """The names of the presets that ship with the package."""
    try:
        return sorted(f[:-5] for f in os.listdir(_PRESETS) if f.endswith(".json"))
    except OSError:
        return []


def load(source: Union[str, "os.PathLike[str]"]) -> "FieldMap":
    """A field map: a preset by name ("quintara-sim"), or a JSON file by path.

    A name without a path separator or ".json" is a preset; an unknown preset raises KeyError
    listing the presets. A map that cannot be used raises FieldMapError (a ValueError)."""
    text = os.fspath(source)
    if os.sep not in text and "/" not in text and not text.endswith(".json"):
        names = presets()
        if text not in names:
            raise KeyError(f"no field-map preset {text!r}; presets: {', '.join(names) or 'none'}")
        path = os.path.join(_PRESETS, text + ".json")
    else:
        path = text
    with open(path, encoding="utf-8") as f:
        try:
            document = json.load(f)
        except ValueError as e:
            raise FieldMapError(f"{path}: not JSON: {e}") from None
    return FieldMap(document, origin=path)


# ---------------------------------------------------------------- reading a map


def _fail(where: str, what: str) -> "FieldMapError":
    return FieldMapError(f"{where}: {what}")


def _expect(value: Any, kind: type, where: str) -> Any:
    if not isinstance(value, kind):
        raise _fail(where, f"expected {'an object' if kind is dict else 'a list' if kind is list else 'a text'}, "
                           f"found {json.dumps(value)[:60]}")
    return value


def _keys(obj: Dict[str, Any], allowed: Tuple[str, ...], where: str, required: Tuple[str, ...] = ()) -> None:
    unknown = sorted(set(obj) - set(allowed))
    if unknown:
        raise _fail(where, f"unknown key {unknown[0]!r} (known: {', '.join(allowed)})")
    for key in required:
        if key not in obj:
            raise _fail(where, f"missing {key!r}")


def _code(text: str, type_name: str, where: str) -> Any:
    """A value code of the map (always a JSON text) as a value of the field's type."""
    try:
        return _SCALAR[type_name](text)
    except ValueError:
        raise _fail(where, f"value code {text!r} is not {'an int' if type_name == 'int' else 'a ' + type_name}") \
            from None


class _Table(typing.NamedTuple):
    codes: Dict[str, str]
    final: FrozenSet[str]


def _read_table(obj: Any, where: str) -> _Table:
    _expect(obj, dict, where)
    _keys(obj, ("codes", "final"), where, ("codes",))
    codes = _expect(obj["codes"], dict, where + ".codes")
    names = list(codes.values())
    for name in names:
        _expect(name, str, where + ".codes")
    if len(set(names)) != len(names):
        raise _fail(where, "a value name is given to two codes")
    final = _expect(obj.get("final", []), list, where + ".final")
    for name in final:
        if name not in names:
            raise _fail(where + ".final", f"{name!r} is not one of the value names {names}")
    return _Table(dict(codes), frozenset(final))


def _read_fields(obj: Any, tables: Dict[str, _Table], where: str) -> Dict[str, Field]:
    """member -> Field of one fields object."""
    out: Dict[str, Field] = {}
    for member, desc in _expect(obj, dict, where).items():
        at = f"{where}.{member}"
        if not _IDENTIFIER.match(member):
            raise _fail(at, "a member is not a C++ identifier")
        _expect(desc, dict, at)
        _keys(desc, ("name", "type", "values", "doc"), at, ("name", "type"))
        name, type_name = desc["name"], desc["type"]
        if not isinstance(name, str) or not _IDENTIFIER.match(name) or name.startswith("_") \
                or keyword.iskeyword(name) or name in _RESERVED:
            raise _fail(at, f"name {name!r} is not a Python identifier free for a field (no keyword, no leading "
                            f"'_', not {', '.join(sorted(_RESERVED))})")
        if type_name not in TYPES:
            raise _fail(at, f"type {type_name!r} is not one of {', '.join(TYPES)}")
        values: Optional[Dict[Any, str]] = None
        final: FrozenSet[str] = frozenset()
        if "values" in desc:
            ref = desc["values"]
            if isinstance(ref, str):
                if ref not in tables:
                    raise _fail(at, f"no value table {ref!r} (tables: {', '.join(tables) or 'none'})")
                table = tables[ref]
            else:
                table = _read_table(ref, at + ".values")
            values = {_code(code, type_name, at): vname for code, vname in table.codes.items()}
            final = table.final
        out[member] = Field(member, name, type_name, values, final, _expect(desc.get("doc", ""), str, at + ".doc"))
    return out


class _Entry:
    """One struct of one role: its fields, and the cases of a split role."""

    def __init__(self, kind: str, role: str, obj: Any, tables: Dict[str, _Table], where: str) -> None:
        _expect(obj, dict, where)
        _keys(obj, ("struct", "callbacks", "requests", "fields", "split", "doc"), where, ("struct", "fields"))
        self.kind, self.role = kind, role
        self.struct: str = _expect(obj["struct"], str, where + ".struct")
        if not _IDENTIFIER.match(self.struct):
            raise _fail(where + ".struct", f"{self.struct!r} is not a struct name")
        where = f"{kind}.{role}[{self.struct}]"
        self.callbacks: Tuple[str, ...] = tuple(_expect(obj.get("callbacks", []), list, where + ".callbacks"))
        self.requests: Tuple[str, ...] = tuple(_expect(obj.get("requests", []), list, where + ".requests"))
        for name in self.callbacks + self.requests:
            if not isinstance(name, str) or not _IDENTIFIER.match(name):
                raise _fail(where, f"{name!r} is not the name of a callback or request")
        self.common = _read_fields(obj["fields"], tables, where + ".fields")
        self.split_member: Optional[str] = None
        self.cases: Dict[str, Dict[str, Field]] = {}
        self.other: Optional[str] = None
        if "split" in obj:
            split = _expect(obj["split"], dict, where + ".split")
            _keys(split, ("member", "cases", "other"), where + ".split", ("member", "cases"))
            self.split_member = _expect(split["member"], str, where + ".split.member")
            for case, fields in _expect(split["cases"], dict, where + ".split.cases").items():
                self.cases[case] = _read_fields(fields, tables, f"{where}.split.cases.{case}")
            if not self.cases:
                raise _fail(where + ".split.cases", "no case")
            self.other = split.get("other")
            if self.other is not None and self.other not in self.cases:
                raise _fail(where + ".split.other", f"{self.other!r} is not one of the cases {list(self.cases)}")
        for case, fields in [(None, {})] + list(self.cases.items()):
            merged = list(self.common.values()) + list(fields.values())
            names = [f.name for f in merged]
            twice = sorted({n for n in names if names.count(n) > 1})
            if twice:
                raise _fail(where, f"name {twice[0]!r} given to two members" + (f" in case {case!r}" if case else ""))
            members = set(self.common) & set(fields)
            if members:
                raise _fail(where, f"member {sorted(members)[0]} named both for every case and in case {case!r}")

    def fields(self, case: Optional[str]) -> Dict[str, Field]:
        """name -> Field of one case (None: the fields every case has)."""
        out = {f.name: f for f in self.common.values()}
        if case is not None:
            out.update((f.name, f) for f in self.cases[case].values())
        return out


# ---------------------------------------------------------------- converting values


def _text_to_int(text: str) -> int:
    try:
        return int(text)
    except ValueError:
        number = float(text)  # "100.0" reads as 100; anything else raises
        if not number.is_integer():
            raise
        return int(number)


def _float_to_int(number: float) -> int:
    if not number.is_integer():
        raise ValueError(f"{number!r} is not a whole number")
    return int(number)


def _reader(member_type: type, field: Field) -> Optional[Callable[[Any], Any]]:
    """The conversion from the member's value to the field's, None when there is none to make."""
    if member_type is str:
        base: Optional[Callable[[Any], Any]] = {
            "str": lambda text: text or None,
            "int": lambda text: _text_to_int(text) if text else None,
            "float": lambda text: float(text) if text else None,
        }[field.type]
    elif member_type is int:
        base = {"str": str, "int": None, "float": float}[field.type]
    else:
        base = {"str": repr, "int": _float_to_int, "float": None}[field.type]
    values = field.values
    if values is None:
        return base
    if base is None:
        return lambda value: values.get(value, value)  # type: ignore[union-attr]
    convert = base

    def read(value: Any) -> Any:
        typed = convert(value)
        return values.get(typed, typed)  # type: ignore[union-attr]  # a code the map does not name stays as it is

    return read


def _decimal_text(value: Union[int, float, decimal.Decimal]) -> str:
    """A number as plain decimal text, never in exponent form (servers read "0.0001", not "1e-04")."""
    if isinstance(value, int):
        return str(value)
    number = decimal.Decimal(repr(value)) if isinstance(value, float) else value
    return format(number, "f")


def _writer(member_type: type, field: Field, struct: str) -> Callable[[Any], Any]:
    """The conversion from an application's value to the member's; ValueError when it does not fit."""
    names = {v: k for k, v in field.values.items()} if field.values else {}

    def fail(value: Any, why: str) -> ValueError:
        return ValueError(f"{field.name}={value!r} does not fit {struct}.{field.member} ({field.type}): {why}")

    def convert(value: Any) -> Any:
        if isinstance(value, str) and value in names:
            value = names[value]
        elif isinstance(value, bool):
            raise fail(value, "a bool is not a value")
        if field.type == "str":
            if not isinstance(value, str):
                raise fail(value, "expected a str" + (f" or one of {sorted(names)}" if names else ""))
        elif field.type == "int":
            if not isinstance(value, int):
                raise fail(value, "expected an int" + (f" or one of {sorted(names)}" if names else ""))
        else:
            if not isinstance(value, (int, float, decimal.Decimal)):
                raise fail(value, "expected a float, an int or a Decimal")
            if isinstance(value, decimal.Decimal) and not value.is_finite() or \
                    isinstance(value, float) and not math.isfinite(value):
                raise fail(value, "not a finite number")
        if member_type is str:
            return value if isinstance(value, str) else _decimal_text(value)
        if member_type is int:
            if isinstance(value, str):
                raise fail(value, f"{struct}.{field.member} holds an int")
            if not (isinstance(value, int) or value == int(value)):
                raise fail(value, f"{struct}.{field.member} holds an int")
            return int(value)
        if isinstance(value, str):
            raise fail(value, f"{struct}.{field.member} holds a float")
        return float(value)

    return convert


# ---------------------------------------------------------------- views


class FieldView:
    """The named fields of one struct, read-only. `raw` is the struct itself; each name reads its
    member at the moment it is read. `_fields` lists the names, `_asdict()` gives them all."""

    __slots__ = ("_raw",)
    _role: str = ""
    _kind: str = ""
    _variant: Optional[str] = None
    _fields: Tuple[str, ...] = ()

    def __init__(self, raw: Any) -> None:
        _set_raw(self, raw)

    @property
    def raw(self) -> Any:
        """The struct the view reads."""
        return self._raw

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError(f"a view is read-only: assign to its struct (.raw.{name}) or use FieldMap.make")

    def __getattr__(self, name: str) -> Any:  # only for names the view does not have
        if name.startswith("_"):
            raise AttributeError(name)
        raise AttributeError(f"{self._kind} {self._role} view of {type(self._raw).__name__}"
                             + (f" ({self._variant} record)" if self._variant else "")
                             + f" has no field {name!r}; it has: {', '.join(self._fields)}")

    def __reduce__(self) -> Tuple[Any, ...]:  # copy.copy(view): a view of the same struct
        return (type(self), (self._raw,))

    def _asdict(self) -> Dict[str, Any]:
        return {name: getattr(self, name) for name in self._fields}

    def __dir__(self) -> List[str]:
        return sorted(set(super().__dir__()) | set(self._fields))

    def __repr__(self) -> str:
        try:
            shown = ", ".join(f"{k}={v!r}" for k, v in self._asdict().items() if v is not None)
        except ValueError as e:
            shown = f"<unreadable: {e}>"
        return f"<{self._kind} {self._role} {type(self._raw).__name__}: {shown}>"


# A view is made without running Python code of its own: object.__new__ and the slot's setter.
_new = object.__new__
_set_raw = FieldView._raw.__set__  # type: ignore[attr-defined]


def _property(member_type: type, field: Field, struct: str) -> Any:
    """The attribute of one field: the member read through the view's struct, converted. The common
    cases run in one Python frame (or none), since a session reads them for every quote."""
    getter = attrgetter("_raw." + field.member)
    doc = field.doc or None

    def bad(value: Any) -> ValueError:
        return ValueError(f"{struct}.{field.member} holds {value!r}, which does not read as {field.type} "
                          f"(field {field.name!r})")

    read = _reader(member_type, field)
    if read is None:
        return property(getter, doc=doc)  # the member as it is: no Python frame at all
    if field.values is None and member_type is str:
        if field.type == "str":
            def get(view: Any) -> Any:
                return getter(view) or None
        elif field.type == "float":
            def get(view: Any) -> Any:
                text = getter(view)
                if not text:
                    return None
                try:
                    return float(text)
                except ValueError:
                    raise bad(text) from None
        else:
            def get(view: Any) -> Any:
                text = getter(view)
                if not text:
                    return None
                try:
                    return int(text)
                except ValueError:
                    pass
                try:
                    return _text_to_int(text)
                except ValueError:
                    raise bad(text) from None
        return property(get, doc=doc)

    def get_any(view: Any) -> Any:
        value = getter(view)
        try:
            return read(value)  # type: ignore[misc]
        except ValueError:
            raise bad(value) from None

    return property(get_any, doc=doc)


class _Layout:
    """What a view of one struct class in one role needs, worked out once per class and role."""

    def __init__(self, entry: _Entry, cls: type) -> None:
        struct = cls.__name__
        try:
            sample = cls().to_dict()
        except Exception as e:  # not a struct class of the bindings
            raise TypeError(f"{struct} is not a struct class of the quintara bindings ({e})") from None
        self.entry = entry
        self.cls = cls

        def member_type(member: str) -> type:
            if member not in sample:
                raise FieldMapError(f"{entry.kind}.{entry.role}[{struct}]: {struct} has no member {member}")
            return type(sample[member])

        def view_class(case: Optional[str]) -> type:
            fields = entry.fields(case)
            attrs: Dict[str, Any] = {"__slots__": (), "_role": entry.role, "_kind": entry.kind, "_variant": case,
                                     "_fields": tuple(fields)}
            for name, field in fields.items():
                attrs[name] = _property(member_type(field.member), field, struct)
            return type(f"{struct}View", (FieldView,), attrs)

        def writers(case: Optional[str]) -> Dict[str, Tuple[str, Callable[[Any], Any]]]:
            return {name: (f.member, _writer(member_type(f.member), f, struct))
                    for name, f in entry.fields(case).items()}

        self.split: Optional[Callable[[Any], Any]] = None
        if entry.split_member is None:
            self.view: type = view_class(None)
            self.writers = writers(None)
            return
        member_type(entry.split_member)
        self.split = attrgetter(entry.split_member)
        self.by_case = {case: view_class(case) for case in entry.cases}
        self.view = self.by_case[entry.other] if entry.other is not None else view_class(None)
        self.case_writers = {case: writers(case) for case in entry.cases}
        self.writers = self.case_writers[entry.other] if entry.other is not None else writers(None)
        # The name the split member reads by (if the map names it), for make().
        self.split_name = next((f.name for f in entry.common.values() if f.member == entry.split_member), None)


# ---------------------------------------------------------------- the map


class FieldMap:
    """A field map: the named members of one server's structs, per kind and role (see the module
    documentation). Made by load()."""

    def __init__(self, document: Any, origin: str = "<map>") -> None:
        where = origin
        _expect(document, dict, where)
        _keys(document, ("format", "server", "description", "values") + KINDS, where)
        if document.get("format", 1) != 1:
            raise _fail(where, f"format {document['format']!r} is not 1")
        self.origin = origin
        #: The server the map describes.
        self.server: str = _expect(document.get("server", ""), str, where + ".server")
        #: What the map says about itself.
        self.description: str = _expect(document.get("description", ""), str, where + ".description")
        tables = {name: _read_table(t, f"values.{name}")
                  for name, t in _expect(document.get("values", {}), dict, "values").items()}
        self._entries: Dict[str, List[_Entry]] = {}  # struct name -> its entries (one per role)
        self._roles: Dict[str, Dict[str, List[_Entry]]] = {}  # kind -> role -> entries
        for kind in KINDS:
            roles = _expect(document.get(kind, {}), dict, kind)
            for role, entries in roles.items():
                if role not in ROLES:
                    raise _fail(f"{kind}.{role}", f"unknown role (roles: {', '.join(ROLES)})")
                if isinstance(entries, dict):
                    entries = [entries]
                for i, obj in enumerate(_expect(entries, list, f"{kind}.{role}")):
                    entry = _Entry(kind, role, obj, tables, f"{kind}.{role}[{i}]")
                    same = self._entries.setdefault(entry.struct, [])
                    if any(e.role == role for e in same):
                        raise _fail(f"{kind}.{role}", f"{entry.struct} listed twice")
                    if any(e.kind != kind for e in same):
                        raise _fail(f"{kind}.{role}", f"{entry.struct} listed under two kinds")
                    same.append(entry)
                    self._roles.setdefault(kind, {}).setdefault(role, []).append(entry)
        self._layouts: Dict[Optional[str], Dict[type, _Layout]] = {}  # role given -> struct class -> layout

    def __repr__(self) -> str:
        return f"<FieldMap {self.server or self.origin}: {', '.join(self.kinds())}>"

    # ---- what the map holds

    def kinds(self) -> Tuple[str, ...]:
        """The kinds the map describes."""
        return tuple(k for k in KINDS if k in self._roles)

    def roles(self, kind_or_struct: Union[str, type, Any]) -> Tuple[str, ...]:
        """The roles of a kind ("stock", ...), or the roles that use a struct class (or a struct's
        class)."""
        if isinstance(kind_or_struct, str) and kind_or_struct in KINDS:
            return tuple(r for r in ROLES if r in self._roles.get(kind_or_struct, {}))
        return tuple(e.role for e in self._entries_of(_struct_name(kind_or_struct)))

    def structs(self, kind: str, role: str) -> Tuple[str, ...]:
        """The struct names of a role of a kind."""
        self._check_kind(kind)
        entries = self._roles.get(kind, {}).get(role)
        if entries is None:
            raise KeyError(f"the {self._name()} map has no role {role!r} for {kind}; "
                           f"roles: {', '.join(self.roles(kind)) or 'none'}")
        return tuple(e.struct for e in entries)

    def callbacks(self, struct: Union[type, Any], role: Optional[str] = None) -> Tuple[str, ...]:
        """The callbacks that carry a struct class in a role, or for a request role the requests that
        take it."""
        entry = self._entry(_struct_name(struct), role)
        return entry.callbacks + entry.requests

    def field(self, struct: Union[type, Any], name: str, role: Optional[str] = None) -> Field:
        """What the map says about one name of a struct class (or a struct's class) in a role; for a
        split role, the name may belong to any of its cases."""
        entry = self._entry(_struct_name(struct), role)
        found = [f for case in [None] + list(entry.cases) for f in entry.fields(case).values() if f.name == name]
        if not found:
            names = sorted({n for case in [None] + list(entry.cases) for n in entry.fields(case)})
            raise KeyError(f"{entry.kind} {entry.role} of {entry.struct} has no field {name!r}; "
                           f"it has: {', '.join(names)}")
        return found[0]

    # ---- views and requests

    def view(self, struct: Any, role: Optional[str] = None) -> FieldView:
        """A read-only view of `struct` with its named fields as attributes and `.raw`, the struct.
        `role` is needed only when several roles of the map use the struct's class."""
        # Called for every quote by a session: one dictionary look-up, then the view's class.
        layouts = self._layouts.get(role)
        layout = layouts.get(type(struct)) if layouts is not None else None
        if layout is None:
            layout = self._layout(type(struct), role)
        cls = layout.view if layout.split is None else layout.by_case.get(layout.split(struct), layout.view)
        view: FieldView = _new(cls)
        _set_raw(view, struct)
        return view

    def make(self, struct_class: type, /, role: Optional[str] = None, **values: Any) -> Any:
        """A new `struct_class` with the named fields set; None leaves a field empty. An unknown name
        raises KeyError listing the names there are; a value that does not fit raises ValueError.
        For a split role the value of its split field (by name) picks the case."""
        layout = self._layouts.get(role, {}).get(struct_class) or self._layout(struct_class, role)
        writers = layout.writers
        if layout.split is not None and layout.split_name is not None and values.get(layout.split_name) is not None:
            case = values[layout.split_name]
            if case not in layout.case_writers:
                raise ValueError(f"{layout.split_name}={case!r} is not one of the cases "
                                 f"{', '.join(layout.case_writers)}")
            writers = layout.case_writers[case]
        struct = struct_class()
        for name, value in values.items():
            if name not in writers:
                raise KeyError(f"{layout.entry.kind} {layout.entry.role} of {struct_class.__name__} has no field "
                               f"{name!r}; it has: {', '.join(writers)}")
            if value is None:
                continue
            member, convert = writers[name]
            setattr(struct, member, convert(value))
        return struct

    # ---- internals

    def _name(self) -> str:
        return self.server or self.origin

    def _check_kind(self, kind: str) -> None:
        if kind not in KINDS:
            raise KeyError(f"no kind {kind!r}; kinds: {', '.join(KINDS)}")

    def _entries_of(self, struct: str) -> List[_Entry]:
        entries = self._entries.get(struct)
        if not entries:
            raise KeyError(f"the {self._name()} map names no field of {struct}; it describes: "
                           f"{', '.join(sorted(self._entries))}")
        return entries

    def _entry(self, struct: str, role: Optional[str]) -> _Entry:
        entries = self._entries_of(struct)
        if role is None:
            if len(entries) > 1:
                raise ValueError(f"{struct} serves several roles of the {self._name()} map "
                                 f"({', '.join(e.role for e in entries)}): give role=")
            return entries[0]
        for e in entries:
            if e.role == role:
                return e
        raise KeyError(f"{struct} has no role {role!r} in the {self._name()} map; "
                       f"its roles: {', '.join(e.role for e in entries)}")

    def _layout(self, cls: type, role: Optional[str]) -> _Layout:
        layout = _Layout(self._entry(cls.__name__, role), cls)
        self._layouts.setdefault(role, {})[cls] = layout
        return layout


def _struct_name(struct: Union[type, Any]) -> str:
    return struct.__name__ if isinstance(struct, type) else type(struct).__name__
