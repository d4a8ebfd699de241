"""Long and broken answers in the streamed chats: a case opens one chat and asks it once per shape
of answer_shapes.SHAPES, in that order, the hostile server answering in the shape. Each shape is
watched from the send to 10 s after the end: the bytes the client took, its memory, the window's
answers to pings and its CPU once the answer is in."""
from collections import namedtuple

from answer_shapes import SHAPES
from watch import PING_LIMIT, cpu_percent

# After the end the page has nothing to do: its CPU over seconds 5 to 10 after the end, in percent
# of one core (a spinner left running after a failure keeps a page at 80-100 %).
CPU_LIMIT = 10
CPU_SECONDS = 10
CPU_COUNTED_FROM = 5
# The longest a shape may take to reach the client (its bytes leaving the sender), and the longest
# the window may take to answer again after that, before the case gives up on the shape.
SEND_TIMEOUT = 150
ANSWER_AGAIN_TIMEOUT = 120

# A streamed chat: the path of its answers, how a user opens it (gives the send button) and the
# question field's query.
Chat = namedtuple("Chat", "name path open field")


def ask_in_shape(run, chat, send, shape):
    label = f"{chat.name} {shape}"
    run.hostile.rules({"path": chat.path, "kind": "answer", "shape": shape, "times": 1})
    run.screen.fill(chat.field, f"{shape} question")
    run.step(label)
    run.watch_memory()
    run.ping.take_longest()
    run.screen.click(send)
    # Waits on the server alone: the screen of a frozen client answers nothing.
    event = run.hostile.wait_event(lambda e: e["event"] == "answer" and e.get("shape") == shape, SEND_TIMEOUT)
    if not run.check(event is not None, f"{label}: the answer never went out (no request, or no end in "
                     f"{SEND_TIMEOUT} s)"):
        run.memory_growth(label)
        return
    run.figures[label + " bytes out"] = event["bytes_out"]
    run.check(event["reason"] == "sent", f"{label}: the client did not take the answer ({event['bytes_out']} "
              f"bytes out, sender's end: {event['reason']})")
    answering = run.ping.wait_answered(ANSWER_AGAIN_TIMEOUT)
    run.check(answering, f"{label}: the window did not answer a ping within {ANSWER_AGAIN_TIMEOUT} s of the end")
    cpu = cpu_percent(run.stage.client.pid, CPU_SECONDS)
    run.memory_growth(label)
    longest = run.ping.take_longest()
    run.figures[label + " longest unanswered ping s"] = longest
    run.figures[label + " CPU % each second after the end"] = cpu
    counted = cpu[CPU_COUNTED_FROM:]
    run.check(longest <= PING_LIMIT, f"{label}: the window did not answer _NET_WM_PING for {longest} s")
    run.check(max(counted) <= CPU_LIMIT, f"{label}: the client used {counted} % CPU {CPU_COUNTED_FROM} to "
              f"{CPU_SECONDS} s after the end (limit {CPU_LIMIT} %)")


def long_answers(chat):
    """The case of one chat: every shape in turn."""
    def case(run):
        send = chat.open(run)
        for shape in SHAPES:
            ask_in_shape(run, chat, send, shape)
    return case
