#!/usr/bin/env python3
"""Small WAD tool for the ZORPEL demo set-up.

Builds the add-on WADs and demos of the demo WAD directory from the free
IWADs installed on the machine, so that nothing but this tool is kept in the
source tree.

  wadtool.py map IWAD SOURCE OUT.WAD --as NAME [--before LUMP ...] [--note TEXT]
      Copies one map (its marker and the ten map lumps) of IWAD into a new
      PWAD, stored under the level name NAME (E1M1 stored as E2M7, MAP01 as
      MAP05). --before copies further lumps of IWAD in front of the marker;
      --note adds a text lump ZORPNOTE in front of it.
  wadtool.py lumps IWAD OUT.WAD LUMP ...
      A PWAD holding only the named lumps of IWAD (no level).
  wadtool.py room OUT.WAD --as NAME
      A PWAD holding one small square room under the level name NAME, for
      machines without an IWAD: the level tools can read and rename it.
  wadtool.py demo OUT.LMP --episode E --map M [--skill S]
      A short demo of scripted player moves for the given level (DOOM 1.9
      demo format): walk, turn, fire, open doors.
  wadtool.py list WAD
      Prints the WAD's kind and every directory entry (name, size).

Errors are reported on stderr with exit status 1; an output file is written
to a temporary name beside it and renamed only when complete.
"""

import argparse
import os
import struct
import sys
import tempfile

MAP_LUMPS = ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
             "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP")


class WadError(Exception):
    pass


class Wad:
    """A WAD's kind ("IWAD"/"PWAD") and its lumps as (name, data) pairs.

    Only the directory and the lumps asked for are read, so that copying one
    map out of a large IWAD stays quick."""

    def __init__(self, kind, lumps):
        self.kind = kind
        self.lumps = lumps

    @staticmethod
    def read(path):
        try:
            with open(path, "rb") as f:
                return Wad._read_open(path, f)
        except OSError as e:
            raise WadError(f"cannot read {path}: {e.strerror or e}")

    @staticmethod
    def _read_open(path, f):
        size = os.fstat(f.fileno()).st_size
        header = f.read(12)
        if len(header) < 12:
            raise WadError(f"{path}: too short to be a WAD ({size} bytes)")
        kind = header[0:4].decode("latin-1")
        count, dir_offset = struct.unpack_from("<ii", header, 4)
        if kind not in ("IWAD", "PWAD"):
            raise WadError(f"{path}: not a WAD (header {kind!r})")
        if count < 0 or dir_offset < 12 or dir_offset + 16 * count > size:
            raise WadError(f"{path}: directory lies outside the file")
        f.seek(dir_offset)
        directory = f.read(16 * count)
        lumps = []
        for i in range(count):
            offset, length, raw = struct.unpack_from("<ii8s", directory, 16 * i)
            name = raw.split(b"\0", 1)[0].decode("latin-1")
            if length < 0 or offset < 0 or offset + length > size:
                raise WadError(f"{path}: lump {name} lies outside the file")
            lumps.append((name, LazyLump(path, offset, length)))
        return Wad(kind, lumps)

    def index_of(self, name):
        for i, (lump_name, _) in enumerate(self.lumps):
            if lump_name == name:
                return i
        raise WadError(f"no lump {name} in the WAD")

    def lump(self, name):
        return bytes(self.lumps[self.index_of(name)][1])

    def map_lumps(self, marker):
        """The ten lumps that follow a level marker, checked by name."""
        start = self.index_of(marker)
        body = self.lumps[start + 1:start + 1 + len(MAP_LUMPS)]
        names = tuple(name for name, _ in body)
        if names != MAP_LUMPS:
            raise WadError(f"level {marker} is not followed by the map lumps "
                           f"{' '.join(MAP_LUMPS)} (found {' '.join(names)})")
        return [(name, bytes(data)) for name, data in body]


