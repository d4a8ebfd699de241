"""The cases: each takes a Run on a fresh client (on the login page) and records what it finds."""
import actions
from case import LOGIN, PROJECT_LIST, QUESTION, SHEET_ANSWER

PROJECT_INFO = "/im-p/api/v1/project/info"
MEMBERS = "/im-p/api/v1/personal/list"
SESSIONS = "/im-p/api/v1/project/p/list"
AGREEMENT = "/user-protocol.html"


def success_notices(run, since):
    return [n for n in run.notices_since(since) if n[1] == "成功" or "成功" in n[2]]


def expect_refused(run, what, since, seconds=6):
    """After a login answer that cannot be taken: a notice that says so, no success, still on the
    login page."""
    run.screen.pause(seconds)
    seen = run.notices_since(since)
    run.check(not success_notices(run, since), f"{what}: a success notice after a failure: {seen}")
    run.check(any(n[1] != "加载中" for n in seen), f"{what}: no notice told the user (notices: {seen})")
    run.check(actions.on_login_page(run.screen), f"{what}: the login page is gone")


# ---- fast senders ---------------------------------------------------------------------------

def flood_login(run):
    run.hostile.rules({"path": LOGIN, "kind": "flood"})
    button = actions.fill_login(run.screen)
    run.watch_memory()
    since = run.now()
    run.screen.click(button)
    run.wait_flood(LOGIN)
    run.screen.pause(2)
    run.memory_growth("login answer")
    run.check(not success_notices(run, since), f"a success notice after an unreadable login: {run.screen.notices}")


def flood_project_list(run):
    run.hostile.rules({"path": PROJECT_LIST, "kind": "flood", "times": 1})
    button = actions.fill_login(run.screen)
    run.watch_memory()
    run.screen.click(button)
    run.wait_flood(PROJECT_LIST)
    run.screen.pause(2)
    run.memory_growth("project list")


def open_workspace(run):
    """Signs in and opens the first project's AI workspace; gives the question field."""
    actions.sign_in(run.screen)
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    return run.screen.wait_for(role="push button", name="↑")


def ask(run, text):
    """Types a question into the workspace and sends it."""
    field = run.screen.wait_for(role="text", name="")
    run.screen.click(field)
    run.screen.type(text)
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))


def flood_question_reply(run):
    open_workspace(run)
    run.hostile.rules({"path": QUESTION, "kind": "flood"})
    run.watch_memory()
    ask(run, "hostile question")
    run.wait_flood(QUESTION)
    run.screen.pause(3)
    run.memory_growth("question reply")


def open_sheet_assistant(run):
    """Signs in and opens the spreadsheet assistant with the demo's management password."""
    open_workspace(run)
    run.screen.click(run.screen.wait_for(role="push button", name="📊"))
    run.screen.click(run.screen.wait_for(role="password text"))
    run.screen.type("135792468")
    run.screen.click(run.screen.wait_for(role="push button", name="确认"))
    return run.screen.wait_for(role="push button", name="➤")


def flood_sheet(run):
    send = open_sheet_assistant(run)
    run.hostile.rules({"path": SHEET_ANSWER, "kind": "flood", "mode": "sse"})
    run.screen.click(run.screen.wait_for(role="text", name=""))
    run.screen.type("hostile question")
    run.watch_memory()
    run.screen.click(send)
    run.wait_flood(SHEET_ANSWER)
    run.screen.pause(3)
    run.memory_growth("spreadsheet assistant answer")


# ---- outside text as labels -----------------------------------------------------------------

def payload(key):
    return f"<b>hm-{key}</b><img src=\"http://127.0.0.1:{{probe}}/img/{key}\">"


def rich_labels(run):
    """Labels that show a payload with its tags taken as markup (a plain label shows them)."""
    return [n.name for n in run.screen.nodes() if "hm-" in n.name and "<b>" not in n.name]


