"""The answers the hostile server gives in place of the upstream server's, one function a kind of
rule. A rule is a JSON object: {"path", "method"?, "query"?, "times"?, "kind", ...}."""
import base64
import fcntl
import hashlib
import itertools
import json
import socket
import struct
import termios
import threading
import time

from answer_shapes import PATTERNS, read_upstream_events, shape_writes
from hostile_http import answer_bytes, chunk

FLOOD_WRITE = 1 << 20


def reply_for(rule, server, conn, head, body, emit):
    """Answers the request; true when the connection stays open for the next one."""
    return bool(KINDS[rule["kind"]](rule, server, conn, head, body, emit))


def reply_json(rule, server, conn, head, body, emit):
    """A fixed JSON answer with a length."""
    data = json.dumps(rule["body"], ensure_ascii=False).encode("utf-8")
    conn.sendall(answer_bytes(rule.get("status", 200), [("Content-Type", "application/json")], data))


def reply_html(rule, server, conn, head, body, emit):
    """A fixed page."""
    conn.sendall(answer_bytes(200, [("Content-Type", "text/html; charset=utf-8")], rule["body"].encode("utf-8")))


def reply_redirect(rule, server, conn, head, body, emit):
    """A redirect to `location` (same origin or another), the connection kept open."""
    status = rule.get("status", 307)
    # The connection stays open, so that a client may send the next hop on it.
    page = f'<a href="{rule["location"]}">moved</a>'.encode("utf-8")
    conn.sendall(answer_bytes(status, [("Location", rule["location"]), ("Content-Type", "text/html")], page,
                              reason="Redirect", keep_alive=True))
    return True


def reply_close(rule, server, conn, head, body, emit):
    """No answer: the connection is closed as soon as the request is read."""
    conn.shutdown(socket.SHUT_RDWR)


def reply_hold(rule, server, conn, head, body, emit):
    """No answer for `seconds` (a server thinking), then the connection is closed. With "forward"
    the request reaches the upstream server first (it does what was asked; its answer is dropped)."""
    if rule.get("forward"):
        server.read_upstream_answer(head, body)
    emit(event="held", path=head.path)
    time.sleep(rule.get("seconds", 30))
    conn.shutdown(socket.SHUT_RDWR)


def set_at(value, at, new):
    """Sets `new` at the path `at` ("*" walks every element of a list)."""
    if not at:
        return new
    key, rest = at[0], at[1:]
    if key == "*":
        return [set_at(item, rest, new) for item in value] if isinstance(value, list) else value
    if isinstance(value, dict) and key in value:
        value[key] = set_at(value[key], rest, new)
    return value


def reply_mutate(rule, server, conn, head, body, emit):
    """The upstream answer with chosen fields replaced ("set": [{"at": [...], "value": ...}]). A
    value may be {"raw": "text"}: that text goes into the JSON as it stands (e.g. 1e26)."""
    answer, data = server.read_upstream_answer(head, body)
    record = json.loads(data)
    raws = {}
    for change in rule["set"]:
        new = change["value"]
        if isinstance(new, dict) and set(new) == {"raw"}:
            marker = f"@@raw{len(raws)}@@"
            raws[json.dumps(marker)] = new["raw"]
            new = marker
        record = set_at(record, change["at"], new)
    text = json.dumps(record, ensure_ascii=False)
    for marker, raw in raws.items():
        text = text.replace(marker, raw)
    conn.sendall(answer_bytes(answer.status, [("Content-Type", "application/json")], text.encode("utf-8")))


def mark(value, template, key=""):
    """Every text that a person reads (one with a character past ASCII) becomes the template,
    with its key in it; ids, times and codes stay as they are."""
    if isinstance(value, dict):
        return {k: mark(v, template, k) for k, v in value.items()}
    if isinstance(value, list):
        return [mark(v, template, key) for v in value]
    if isinstance(value, str) and any(ord(c) > 127 for c in value):
        return template.replace("{key}", key)
    return value


def reply_mark_texts(rule, server, conn, head, body, emit):
    """The upstream answer with its readable texts replaced by the rule's `template`."""
    answer, data = server.read_upstream_answer(head, body)
    record = json.loads(data)
    if isinstance(record, dict) and "data" in record:
        record["data"] = mark(record["data"], rule["template"])
    text = json.dumps(record, ensure_ascii=False).encode("utf-8")
    conn.sendall(answer_bytes(answer.status, [("Content-Type", "application/json")], text))


