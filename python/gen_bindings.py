#!/usr/bin/env python3
"""Writes the Python bindings' tables from the public headers.

usage: gen_bindings.py OUTPUT.inc [--stubs OUTPUT.pyi] HEADER.h...

Reads the public structs, the event interfaces and the API classes of include/*.h and writes one
C++ file that the binding sources include: the member table of every struct (names only: the
compiler takes each member's offset, size and kind from the header itself), one event sink class
per event interface, the method definitions of the three API classes, and the Python source of the
event interface base classes, with the header comments as documentation. With --stubs it also
writes the type stubs of the module (.pyi) from the same reading: every class, operation, callback
and struct member with its Python type and its documentation.

Documentation comments (///) are preferred to plain ones (//) where a declaration has both, and a
few statements that hold in C++ only are given as they hold in Python (a struct handed to a callback
stays valid after the call there). Every operation's documentation starts with a text signature
("Name(args)\n--\n\n"), from which Python derives inspect.signature of a compiled function.

Anything in a struct or class body that this script does not understand stops it with an error
that names the header and the line, so that a header change can never leave the bindings silently
out of step.
"""

import re
import sys

# A subscription's contract list sets its count member when assigned from Python.
COUNT_MEMBERS = {("CMarketReqMarketDataField", "Contracts"): "ContractCount"}


# Appended to the documentation of each event interface class.
PYTHON_EVENT_NOTE = [
    "",
    "In Python: subclass this class and override the callbacks you need, by their C++ names and",
    "with the C++ parameters. Which callbacks an object overrides is read when it is registered",
    "(RegisterSpi). A struct handed to a callback stays valid after the callback has returned: the",
    "binding copies it when the callback keeps it (or assigns to it). An exception raised in a",
    "callback goes to sys.unraisablehook; the receive thread goes on.",
]


class HeaderError(Exception):
    pass


class Struct:
    def __init__(self, name, doc):
        self.name = name
        self.doc = doc
        self.members = []  # names
        self.member_types = []  # Python types, by member
        self.member_docs = []   # the member's one-line description, by member


class Method:
    def __init__(self, name, result, params, doc, static):
        self.name = name
        self.result = result
        self.params = params  # [(type, name)]
        self.doc = doc
        self.static = static


class Klass:
    def __init__(self, name, doc):
        self.name = name
        self.doc = doc
        self.methods = []


MEMBER = re.compile(r"^(char|int|double|long long|bool)\s+(\w+)((?:\s*\[\s*\w+\s*\])*)\s*;\s*(//.*)?$")
STRUCT_START = re.compile(r"^struct\s+(\w+)\s*\{$")
CLASS_START = re.compile(r"^class\s+QUINTARA_API\s+(\w+)\s*\{$")
DECL = re.compile(r"^(virtual\s+|static\s+)(.*?)\b(\w+)\s*\((.*)\)\s*(const\s*)?(=\s*0\s*;|\{\s*\}|;)\s*(//.*)?$")
DESTRUCTOR = re.compile(r"^(virtual\s+)?~\w+\(\)\s*(override\s*)?(\{\s*\}|=\s*default\s*;)$")


def comment_text(comment):
    """The text of a // comment, /// and ///< (the reference documentation's markers) included."""
    return re.sub(r"^//[/!]?<?", "", comment).strip()


def is_doc_comment(comment):
    return re.match(r"^//[/!]", comment) is not None


def documentation(comment):
    """The text of a declaration's comment lines [(is_doc, text)]: the documentation comments when
    there are any (a plain comment beside them is a note for readers of the header, often the same
    text in other words), else the plain ones."""
    docs = [text for is_doc, text in comment if is_doc]
    return docs if docs else [text for _, text in comment]


# Statements of the header that hold for C++ only, as they hold in Python: the binding copies a
# struct that a callback keeps, so a struct handed to a callback stays valid after the call (and a
# text argument is a str, which is a copy anyway).
KEPT = "the binding copies a struct that the callback keeps"
PYTHON_READING = [
    (r"The (?:structs|pointers) passed are\s+valid\s+only\s+during\s+the\s+call(?::\s+copy\s+what\s+you\s+keep)?\.",
     "In Python the structs passed stay valid after the call (see below)."),
    (r",\s+valid\s+only\s+during\s+the\s+call\.", f". In Python it stays valid after the call ({KEPT})."),
    (r"Valid\s+only\s+during\s+the\s+call\.", "In Python a str, which stays valid after the call."),
    (r"valid\s+only\s+during\s+the\s+call", f"valid after the call in Python ({KEPT})"),
]


