#!/usr/bin/env python3
"""Writes a ZORPEL configuration file (zorpel3.cfg): one 431-byte record.

  make_config.py OUT [--doom-path C:\\DOOM] [--wad-path C:\\WADS] [--version 1]
                     [--skill 3] [--screen-lines 50] [--auto-warp on]
                     [--music on] [--effects on] [--no-monsters off]
                     [--respawn off] [--viewer TEXT] [--map-editor TEXT]
                     [--program LABEL=COMMAND ...]

Texts are code page 437, blank-padded to their field width (a longer text is
refused rather than cut, so that a set-up never stores a path it did not
mean); switches are stored as -1 (on) or 0 (off); integers are 16-bit
little-endian. Reserved bytes are zero. The file is written to a temporary
name and renamed when complete.
"""

import argparse
import os
import struct
import sys
import tempfile

RECORD_SIZE = 431
PROGRAM_ROWS = 3


class ConfigError(Exception):
    pass


def text_field(value, width, label):
    try:
        raw = value.encode("cp437")
    except UnicodeEncodeError:
        raise ConfigError(f"{label}: {value!r} is not code page 437 text")
    if len(raw) > width:
        raise ConfigError(f"{label}: {value!r} is longer than {width} characters")
    return raw.ljust(width, b" ")


def switch(on):
    return struct.pack("<h", -1 if on else 0)


def build_record(args):
    record = bytearray(RECORD_SIZE)

    def put(offset, data):
        record[offset:offset + len(data)] = data

    put(0, text_field(args.doom_path, 24, "DOOM path"))
    put(24, text_field(args.wad_path, 24, "WAD path"))
    put(48, text_field(args.skill, 1, "skill"))
    put(49, switch(args.music))
    put(51, switch(args.effects))
    put(53, switch(args.no_monsters))
    put(55, switch(args.respawn))
    put(57, text_field(args.viewer, 24, "viewer"))
    put(81, text_field(args.screen_lines, 2, "screen lines"))
    put(83, text_field(args.map_editor, 24, "map editor"))
    put(131, switch(args.auto_warp))
    programs = list(args.program or [])
    if len(programs) > PROGRAM_ROWS:
        raise ConfigError(f"at most {PROGRAM_ROWS} user programs")
    programs += [("", "")] * (PROGRAM_ROWS - len(programs))
    for i, (label, command) in enumerate(programs):
        put(135 + 12 * i, text_field(label, 12, f"program {i + 1} label"))
        put(171 + 36 * i, text_field(command, 36, f"program {i + 1} command"))
    put(279, struct.pack("<h", args.version))
    return bytes(record)


def on_off(text):
    value = text.lower()
    if value in ("on", "yes", "1", "true"):
        return True
    if value in ("off", "no", "0", "false"):
        return False
    raise argparse.ArgumentTypeError(f"expected on or off, got {text!r}")


def program_row(text):
    label, sep, command = text.partition("=")
    if not sep:
        raise argparse.ArgumentTypeError(f"expected LABEL=COMMAND, got {text!r}")
    return label, command


def write_atomic(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix=".zorpel3-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def main(argv):
    p = argparse.ArgumentParser(prog="make_config.py",
                                description="writes a ZORPEL zorpel3.cfg record")
    p.add_argument("out")
    p.add_argument("--doom-path", default="C:\\DOOM")
    p.add_argument("--wad-path", default="C:\\WADS")
    p.add_argument("--version", type=int, choices=(1, 2), default=1)
    p.add_argument("--skill", choices=tuple("12345"), default="3")
    p.add_argument("--screen-lines", choices=("25", "43", "50"), default="50")
    p.add_argument("--auto-warp", type=on_off, default=True)
    p.add_argument("--music", type=on_off, default=True)
    p.add_argument("--effects", type=on_off, default=True)
    p.add_argument("--no-monsters", type=on_off, default=False)
    p.add_argument("--respawn", type=on_off, default=False)
    p.add_argument("--viewer", default="")
    p.add_argument("--map-editor", default="")
    p.add_argument("--program", type=program_row, action="append")
    args = p.parse_args(argv)
    try:
        write_atomic(args.out, build_record(args))
    except (ConfigError, OSError) as e:
        print(f"make_config: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