def reply_cut(rule, server, conn, head, body, emit):
    """The upstream answer as it comes, cut (the connection closed) after `after` bytes of it."""
    up = server.upstream_request(head, body)
    left = rule.get("after", 0)
    try:
        while left > 0:
            data = up.recv(min(left, 65536))
            if not data:
                break
            conn.sendall(data)
            left -= len(data)
        emit(event="cut", path=head.path, sent=rule.get("after", 0) - left)
        conn.shutdown(socket.SHUT_RDWR)
    finally:
        up.sock.close()


def reply_outage(rule, server, conn, head, body, emit):
    """The request goes upstream as usual; `after` seconds later the server goes away (it stops
    listening and cuts every connection, this one and the WebSocket included) for `seconds`."""
    def go_away():
        time.sleep(rule.get("after", 0))
        server.command('{"cmd": "outage"}')
        time.sleep(rule.get("seconds", 3))
        server.command('{"cmd": "resume"}')

    threading.Thread(target=go_away, daemon=True).start()
    server.forward(conn, head, body)


def unsent(conn):
    """Bytes still in the kernel's send queue of this socket."""
    try:
        return struct.unpack("i", fcntl.ioctl(conn, termios.TIOCOUTQ, b"\0\0\0\0"))[0]
    except OSError:
        return 0


def send_fast(rule, conn, path, blocks, emit, event="flood", **extra):
    """Writes the blocks as fast as the socket takes them, until they end, the client closes or a
    bound; blocks that end are waited for until their last byte left this side's kernel. Reports
    the bytes that left it (taken by the socket less its queue) and how the sending ended."""
    limit_bytes = rule.get("limit_bytes", 1 << 30)
    limit_seconds = rule.get("limit_seconds", 20)
    conn.settimeout(0.2)
    start = time.monotonic()
    taken, queued, reason = 0, 0, "sent"
    emit(event=event + "_started", path=path, **extra)
    try:
        for block in blocks:
            if taken >= limit_bytes:
                reason = "limit_bytes"
                break
            view = memoryview(block)
            while view and reason == "sent":
                if time.monotonic() - start > limit_seconds:
                    reason = "limit_seconds"
                    break
                try:
                    n = conn.send(view)
                except socket.timeout:
                    continue
                taken += n
                view = view[n:]
            queued = unsent(conn)
            if reason != "sent":
                break
        while reason == "sent" and queued and time.monotonic() - start <= limit_seconds:
            time.sleep(0.02)
            queued = unsent(conn)
    except OSError:
        reason = "closed"
    figures = dict(path=path, bytes_out=taken - queued, taken=taken, reason=reason,
                   seconds=round(time.monotonic() - start, 2), **extra)
    emit(event=event, **figures)
    return figures


