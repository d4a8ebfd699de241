"""Long and broken streamed answers for the chats that read server-sent events: the upstream
answer's own events (its thinking, the question, its first piece and its end) taken as the
pattern, with a long text put into them in one of the shapes below. The KAG question answering
has events of its own (`KagPattern`)."""
import json
import time

# What each shape sends after the upstream answer's opening events:
# - piece_bytes: the size of one piece's event on the wire (its fields included)
# - answer_bytes: the answer text's size in UTF-8
# - together: the whole answer in one write (the client reads it at once), else a write a piece
# - end: "none" (the body just ends), "whole" (the upstream's closing events, its end event
#   carrying the whole answer), "cut" (the connection closed after half the answer) or "half" (the
#   body ends cleanly after half the answer)
# A case asks in this order: what one answer leaves running shows in the later ones too, so the
# answers that end cleanly come first, and the longest last.
SHAPES = {
    "one_read": {"piece_bytes": 2048, "answer_bytes": 1 << 20, "together": True, "end": "whole"},
    "end_whole": {"piece_bytes": 2048, "answer_bytes": 1 << 20, "together": False, "end": "whole"},
    "fail_half": {"piece_bytes": 960, "answer_bytes": 1 << 20, "together": False, "end": "cut"},
    "pieces": {"piece_bytes": 960, "answer_bytes": 4 << 20, "together": False, "end": "none"},
}

# Shapes a case asks on its own (not every long-answer case): "half" ends the body cleanly, without
# the answer's end, after half the answer.
LONE_SHAPES = {
    "closed_halfway": {"piece_bytes": 960, "answer_bytes": 16 << 10, "together": False, "end": "half"},
}

THINKING = "先梳理资料，再给出结论。"
LINE = "- 第 {n} 栋：**用电** 12,400 kWh，`同比` 下降 3.2%，空调与照明占比最高，建议按月复盘。\n"


def answer_text(size):
    """Markdown of about `size` bytes in UTF-8."""
    lines, total, n = [], 0, 0
    while total < size:
        n += 1
        line = LINE.format(n=n) if n % 40 else f"\n## 第 {n // 40} 节\n\n"
        lines.append(line)
        total += len(line.encode("utf-8"))
    return "".join(lines)


def sse(event):
    return b"data: " + json.dumps(event, ensure_ascii=False).encode("utf-8") + b"\n\n"


def split_events(body):
    """The events of a server-sent body, as JSON objects (a block that is none is dropped)."""
    events = []
    for block in body.split(b"\n\n"):
        if b"data:" not in block:
            continue
        try:
            record = json.loads(block.split(b"data:", 1)[1])
        except ValueError:
            continue
        if isinstance(record, dict):
            events.append(record)
    return events


def is_piece(event):
    return event.get("event") == "message" and event.get("role") == "assistant"


class ChatPattern:
    """The chat engine's events, taken from the upstream answer: those before its first piece,
    the first piece, and those after the last one."""

    def __init__(self, events):
        pieces = [i for i, e in enumerate(events) if is_piece(e)]
        first = pieces[0] if pieces else len(events)
        last = pieces[-1] if pieces else len(events) - 1
        self.opening = events[:first]
        self.piece = events[first] if pieces else {"event": "message", "role": "assistant", "data": {}}
        self.closing = events[last + 1:]

    def opening_events(self):
        return b"".join(sse(e) for e in self.opening) + sse({"event": "think", "data": THINKING})

    def piece_event(self, text):
        event = dict(self.piece)
        data = event.get("data") if isinstance(event.get("data"), dict) else {}
        # The thinking text comes in its own event before the pieces (the client keeps it beside
        # each piece's text); a piece carries the answer's fields (id, path, level_ids) and text.
        event["data"] = {**data, "content": text}
        return sse(event)

    def closing_events(self, whole):
        out = b""
        for event in self.closing:
            if event.get("event") == "end":
                data = event.get("data") if isinstance(event.get("data"), dict) else {}
                event = {**event, "data": {**data, "content": whole, "think": THINKING}}
            out += sse(event)
        return out


