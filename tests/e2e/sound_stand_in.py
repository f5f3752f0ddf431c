#!/usr/bin/env python3
"""Stand-ins for what a game's sound driver asks, for the end-to-end tests of its sound.

silent PORT_FILE EVENTS: a sound server that takes every connection and never answers, as a
sound server that hangs or a forwarded one whose host is gone. It listens on a free port of
127.0.0.1, writes the port to PORT_FILE, and writes "accepted N" and "closed N" to EVENTS as the
Nth connection comes and as its client lets go of it.

drain FIFO STATUS: the reader that lets SDL's disk driver open FIFO, as a sound server that
answers late. It reads what the game plays and writes to STATUS the bytes and the stereo 16-bit
frames louder than silence read so far, as "BYTES LOUD", until the game closes its end.

Each ends by itself after --seconds (600 unless given), whatever it waits on.
"""

import argparse
import os
import select
import socket
import struct
import sys
import time


def write_line(path, text, mode="a"):
    with open(path, mode) as out:
        out.write(text + "\n")


def silent(port_file, events, seconds):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    open(events, "w").close()
    write_line(port_file + ".part", str(server.getsockname()[1]), "w")
    os.replace(port_file + ".part", port_file)
    clients = {}
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        readable, _, _ = select.select([server] + list(clients), [], [], 0.5)
        for ready in readable:
            if ready is server:
                client, _ = server.accept()
                clients[client] = len(clients) + 1
                write_line(events, "accepted %d" % clients[client])
            elif not ready.recv(4096):
                # What the client says is never answered; only its end is noted.
                write_line(events, "closed %d" % clients.pop(ready))
                ready.close()


# A 16-bit sample above this is sound, not the silence of a device that mixes nothing.
LOUD = 200


def drain(fifo, status, seconds):
    end = time.monotonic() + seconds
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    total = 0
    loud = 0
    odd = b""
    write_line(status, "0 0", "w")
    while time.monotonic() < end:
        readable, _, _ = select.select([fd], [], [], 0.5)
        if not readable:
            continue
        chunk = os.read(fd, 65536)
        if not chunk and total > 0:
            break
        if not chunk:
            # Opened before the game's end of it: no writer yet.
            time.sleep(0.05)
            continue
        total += len(chunk)
        data = odd + chunk
        whole = len(data) - len(data) % 4
        odd = data[whole:]
        for left, right in struct.iter_unpack("<hh", data[:whole]):
            if abs(left) > LOUD or abs(right) > LOUD:
                loud += 1
        write_line(status + ".part", "%d %d" % (total, loud), "w")
        os.replace(status + ".part", status)
    os.close(fd)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["silent", "drain"])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--seconds", type=float, default=600)
    args = parser.parse_args()
    if args.mode == "silent":
        silent(args.first, args.second, args.seconds)
    else:
        drain(args.first, args.second, args.seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