def json_blocks():
    """An endless list of records: `{"code":0,...,"data":{"data":[{...},{...},...`."""
    yield chunk(b'{"code":0,"msg":"success","data":{"data":[')
    row = json.dumps({"id": "1", "name": "x" * 1000}).encode() + b","
    block = chunk(row * (FLOOD_WRITE // len(row)))
    while True:
        yield block


def sse_blocks(rule, server, head, body):
    """The upstream streamed answer up to its first assistant piece, then that piece again and
    again with a long text."""
    answer, pieces, up = server.upstream_stream(head, body)
    if answer.header("transfer-encoding").lower() != "chunked":
        pieces = iter(())
    text = b""
    prefix, piece = [], None
    deadline = time.monotonic() + 10
    try:
        for data in pieces:
            text += data
            while b"\n\n" in text and piece is None:
                event, text = text.split(b"\n\n", 1)
                prefix.append(event + b"\n\n")
                record = json.loads(event.split(b"data:", 1)[1]) if b"data:" in event else {}
                if record.get("role") == "assistant" or record.get("event") == "message" and len(prefix) > 2:
                    piece = record
            if piece is not None or time.monotonic() > deadline:
                break
    finally:
        up.close()
    if piece is None:
        piece = {"event": "message", "role": "assistant", "data": {"content": ""}}
    piece["data"] = {"content": "数据" * 20000}
    event = b"data: " + json.dumps(piece, ensure_ascii=False).encode("utf-8") + b"\n\n"
    answer.set_header("Connection", "close")
    yield answer.raw() + chunk(b"".join(prefix))
    block = chunk(event * max(1, FLOOD_WRITE // len(event)))
    while True:
        yield block


def reply_flood(rule, server, conn, head, body, emit):
    """An endless answer: "json" (a plain reply, chunked with no length) or "sse" (a streamed
    answer built on the upstream one)."""
    if rule.get("mode") == "sse":
        blocks = sse_blocks(rule, server, head, body)
    else:
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                     b"Connection: close\r\n\r\n")
        blocks = json_blocks()
    send_fast(rule, conn, head.path, blocks, emit)


def reply_answer(rule, server, conn, head, body, emit):
    """A long or broken streamed answer in one of answer_shapes.SHAPES, built on the upstream
    answer's events; the connection is closed after it (cut in the middle for "cut")."""
    protocol = rule.get("protocol", "chat")
    if getattr(PATTERNS[protocol], "upstream", True):
        answer, events = read_upstream_events(server, head, body)
        answer.headers = [(k, v) for k, v in answer.headers if k.lower() != "content-length"]
        answer.set_header("Transfer-Encoding", "chunked")
        answer.set_header("Connection", "close")
        answer_head = answer.raw()
    else:
        events = []
        answer_head = (b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n"
                       b"Connection: close\r\n\r\n")
    writes, cut = shape_writes(rule["shape"], events, protocol)
    blocks = [answer_head] + [chunk(data) for data in writes] + ([] if cut else [b"0\r\n\r\n"])
    figures = send_fast({"limit_seconds": 120, **rule}, conn, head.path, iter(blocks), emit, event="answer_sent",
                        shape=rule["shape"])
    # The answer has reached the client's kernel, not yet the client: it has read it all when it
    # closes its end after this side's.
    sent = time.monotonic()
    if figures["reason"] == "sent":
        conn.shutdown(socket.SHUT_WR)
        figures["client_closed_after"] = wait_for_close(conn, 120)
    emit(event="answer", **figures, end_seconds=round(time.monotonic() - sent, 2))


def reply_announced_chunk(rule, server, conn, head, body, emit):
    """A chunked answer whose first chunk announces `size` bytes (by default 0x40000000), of which
    1 KiB comes; then the connection is held up to `hold` seconds. Reports how long after that KiB
    the client closed it (or that it never did)."""
    size = rule.get("size", 0x40000000)
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                 + b"%x\r\n" % size + b"z" * 1024)
    sent = time.monotonic()
    closed = wait_for_close(conn, rule.get("hold", 60))
    emit(event="announced_chunk", path=head.path, client_closed=closed,
         seconds=round(time.monotonic() - sent, 2))


def wait_for_close(conn, seconds):
    """Whether the peer closed its end within `seconds` (what it still sends is dropped)."""
    deadline = time.monotonic() + seconds
    conn.settimeout(0.2)
    while time.monotonic() < deadline:
        try:
            if not conn.recv(65536):
                return True
        except socket.timeout:
            continue
        except OSError:
            return True
    return False


def socket_frame(payload):
    """A server's text frame (unmasked)."""
    size = bytes([len(payload)]) if len(payload) < 126 else bytes([126]) + struct.pack(">H", len(payload))
    return b"\x81" + size + payload


def reply_socket_flood(rule, server, conn, head, body, emit):
    """The WebSocket upgrade answered here, then small text messages pushed as fast as the socket
    takes them (an event no page listens to), until the client closes or a bound."""
    key = head.header("sec-websocket-key").encode("ascii")
    accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
    conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
    message = socket_frame(json.dumps({"event": "hostilePush", "data": {"text": "推送" * 16}},
                                      ensure_ascii=False).encode("utf-8"))
    send_fast(rule, conn, head.path, itertools.repeat(message * (FLOOD_WRITE // len(message))), emit)


KINDS = {
    "json": reply_json,
    "html": reply_html,
    "redirect": reply_redirect,
    "close": reply_close,
    "hold": reply_hold,
    "mutate": reply_mutate,
    "mark_texts": reply_mark_texts,
    "cut": reply_cut,
    "outage": reply_outage,
    "flood": reply_flood,
    "answer": reply_answer,
    "announced_chunk": reply_announced_chunk,
    "socket_flood": reply_socket_flood,
}
