"""Questions whose answer cannot come whole. A question sent while the WebSocket is down (dropped,
its reconnection refused) fails after the wait for its answer's first frame with "发送失败" and
"重新发送"; once the socket is back, the resend is answered. An answer whose body ends cleanly
halfway, without its end, keeps what came and is marked "回答不完整". The texts are Latin: xdotool
types no Chinese here."""
from case import QUESTION, SHEET_ANSWER, SOCKET
from long_answers import QUESTION_FIELD, lowest
from watch import stretched

RESEND = "重新发送"
# ChatEngine::kFirstFrameWait: how long a question answered over the socket waits for its first frame.
FIRST_FRAME_WAIT = 120


def socket_request_since(run, start, timeout):
    return run.hostile.wait_event(lambda e: e["event"] == "request" and e["path"] == SOCKET, timeout, start)


def socket_down_question(run):
    import cases  # the workspace's steps; cases imports this module

    cases.open_workspace(run)
    cases.warm_up(run)
    run.hostile.rules({"path": SOCKET, "kind": "json", "status": 503, "body": {"code": 503, "msg": "维护中"},
                       "times": 1000})
    start = run.hostile.mark()
    run.hostile.send(cmd="drop_sockets")
    run.check(socket_request_since(run, start, stretched(30)) is not None,
              "after the WebSocket dropped the client did not try it again")
    text = "question without a socket"
    after = run.last_request_number()
    cases.ask(run, text)
    run.check(run.wait_request(QUESTION, after, 15), "the question was not sent")
    failed = run.screen.wait(lambda: run.screen.find(role="push button", name=RESEND),
                             stretched(FIRST_FRAME_WAIT + 30))
    if not run.check(failed, f"{FIRST_FRAME_WAIT + 30} s after the send the question shows no {RESEND}"):
        return
    run.check(len(failed) == 1, f"{len(failed)} show {RESEND}")
    run.check(len(run.screen.find(contains="发送失败")) == 1, "the question is not marked 发送失败 once")
    run.check(len(run.screen.find(name=text)) == 1, f"the question shows {len(run.screen.find(name=text))} times")

    # The socket is let through again: once it is back, the resend is answered.
    start = run.hostile.mark()
    run.hostile.rules()
    run.check(socket_request_since(run, start, stretched(60)) is not None, "the WebSocket did not come back")
    run.at_rest("after the WebSocket came back")
    after = run.last_request_number()
    run.screen.click(run.screen.wait_for(role="push button", name=RESEND))
    run.check(run.wait_request(QUESTION, after, 15), f"{RESEND} did not send the question again")
    run.check(run.screen.wait(lambda: not run.screen.find(role="push button", name=RESEND), stretched(60)),
              "the question sent again was not answered")
    run.check(len(run.screen.find(name=text)) == 1, "after the resend the question does not show once")


def answer_closed_halfway(run):
    import cases

    send = cases.sheet_sender(run)
    run.hostile.rules({"path": SHEET_ANSWER, "kind": "answer", "shape": "closed_halfway", "times": 1})
    run.screen.fill(QUESTION_FIELD, "question answered halfway", pick=lowest)
    start = run.hostile.mark()
    send()
    sent = run.hostile.wait_event(lambda e: e["event"] == "answer" and e.get("shape") == "closed_halfway",
                                  stretched(60), start)
    if not run.check(sent is not None and sent["reason"] == "sent", "the half answer did not go out"):
        return
    marks = run.screen.wait(lambda: run.screen.find(contains="回答不完整"), stretched(30))
    run.check(marks, "the answer closed halfway is not marked 回答不完整")
    if marks:
        run.check(len(marks) == 1 and "连接在回答结束前关闭" in marks[0].name,
                  f"the cut mark does not tell why: {[m.name for m in marks]}")