def python_reading(lines):
    text = "\n".join(lines)
    for pattern, replacement in PYTHON_READING:
        text = re.sub(pattern, replacement, text)
    return text.split("\n") if text else []


def member_type(ctype, dims):
    """The Python type of a struct member from its C++ declaration."""
    rows = len(re.findall(r"\[", dims))
    if ctype == "char":
        return ("str", "str", "List[str]")[rows] if rows <= 2 else None
    if rows:
        return None
    return {"int": "int", "long long": "int", "double": "float", "bool": "bool"}[ctype]


def snake(name):
    """requestId -> request_id, isLast -> is_last, writeLog -> write_log."""
    return re.sub(r"(?<=[a-z0-9])([A-Z])", lambda m: "_" + m.group(1).lower(), name)


def parse_param(text, where):
    text = text.strip()
    named = re.match(r"^(.*?)\s*/\*\s*(\w+)\s*\*/$", text)
    if named:
        ptype, pname = named.group(1), named.group(2)
    else:
        plain = re.match(r"^(.*?[\s*&])(\w+)$", text)
        if not plain:
            raise HeaderError(f"{where}: cannot read the parameter '{text}'")
        ptype, pname = plain.group(1), plain.group(2)
    ptype = re.sub(r"\s+", " ", ptype.replace("*", " * ")).strip().replace(" *", "*")
    return ptype, pname


def parse_headers(paths):
    structs, classes = [], []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        comment = []
        current = None  # Struct or Klass being read
        pending = ""    # a declaration spread over several lines
        pending_line = 0
        for number, raw in enumerate(lines, 1):
            where = f"{path}:{number}"
            line = raw.strip()
            if pending:
                pending += " " + line
                if not (pending.endswith(";") or pending.endswith("{}") or re.search(r"(;|\{\s*\})\s*//.*$", pending)):
                    continue
                line, pending = pending, ""
                where = f"{path}:{pending_line}"
            if line.startswith("//"):
                text = comment_text(line)
                if not re.fullmatch(r"-+", text):
                    comment.append((is_doc_comment(line), text))
                continue
            if not line or line.startswith("#"):
                comment = []
                continue
            if current is None:
                m = STRUCT_START.match(line)
                if m:
                    current = Struct(m.group(1), python_reading(documentation(comment)))
                    comment = []
                    continue
                m = CLASS_START.match(line)
                if m:
                    current = Klass(m.group(1), python_reading(documentation(comment)))
                    comment = []
                    continue
                if re.match(r"^(struct|class)\b", line):
                    raise HeaderError(f"{where}: unexpected declaration '{line}'")
                comment = []
                continue
            if line == "};":
                (structs if isinstance(current, Struct) else classes).append(current)
                current = None
                comment = []
                continue
            if isinstance(current, Struct):
                m = MEMBER.match(line)
                if not m:
                    raise HeaderError(f"{where}: cannot read the member '{line}' of {current.name}")
                ptype = member_type(m.group(1), m.group(3))
                if ptype is None:
                    raise HeaderError(f"{where}: the member '{line}' of {current.name} has no Python type")
                current.members.append(m.group(2))
                current.member_types.append(ptype)
                doc = documentation(comment + ([(is_doc_comment(m.group(4)), comment_text(m.group(4)))]
                                               if m.group(4) else []))
                current.member_docs.append(" ".join(python_reading(doc)))
                comment = []
                continue
            # class body
            if line in ("public:", "protected:", "private:") or DESTRUCTOR.match(line):
                comment = []
                continue
            if re.match(r"^(virtual|static)\b", line):
                if not (line.endswith(";") or line.endswith("{}") or re.search(r"(;|\{\s*\})\s*//.*$", line)):
                    pending, pending_line = line, number
                    continue
                m = DECL.match(line)
                if not m:
                    raise HeaderError(f"{where}: cannot read the declaration '{line}' of {current.name}")
                static = m.group(1).strip() == "static"
                result = re.sub(r"\s+", " ", m.group(2).replace("*", " * ")).strip().replace(" *", "*")
                params = []
                if m.group(4).strip():
                    params = [parse_param(p, where) for p in m.group(4).split(",")]
                doc = list(comment)
                if m.group(7):
                    doc.append((is_doc_comment(m.group(7)), comment_text(m.group(7))))
                current.methods.append(Method(m.group(3), result, params, python_reading(documentation(doc)), static))
                comment = []
                continue
            raise HeaderError(f"{where}: cannot read '{line}' in {current.name}")
        if current is not None:
            raise HeaderError(f"{path}: {current.name} is not closed")
    return structs, classes


