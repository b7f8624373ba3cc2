#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts: its target's local path, its working folder
and its arguments, one "key=value" line each, as the shell link format lays them out (a
fixed header, the optional item list and link information, then the counted strings).
Ends with 1 when the file is no shell link."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
SHELL_LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def wide_string(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def read(path):
    data = open(path, "rb").read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76 or data[4:20] != SHELL_LINK_CLSID:
        sys.exit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    fields = {"target": ""}
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 1:
            if header >= 0x24:
                fields["target"] = wide_string(data, at + struct.unpack_from("<I", data, at + 28)[0])
            else:
                fields["target"] = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    # The counted strings, in the format's order; each is there when its flag is set.
    width = 2 if flags & IS_UNICODE else 1
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "working_dir"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + count * width]
            # Wine counts the string's terminating null too.
            fields[name] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    for name in ("target", "working_dir", "arguments"):
        print(f"{name}={fields.get(name, '')}")


if __name__ == "__main__":
    read(sys.argv[1])
