#!/usr/bin/env python3
"""Writes the table of the bad-input sweep: one entry per exported function of the public headers.

Every declaration marked QV_API (include/qvgeom2d/*.h), OV_API (include/orvex.h) or KB_API
(include/kelbra/*.h) becomes an entry with a call thunk and one descriptor per parameter: its
kind (tests/sweep/kinds.def), its role, the valid value the base call passes, whether it may be
null, and for an int whether INT_MAX may be passed. The rules are in tests/sweep/README.md.

A parameter type without a kind, a varargs function the generator does not know, or a stale
line of optional.txt stops the build with a message saying what to add where.
"""

import argparse
import os
import re
import sys

LIBRARIES = [
    # (macro, library, header glob relative to the include directory)
    ("QV_API", "qvgeom2d", "qvgeom2d"),
    ("OV_API", "orvex", "orvex.h"),
    ("KB_API", "kelbra", "kelbra"),
]

# The trailing `...` of a function: the kind of its extra arguments and how many are passed.
VARARGS = {
    "QVGBspCurveByOrPts2d": ("VarPositions", 8),  # numPoles GPosition2d* pointers
}

# The moderately large count of the sweep; every array the corpus hands out holds it.
MODERATE_COUNT = 4096

# ---- int parameters ---------------------------------------------------------------------------
# Count-like names: an int that says how many elements an array holds or how many bytes or
# records to allocate. Every other int is index-like (an index, a flag, a mode, an order...).
COUNT_NAME = re.compile(
    r"^(n|num[A-Z]\w*|nSegment|count|\w+Count|size|bytes|elementSize|capacity|nDer|nDeriv)$")

# Base (valid) values of ints by name; the first match wins; default 1.
INT_BASE = [
    (r"^numKnots$", 10),
    (r"^nSegment$", 3),  # the spans of the corpus cubic, the segments of its series
    (r"^(n|num[A-Z]\w*|count|\w+Count)$", 6),
    (r"^(size|bytes|elementSize)$", 64),
    (r"^capacity$", MODERATE_COUNT),  # the room of the caller's arrays: what the corpus gives
    (r"^newDegree$", 4),
    (r"^(nDer|nDeriv)$", 2),
    (r"^(order)$", 4),
    (r"^(degree)$", 3),
    (r"^(dim|dimCode|dimension)$", 2),
    (r"^sizeA$", 4),  # series storage: rows for a cubic's segments
    (r"^sizeB$", 3),  # and a row of x, y and a weight
    (r"^(takeMemory|periodic|rational|infinite|reserved|level|request|i|majorAxisGiven|"
     r"fitArgA|fitArgB|inpStTan|inpEndTan|byPoint|startGiven|endGiven|payloadGiven|irat|format)$",
     0),
    (r"^(step)$", 16),
    (r"^(splineCode|status)$", 5),
]

# Base values of bytes (unsigned char) by name; default 1.
BYTE_BASE = [
    (r"^order$", 4),
    (r"^newOrder$", 5),
    (r"^tag$", 103),  # QV_TAG_LINE
    (r"^type$", 127),  # QV_TAG_BSPLINE: a payload with arrays for count poles of order
]

