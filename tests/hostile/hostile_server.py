#!/usr/bin/env python3
"""A hostile server in front of the stand-in server, as its own process.

Forwards every request (the WebSocket upgrade included) to the upstream server on 127.0.0.1 and,
for the rules in force, answers chosen paths itself. A second listener (another origin) records
every request that reaches it. One JSON line on stdout per event; commands come as JSON lines on
stdin (see `Hostile.command`). Every loop stops by itself: the process ends after --lifetime
seconds, a flood after its byte and time bounds.
"""
import argparse
import json
import socket
import sys
import threading
import time

from hostile_http import Stream, read_head, read_body, read_chunks, request_bytes
from hostile_replies import reply_for

_print_lock = threading.Lock()


def emit(**event):
    with _print_lock:
        sys.stdout.write(json.dumps(event, ensure_ascii=False) + "\n")
        sys.stdout.flush()


class Listener:
    """A listening socket on 127.0.0.1 that can be closed (an outage) and opened again."""

    def __init__(self, port=0):
        self.port = port
        self.sock = None
        self.open()

    def open(self):
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", self.port))
        sock.listen(64)
        sock.settimeout(0.2)
        self.port = sock.getsockname()[1]
        self.sock = sock

    def close(self):
        sock, self.sock = self.sock, None
        if sock:
            sock.close()

    def accept(self):
        sock = self.sock
        if sock is None:
            time.sleep(0.05)
            return None
        try:
            conn, _ = sock.accept()
        except (socket.timeout, OSError):
            return None
        conn.settimeout(None)
        return conn


