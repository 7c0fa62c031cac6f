#!/usr/bin/env python3
"""Writes the Python bindings' tables from the public headers.

usage: gen_bindings.py OUTPUT.inc HEADER.h...

Reads the public structs, the event interfaces and the API classes of include/*.h and writes one
C++ file that the binding sources include: the member table of every struct (names only: the
compiler takes each member's offset, size and kind from the header itself), one event sink class
per event interface, the method definitions of the three API classes, and the Python source of the
event interface base classes, with the header comments as documentation.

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
    "(RegisterSpi). A struct handed to a callback stays valid after the callback has returned. An",
    "exception raised in a callback goes to sys.unraisablehook; the receive thread goes on.",
]


class HeaderError(Exception):
    pass


class Struct:
    def __init__(self, name, doc):
        self.name = name
        self.doc = doc
        self.members = []  # names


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
                    comment.append(text)
                continue
            if not line or line.startswith("#"):
                comment = []
                continue
            if current is None:
                m = STRUCT_START.match(line)
                if m:
                    current = Struct(m.group(1), comment)
                    comment = []
                    continue
                m = CLASS_START.match(line)
                if m:
                    current = Klass(m.group(1), comment)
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
                current.members.append(m.group(2))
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
                    doc.append(comment_text(m.group(7)))
                current.methods.append(Method(m.group(3), result, params, doc, static))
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
        w(f'    {{"{s.name}", {cxx_text(s.doc)}, sizeof(Quintara::{s.name}), kMembers_{s.name},')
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
            doc = python_doc(m.doc, 8)
            python_source.append(doc if doc else "        pass\n")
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
            doc = cxx_text([signature(m, api.name, struct_names)] + ([""] + m.doc if m.doc else []))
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


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        structs, classes = parse_headers(sorted(argv[2:]))
        text = generate(structs, classes)
    except HeaderError as e:
        sys.stderr.write(f"gen_bindings.py: {e}\n")
        return 1
    try:
        with open(argv[1], encoding="utf-8") as f:
            if f.read() == text:
                return 0  # unchanged: keep the time stamp, no rebuild
    except OSError:
        pass
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