# Base values of doubles by name; the first match wins; default 0.5. The corpus curves: a
# line from (1, 1) of length 10, an ellipse and circle of radius 10 about the origin, a cubic
# B-spline over [0, 3], a rectangle 4 x 2.
REAL_BASE = [
    (r"^(tol|tolerance)$", 1e-6),
    (r"(?i)endAngle$", 2.0),
    (r"(?i)(angle|rotation)$", 0.5),
    (r"^sweep$", 1.0),
    (r"^ratio$", 0.5),
    (r"^(t2|tThrough)$", 1.4),
    (r"^u2$", 2.5),
    (r"^tFirst$", 0.6),
    (r"^tSecond$", 2.5),
    (r"^(towardPar|tToward)$", 2.5),
    (r"^(t|u|u1|t0|t1|value|par|startPar|tStart|start)$", 0.6),
    (r"^(end)$", 2.0),
    (r"^distance$", 1.0),
    (r"^length$", 5.0),
    (r"^(radius|radius[12]|majorRadius)$", 10.0),
    (r"^width$", 4.0),
    (r"^height$", 2.0),
    (r"^majorLength$", 20.0),
    (r"^minorLength$", 10.0),
    (r"^scale$", 1.0),
    (r"^period$", 6.283185307179586),
    (r"^low$", 0.0),
    (r"^high$", 6.283185307179586),
    (r"^unused$", 0.0),
]
# The conic a x^2 + b x y + c y^2 + d x + e y + f = 0 of a function with all six: the circle
# of radius 10 about the origin.
CONIC = {"a": 1.0, "b": 0.0, "c": 1.0, "d": 0.0, "e": 0.0, "f": -100.0}


class GenError(Exception):
    pass


def first_match(table, name, default):
    for pattern, value in table:
        if re.search(pattern, name):
            return value
    return default


def read_kinds(path):
    kinds = {}
    with open(path) as f:
        for line in f:
            m = re.match(r"\s*SWEEP_KIND\((\w+),\s*([^,]+?),\s*(\w+)\)", line)
            if m:
                kinds[squash(m.group(2))] = (m.group(1), m.group(3))
    if not kinds:
        raise GenError(f"{path}: no SWEEP_KIND lines")
    return kinds


def squash(text):
    return re.sub(r"\s+", "", text)


