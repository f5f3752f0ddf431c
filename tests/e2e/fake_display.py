#!/usr/bin/env python3
"""A stand-in X display on TCP (127.0.0.1, port 6000 + its number) that answers as a display a
player may meet, for the start tests. It picks a free number from 100 up, writes it to the file
NUMBER_FILE once it listens, and runs until it is killed (or, for "lost", once it has closed).

Ways it answers every connection:
  refuse  the X set-up is answered "failed", as a display refusing authorization does
  hangup  the connection is taken and closed HANGUP_SECONDS later, unanswered
  silent  the connection is taken and never answered
  lost    the set-up succeeds; the first request any client makes closes every connection and
          the display, as an X server that ends does

Usage: fake_display.py WAY NUMBER_FILE [HANGUP_SECONDS]
"""

import os
import socket
import struct
import sys
import threading
import time

REFUSAL = b"Authorization required, but no authorization protocol specified"


def read_exactly(conn, size):
    data = b""
    while len(data) < size:
        chunk = conn.recv(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_setup(conn):
    """Reads a client's set-up request; returns its byte order's struct prefix, or None."""
    head = read_exactly(conn, 12)
    if head is None:
        return None
    order = "<" if head[0:1] == b"l" else ">"
    name_size, data_size = struct.unpack(order + "HH", head[6:10])
    pad = lambda n: (n + 3) // 4 * 4
    if read_exactly(conn, pad(name_size) + pad(data_size)) is None:
        return None
    return order


def padded(data):
    return data + b"\0" * ((4 - len(data) % 4) % 4)


def refusal(order):
    reason = padded(REFUSAL)
    return struct.pack(order + "BBHHH", 0, len(REFUSAL), 11, 0, len(reason) // 4) + reason


def success(order):
    """A set-up reply of one 640x480 screen of depth 24, as Xlib needs to open the display."""
    vendor = padded(b"Fake display")
    fixed = struct.pack(order + "IIIIHHBBBBBBBB4x", 1, 0x00200000, 0x001FFFFF, 0,
                        len(b"Fake display"), 65535, 1, 2, 0, 0, 32, 32, 8, 255)
    formats = struct.pack(order + "BBB5x", 1, 1, 32) + struct.pack(order + "BBB5x", 24, 32, 32)
    visual = struct.pack(order + "IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0x00FF00, 0x0000FF)
    depth = struct.pack(order + "BxH4x", 24, 1) + visual
    screen = struct.pack(order + "IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 640, 480,
                         169, 127, 1, 1, 0x21, 0, 0, 24, 1) + depth
    body = fixed + vendor + formats + screen
    return struct.pack(order + "BxHHH", 1, 11, 0, len(body) // 4) + body


class Display:
    def __init__(self, way, hangup_seconds):
        self.way = way
        self.hangup_seconds = hangup_seconds
        self.clients = []
        self.lock = threading.Lock()
        self.listener = None

    def listen(self):
        for number in range(100, 500):
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                listener.bind(("127.0.0.1", 6000 + number))
            except OSError:
                listener.close()
                continue
            listener.listen(16)
            self.listener = listener
            return number
        raise SystemExit("no free display number")

    def serve(self, conn):
        if self.way == "silent":
            while conn.recv(4096):
                pass
            return
        if self.way == "hangup":
            time.sleep(self.hangup_seconds)
            conn.close()
            return
        order = read_setup(conn)
        if order is None:
            conn.close()
            return
        if self.way == "refuse":
            conn.sendall(refusal(order))
            conn.close()
            return
        conn.sendall(success(order))
        if conn.recv(4096):
            self.end()

    def end(self):
        with self.lock:
            for client in self.clients:
                try:
                    client.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                client.close()
            self.listener.close()
        # The whole display is gone, as a server that ends.
        os._exit(0)

    def run(self):
        while True:
            conn, _ = self.listener.accept()
            with self.lock:
                self.clients.append(conn)
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("refuse", "hangup", "silent", "lost"):
        print(__doc__)
        return 2
    display = Display(sys.argv[1], float(sys.argv[3]) if len(sys.argv) > 3 else 0.5)
    number = display.listen()
    with open(sys.argv[2], "w") as out:
        out.write("%d\n" % number)
    display.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
