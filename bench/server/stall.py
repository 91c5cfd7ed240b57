#!/usr/bin/env python3
"""Holds N connections to HOST:PORT that never finish their request: half
send part of a header, half nothing. A connection the server closes (its
deadline) is opened again at once. Runs until killed."""
import selectors
import socket
import sys

host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
sel = selectors.DefaultSelector()


def open_one(i):
    s = socket.create_connection((host, port))
    if i % 2:
        s.sendall(b"GET /api/v1/scores HTTP/1.1\r\nHo")
    s.setblocking(False)
    sel.register(s, selectors.EVENT_READ, i)


for i in range(count):
    open_one(i)
print(f"{count} stalled connections", flush=True)
while True:
    for key, _ in sel.select():
        s = key.fileobj
        try:
            data = s.recv(4096)
        except OSError:
            data = b""
        if not data:
            sel.unregister(s)
            s.close()
            open_one(key.data)