def cxx_text(lines):
    text = "\n".join(lines)
    if ")QD\"" in text:
        raise HeaderError("a comment holds the text )QD\"")
    return 'R"QD(' + text + ')QD"'


def python_doc(lines, indent):
    text = "\n".join(lines).replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    if not text:
        return ""
    pad = " " * indent
    body = "\n".join((pad + l) if l else "" for l in text.split("\n"))
    return f'{pad}"""\n{body}\n{pad}"""\n'


def python_type(ctype, struct_names):
    base = ctype.rstrip("*")
    if ctype == "bool":
        return "bool"
    if ctype in ("int", "long long"):
        return "int"
    if ctype == "const char*":
        return "str"
    if base in struct_names:
        return base
    if re.fullmatch(r"I\w+Event\*", ctype):
        return base + " | None"
    if ctype == "void":
        return "None"
    return ctype


def signature(method, api_name, struct_names):
    """The Python signature line of an API method, e.g. ReqOrderInsert(field: ..., request_id: int) -> int."""
    params = [f"{snake(n)}: {python_type(t, struct_names)}" for t, n in method.params]
    if method.static and method.name.startswith("Create"):
        params = [p.replace(": str", ": str | None") for p in params]
        result = api_name
    else:
        result = python_type(method.result, struct_names)
        if method.result == "const char*":
            result = "str"
    return f"{method.name}({', '.join(params)}) -> {result}"


DEFAULTS = {"str": "''", "int": "0", "float": "0.0", "bool": "False", "List[str]": "[]"}


def struct_doc(s):
    """A struct class's documentation: its text signature (keyword arguments only), then the header's."""
    params = ", ".join(f"{m}={DEFAULTS[t]}" for m, t in zip(s.members, s.member_types))
    return [f"{s.name}(*, {params})", "--", ""] + s.doc


def python_params(method):
    """The header's documentation of a method with "@param cName" given the Python name."""
    names = {n: snake(n) for _, n in method.params}
    return [re.sub(r"^@param (\w+)", lambda m: "@param " + names.get(m.group(1), m.group(1)), line)
            for line in method.doc]


def method_doc(method, api_name, struct_names):
    """An API operation's documentation: text signature, typed signature, the header's text."""
    names = [snake(n) for _, n in method.params]
    text_signature = ", ".join(names if method.static else ["self"] + names)
    return [f"{method.name}({text_signature})", "--", "", signature(method, api_name, struct_names)] + \
        ([""] + python_params(method) if method.doc else [])


def callback_parameters(method, struct_names):
    """(Python name, Python type, description) of each parameter of a callback."""
    text = "\n".join(method.doc)
    result = []
    for ctype, cname in method.params:
        base = ctype.rstrip("*")
        ptype = base if base in struct_names else python_type(ctype, struct_names)
        if base.endswith("RspInfoField"):
            desc = "ErrorID (0: success) and ErrorMsg (quintara.errors.from_response gives them in English)"
        elif base in struct_names:
            desc = "the record"
        elif cname == "requestId":
            desc = "the request id"
        elif cname == "isLast":
            desc = "true on the last call of an answer"
        else:
            desc = ""
        py = snake(cname)
        named = "[" + cname[0].lower() + cname[0].upper() + "]" + cname[1:]
        if re.search(r"^`" + cname + "`:", text, re.M):
            desc = f"`{cname}` above"
        elif py != cname and re.search(r"\b" + named + r"\b", text):
            desc += f" ({re.search(named, text).group(0)} above)"
        desc = desc.strip() + "." if desc else ""
        result.append((py, ptype, desc))
    return result


