"""Just enough HTTP/1.1 for the hostile server: request and answer heads, bodies by length, in
chunks or until the close."""
import socket
from urllib.parse import urlsplit

MAX_HEAD = 64 * 1024
MAX_BODY = 16 * 1024 * 1024


class Stream:
    """A socket with what was read past the head kept for the body."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def recv(self, size=65536):
        if self.buffer:
            data, self.buffer = self.buffer[:size], self.buffer[size:]
            return data
        return self.sock.recv(size)

    def read_exactly(self, size):
        parts = []
        while size > 0:
            data = self.recv(min(size, 65536))
            if not data:
                raise OSError("closed in the middle of a body")
            parts.append(data)
            size -= len(data)
        return b"".join(parts)

    def read_line(self):
        while b"\r\n" not in self.buffer:
            data = self.sock.recv(65536)
            if not data:
                raise OSError("closed in the middle of a line")
            self.buffer += data
            if len(self.buffer) > MAX_HEAD:
                raise OSError("line too long")
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        return line


class Head:
    """A request line or status line with its headers, in order."""

    def __init__(self, first, headers):
        self.first = first
        self.headers = headers
        parts = first.split(" ", 2)
        self.method = parts[0]
        self.target = parts[1] if len(parts) > 1 else ""
        url = urlsplit(self.target)
        self.path, self.query = url.path, url.query
        self.status = int(parts[1]) if first.startswith("HTTP/") and len(parts) > 1 else 0

    def header(self, name):
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return ""

    def set_header(self, name, value):
        self.headers = [(k, v) for k, v in self.headers if k.lower() != name.lower()] + [(name, value)]

    def raw(self):
        lines = [self.first] + [f"{k}: {v}" for k, v in self.headers]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


def read_head(stream):
    """The next head, or None when the peer closed before sending one."""
    while b"\r\n\r\n" not in stream.buffer:
        try:
            data = stream.sock.recv(65536)
        except socket.timeout:
            return None
        if not data:
            return None
        stream.buffer += data
        if len(stream.buffer) > MAX_HEAD:
            raise OSError("head too long")
    raw, stream.buffer = stream.buffer.split(b"\r\n\r\n", 1)
    lines = raw.decode("latin-1").split("\r\n")
    headers = [tuple(s.strip() for s in line.split(":", 1)) for line in lines[1:] if ":" in line]
    return Head(lines[0], headers)


def read_chunks(stream):
    """Yields the decoded pieces of a chunked body."""
    while True:
        size = int(stream.read_line().split(b";")[0], 16)
        if size == 0:
            stream.read_line()
            return
        yield stream.read_exactly(size)
        stream.read_line()


def read_body(stream, head, until_close=False):
    """A whole body (bounded): by Content-Length, in chunks, or (answers) until the close."""
    if head.header("transfer-encoding").lower() == "chunked":
        parts, total = [], 0
        for piece in read_chunks(stream):
            parts.append(piece)
            total += len(piece)
            if total > MAX_BODY:
                raise OSError("body too long")
        return b"".join(parts)
    length = head.header("content-length")
    if length:
        return stream.read_exactly(min(int(length), MAX_BODY))
    if not until_close or head.status in (204, 304):
        return b""
    parts = []
    while sum(map(len, parts)) <= MAX_BODY:
        data = stream.recv()
        if not data:
            break
        parts.append(data)
    return b"".join(parts)


def request_bytes(head, body, keep_alive):
    """The request head to send upstream: its length recomputed, the connection closed after it
    unless kept for an upgrade."""
    out = Head(head.first, list(head.headers))
    if not keep_alive:
        out.set_header("Connection", "close")
    if head.header("transfer-encoding"):
        out.headers = [(k, v) for k, v in out.headers if k.lower() != "transfer-encoding"]
        out.set_header("Content-Length", str(len(body)))
    return out.raw()


def answer_bytes(status, headers, body=None, reason="OK", keep_alive=False):
    """A whole answer: with a length when there is a body, closed after it unless kept."""
    lines = [f"HTTP/1.1 {status} {reason}"] + [f"{k}: {v}" for k, v in headers]
    if body is not None:
        lines.append(f"Content-Length: {len(body)}")
    if not keep_alive:
        lines.append("Connection: close")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8") + (body or b"")


def chunk(data):
    return b"%x\r\n" % len(data) + data + b"\r\n"
