#!/usr/bin/env python3
"""A stand-in for what may answer on an X display's TCP port (127.0.0.1, or ::1 with --ipv6; port
6000 + its number), as a player may meet it, for the start tests. It picks a free number from
100 up, writes it to the file NUMBER_FILE once it listens, and runs until it is killed (or, for
"lost" and "lost-before-open", once it has closed).

Ways it answers every connection:
  refuse        the X set-up is answered "failed", as a display refusing authorization does
  refuse-empty  the X set-up is answered "failed" with no reason
  hangup        the connection is taken and closed HANGUP_SECONDS later, unanswered
  silent        the connection is taken and never answered
  lost          the set-up succeeds; the first request any client makes closes every connection
                and the display, as an X server that ends does
  lost-before-open
                the first set-up succeeds as the display stops listening, and then the display
                ends: lost between a client's first connection and its next
  one-screen    the set-up succeeds, for an X server of one screen (screen 0)
  head-only     the set-up's answer stops after the first 4 bytes of a success, the connection
                kept open: an X server that stopped answering part way
  ssh-open      no X server: an SSH server's banner at once, the connection kept open
  random-open   no X server: random bytes at once, the connection kept open
  http-close    no X server: an HTTP error once the client wrote, then closed
  random-close  no X server: random bytes once the client wrote, then closed

With --times FILE, each connection's end writes a line "TAKEN ENDED" into FILE: the monotonic
seconds at which it was taken and at which it ended, the client's close included.

Usage: fake_display.py WAY NUMBER_FILE [HANGUP_SECONDS] [--ipv6] [--times FILE]
"""

import argparse
import os
import random
import socket
import struct
import sys
import threading
import time

REFUSAL = b"Authorization required, but no authorization protocol specified"
SSH_BANNER = b"SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u3\r\n"
HTTP_ERROR = (b"HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nContent-Length: 0\r\n"
              b"Connection: close\r\n\r\n")
WAYS = ("refuse", "refuse-empty", "hangup", "silent", "lost", "lost-before-open", "one-screen",
        "head-only", "ssh-open", "random-open", "http-close", "random-close")


def random_bytes():
    """The same bytes at every run, none of them an X reply's first byte (0, 1 or 2)."""
    generator = random.Random(7)
    return bytes([generator.randrange(3, 256)] + [generator.randrange(256) for _ in range(63)])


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


def refusal(order, words=REFUSAL):
    reason = padded(words)
    return struct.pack(order + "BBHHH", 0, len(words), 11, 0, len(reason) // 4) + reason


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
    def __init__(self, way, hangup_seconds, family, times):
        self.way = way
        self.hangup_seconds = hangup_seconds
        self.family = family
        self.times = times
        self.clients = []
        self.lock = threading.Lock()
        self.listener = None
        # Set before the display stops listening on purpose: the thread that closes the
        # listener also ends the process, once its last answer is sent.
        self.closing = threading.Event()

    def listen(self):
        host = "::1" if self.family == socket.AF_INET6 else "127.0.0.1"
        for number in range(100, 500):
            listener = socket.socket(self.family, socket.SOCK_STREAM)
            try:
                listener.bind((host, 6000 + number))
            except OSError:
                listener.close()
                continue
            listener.listen(16)
            self.listener = listener
            return number
        raise SystemExit("no free display number")

    def serve(self, conn):
        taken = time.monotonic()
        try:
            self.answer(conn)
        except OSError:
            pass
        if self.times:
            with self.lock, open(self.times, "a") as out:
                out.write("%.3f %.3f\n" % (taken, time.monotonic()))

    def answer(self, conn):
        if self.way in ("ssh-open", "random-open"):
            conn.sendall(SSH_BANNER if self.way == "ssh-open" else random_bytes())
            while conn.recv(4096):
                pass
            return
        if self.way == "silent":
            while conn.recv(4096):
                pass
            return
        if self.way == "hangup":
            time.sleep(self.hangup_seconds)
            conn.close()
            return
        if self.way in ("http-close", "random-close"):
            conn.recv(4096)
            conn.sendall(HTTP_ERROR if self.way == "http-close" else random_bytes())
            conn.close()
            return
        order = read_setup(conn)
        if order is None:
            conn.close()
            return
        if self.way == "head-only":
            conn.sendall(success(order)[:4])
            while conn.recv(4096):
                pass
            return
        if self.way in ("refuse", "refuse-empty"):
            conn.sendall(refusal(order, REFUSAL if self.way == "refuse" else b""))
            conn.close()
            return
        if self.way == "lost-before-open":
            # No connection after this one is taken: the display is gone by the next.
            self.closing.set()
            self.listener.close()
            conn.sendall(success(order))
            conn.close()
            os._exit(0)
        conn.sendall(success(order))
        if conn.recv(4096) and self.way == "lost":
            self.end()
        while conn.recv(4096):
            pass

    def end(self):
        with self.lock:
            for client in self.clients:
                try:
                    client.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                client.close()
            self.closing.set()
            self.listener.close()
        # The whole display is gone, as a server that ends.
        os._exit(0)

    def run(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                if not self.closing.is_set():
                    raise
                # Ending here would end the process before the closing thread's answer is
                # sent (a busy machine can run this loop first); that thread ends it.
                threading.Event().wait()
            with self.lock:
                self.clients.append(conn)
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("way", choices=WAYS)
    parser.add_argument("number_file")
    parser.add_argument("hangup_seconds", nargs="?", type=float, default=0.5)
    parser.add_argument("--ipv6", action="store_true")
    parser.add_argument("--times")
    arguments = parser.parse_args()
    family = socket.AF_INET6 if arguments.ipv6 else socket.AF_INET
    display = Display(arguments.way, arguments.hangup_seconds, family, arguments.times)
    number = display.listen()
    with open(arguments.number_file, "w") as out:
        out.write("%d\n" % number)
    display.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
