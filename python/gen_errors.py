#!/usr/bin/env python3
"""Writes the module quintara.errors from include/QuintaraErrors.h.

usage: gen_errors.py OUTPUT.py TEMPLATE.py.in QuintaraErrors.h

Reads the named codes (the constants of the namespaces Library, Stock, Future and Market, with
their comments), the four lookup tables (LibraryCodes, StockCodes, FutureCodes, MarketCodes: code,
name and English text) and UndefinedCodeText, and writes them as Python in place of the line
"# @CODE TABLES@" of the template, which holds the module's functions.

Anything inside a namespace or a table that this script does not understand stops it with an error
that names the header and the line, so that a header change can never leave the module silently
out of step.
"""

import re
import sys

NAMESPACES = ("Library", "Stock", "Future", "Market")
TABLES = {"LibraryCodes": "Library", "StockCodes": "Stock", "FutureCodes": "Future", "MarketCodes": "Market"}
MARKER = "# @CODE TABLES@\n"

CONSTANT = re.compile(r"^const int (\w+) = (-?\d+);$")
ENTRY = re.compile(r'^\{(\w+)::(\w+), "(\w+)",\s*"((?:[^"\\]|\\.)*)"\},$')
UNDEFINED = re.compile(r'^static const char\* const UndefinedCodeText = "((?:[^"\\]|\\.)*)";$')


class HeaderError(Exception):
    pass


def c_string(text, where):
    """The value of the body of a C string literal (only \\" and \\\\ are expected)."""
    if re.search(r"\\[^\"\\]", text):
        raise HeaderError(f"{where}: unexpected escape in \"{text}\"")
    return text.replace('\\"', '"').replace("\\\\", "\\")


def parse(path):
    """{namespace: [(name, value, [comment lines])]}, {namespace: [(code, name, english)]}, undefined text."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    constants = {n: [] for n in NAMESPACES}
    tables = {n: [] for n in NAMESPACES}
    undefined = None
    namespace = None  # the code namespace being read
    table = None      # the namespace whose table is being read
    pending = ""      # an entry spread over several lines
    comment = []
    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.strip()
        if table is not None:
            if line == "};":
                if pending:
                    raise HeaderError(f"{where}: unfinished entry '{pending}'")
                table = None
                continue
            pending = (pending + " " + line).strip() if pending else line
            if not pending.endswith("},"):
                continue
            m = ENTRY.match(pending)
            if not m or m.group(1) != table or m.group(2) != m.group(3):
                raise HeaderError(f"{where}: cannot read the entry '{pending}' of {table}Codes")
            values = {name: value for name, value, _ in constants[table]}
            if m.group(2) not in values:
                raise HeaderError(f"{where}: {table}::{m.group(2)} is not defined")
            tables[table].append((values[m.group(2)], m.group(2), c_string(m.group(4), where)))
            pending = ""
            continue
        if namespace is not None:
            if line == f"}}  // namespace {namespace}":
                namespace = None
                comment = []
            elif line.startswith("///"):
                comment.append(line[3:].strip())
            elif CONSTANT.match(line):
                m = CONSTANT.match(line)
                constants[namespace].append((m.group(1), int(m.group(2)), comment))
                comment = []
            elif line:
                raise HeaderError(f"{where}: cannot read '{line}' in namespace {namespace}")
            continue
        m = re.match(r"^namespace (\w+) \{$", line)
        if m and m.group(1) in NAMESPACES:
            namespace = m.group(1)
            if constants[namespace]:
                raise HeaderError(f"{where}: namespace {namespace} opened twice")
            comment = []
            continue
        m = re.match(r"^static const ErrorEntry (\w+)\[\] = \{$", line)
        if m:
            if m.group(1) not in TABLES:
                raise HeaderError(f"{where}: unknown table {m.group(1)}")
            table = TABLES[m.group(1)]
            if tables[table]:
                raise HeaderError(f"{where}: table {m.group(1)} defined twice")
            continue
        m = UNDEFINED.match(line)
        if m:
            undefined = c_string(m.group(1), where)
    if namespace is not None or table is not None:
        raise HeaderError(f"{path}: namespace or table not closed")
    for n in NAMESPACES:
        if not constants[n] or not tables[n]:
            raise HeaderError(f"{path}: no codes or no table for {n}")
        codes = [code for code, _, _ in tables[n]]
        if len(set(codes)) != len(codes):
            raise HeaderError(f"{path}: a code appears twice in {n}Codes")
    if undefined is None:
        raise HeaderError(f"{path}: no UndefinedCodeText")
    return constants, tables, undefined


def generate(template, constants, tables, undefined):
    if template.count(MARKER) != 1:
        raise HeaderError(f"the template must hold the line '{MARKER.strip()}' once")
    out = []
    w = out.append
    for n in NAMESPACES:
        w(f"class {n}:")
        w(f'    """The named codes of QuintaraErrors.h, namespace {n}."""')
        w("")
        for name, value, comment in constants[n]:
            for text in comment:
                w(f"    #: {text}")
            w(f"    {name} = {value}")
        w("")
        w("")
    w("# code -> (name, English), per table of QuintaraErrors.h.")
    w("_TABLES: Dict[str, Dict[int, Tuple[str, str]]] = {")
    for n in NAMESPACES:
        w(f'    "{n.lower()}": {{')
        for code, name, english in tables[n]:
            w(f"        {code}: ({name!r}, {english!r}),")
        w("    },")
    w("}")
    w("")
    w("#: The English of the text the library gives a server code its catalogue lacks.")
    w(f"UNDEFINED_CODE_TEXT = {undefined!r}")
    generated = "\n".join(out) + "\n"
    return "# Generated by python/gen_errors.py from include/QuintaraErrors.h: do not edit.\n" + \
        template.replace(MARKER, generated)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(argv[2], encoding="utf-8") as f:
            template = f.read()
        text = generate(template, *parse(argv[3]))
    except HeaderError as e:
        sys.stderr.write(f"gen_errors.py: {e}\n")
        return 1
    try:
        with open(argv[1], encoding="utf-8") as f:
            if f.read() == text:
                return 0  # unchanged: keep the time stamp
    except OSError:
        pass
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