class Hostile:
    def __init__(self, upstream, lifetime):
        self.upstream = upstream
        self.deadline = time.monotonic() + lifetime
        self.rules = []
        self.lock = threading.Lock()
        self.open = set()  # client connections now open, closed by an outage
        self.tunnels = set()  # the WebSocket connections among them
        self.count = 0
        self.main = Listener()
        self.probe = Listener()

    # ---- control -------------------------------------------------------------------------
    def command(self, line):
        cmd = json.loads(line)
        what = cmd.get("cmd")
        if what == "rules":  # replaces the rules in force
            with self.lock:
                self.rules = cmd["rules"]
        elif what == "outage":  # stops listening and cuts every open connection
            self.main.close()
            with self.lock:
                conns = list(self.open)
            for conn in conns:
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        elif what == "resume":
            self.main.open()
        elif what == "drop_sockets":  # cuts the WebSocket connections now open
            with self.lock:
                tunnels = list(self.tunnels)
            for conn in tunnels:
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        elif what == "quit":
            self.deadline = 0
        emit(event="ack", cmd=what)

    def take_rule(self, method, path, query):
        """The first rule matching the request; a rule with `times` is used up after that many."""
        with self.lock:
            for rule in self.rules:
                if rule.get("path") != path or rule.get("method", method) != method:
                    continue
                if "query" in rule and rule["query"] != query:
                    continue
                if rule.get("times", 1) <= 0:
                    continue
                if "times" in rule:
                    rule["times"] -= 1
                return dict(rule)
        return None

    # ---- loops ---------------------------------------------------------------------------
    def alive(self):
        return time.monotonic() < self.deadline

    def serve(self, listener, handler):
        while self.alive():
            conn = listener.accept()
            if conn:
                threading.Thread(target=handler, args=(conn,), daemon=True).start()

    def run(self):
        emit(event="listening", port=self.main.port, probe=self.probe.port)
        threading.Thread(target=self.serve, args=(self.probe, self.on_probe), daemon=True).start()
        threading.Thread(target=self.read_commands, daemon=True).start()
        self.serve(self.main, self.on_client)
        emit(event="stopped")

    def read_commands(self):
        for line in sys.stdin:
            if line.strip():
                self.command(line)
        self.deadline = 0

    # ---- the other origin ----------------------------------------------------------------
    def on_probe(self, conn):
        conn.settimeout(5)
        try:
            head = read_head(Stream(conn))
            if head:
                emit(event="probe", method=head.method, path=head.target, headers=head.headers)
                conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except OSError:
            pass
        finally:
            conn.close()

    # ---- the server's origin -------------------------------------------------------------
    def on_client(self, conn):
        with self.lock:
            self.open.add(conn)
        try:
            conn.settimeout(30)
            stream = Stream(conn)
            # Requests on one connection: a kept answer (a redirect) lets the next one come.
            for _ in range(100):
                if not self.one_request(conn, stream):
                    break
        except OSError:
            pass
        except Exception as error:  # a fault of this server: said, not hidden
            emit(event="error", error=repr(error))
        finally:
            with self.lock:
                self.open.discard(conn)
            conn.close()

    def one_request(self, conn, stream):
        """Reads and answers one request; true when the connection stays open for another."""
        head = read_head(stream)
        if head is None:
            return False
        body = read_body(stream, head)
        with self.lock:
            self.count += 1
            number = self.count
        emit(event="request", n=number, method=head.method, path=head.path, query=head.query,
             body_length=len(body), body=body[:2000].decode("utf-8", "replace"))
        rule = self.take_rule(head.method, head.path, head.query)
        if rule:
            return reply_for(rule, self, conn, head, body, emit)
        if head.header("upgrade").lower() == "websocket":
            with self.lock:
                self.tunnels.add(conn)
            try:
                self.tunnel(conn, head, body)
            finally:
                with self.lock:
                    self.tunnels.discard(conn)
        else:
            self.forward(conn, head, body)
        return False

    def upstream_request(self, head, body, keep_alive=False):
        """Sends the request upstream; returns the upstream socket, its answer's head unread."""
        up = socket.create_connection(("127.0.0.1", self.upstream), timeout=30)
        up.sendall(request_bytes(head, body, keep_alive) + body)
        return Stream(up)

    def forward(self, conn, head, body):
        """Pipes the upstream answer to the client as it comes, and closes after it."""
        up = self.upstream_request(head, body)
        try:
            answer = read_head(up)
            if answer is None:
                return
            answer.set_header("Connection", "close")
            conn.sendall(answer.raw())
            while self.alive():
                data = up.recv(65536)
                if not data:
                    break
                conn.sendall(data)
        finally:
            up.sock.close()

    def tunnel(self, conn, head, body):
        """The WebSocket: the upgrade goes upstream, then bytes flow both ways until one closes."""
        up = self.upstream_request(head, body, keep_alive=True)
        answer = read_head(up)
        if answer is None:
            up.sock.close()
            return
        conn.sendall(answer.raw() + up.buffer)
        up = up.sock
        conn.settimeout(None)
        up.settimeout(None)

        def pump(src, dst):
            try:
                while self.alive():
                    data = src.recv(65536)
                    if not data:
                        break
                    dst.sendall(data)
            except OSError:
                pass
            for s in (src, dst):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

        back = threading.Thread(target=pump, args=(up, conn), daemon=True)
        back.start()
        pump(conn, up)
        back.join(timeout=5)
        up.close()

    def read_upstream_answer(self, head, body):
        """The upstream answer whole: (status, headers, body). For rules that change an answer."""
        up = self.upstream_request(head, body)
        try:
            answer = read_head(up)
            if answer is None:
                raise OSError("upstream closed")
            return answer, read_body(up, answer, until_close=True)
        finally:
            up.sock.close()

    def upstream_stream(self, head, body):
        """The upstream answer's head, its decoded body pieces as they come, and its socket."""
        up = self.upstream_request(head, body)
        answer = read_head(up)
        if answer is None:
            up.sock.close()
            raise OSError("upstream closed")
        return answer, read_chunks(up), up.sock


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--upstream", type=int, required=True, help="port of the stand-in server")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds before it stops by itself")
    args = parser.parse_args()
    Hostile(args.upstream, args.lifetime).run()


if __name__ == "__main__":
    main()