class LazyLump:
    """A lump's place in its file; bytes() reads it."""

    def __init__(self, path, offset, length):
        self.path, self.offset, self.length = path, offset, length

    def __len__(self):
        return self.length

    def __bytes__(self):
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            data = f.read(self.length)
        if len(data) != self.length:
            raise WadError(f"{self.path}: short read")
        return data


def lump_name(text):
    name = text.upper()
    if not name or len(name) > 8 or not all(c.isalnum() or c in "_-[]\\" for c in name):
        raise WadError(f"bad lump name {text!r} (up to 8 letters and digits)")
    return name


def write_atomic(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix=".wadtool-", dir=folder)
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


def pwad_bytes(lumps):
    """PWAD layout: header, lump data, directory at the end."""
    data = bytearray()
    entries = []
    offset = 12
    for name, payload in lumps:
        entries.append(struct.pack("<ii8s", offset, len(payload),
                                   name.encode("latin-1")))
        data += payload
        offset += len(payload)
    header = b"PWAD" + struct.pack("<ii", len(lumps), offset)
    return header + bytes(data) + b"".join(entries)


def square_room():
    """One 256 x 256 room, a single sector with a player start: the map lumps."""
    vertexes = [(0, 0), (0, 256), (256, 256), (256, 0)]
    # Linedefs run clockwise seen from above so that the right side faces in.
    lines = [(0, 1), (1, 2), (2, 3), (3, 0)]
    things = struct.pack("<hhhhh", 128, 128, 90, 1, 7)
    linedefs = b"".join(struct.pack("<hhhhhhh", a, b, 1, 0, 0, i, -1)
                        for i, (a, b) in enumerate(lines))
    sidedefs = b"".join(struct.pack("<hh8s8s8sh", 0, 0, b"-", b"-", b"STARTAN3", 0)
                        for _ in lines)
    vertex_lump = b"".join(struct.pack("<hh", x, y) for x, y in vertexes)
    segs = b""
    for i, (a, b) in enumerate(lines):
        (x1, y1), (x2, y2) = vertexes[a], vertexes[b]
        angle = {(0, 1): 0x4000, (1, 0): 0, (0, -1): -0x4000, (-1, 0): -0x8000}[
            ((x2 > x1) - (x2 < x1), (y2 > y1) - (y2 < y1))]
        segs += struct.pack("<hhhhhh", a, b, angle, i, 0, 0)
    ssectors = struct.pack("<hh", len(lines), 0)
    sectors = struct.pack("<hh8s8shhh", 0, 128, b"FLOOR4_8", b"CEIL3_5", 192, 0, 0)
    reject = b"\0"
    # Blockmap: origin (0,0), 3 x 3 blocks of 128 units; each list names the
    # lines touching the block.
    columns = rows = 3
    blocks = []
    for row in range(rows):
        for col in range(columns):
            bx0, by0 = col * 128, row * 128
            touching = []
            for i, (a, b) in enumerate(lines):
                (x1, y1), (x2, y2) = vertexes[a], vertexes[b]
                if (min(x1, x2) <= bx0 + 128 and max(x1, x2) >= bx0 and
                        min(y1, y2) <= by0 + 128 and max(y1, y2) >= by0):
                    touching.append(i)
            blocks.append(touching)
    head_words = 4 + len(blocks)
    offsets = []
    lists = []
    position = head_words
    for touching in blocks:
        offsets.append(position)
        words = [0] + touching + [-1]
        lists.extend(words)
        position += len(words)
    blockmap = struct.pack(f"<hhhh{len(blocks)}H{len(lists)}h", 0, 0, columns, rows,
                           *offsets, *lists)
    bodies = [things, linedefs, sidedefs, vertex_lump, segs, ssectors, b"",
              sectors, reject, blockmap]
    return list(zip(MAP_LUMPS, bodies))


