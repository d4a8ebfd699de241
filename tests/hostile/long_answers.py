"""Long and broken answers in the streamed chats: a case opens one chat and asks it once per shape
of answer_shapes.SHAPES, in that order, the hostile server answering in the shape. Each shape is
watched from the send to 10 s after the end (up to 30 s in the sanitizer build): the bytes the
client took, its memory, the window's answers to pings, and its CPU and UI thread's wakeups once
the answer is in."""
from collections import namedtuple

from answer_shapes import SHAPES
from limits import PING_LIMIT, RSS_LIMIT_MB, RSS_MB_PER_ANSWER_MB
from watch import CPU_LIMIT, activity

# After the end the page has nothing to do: watched 10 s, it must be quiet over the last 5 (CPU at
# most CPU_LIMIT, the UI thread woken at most 25 times a second). An idle page: 0-1 % and 4 or
# 5 wakeups (the pings included). A spinner left running after a failure: 3-5 % here (80-100 %
# where the window is drawn with OpenGL) and 200-250 wakeups. A long answer may still be laid out
# some seconds after its end (up to 7 s more in the sanitizer build, and on a busy machine): the
# watch goes on up to 30 s until 5 quiet seconds; a spinner left running is never quiet.
WAKEUP_LIMIT = 25
AFTER_END_SECONDS = 10
AFTER_END_MOST = 30
QUIET_SECONDS = 5
# The longest a shape may take to reach the client (its bytes leaving the sender and the client
# closing its end after the last), and the longest the window may take to answer again after
# that, before the case gives up on the shape. "The end" is the client's close.
# An answer the client takes whole is shown whole: Qt keeps its text laid out, about 25 bytes a
# character, more for a Markdown answer of many short blocks and code tiles (the panels' 4 MiB
# answer with 32,000 inline code tiles: 135-137 MB; the spreadsheet's plain 5 MB: 39 MB). The limit
# grows with the bytes taken (RSS_MB_PER_ANSWER_MB); a cut answer keeps the floods' limit.
SEND_TIMEOUT = 270
ANSWER_AGAIN_TIMEOUT = 120

# A streamed chat: the path of its answers, how a user opens it (gives what sends the question)
# and its events ("chat" for the chat engine's, "kag").
Chat = namedtuple("Chat", "name path open protocol", defaults=("chat",))
# The question field: an empty text field without a name; where several show (the workspace's
# beside a panel's, a code pane's editor), the chat's own is the lowest on the screen.
QUESTION_FIELD = {"role": "text", "name": "", "description": ""}


def lowest(nodes):
    return max(nodes, key=lambda node: node.box[1])


def ask_in_shape(run, chat, send, shape):
    run.hostile.rules({"path": chat.path, "kind": "answer", "shape": shape, "protocol": chat.protocol, "times": 1})
    run.screen.fill(QUESTION_FIELD, f"{shape} question", pick=lowest)
    watch_shape(run, f"{chat.name} {shape}", shape, send)


def watch_shape(run, label, shape, send):
    """Sends (or opens) and watches the answer in `shape` to its end and after."""
    run.step(label)
    run.watch_memory()
    run.ping.take_longest()
    send()
    # Waits on the server alone: the screen of a frozen client answers nothing.
    event = run.hostile.wait_event(lambda e: e["event"] == "answer" and e.get("shape") == shape, SEND_TIMEOUT)
    if not run.check(event is not None, f"{label}: the answer never went out (no request, or no end in "
                     f"{SEND_TIMEOUT} s)"):
        run.memory_growth(label)
        return
    limit = max(RSS_LIMIT_MB, round(RSS_MB_PER_ANSWER_MB * event["bytes_out"] / (1 << 20)))
    run.figures[label + " bytes out"] = event["bytes_out"]
    run.figures[label + " s from the last byte out to the client's close"] = event["end_seconds"]
    run.check(event["reason"] == "sent" and event.get("client_closed_after"),
              f"{label}: the client did not take the answer ({event['bytes_out']} bytes out, sender's end: "
              f"{event['reason']}, the client closed: {event.get('client_closed_after')})")
    answering = run.ping.wait_answered(ANSWER_AGAIN_TIMEOUT)
    run.check(answering, f"{label}: the window did not answer a ping within {ANSWER_AGAIN_TIMEOUT} s of the end")
    cpu, wakeups = activity(run.stage.client.pid, AFTER_END_SECONDS)
    while len(cpu) < AFTER_END_MOST and not quiet(cpu, wakeups):
        more = activity(run.stage.client.pid, 1)
        cpu, wakeups = cpu + more[0], wakeups + more[1]
    run.memory_growth(label, limit)
    # A freeze within the last seconds is counted once it is over.
    run.ping.wait_answered(ANSWER_AGAIN_TIMEOUT)
    longest = run.ping.take_longest()
    run.figures[label + " longest unanswered ping s"] = longest
    run.figures[label + " CPU % each second after the end"] = cpu
    run.figures[label + " UI thread wakeups each second after the end"] = wakeups
    run.check(longest <= PING_LIMIT, f"{label}: the window did not answer _NET_WM_PING for {longest} s")
    run.check(quiet(cpu, wakeups), f"{label}: still busy {len(cpu) - QUIET_SECONDS} to {len(cpu)} s after the "
              f"end: CPU {cpu[-QUIET_SECONDS:]} % (limit {CPU_LIMIT}), UI thread wakeups "
              f"{wakeups[-QUIET_SECONDS:]} a second (limit {WAKEUP_LIMIT})")


def answer_on_opening(run, chat, shape, opened):
    """A shape for a chat that answers on its own stream when it opens (the project AI
    assistant): `opened` opens it, the hostile server answers its stream in the shape."""
    run.hostile.rules({"path": chat.path, "kind": "answer", "shape": shape, "protocol": chat.protocol, "times": 1})
    watch_shape(run, f"{chat.name} {shape}", shape, opened)


def quiet(cpu, wakeups):
    """Whether the last seconds watched were those of an idle page."""
    return max(cpu[-QUIET_SECONDS:]) <= CPU_LIMIT and max(wakeups[-QUIET_SECONDS:]) <= WAKEUP_LIMIT


def long_answers(chat):
    """The case of one chat: every shape in turn."""
    def case(run):
        send = chat.open(run)
        for shape in SHAPES:
            ask_in_shape(run, chat, send, shape)
    return case


def long_answers_on_opening(chat):
    """The case of a chat that answers when it opens: opened once per shape (chat.open gives
    what opens it again after leaving it)."""
    def case(run):
        reopen = chat.open(run)
        # Opened once first, so that what a shape's memory counts is its answer's, not the page's
        # first load.
        reopen()
        for shape in SHAPES:
            answer_on_opening(run, chat, shape, reopen)
    return case