def html_labels(run):
    rules = [{"path": path, "kind": "mark_texts", "template": payload("{key}")}
             for path in (PROJECT_LIST, PROJECT_INFO, MEMBERS, SESSIONS)]
    run.hostile.rules(*rules)
    actions.sign_in(run.screen)

    def look(page):
        run.step(page)
        run.screen.pause(2)
        names = rich_labels(run)
        run.check(not names, f"{page}: labels rendered outside text as rich text: {names}")

    look("board")
    run.screen.click(run.screen.find(role="frame")[0])
    run.screen.wait_for(role="push button", name="‹", timeout=20)
    look("project detail")
    run.screen.click(run.screen.wait_for(role="push button", name="‹"))
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.screen.wait_for(role="push button", name="↑")
    look("session list")


# ---- script navigation ----------------------------------------------------------------------

def script_navigation(run):
    page = ("<html><body>协议<script>setTimeout(function(){top.location='http://127.0.0.1:{probe}/top';},200);"
            "setTimeout(function(){location.href='http://127.0.0.1:{probe}/self';},1200);</script></body></html>")
    run.hostile.rules({"path": AGREEMENT, "kind": "html", "body": page})
    run.screen.click(run.screen.wait_for(role="push button", name="《用户协议》"))
    served = run.screen.wait(lambda: run.requests(AGREEMENT), 30)
    run.check(bool(served), "the agreement page was never asked for")
    # The web engine's first start holds the window for seconds on a loaded machine: that stall
    # is not what this case looks at, the page's scripts are.
    run.ping.restart()
    run.screen.pause(6)


# ---- answers of the wrong type --------------------------------------------------------------

LOGIN_WRONG = [
    ("token a number", ["data", "token"], 123),
    ("im_token a list", ["data", "im_token"], []),
    ("user_id a text", ["data", "user_id"], "x"),
    ("user_id 1e26", ["data", "user_id"], {"raw": "1e26"}),
    ("data a text", ["data"], "x"),
]


def login_wrong_types(run):
    button = actions.fill_login(run.screen)
    for what, at, value in LOGIN_WRONG:
        run.hostile.rules({"path": LOGIN, "kind": "mutate", "times": 1, "set": [{"at": at, "value": value}]})
        since = run.now()
        run.screen.click(button)
        expect_refused(run, "login answer, " + what, since)
        run.screen.pause(2.5)  # the notice goes before the next try
    run.screen.click(button)
    run.check(run.screen.wait(lambda: actions.board_showing(run.screen), 40), "a good login answer did not sign in")


LIST_WRONG = [
    ("list a text", ["data", "data"], "x"),
    ("total a text", ["data", "total"], "x"),
    ("name a number", ["data", "data", "*", "name"], 5),
    ("id a list", ["data", "data", "*", "id"], []),
    ("status a text", ["data", "data", "*", "status"], "x"),
    ("is_top a text", ["data", "data", "*", "is_top"], "x"),
]


def board_count(run):
    return next((n.name for n in run.screen.find(contains="进行中项目")), "")


def list_wrong_types(run):
    actions.sign_in(run.screen)
    run.screen.pause(1)
    before = board_count(run)
    field = run.screen.wait_for(role="text", description="搜索项目")
    for what, at, value in LIST_WRONG:
        run.hostile.rules({"path": PROJECT_LIST, "kind": "mutate", "times": 1, "set": [{"at": at, "value": value}]})
        since, after = run.now(), run.last_request_number()
        run.screen.click(field)
        run.screen.key("Return")
        if not run.check(run.wait_request(PROJECT_LIST, after, 10), f"project list, {what}: no request went out"):
            continue
        run.screen.pause(4)
        seen = run.notices_since(since)
        run.check(any(n[1] in ("错误", "提示", "消息") for n in seen), f"project list, {what}: no notice (notices: {seen})")
        run.check(not success_notices(run, since), f"project list, {what}: a success notice: {seen}")
        run.check(board_count(run) == before, f"project list, {what}: the board changed to {board_count(run)!r}")
        run.screen.pause(1)


# ---- redirects ------------------------------------------------------------------------------