def callback_doc(method, struct_names):
    """A callback's documentation: typed signature, the header's text, the parameters."""
    params = callback_parameters(method, struct_names)
    lines = [f"{method.name}({', '.join(f'{n}: {t}' for n, t, _ in params)}) -> None"]
    if method.doc:
        lines += [""] + method.doc
    if params:
        lines += ["", "Parameters:"] + [f"    {n} ({t}): {d}".rstrip() for n, t, d in params]
    return lines


def generate(structs, classes):
    struct_names = {s.name for s in structs}
    events = [c for c in classes if re.fullmatch(r"I\w+Event", c.name)]
    apis = [c for c in classes if re.fullmatch(r"C\w+Api", c.name)]
    if len(events) != len(apis) or not apis:
        raise HeaderError("expected one event interface per API class")
    out = []
    w = out.append
    w("// Generated by python/gen_bindings.py from include/*.h: do not edit.")
    w("")
    # ---- structs ----
    w("namespace QuintaraPython {")
    w("")
    for index, s in enumerate(structs):
        w(f"template <> struct StructOf<Quintara::{s.name}> {{ static constexpr size_t kIndex = {index}; }};")
    w("")
    for s in structs:
        w(f"const MemberSpec kMembers_{s.name}[] = {{")
        for m in s.members:
            count = COUNT_MEMBERS.get((s.name, m))
            count_offset = f"offsetof(Quintara::{s.name}, {count})" if count else "kNoCountMember"
            w(f"    QP_MEMBER(Quintara::{s.name}, {m}, {count_offset}),")
        w("};")
    w("")
    w(f"const StructSpec kStructs[{len(structs)}] = {{")
    for s in structs:
        w(f'    {{"{s.name}", {cxx_text(struct_doc(s))}, sizeof(Quintara::{s.name}), kMembers_{s.name},')
        w(f"     sizeof kMembers_{s.name} / sizeof kMembers_{s.name}[0]}},")
    w("};")
    w("")

    # ---- event sinks ----
    python_source = []
    for event in events:
        kind = event.name[1:-len("Event")]
        names = [m.name for m in event.methods]
        if len(names) > 64:
            raise HeaderError(f"{event.name} has more than 64 callbacks")
        w(f"const char* const k{kind}EventNames[] = {{{', '.join(f'{chr(34)}{n}{chr(34)}' for n in names)}}};")
        w(f"EventSpec k{kind}Events{{\"{event.name}\", k{kind}EventNames, {len(names)}, nullptr, {{}}}};")
        w("")
        w(f"class {kind}Sink final : public Quintara::{event.name}, public EventSink {{")
        w("public:")
        w(f'    static constexpr const char* kApiName = "C{kind}Api";')
        w(f"    {kind}Sink() : EventSink(k{kind}Events) {{}}")
        python_source.append(f"class {event.name}:\n")
        python_source.append(python_doc(event.doc + PYTHON_EVENT_NOTE, 4))
        python_source.append("    __slots__ = ()\n\n")
        for slot, m in enumerate(event.methods):
            if m.static or m.result != "void":
                raise HeaderError(f"{event.name}::{m.name}: a callback returns void")
            cparams, args = [], []
            struct_args = 0
            for i, (ptype, _) in enumerate(m.params):
                base = ptype.rstrip("*")
                if ptype.endswith("*") and not ptype.startswith("const ") and base in struct_names:
                    struct_args += 1
                elif ptype not in ("int", "bool", "long long", "const char*"):
                    raise HeaderError(f"{event.name}::{m.name}: parameter type '{ptype}' is not bound")
                qualified = f"Quintara::{ptype}" if base in struct_names else ptype
                cparams.append(f"{qualified} a{i}")
                args.append(f"a{i}")
            if struct_args > 2:
                raise HeaderError(f"{event.name}::{m.name}: more than two struct parameters")
            call = ", ".join([str(slot)] + args)
            w(f"    void {m.name}({', '.join(cparams)}) override {{ Raise({call}); }}")
            pyparams = ", ".join(["self"] + [snake(n) for _, n in m.params])
            python_source.append(f"    def {m.name}({pyparams}):\n")
            python_source.append(python_doc(callback_doc(m, struct_names), 8))
            python_source.append("\n")
        w("};")
        w("")

    w("const char kEventInterfaceSource[] = " + cxx_text(["".join(python_source)]) + ";")
    w("")

    # ---- API classes ----
    for api in apis:
        kind = api.name[1:-len("Api")]
        event = f"I{kind}Event"
        if event not in {e.name for e in events}:
            raise HeaderError(f"{api.name} has no event interface {event}")
        handle = f"ApiHandle<Quintara::{api.name}, {kind}Sink>"
        w(f"using {kind}Handle = {handle};")
        w("")
        w(f"inline void Define{kind}Api(pybind11::class_<{kind}Handle>& cls) {{")
        w("    namespace py = pybind11;")
        w(f'    cls.doc() = {cxx_text(api.doc)};')
        seen = set()
        for m in api.methods:
            seen.add(m.name)
            doc = cxx_text(method_doc(m, api.name, struct_names))
            pnames = [snake(n) for _, n in m.params]
            pyargs = "".join(f', py::arg("{n}")' for n in pnames)
            ptypes = [t for t, _ in m.params]
            if m.static and m.name == "GetVersion" and not m.params:
                w(f'    cls.def_static("GetVersion", [] {{ return std::string(Quintara::{api.name}::GetVersion()); }}, {doc});')
            elif m.static and m.name.startswith("Create") and m.result == f"{api.name}*":
                lam, call = [], []
                for (ptype, _), n in zip(m.params, pnames):
                    if ptype == "bool":
                        lam.append(f"bool {n}")
                        call.append(n)
                    elif ptype == "const char*":
                        lam.append(f"const std::optional<std::string>& {n}")
                        call.append(f'TextArgument({n}, "{n}")')
                    else:
                        raise HeaderError(f"{api.name}::{m.name}: parameter type '{ptype}' is not bound")
                w(f'    cls.def_static("{m.name}", []({", ".join(lam)}) {{')
                w(f"        return {kind}Handle::Create([&] {{ return Quintara::{api.name}::{m.name}({', '.join(call)}); }});")
                w(f"    }}{pyargs}, {doc});")
            elif m.static:
                raise HeaderError(f"{api.name}::{m.name}: static member not bound")
            elif m.name == "Init" and not m.params:
                w(f'    cls.def("Init", &{kind}Handle::Init, {doc});')
            elif m.name == "Release" and not m.params:
                w(f'    cls.def("Release", &{kind}Handle::Release, {doc});')
            elif m.name == "RegisterSpi" and ptypes == [f"{event}*"]:
                w(f'    cls.def("RegisterSpi", &{kind}Handle::RegisterSpi{pyargs}, {doc});')
            elif m.result == "int" and len(ptypes) == 2 and ptypes[1] == "int" and ptypes[0].endswith("*") \
                    and ptypes[0][:-1] in struct_names:
                field = ptypes[0][:-1]
                w(f'    cls.def("{m.name}", &{kind}Handle::Request<Quintara::{field}, &Quintara::{api.name}::{m.name}>'
                  f'{pyargs}, {doc});')
            elif m.result == "void" and all(t in ("int", "bool", "const char*") for t in ptypes):
                lam, call = [f"{kind}Handle& self"], []
                for t, n in zip(ptypes, pnames):
                    if t == "const char*":
                        lam.append(f"const std::string& {n}")
                        call.append(f'TextArgument({n}, "{n}")')
                    else:
                        lam.append(f"{t} {n}")
                        call.append(n)
                w(f'    cls.def("{m.name}", []({", ".join(lam)}) {{')
                w(f"        self.Use([&](Quintara::{api.name}* api) {{ api->{m.name}({', '.join(call)}); }});")
                w(f"    }}{pyargs}, {doc});")
            else:
                raise HeaderError(f"{api.name}::{m.name}: this signature is not bound")
        for needed in ("Init", "Release", "RegisterSpi", "GetVersion"):
            if needed not in seen:
                raise HeaderError(f"{api.name} has no {needed}")
        w("}")
        w("")
    w("// Every API class with its event interface (the interfaces must be defined in `m` already).")
    w("inline void DefineApiClasses(pybind11::module_& m) {")
    for api in apis:
        kind = api.name[1:-len("Api")]
        w(f'    DefineApiClass<{kind}Handle>(m, "{api.name}", k{kind}Events, Define{kind}Api);')
    w("}")
    w("")
    w("}  // namespace QuintaraPython")
    return "\n".join(out) + "\n"