def tokens(raw):
    """Comments, preprocessor lines and code of a header, in order, as (kind, text)."""
    out = []
    pos = 0
    pattern = re.compile(r"/\*.*?\*/|//[^\n]*|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.S | re.M)
    for m in pattern.finditer(raw):
        if m.start() > pos:
            out.append(("code", raw[pos:m.start()]))
        text = m.group(0)
        out.append(("pp" if text.lstrip().startswith("#") else "comment", text))
        pos = m.end()
    out.append(("code", raw[pos:]))
    return out


def statements(raw):
    """(code of the statement, the comments before it) for every statement ending in ';'.

    A statement's doc is the comments since the previous statement, brace or ';'; a declaration
    without comments of its own shares the doc of the declaration before it (a comment heading a
    group of declarations)."""
    code, doc, last_doc = "", [], ""
    for kind, text in tokens(raw):
        if kind == "pp":
            continue
        if kind == "comment":
            doc.append(text)
            continue
        for ch in text:
            if ch in "{}":
                code, doc, last_doc = "", [], ""
            elif ch == ";":
                this_doc = "\n".join(doc) if doc else last_doc
                yield code, this_doc
                code, doc, last_doc = "", [], this_doc
            else:
                code += ch
    # text after the last ';' is no statement


def split_params(text, where):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    for p in parts:
        if "(" in p:
            raise GenError(f"{where}: parameter '{p}' spells a function pointer inline; "
                           "declare a typedef for it")
    return parts


def canonical_type(decl, where):
    """(name, canonical type, whether it is declared as an array) of one parameter."""
    m = re.match(r"^(.*?)(\w+)\s*((?:\[\s*\w*\s*\])*)$", decl)
    if not m or not m.group(1).strip():
        raise GenError(f"{where}: cannot read parameter '{decl}' (every parameter needs a name)")
    type_text, name, dims_text = m.group(1), m.group(2), m.group(3)
    dims = re.findall(r"\[\s*(\w*)\s*\]", dims_text)
    words = re.findall(r"\w+|\*", type_text)
    base_words, stars = [], []
    for w in words:
        if w == "*":
            stars.append("*")
        elif w == "const":
            if stars:
                stars[-1] = "* const"
            # a const of the base type is dropped
        elif w == "struct" and not base_words:
            pass  # `struct GThing2d*` is the typedef's type
        else:
            if stars:
                raise GenError(f"{where}: cannot read parameter type '{type_text}'")
            base_words.append(w)
    base = " ".join(base_words)
    if len(dims) == 0:
        ctype = base + "".join(stars)
    elif len(dims) == 1:
        ctype = base + "".join(stars) + "*"
    elif len(dims) == 2 and not stars:
        ctype = f"{base} (*)[{dims[1]}]"
    else:
        raise GenError(f"{where}: parameter '{decl}': arrays of more than two dimensions or "
                       "of pointers are not swept; add a rule to gen_sweep.py")
    # A list declared as an array (`const T* x[]`) may have a kind of its own, spelled `T*[]`
    # in kinds.def: the same C type as a slot `T** x`, another kind of argument.
    array_key = base + "".join(stars) + "[]" if len(dims) == 1 else None
    return name, ctype, bool(dims), array_key


CONDITION = re.compile(r"^(when|with|for|if|unless|while|where|once|only)\b", re.I)


def optional_names(doc, params):
    """Parameters the function's comment says may be null, without a condition.

    The subject of each "may be null" is the clause before it (back to the previous '.', ';',
    ':' or parenthesis): "`foot` and `distance` may be null", "`curve` is not read and may be
    null". A conditional one ("`points` may be null when numPoints is 0", "With compact 0,
    numOut may be null") leaves the parameter required: the base call does not meet the
    condition, or optional.txt says otherwise. A parenthesis holding just "may be null" is said of
    the words before it: "fitResult (may be null) receives ..."."""
    text = re.sub(r"/\*|\*/|//", " ", doc)
    text = " ".join(text.split())
    found = set()
    for m in re.finditer(r"\bmay be null\b", text, re.I):
        start = max(text.rfind(c, 0, m.start()) for c in ".;:()")
        clause = text[start + 1:m.start()].strip()
        if not clause and start >= 0 and text[start] == "(":
            # "`fitResult` (may be null) receives ...": the words before the parenthesis.
            end = start
            start = max(text.rfind(c, 0, end) for c in ".;:()")
            clause = text[start + 1:end].strip()
        after = text[m.end():].lstrip(" ,")
        if CONDITION.match(clause) or CONDITION.match(after):
            continue
        for p in params:
            if re.search(r"(?<![\w.])`?" + re.escape(p) + r"`?(?![\w])", clause):
                found.add(p)
    return found


def parse_header(path, rel, macro, library, kinds):
    with open(path) as f:
        raw = f.read()
    functions = []
    for code, doc in statements(raw):
        m = re.search(r"\b" + macro + r"\b", code)
        if not m:
            continue
        decl = " ".join(code[m.end():].split())
        if decl.startswith("extern ") or "(" not in decl:
            continue  # exported data
        m = re.match(r"^(.*?)\b(\w+)\s*\((.*)\)\s*(?:\w+_NOEXCEPT)?$", decl)
        if not m:
            raise GenError(f"{rel}: cannot read declaration '{decl}'")
        ret, name, params_text = m.group(1).strip(), m.group(2), m.group(3).strip()
        where = f"{rel}: {name}"
        params = []
        varargs = None
        for p in split_params(params_text, where):
            if p == "void" and not params:
                continue
            if p == "...":
                if name not in VARARGS:
                    raise GenError(f"{where} takes '...': say in VARARGS of gen_sweep.py what "
                                   "its extra arguments are, and add their kind")
                varargs = VARARGS[name]
                continue
            pname, ctype, declared_array, array_key = canonical_type(p, where)
            key = squash(ctype)
            if array_key and squash(array_key) in kinds:
                key = squash(array_key)
            if key not in kinds:
                raise GenError(
                    f"{where}: parameter '{pname}' has type '{ctype}', which the sweep cannot "
                    "build. Add SWEEP_KIND(<Kind>, " + ctype + ", <class>) to "
                    "tests/sweep/kinds.def and a factory for <Kind> to tests/sweep/corpus.cpp.")
            kind, cls = kinds[key]
            # A record declared as an array (`const GTypedCurve2d model[]`) is a list of
            # records, which a count of the call may bound.
            params.append({"name": pname, "ctype": ctype, "kind": kind, "cls": cls,
                           "elements": declared_array and cls == "record"})
        if varargs:
            vkind, vcount = varargs
            params.append({"name": "...", "ctype": "...", "kind": vkind, "cls": "varargs",
                           "count": vcount})
        functions.append({"name": name, "ret": ret, "params": params, "library": library,
                          "header": rel, "doc": doc, "optional": optional_names(
                              doc, [q["name"] for q in params])})
    return functions


def read_optional(path):
    entries = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                raise GenError(f"{path}:{number}: write 'Function parameter reason'")
            entries.append((parts[0], parts[1], parts[2], number))
    return entries


def is_status(p):
    """The status (qvgeom2d) or result code (orvex, kelbra) every call writes."""
    return p["kind"] == "Ints" and p["name"] in ("status", "rc")


def classify(fn):
    """Roles, base values and int rules of every parameter of one function."""
    params = fn["params"]
    names = {p["name"] for p in params}
    has_array = any((p["cls"] in ("array", "array_slot", "varargs") or p.get("elements"))
                    and not is_status(p) for p in params)
    varargs_count = next((p["count"] for p in params if p["cls"] == "varargs"), None)
    conic = set(CONIC) <= names
    status_index = -1
    for i, p in enumerate(params):
        p["role"] = p["cls"]
        p["base_int"], p["base_real"], p["int_max"] = 0, 0.0, 0
        p["moderate"] = MODERATE_COUNT
        p["optional"] = p["name"] in fn["optional"]
        if is_status(p):
            p["role"] = "status"
            status_index = i
        elif p["cls"] == "real":
            p["base_real"] = CONIC[p["name"]] if conic and p["name"] in CONIC else first_match(
                REAL_BASE, p["name"], 0.5)
        elif p["cls"] == "integer":
            p["base_int"] = first_match(INT_BASE, p["name"], 1)
            count_like = bool(COUNT_NAME.match(p["name"]))
            p["role"] = "count" if count_like else "index"
            # INT_MAX only where no array of the call could be one that this int bounds.
            p["int_max"] = 0 if (count_like and has_array) else 1
            if count_like and varargs_count is not None:
                p["moderate"] = varargs_count
        elif p["cls"] == "byte":
            p["base_int"] = first_match(BYTE_BASE, p["name"], 1)
    fn["status_index"] = status_index


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit(functions, out_path):
    lines = [
        "// Generated by tests/sweep/gen_sweep.py from the public headers: do not edit.",
        "#include <kelbra.h>",
        "#include <orvex.h>",
        "#include <qvgeom2d.h>",
        "",
        '#include "tests/sweep/harness.h"',
        "",
        "namespace sweep {",
        "namespace {",
        "",
    ]
    role_names = {"status": "Status", "real": "Real", "count": "Count", "index": "Index",
                  "byte": "Byte", "value": "Value", "hook": "Hook", "record": "Pointer",
                  "array": "Pointer", "array_slot": "Slot", "record_slot": "Slot",
                  "varargs": "VarArgs"}
    for index, fn in enumerate(functions):
        name = fn["name"]
        fixed = [p for p in fn["params"] if p["cls"] != "varargs"]
        var = [p for p in fn["params"] if p["cls"] == "varargs"]
        for i, p in enumerate(fixed):
            lines.append(f"static_assert(is_kind<param_t<decltype(&{name}), {i}>>(Kind::{p['kind']}), "
                         f"{c_string(name + ': parameter ' + p['name'])});")
        if var:
            args = ", ".join(f"from_arg<param_t<decltype(&{name}), {i}>>(a[{i}])"
                             for i in range(len(fixed)))
            extra = ", ".join(f"v[{k}]" for k in range(var[0]["count"]))
            lines.append(f"void call_{name}(Arg* a) {{")
            lines.append(f"  GPosition2d* const* v = var_positions(a[{len(fixed)}]);")
            lines.append(f"  {name}({args}, {extra});")
            lines.append("}")
        lines.append(f"const Param params_{name}[] = {{")
        for p in fn["params"]:
            lines.append(
                f"    {{{c_string(p['name'])}, Kind::{p['kind']}, Role::{role_names[p['role']]}, "
                f"{'true' if p['optional'] else 'false'}, {p['base_int']}, "
                f"{p['base_real']!r}, {p['moderate']}, {'true' if p['int_max'] else 'false'}, "
                f"{'true' if p.get('elements') else 'false'}, {index}}},")
        if not fn["params"]:
            lines.append('    {"", Kind::Int, Role::None, false, 0, 0.0, 0, false, false, '
                         f'{index}}},')
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const Function kFunctions[] = {")
    for fn in functions:
        n = len(fn["params"])
        thunk = (f"&call_{fn['name']}" if any(p["cls"] == "varargs" for p in fn["params"])
                 else f"&thunk<&{fn['name']}>")
        lines.append(f"    {{{c_string(fn['name'])}, {c_string(fn['library'])}, "
                     f"{c_string(fn['header'])}, params_{fn['name']}, {n}, {fn['status_index']}, "
                     f"{thunk}}},")
    lines.append("};")
    lines.append("const int kNumFunctions = static_cast<int>(sizeof kFunctions / sizeof "
                 "kFunctions[0]);")
    lines.append("")
    lines.append("}  // namespace sweep")
    text = "\n".join(lines) + "\n"
    # Write only on change, so an unchanged table does not rebuild the sweep.
    if os.path.exists(out_path):
        with open(out_path) as f:
            if f.read() == text:
                return
    with open(out_path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--include", required=True, help="the include directory of the project")
    ap.add_argument("--kinds", required=True)
    ap.add_argument("--optional", required=True)
    ap.add_argument("--output", required=True)
    ap.add_argument("--list", action="store_true", help="print the parsed declarations")
    args = ap.parse_args()
    try:
        kinds = read_kinds(args.kinds)
        functions = []
        for macro, library, where in LIBRARIES:
            path = os.path.join(args.include, where)
            if os.path.isdir(path):
                headers = sorted(os.path.join(where, h) for h in os.listdir(path)
                                 if h.endswith(".h"))
            else:
                headers = [where]
            count = 0
            for rel in headers:
                found = parse_header(os.path.join(args.include, rel), rel, macro, library, kinds)
                functions += found
                count += len(found)
            if count == 0:
                raise GenError(f"no {macro} declaration found under {path}")
        seen = {}
        for fn in functions:
            if fn["name"] in seen:
                raise GenError(f"{fn['name']} is declared in {seen[fn['name']]} and {fn['header']}")
            seen[fn["name"]] = fn["header"]
        by_name = {fn["name"]: fn for fn in functions}
        for fname, pname, _reason, number in read_optional(args.optional):
            fn = by_name.get(fname)
            if fn is None:
                raise GenError(f"{args.optional}:{number}: no exported function {fname}")
            if pname not in [p["name"] for p in fn["params"]]:
                raise GenError(f"{args.optional}:{number}: {fname} has no parameter {pname}")
            fn["optional"].add(pname)
        for fn in functions:
            classify(fn)
        if args.list:
            for fn in functions:
                ps = ", ".join(
                    f"{p['ctype']} {p['name']} [{p['kind']} {p['role']}"
                    + (" optional" if p["optional"] else "")
                    + (f" base {p['base_int']}" if p["cls"] in ("integer", "byte") else "")
                    + (f" base {p['base_real']}" if p["cls"] == "real" else "")
                    + (" INT_MAX" if p.get("int_max") and p["cls"] == "integer" else "")
                    + (" elements" if p.get("elements") else "") + "]"
                    for p in fn["params"])
                print(f"{fn['library']} {fn['ret']} {fn['name']}({ps})")
        emit(functions, args.output)
    except (GenError, OSError) as e:
        print(f"gen_sweep.py: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
