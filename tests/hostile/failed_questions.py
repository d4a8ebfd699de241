"""Questions that do not come through. Ten questions the server refuses in a row all stay in the
workspace with their text, "发送失败" and "重新发送", and one press sends the same text again.
A question sent as the client is killed (kill -9) while the server holds it comes back after a
restart: in its session marked unsent; killed while its session was being created ("发送中..."),
in the session list's box when the server never made the session, else in the session the server
made, once, marked unsent, and not in the box. The texts are Latin: xdotool types no Chinese here."""
import json
import os
import signal

import actions
from case import QUESTION
from screen import _text_of
from watch import PingWatch

REFUSED = 10
CREATE_SESSION = "/im-p/api/v1/project/p/create"
RESEND = "重新发送"


def resend_buttons(run):
    return run.screen.find(role="push button", name=RESEND)


def press_lowest_resend(run):
    """Presses the lowest "重新发送" once the list is at rest (a conversation just opened still
    lays out and follows its end)."""
    boxes = []

    def at_rest():
        now = [node.box for node in resend_buttons(run)]
        settled = bool(now) and now == boxes
        boxes[:] = now
        return settled

    run.screen.wait(at_rest, 15, every=0.5)
    run.screen.click(max(resend_buttons(run), key=lambda node: node.box[1]))


def asked(run, after, text):
    """Whether a question with `text` went out after request `after`."""
    event = run.wait_request(QUESTION, after, 15)
    return event is not None and json.loads(event["body"]).get("inp") == text


def restart(run):
    """kill -9 of the client, then the client again on the same data folder, signed in."""
    run.ping.stop()
    os.killpg(run.stage.client.pid, signal.SIGKILL)
    run.stage.client.wait(10)
    run.screen = run.stage.start_client()
    run.ping = PingWatch(run.stage.desktop.env["DISPLAY"], run.stage.client.pid)
    if run.screen.wait(lambda: actions.on_login_page(run.screen) or actions.board_showing(run.screen), 60):
        if not actions.board_showing(run.screen):
            actions.sign_in(run.screen)


def failed_questions(run):
    import cases  # the workspace's steps; cases imports this module

    cases.open_workspace(run)
    run.hostile.rules({"path": QUESTION, "kind": "json", "body": {"code": 500, "msg": "服务繁忙"},
                       "times": REFUSED})
    for n in range(1, REFUSED + 1):
        after = run.last_request_number()
        cases.ask(run, f"question {n}")
        run.check(asked(run, after, f"question {n}"), f"question {n} was not sent")
        run.check(run.screen.wait(lambda: len(resend_buttons(run)) >= n, 15),
                  f"after {n} refused questions {len(resend_buttons(run))} show {RESEND}")
    missing = [n for n in range(1, REFUSED + 1) if not run.screen.find(name=f"question {n}")]
    run.check(not missing, f"refused questions gone from the page: {missing}")
    run.figures["resend buttons after ten refused questions"] = len(resend_buttons(run))

    # The server answers again: the lowest resend sends the same text.
    run.hostile.rules()
    after = run.last_request_number()
    press_lowest_resend(run)
    run.check(asked(run, after, f"question {REFUSED}"), f"{RESEND} did not send question {REFUSED} again")
    run.check(run.screen.wait(lambda: len(resend_buttons(run)) == REFUSED - 1, 15),
              f"after the resend {len(resend_buttons(run))} show {RESEND} (expected {REFUSED - 1})")

    # Killed while the server holds the question: it is back in its session after a restart.
    run.hostile.rules({"path": QUESTION, "kind": "hold", "seconds": 60, "times": 1})
    after = run.last_request_number()
    cases.ask(run, "question at the kill")
    run.check(run.wait_request(QUESTION, after, 15), "the question before the kill was not sent")
    restart(run)
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    # The session is named after its first question, white space removed.
    run.screen.click(run.screen.wait_for(name="question1"))
    run.check(run.screen.wait(lambda: run.screen.find(name="question at the kill"), 30),
              "after kill -9 and a restart the question sent is not in its session")
    run.check(run.screen.wait(lambda: len(resend_buttons(run)) == REFUSED, 15),
              f"after the restart {len(resend_buttons(run))} show {RESEND} (expected {REFUSED})")
    after = run.last_request_number()
    press_lowest_resend(run)
    run.check(asked(run, after, "question at the kill"), "the question back after the restart was not sent again")

    # Killed while its session was being created: the text is back in the session list's box.
    run.screen.click(run.screen.wait_for(role="push button", name="Project"))
    run.hostile.rules({"path": CREATE_SESSION, "kind": "hold", "seconds": 60, "times": 1})
    run.screen.fill({"role": "text", "name": "", "description": ""}, "question of a new session")
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))
    run.check(run.hostile.wait_event(lambda e: e["event"] == "held" and e["path"] == CREATE_SESSION, 15),
              "the session was not being created")
    restart(run)
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.check(run.screen.wait(lambda: any(_text_of(field) == "question of a new session"
                                          for field in run.screen.find(role="text")), 30),
              "after kill -9 during 发送中... the question is not in the session list's box")

    # Killed while the server made its session and the answer was held: the question is that
    # session's, and the box stays empty (sending it again would make a second session).
    run.hostile.rules({"path": CREATE_SESSION, "kind": "hold", "forward": True, "seconds": 60, "times": 1})
    run.screen.fill({"role": "text", "name": "", "description": ""}, "made session question")
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))
    run.check(run.hostile.wait_event(lambda e: e["event"] == "held" and e["path"] == CREATE_SESSION, 15),
              "the session was not being created")
    restart(run)
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    made = run.screen.wait_for(name="madesessionquestion")
    run.check(not any(_text_of(field) == "made session question" for field in run.screen.find(role="text")),
              "after kill -9 while its session was made the question is back in the session list's box")
    run.screen.click(made)
    run.check(run.screen.wait(lambda: len(run.screen.find(name="made session question")) == 1, 30),
              "the session the server made does not show its question once")
    run.check(run.screen.wait(lambda: len(resend_buttons(run)) == 1, 15),
              f"the session the server made shows {len(resend_buttons(run))} {RESEND} (expected 1)")
