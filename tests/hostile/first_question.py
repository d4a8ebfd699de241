"""The first question of a fresh session: the web engine has started while the user looked at the
board, so the window answers every ping within FIRST_SEND_LIMIT while the question goes out, the
conversation opens and its answer (with its previews) shows."""
import os
import time

import actions
from case import QUESTION
from limits import FIRST_SEND_LIMIT

# Pings this often, so that a short freeze is seen whole.
FINE_PING_EVERY = 0.05
# The demo's answer ends with an SVG block: once it shows, the preview pane loads the server's
# drawing of it into the web view.
PREVIEW = "/im-p/api/v1/home/svg"


def engine_started(stage):
    """Whether the client has started the web engine: it logs the engine's set-up then."""
    try:
        with open(stage.desktop.path("client.log"), errors="replace") as log:
            return "qt.webenginecontext" in log.read()
    except OSError:
        return False


def first_question(run):
    run.ping.every = FINE_PING_EVERY
    actions.sign_in(run.screen)
    # A user reads the board for a moment; the client starts the web engine meanwhile.
    run.check(run.screen.wait(lambda: engine_started(run.stage), 60, every=0.2),
              "the web engine had not started 60 s after the board showed")
    run.ping.wait_answered(10)
    run.figures["longest unanswered ping from the sign-in to the web engine's start, s"] = run.ping.take_longest()
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.screen.wait_for(role="push button", name="↑")
    run.screen.fill({"role": "text", "name": "", "description": ""}, "first question")
    run.ping.wait_answered(10)
    run.ping.take_longest()
    after = run.last_request_number()
    started = time.monotonic()
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))
    run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent")
    run.check(run.wait_request(PREVIEW, after, 30), "the first answer's preview was not loaded")
    run.ping.wait_answered(10)
    longest = run.ping.take_longest()
    run.figures["s from the send to the preview's request"] = round(time.monotonic() - started, 2)
    run.figures["longest unanswered ping at the first send, s"] = longest
    run.figures["load (1 min)"] = round(os.getloadavg()[0], 1)
    run.check(longest < FIRST_SEND_LIMIT,
              f"the window left a ping unanswered {longest} s at the first send (limit {FIRST_SEND_LIMIT} s)")