def stub_doc(lines, indent):
    """A docstring for a stub, or ' ...' when there is no documentation."""
    doc = python_doc(lines, indent)
    return doc if doc else " " * indent + "...\n"


def stubs(structs, classes):
    """The type stubs of the module quintara._core."""
    struct_names = {s.name for s in structs}
    events = [c for c in classes if re.fullmatch(r"I\w+Event", c.name)]
    apis = [c for c in classes if re.fullmatch(r"C\w+Api", c.name)]
    out = ["# Generated by python/gen_bindings.py from include/*.h: do not edit.\n",
           '"""The compiled part of the package quintara: the C++ interface one to one (import quintara)."""\n\n',
           "from typing import Any, ClassVar, Dict, List, Literal, Tuple, final\n\n",
           "__version__: str\n\n"]
    w = out.append
    for st in structs:
        w(f"\n@final\nclass {st.name}:\n")
        w(python_doc(st.doc, 4))
        for name, ptype, doc in zip(st.members, st.member_types, st.member_docs):
            w(f"    {name}: {ptype}\n")
            if doc:
                w(python_doc([doc], 4))
        params = ", ".join(f"{n}: {t} = ..." for n, t in zip(st.members, st.member_types))
        w(f"    def __init__(self, *, {params}) -> None: ...\n")
        w("    def to_dict(self) -> Dict[str, Any]:\n")
        w('        """A dict of every member, in declaration order."""\n')
        w(f"    def __copy__(self) -> {st.name}: ...\n")
        w(f"    def __deepcopy__(self, memo: Any, /) -> {st.name}: ...\n")
        w("    def __reduce__(self) -> Tuple[Any, ...]: ...\n")
        w("    def __setstate__(self, state: Dict[str, Any], /) -> None: ...\n")
        w("    def __eq__(self, other: object, /) -> bool: ...\n")
        w("    def __ne__(self, other: object, /) -> bool: ...\n")
        w("    __hash__: ClassVar[None]  # type: ignore[assignment]\n")
    for event in events:
        w(f"\nclass {event.name}:\n")
        w(python_doc(event.doc + PYTHON_EVENT_NOTE, 4))
        for m in event.methods:
            params = "".join(f", {n}: {t}" for n, t, _ in callback_parameters(m, struct_names))
            w(f"    def {m.name}(self{params}) -> None:\n")
            w(stub_doc(callback_doc(m, struct_names)[2:] if m.doc or m.params else [], 8))
    for api in apis:
        w(f"\nclass {api.name}:\n")
        w(python_doc(api.doc, 4))
        for m in api.methods:
            typed = signature(m, api.name, struct_names)
            if m.static:
                w("    @staticmethod\n")
                w(f"    def {typed}:\n")
            else:
                w(f"    def {typed.replace('(', '(self, ', 1).replace('(self, )', '(self)')}:\n")
            w(stub_doc(python_params(m), 8))
        w(f"    def __enter__(self) -> {api.name}: ...\n")
        w("    def __exit__(self, *exc_info: object) -> Literal[False]: ...\n")
    return "".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: keep the time stamp, no rebuild
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    args = argv[1:]
    stub_path = None
    if len(args) >= 3 and args[1] == "--stubs":
        stub_path = args[2]
        del args[1:3]
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        structs, classes = parse_headers(sorted(args[1:]))
        text = generate(structs, classes)
        stub_text = stubs(structs, classes) if stub_path else None
    except HeaderError as e:
        sys.stderr.write(f"gen_bindings.py: {e}\n")
        return 1
    write_if_changed(args[0], text)
    if stub_path:
        write_if_changed(stub_path, stub_text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