def demo_bytes(episode, mission, skill):
    """DOOM 1.9 demo: header, 4-byte tics (forward, side, turn, buttons), 0x80."""
    header = bytes([109, skill - 1, episode, mission, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    script = [  # (tics, forward, side, turn, buttons); turn > 0 is left
        (35, 0, 0, 0, 0),
        (70, 50, 0, 0, 0),
        (18, 0, 0, -4, 0),
        (12, 0, 0, 0, 1),
        (70, 50, 0, 0, 2),
        (36, 0, 0, 4, 0),
        (90, 50, 10, 0, 2),
        (24, 0, 0, 0, 1),
        (60, -25, 0, 2, 0),
    ]
    body = bytearray()
    for tics, forward, side, turn, buttons in script:
        body += struct.pack("<bbbB", forward, side, turn, buttons) * tics
    return header + bytes(body) + b"\x80"


def note_lump(text):
    return ("ZORPNOTE", (text.rstrip("\n") + "\r\n").encode("latin-1", "replace"))


def cmd_map(args):
    iwad = Wad.read(args.iwad)
    source = lump_name(args.source)
    target = lump_name(args.as_name)
    lumps = []
    if args.note:
        lumps.append(note_lump(args.note))
    for name in args.before or []:
        lumps.append((lump_name(name), iwad.lump(lump_name(name))))
    lumps.append((target, iwad.lump(source)))
    lumps.extend(iwad.map_lumps(source))
    write_atomic(args.out, pwad_bytes(lumps))


def cmd_lumps(args):
    iwad = Wad.read(args.iwad)
    lumps = [(lump_name(n), iwad.lump(lump_name(n))) for n in args.names]
    write_atomic(args.out, pwad_bytes(lumps))


def silent_sound():
    """A DMX sound lump: format 3, 11025 Hz, a tenth of a second of silence."""
    samples = 1102
    return struct.pack("<HHI", 3, 11025, samples + 32) + b"\x80" * (samples + 32)


def cmd_room(args):
    lumps = []
    if args.note:
        lumps.append(note_lump(args.note))
    for name in args.before or []:
        lumps.append((lump_name(name), silent_sound()))
    lumps += [(lump_name(args.as_name), b"")] + square_room()
    write_atomic(args.out, pwad_bytes(lumps))


def cmd_demo(args):
    for label, value, top in (("episode", args.episode, 9), ("map", args.map, 99),
                              ("skill", args.skill, 5)):
        if not 1 <= value <= top:
            raise WadError(f"{label} must lie between 1 and {top}")
    write_atomic(args.out, demo_bytes(args.episode, args.map, args.skill))


def cmd_list(args):
    wad = Wad.read(args.wad)
    print(wad.kind)
    for name, data in wad.lumps:
        print(f"{name:<8} {len(data)}")


def main(argv):
    parser = argparse.ArgumentParser(prog="wadtool.py",
                                     description="WAD tool of the ZORPEL demo set-up")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("map")
    p.add_argument("iwad")
    p.add_argument("source")
    p.add_argument("out")
    p.add_argument("--as", dest="as_name", required=True)
    p.add_argument("--before", nargs="+")
    p.add_argument("--note")
    p.set_defaults(run=cmd_map)
    p = sub.add_parser("lumps")
    p.add_argument("iwad")
    p.add_argument("out")
    p.add_argument("names", nargs="+")
    p.set_defaults(run=cmd_lumps)
    p = sub.add_parser("room")
    p.add_argument("out")
    p.add_argument("--as", dest="as_name", required=True)
    p.add_argument("--before", nargs="+")
    p.add_argument("--note")
    p.set_defaults(run=cmd_room)
    p = sub.add_parser("demo")
    p.add_argument("out")
    p.add_argument("--episode", type=int, required=True)
    p.add_argument("--map", type=int, required=True)
    p.add_argument("--skill", type=int, default=3)
    p.set_defaults(run=cmd_demo)
    p = sub.add_parser("list")
    p.add_argument("wad")
    p.set_defaults(run=cmd_list)
    args = parser.parse_args(argv)
    try:
        args.run(args)
    except WadError as e:
        print(f"wadtool: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"wadtool: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
