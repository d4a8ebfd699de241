#!/usr/bin/env python3
"""A hostile HTTP server in a process of its own: answers one request with a body that never ends,
written as fast as the loopback takes it, until the client closes the connection.

Usage: fast_sender.py FRAMING LIMIT SEND_BUFFER [PAUSE_AT]
  FRAMING      chunked (chunks of 1 MiB), stream (chunked "data: " events), length (announces
               LIMIT bytes), close (no length: the body ends with the connection),
               announced_chunk (one chunk announcing LIMIT bytes, of which 1 KiB comes)
  LIMIT        bytes to write at most (the sender stops there and holds the connection 30 s)
  SEND_BUFFER  the connection's send buffer (SO_SNDBUF, which the kernel books twice), fixed so
               that what the sender's kernel holds does not grow with the kernel's own tuning
  PAUSE_AT     once this many bytes of the body went out, the sender prints "paused" and waits
               for a line on its standard input before it goes on

Prints the port it listens on, "request" once the request's head is in, and at the end
"sent N": the bytes the kernel took from it (an upper bound of what left for the client).
"""
import socket
import sys
import time

framing, limit, send_buffer = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pause_at = int(sys.argv[4]) if len(sys.argv) > 4 else None
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
server.settimeout(30)
print(server.getsockname()[1], flush=True)
conn, _ = server.accept()
conn.settimeout(30)
conn.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, send_buffer)

head = b""
while b"\r\n\r\n" not in head:
    data = conn.recv(65536)
    if not data:
        sys.exit(0)
    head += data
print("request", flush=True)

piece = b"x" * (1 << 20)
if framing == "stream":
    event = b'data: {"event":"message","data":"' + b"y" * 1000 + b'"}\n\n'
    piece = event * ((1 << 20) // len(event))
if framing in ("chunked", "stream"):
    answer = b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
    piece = b"%x\r\n" % len(piece) + piece + b"\r\n"
elif framing == "announced_chunk":
    answer = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
    answer += b"%x\r\n" % limit
    piece = b"z" * 1024
    limit = len(piece)
elif framing == "length":
    answer = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % limit
else:
    answer = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"

sent = 0
deadline = time.monotonic() + 60
try:
    conn.sendall(answer)
    view = memoryview(piece)
    while sent < limit and time.monotonic() < deadline:
        offset = 0
        while offset < len(view):
            end = len(view)
            if pause_at is not None and sent < pause_at:
                end = min(end, offset + pause_at - sent)
            taken = conn.send(view[offset:end])
            offset += taken
            sent += taken
            if sent == pause_at:
                print("paused", flush=True)
                sys.stdin.readline()
    # Everything written: hold the connection until the client goes.
    conn.settimeout(30)
    while conn.recv(65536):
        pass
except OSError:
    pass
print("sent %d" % sent, flush=True)
