#!/usr/bin/env python3
"""Writes, for the document double, one class per MSHTML interface it serves: every method of the
interface and of its bases above IUnknown answering E_NOTIMPL, so that the double overrides only what
the hook library calls. The methods are read from the toolchain's own mshtml.h at build time.

    make_stubs.py <mshtml.h> <output header> <interface>...
"""
import re
import sys


def interface_block(header, name):
    match = re.search(r'MIDL_INTERFACE\("[^"]+"\)\s*' + name + r'\s*:\s*public\s+(\w+)\s*\{(.*?)\n\};', header, re.S)
    if not match:
        sys.exit("make_stubs: %s not found" % name)
    return match.group(1), match.group(2)


def strip_defaults(signature):
    """The parameters without their default values (an override may not repeat them)."""
    head, params = signature.split("(", 1)
    params = re.sub(r'\s*=\s*[^,)]+', '', params)
    return head + "(" + params


def methods(header, name):
    found = []
    while name not in ("IUnknown", "IDispatch"):
        base, body = interface_block(header, name)
        declared = re.findall(r'virtual\s+(HRESULT\s+STDMETHODCALLTYPE\s+\w+\s*\(.*?\))\s*=\s*0;', body, re.S)
        found = [strip_defaults(" ".join(d.split())) for d in declared] + found
        name = base
    if name == "IDispatch":
        found = [
            "HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo)",
            "HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo)",
            "HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId)",
            "HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr)",
        ] + found
    return found


def main():
    header_path, output, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    header = open(header_path, encoding="latin-1").read()
    lines = [
        "#pragma once",
        "// Generated at build time by testing/iedocument/make_stubs.py from the toolchain's mshtml.h: every",
        "// method of each interface answers E_NOTIMPL.",
        "#include <windows.h>",
        "#include <mshtml.h>",
        "",
        "namespace pltest {",
        "",
    ]
    for name in names:
        lines.append("class %sStub : public %s {" % (name, name))
        lines.append("public:")
        for method in methods(header, name):
            lines.append("    %s override { return E_NOTIMPL; }" % method)
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace pltest")
    with open(output, "w") as out:
        out.write("\n".join(lines) + "\n")


main()
