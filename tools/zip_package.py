#!/usr/bin/env python3
"""Zips a package folder the same way every time.

    zip_package.py <folder> <output.zip> <epoch>

The zip holds <folder>'s name as its one top folder and every file below
it, in sorted order (the folder's entry first), each dated <epoch> (seconds
since 1970, UTC; the build's source date), with ordinary permissions
(folders 0755, files 0644) and no owner, access time or other extra field:
two runs on the same files give the same bytes, on any machine.
"""
import os
import sys
import time
import zipfile


def entry(name, epoch, mode):
    # A zip date is a DOS date: from 1980 on, in two-second steps.
    stamp = time.gmtime(max(epoch, 315532800))
    info = zipfile.ZipInfo(name, date_time=stamp[:6])
    info.create_system = 3  # Unix, so that the permissions below count
    info.external_attr = mode << 16
    return info


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: zip_package.py <folder> <output.zip> <epoch>\n")
        return 2
    folder, output, epoch = argv[1], argv[2], int(argv[3])
    top = os.path.basename(os.path.normpath(folder))
    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in names:
            path = os.path.join(root, name)
            files.append(os.path.relpath(path, os.path.dirname(
                os.path.normpath(folder))).replace(os.sep, "/"))
    files.sort()
    with zipfile.ZipFile(output, "w") as out:
        out.writestr(entry(top + "/", epoch, 0o40755), b"")
        for name in files:
            with open(os.path.join(os.path.dirname(os.path.normpath(folder)),
                                   name), "rb") as f:
                data = f.read()
            info = entry(name, epoch, 0o100644)
            info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, data, compresslevel=9)
    print("zip_package: %s with %d files" % (output, len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
