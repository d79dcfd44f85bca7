#!/usr/bin/env python3
"""Checks the shipped program file: a 32-bit Windows GUI program that needs
no DLL beyond the system's own, with exactly one manifest (ours), its icon of
nine images, its version record and every embedded file.

    check_program_file.py PROGRAM.exe OBJDUMP EMBEDDED_FILES.cpp
"""

import re
import struct
import subprocess
import sys

# System DLLs every Windows has; a runtime DLL (libstdc++, libgcc,
# winpthread) creeping in would stop the program on a user's machine.
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "shell32.dll",
                "winmm.dll", "msvcrt.dll", "version.dll", "advapi32.dll", "ole32.dll"}

failures = []
checks = 0


def check(condition, message):
    global checks
    checks += 1
    if not condition:
        failures.append(message)


def resource_tree(dump):
    """{type id or name: [entry names or ids]} from objdump's resource listing."""
    tree, current = {}, None
    for line in dump.splitlines():
        m = re.match(r"^[0-9a-f]{3}(\s+)Entry: (?:ID: 0x([0-9a-f]+)|name: \[[^\]]*\]: (\S+)), Value", line)
        if not m:
            continue
        depth = len(m.group(1))
        key = int(m.group(2), 16) if m.group(2) else m.group(3).rstrip(",")
        if depth == 3:  # a type
            current = key
            tree[current] = []
        elif depth == 5 and current is not None:  # a name under it
            tree[current].append(key)
    return tree


def version_record(data):
    """File and product version from VS_FIXEDFILEINFO."""
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    _, _, fms, fls, pms, pls = struct.unpack_from("<6I", data, at)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return split(fms, fls), split(pms, pls)


def main(program, objdump, embedded_table):
    data = open(program, "rb").read()
    headers = subprocess.run([objdump, "-f", program], stdout=subprocess.PIPE, text=True, check=True).stdout
    dump = subprocess.run([objdump, "-p", program], stdout=subprocess.PIPE, text=True, check=True).stdout

    check("architecture: i386" in headers, "not an i386 program")
    check(re.search(r"^Magic\s+010b\s+\(PE32\)", dump, re.M), "not PE32")
    check(re.search(r"^Subsystem\s+00000002\s+\(Windows GUI\)", dump, re.M), "not a GUI program")

    dlls = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
    check(dlls and dlls <= ALLOWED_DLLS, f"imports beyond the system's DLLs: {sorted(dlls - ALLOWED_DLLS)}")

    tree = resource_tree(dump)
    check(len(tree.get(24, [])) == 1, f"manifests: {tree.get(24)} (exactly one expected)")
    check(len(tree.get(3, [])) == 9, f"icon images: {len(tree.get(3, []))} (nine expected)")
    check(len(tree.get(14, [])) == 1, f"icon groups: {tree.get(14)}")
    check(len(tree.get(16, [])) == 1, "no version record")
    names = re.findall(r'\{":[^"]+", "[^"]+", "([A-Z0-9_]+)"\}', open(embedded_table).read())
    check(len(names) == 20, f"embedded table entries read: {len(names)}")
    check(sorted(tree.get(10, [])) == sorted(names), f"RCDATA {sorted(tree.get(10, []))} != {sorted(names)}")
    check(b"<assemblyIdentity" in data and data.count(b"<assembly ") == 1, "manifest text")

    versions = version_record(data)
    check(versions == ((1, 0, 1, 14), (1, 0, 0, 1)), f"versions {versions}")

    for f in failures:
        print("FAIL:", f)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
