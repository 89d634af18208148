#!/usr/bin/env python3
"""Checks the package for Windows users (tier 65-package).

    check_package.py <package folder> <version> <epoch> <build-tree exe>

<package folder> holds Quorvane/, Quorvane.zip and Quorvane.zip.sha256;
<version> is the version text of CMakeLists.txt ("1.0"); <epoch> the
build's source date. Prints one line a finding and exits 1 on any.
"""
import hashlib
import os
import stat
import struct
import sys
import time
import zipfile

FILES = ["QUORHELP.DBF", "QUORHELP.FPT", "Quorvane.exe", "ReadMe.txt"]
findings = []


def finding(text):
    findings.append(text)
    print("package: " + text)


def pe_sections_and_stamp(data):
    """The PE file's section names and its COFF header's TimeDateStamp."""
    at = struct.unpack_from("<I", data, 0x3C)[0]
    if data[at:at + 4] != b"PE\0\0":
        return None, None
    count = struct.unpack_from("<H", data, at + 6)[0]
    stamp = struct.unpack_from("<I", data, at + 8)[0]
    optional = struct.unpack_from("<H", data, at + 20)[0]
    symbols, nsymbols = struct.unpack_from("<II", data, at + 12)
    table = at + 24 + optional
    names = []
    for i in range(count):
        raw = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode()
        if raw.startswith("/") and symbols:  # long name in the string table
            strings = symbols + 18 * nsymbols
            offset = strings + int(raw[1:])
            raw = data[offset:data.index(b"\0", offset)].decode()
        names.append(raw)
    return names, stamp


def main(argv):
    folder, version, epoch, tree_exe = argv[1], argv[2], int(argv[3]), argv[4]
    top = os.path.join(folder, "Quorvane")
    zip_path = os.path.join(folder, "Quorvane.zip")
    day = time.gmtime(epoch)

    # Files and their permissions in the folder.
    for name in FILES:
        path = os.path.join(top, name)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            finding(name + " missing or empty")
            continue
        mode = stat.S_IMODE(os.stat(path).st_mode)
        if mode != 0o644:
            finding("%s is %o, not 644" % (name, mode))

    # The executable: stripped, no PE timestamp, versioned.
    exe = open(os.path.join(top, "Quorvane.exe"), "rb").read()
    names, stamp = pe_sections_and_stamp(exe)
    tree_names, _ = pe_sections_and_stamp(open(tree_exe, "rb").read())
    if names is None:
        finding("Quorvane.exe is not a PE file")
    else:
        debug = [n for n in names if n.startswith(".debug")]
        if debug:
            finding("Quorvane.exe is not stripped: " + " ".join(debug))
        if not any(n.startswith(".debug") for n in tree_names or []):
            finding("the build tree's Quorvane.exe lost its debug information")
        if stamp != 0:
            finding("Quorvane.exe has the PE timestamp %d" % stamp)
    print("package: Quorvane.exe %d bytes (build tree %d), sections %s" %
          (len(exe), os.path.getsize(tree_exe), " ".join(names or [])))

    # The help table's header date is the source date.
    dbf = open(os.path.join(top, "QUORHELP.DBF"), "rb").read(4)
    want = bytes([day.tm_year % 100, day.tm_mon, day.tm_mday])
    if dbf[1:4] != want:
        finding("QUORHELP.DBF is dated %s, not the source date %s" %
                (dbf[1:4].hex(), want.hex()))

    # The read-me names the version.
    readme = open(os.path.join(top, "ReadMe.txt"), "rb").read().decode("latin-1")
    title = readme.split("\r\n", 1)[0]
    if title != "Quorvane %s - a password keeper for Windows" % version:
        finding("ReadMe.txt's title is %r" % title)

    # The zip: sorted, fixed dates, ordinary permissions, no extra fields.
    with zipfile.ZipFile(zip_path) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        want_names = ["Quorvane/"] + ["Quorvane/" + n for n in sorted(FILES)]
        if names != want_names:
            finding("the zip holds %s, not %s in order" % (names, want_names))
        stamp6 = time.gmtime(max(epoch, 315532800))[:6]
        dos = stamp6[:5] + (stamp6[5] // 2 * 2,)
        for i in infos:
            mode = i.external_attr >> 16
            want_mode = 0o40755 if i.is_dir() else 0o100644
            if i.create_system != 3 or mode != want_mode:
                finding("%s is %o in the zip, not %o" % (i.filename, mode,
                                                         want_mode))
            if i.date_time != dos:
                finding("%s is dated %s in the zip, not %s" % (
                    i.filename, i.date_time, dos))
            if i.extra:
                finding("%s has extra fields %s" % (i.filename, i.extra.hex()))
            if not i.is_dir():
                local = open(os.path.join(folder, i.filename), "rb").read()
                if z.read(i) != local:
                    finding(i.filename + " in the zip differs from the folder")

    # The checksum beside the zip.
    digest = hashlib.sha256(open(zip_path, "rb").read()).hexdigest()
    try:
        line = open(zip_path + ".sha256").read()
    except OSError:
        line = ""
    if line != digest + "  Quorvane.zip\n":
        finding("Quorvane.zip.sha256 reads %r, not the zip's %s" % (line, digest))
    print("package: SHA-256 %s" % digest)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