def redirects(run):
    button = actions.fill_login(run.screen)
    for status in (307, 308):
        run.hostile.rules({"path": LOGIN, "kind": "redirect", "status": status, "times": 1,
                           "location": "http://127.0.0.1:{probe}" + LOGIN})
        since = run.now()
        run.screen.click(button)
        expect_refused(run, f"{status} to another origin", since)
        run.screen.pause(2.5)
    run.hostile.rules(
        {"path": LOGIN, "query": "", "kind": "redirect", "status": 307, "times": 1, "location": LOGIN + "?hop=1"},
        {"path": LOGIN, "query": "hop=1", "kind": "redirect", "status": 308, "times": 1,
         "location": "http://127.0.0.1:{self}" + LOGIN + "?hop=2"})
    first = run.last_request_number()
    run.screen.click(button)
    signed_in = run.screen.wait(lambda: actions.board_showing(run.screen), 40)
    run.check(signed_in, "a login redirected twice within its origin (307, 308) did not sign in")
    hops = [e for e in run.requests(LOGIN) if e["n"] > first]
    bodies = {e["query"]: e for e in hops}
    run.figures["login requests over the chain"] = len(hops)
    run.check([e["query"] for e in hops] == ["", "hop=1", "hop=2"],
              f"the login POST went out {[e['query'] for e in hops]} over a 307-308 chain (once a hop wanted)")
    run.check(len({e["body"] for e in bodies.values()}) == 1 and all(e["method"] == "POST" for e in hops),
              "the login body or method changed over the redirects")


# ---- socket faults, an outage -----------------------------------------------------------------

def socket_faults(run):
    button = actions.fill_login(run.screen)
    # Twice each: a client that sends the request again meets the same fault.
    for what, rule in (("closed before an answer", {"kind": "close"}),
                       ("cut in its body", {"kind": "cut", "after": 150})):
        run.hostile.rules({"path": LOGIN, "times": 2, **rule})
        since, after = run.now(), run.last_request_number()
        run.screen.click(button)
        expect_refused(run, "login answer " + what, since)
        run.figures[f"login POSTs for one press, answer {what}"] = len(
            [e for e in run.requests(LOGIN) if e["n"] > after])
        run.screen.pause(2.5)
    run.screen.click(button)
    run.check(run.screen.wait(lambda: actions.board_showing(run.screen), 40), "a good login answer did not sign in")
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.hostile.rules({"path": QUESTION, "kind": "cut", "after": 20, "times": 1})
    after = run.last_request_number()
    ask(run, "first question")
    run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent")
    run.screen.pause(4)
    after = run.last_request_number()
    run.ping.restart()  # the web engine's first start is behind (the answer's previews)
    ask(run, "second question")
    run.check(run.wait_request(QUESTION, after, 15), "after a cut answer, the next question was not sent")


def outage(run):
    open_workspace(run)
    after = run.last_request_number()
    ask(run, "first question")
    if not run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent"):
        return
    run.screen.pause(0.3)
    # The answer's previews start the web engine, which holds the window on a loaded machine: the
    # window is watched from the outage on.
    run.ping.restart()
    run.hostile.send(cmd="outage")
    run.screen.pause(3)
    run.hostile.send(cmd="resume")
    run.screen.pause(4)
    after = run.last_request_number()
    run.ping.restart()  # the web engine's first start is behind (the answer's previews)
    ask(run, "second question")
    run.check(run.wait_request(QUESTION, after, 15), "after the outage, the next question was not sent")
    run.check(not success_notices(run, 0), f"a success notice: {run.screen.notices}")


CASES = {
    "flood_login": flood_login,
    "flood_project_list": flood_project_list,
    "flood_question_reply": flood_question_reply,
    "flood_sheet": flood_sheet,
    "html_labels": html_labels,
    "script_navigation": script_navigation,
    "login_wrong_types": login_wrong_types,
    "list_wrong_types": list_wrong_types,
    "redirects": redirects,
    "socket_faults": socket_faults,
    "outage": outage,
}