def kag_nodes(stage, text):
    """The three steps of a KAG answer at `stage` (1: the search runs, its text so far `text`;
    3: all finished, the answer step holding `text`)."""
    titles = ("问题拆解", "知识检索", "问题答案")
    nodes = []
    for i, title in enumerate(titles):
        state = "FINISH" if i < stage else "RUNNING" if i == stage else "WAITING"
        node = {"title": title, "question": title, "state": state}
        if i == stage or (stage == 3 and i == 2):
            node["answer"] = text
        nodes.append(node)
    return json.dumps({"nodes": nodes}, ensure_ascii=False)


class KagPattern:
    """The KAG question answering's events: its steps (PROGRESS, their nodes as JSON text), the
    answer's file (FILE_INIT, FILE_FINISH) and the answer, which comes whole at the end (FINISH
    with the answer step). A piece is a step's progress with its text."""

    def __init__(self, events):
        pass  # the shape of these events is fixed; the upstream answer only makes it a real one

    def opening_events(self):
        return sse({"event": "PROGRESS", "data": {"resultMessage": kag_nodes(0, "")}}) + \
            sse({"event": "FILE_INIT", "data": {}})

    def piece_event(self, text):
        return sse({"event": "PROGRESS", "data": {"resultMessage": kag_nodes(1, text)}})

    def closing_events(self, whole):
        return sse({"event": "FILE_FINISH", "data": {"content": whole}}) + \
            sse({"event": "FINISH", "data": {"resultMessage": kag_nodes(3, whole)}})


class AssistantPattern:
    """The project AI assistant's events, one "data: " line each: "loading", the answer's pieces
    ("message" with its id), then "end" and "userinput". Its stream opens with the page and stays
    open, so the upstream answer is not read."""
    upstream = False

    def __init__(self, events):
        pass

    def opening_events(self):
        return sse({"event": "loading"})

    def piece_event(self, text):
        return sse({"event": "message", "id": "hostile-answer", "data": text})

    def closing_events(self, whole):
        return sse({"event": "end"}) + sse({"event": "userinput"})


PATTERNS = {"chat": ChatPattern, "kag": KagPattern, "assistant": AssistantPattern}


def pieces_of(pattern, text, piece_bytes):
    """The answer cut between characters into pieces whose events are about piece_bytes each."""
    overhead = len(pattern.piece_event(""))
    size = max(16, piece_bytes - overhead)
    data = text.encode("utf-8")
    at = 0
    while at < len(data):
        end = min(len(data), at + size)
        while end < len(data) and (data[end] & 0xC0) == 0x80:
            end -= 1  # not inside a character
        yield pattern.piece_event(data[at:end].decode("utf-8"))
        at = end


def shape_writes(shape, events, protocol="chat"):
    """The body's writes for one shape (each a bytes object; the chunked framing is the caller's),
    and whether the connection is cut after them."""
    spec = {**SHAPES, **LONE_SHAPES}[shape]
    pattern = PATTERNS[protocol](events)
    text = answer_text(spec["answer_bytes"])
    opening = pattern.opening_events()
    if spec["end"] in ("cut", "half"):
        text = text[: len(text) // 2]
    pieces = list(pieces_of(pattern, text, spec["piece_bytes"]))
    closing = pattern.closing_events(text) if spec["end"] == "whole" else b""
    if spec["together"]:
        return [opening + b"".join(pieces) + closing], False
    writes = [opening] + pieces + ([closing] if closing else [])
    return writes, spec["end"] == "cut"


def read_upstream_events(server, head, body, seconds=30):
    """The upstream streamed answer's head and events, read whole (bounded in time)."""
    answer, chunks, up = server.upstream_stream(head, body)
    data, deadline = b"", time.monotonic() + seconds
    try:
        if answer.header("transfer-encoding").lower() == "chunked":
            for piece in chunks:
                data += piece
                if time.monotonic() > deadline:
                    break
    finally:
        up.close()
    return answer, split_events(data)
