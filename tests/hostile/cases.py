"""The cases: each takes a Run on a fresh client (on the login page) and records what it finds."""
import actions
from case import LOGIN, PROJECT_LIST, QUESTION, SHEET_ANSWER, SOCKET
from failed_questions import failed_questions
from first_question import first_question
from limits import REFUSE_SECONDS
from long_answers import QUESTION_FIELD, Chat, long_answers, long_answers_on_opening
from question_faults import answer_closed_halfway, socket_down_question
from watch import stretched

PROJECT_INFO = "/im-p/api/v1/project/info"
MEMBERS = "/im-p/api/v1/personal/list"
SESSIONS = "/im-p/api/v1/project/p/list"
AGREEMENT = "/user-protocol.html"


def success_notices(run, since):
    return [n for n in run.notices_since(since) if n[1] == "成功" or "成功" in n[2]]


def told_since(run, since, kinds=None):
    """The notices shown since `since` that tell the user something (of `kinds`, when given)."""
    return [n for n in run.notices_since(since) if n[1] != "加载中" and (kinds is None or n[1] in kinds)]


def notice_gone(run):
    """Waits until no notice shows, so the next one read is the next answer's."""
    run.screen.wait(lambda: run.screen.notice() is None, 20, every=0.1)


def expect_refused(run, what, since):
    """After a login answer that cannot be taken: a notice that says so (the answer was handled
    once it shows), no success, still on the login page."""
    run.screen.wait(lambda: told_since(run, since), 20, every=0.1)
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
    run.at_rest("after the login answer's flood")
    run.memory_growth("login answer")
    run.check(not success_notices(run, since), f"a success notice after an unreadable login: {run.screen.notices}")


def flood_project_list(run):
    """The board's list reloaded by a search: the client starts its web engine 1.5 s after the
    board shows (70 MB), so the flood comes once that is behind it and the growth is the flood's."""
    actions.sign_in(run.screen)
    run.at_rest("after signing in")
    field = run.screen.wait_for(role="text", description="搜索项目")
    run.hostile.rules({"path": PROJECT_LIST, "kind": "flood", "times": 1})
    run.watch_memory()
    run.screen.click(field)
    run.screen.key("Return")
    run.wait_flood(PROJECT_LIST)
    run.at_rest("after the project list's flood")
    run.memory_growth("project list")


def open_workspace(run):
    """Signs in and opens the first project's AI workspace; gives the question field."""
    actions.sign_in(run.screen)
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    return run.screen.wait_for(role="push button", name="↑")


def ask(run, text):
    """Types a question into the workspace and sends it."""
    run.screen.fill({"role": "text", "name": "", "description": ""}, text)
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))


def flood_question_reply(run):
    open_workspace(run)
    # A first answer loads what the page shows answers with (about 150 MB): the growth counted
    # is the flood's alone.
    warm_up(run)
    run.hostile.rules({"path": QUESTION, "kind": "flood"})
    run.watch_memory()
    ask(run, "hostile question")
    run.wait_flood(QUESTION)
    run.at_rest("after the question reply's flood")
    run.memory_growth("question reply")


def open_sheet_assistant(run):
    """Signs in and opens the spreadsheet assistant with the demo's management password."""
    open_workspace(run)
    run.screen.click(run.screen.wait_for(role="push button", name="📊"))
    run.screen.fill({"role": "password text"}, "135792468")
    run.screen.click(run.screen.wait_for(role="push button", name="确认"))
    return run.screen.wait_for(role="push button", name="➤")


def flood_sheet(run):
    send = open_sheet_assistant(run)
    run.hostile.rules({"path": SHEET_ANSWER, "kind": "flood", "mode": "sse"})
    run.screen.fill({"role": "text", "name": "", "description": ""}, "hostile question")
    run.watch_memory()
    run.screen.click(send)
    run.wait_flood(SHEET_ANSWER)
    run.at_rest("after the spreadsheet assistant answer's flood")
    run.memory_growth("spreadsheet assistant answer")


# A push flood that got less out than this was no flood: the client's read-ahead is far smaller.
SOCKET_FLOOD_MIN_BYTES = 4 << 20


def flood_socket_push(run):
    actions.sign_in(run.screen)
    run.at_rest("after signing in")
    run.hostile.rules({"path": SOCKET, "kind": "socket_flood", "times": 1, "limit_seconds": 15})
    run.watch_memory()
    # The WebSocket is cut; the client's next connection meets the fast sender.
    run.hostile.send(cmd="outage")
    run.screen.pause(1)
    run.hostile.send(cmd="resume")
    event = run.hostile.wait_event(lambda e: e["event"] == "flood" and e["path"] == SOCKET, 60)
    if not run.check(event is not None, "the WebSocket push never ended"):
        return
    run.figures["socket push bytes out"] = event["bytes_out"]
    run.figures["socket push sender's end"] = event["reason"]
    run.check(event["bytes_out"] >= SOCKET_FLOOD_MIN_BYTES,
              f"the client took only {event['bytes_out']} bytes of the push: no flood was tried")
    run.at_rest("after the socket push")
    run.memory_growth("socket push")
    run.check(actions.board_showing(run.screen), "the board is gone after the push")


# ---- outside text as labels -----------------------------------------------------------------

def payload(key):
    return f"<b>hm-{key}</b><img src=\"http://127.0.0.1:{{probe}}/img/{key}\">"


def marked_labels(run):
    """Labels that show a payload: as text (its tags shown) or as markup (its tags taken)."""
    return [n.name for n in run.screen.nodes() if "hm-" in n.name]


def html_labels(run):
    rules = [{"path": path, "kind": "mark_texts", "template": payload("{key}")}
             for path in (PROJECT_LIST, PROJECT_INFO, MEMBERS, SESSIONS)]
    run.hostile.rules(*rules)

    def look(page, after, *paths):
        """Once the page has asked for its marked answers and is at rest."""
        run.step(page)
        asked = run.screen.wait(lambda: all(any(e["n"] > after for e in run.requests(path)) for path in paths),
                                stretched(30))
        run.check(asked, f"{page}: the page never asked for {paths}")
        run.at_rest(page)
        marked = marked_labels(run)
        run.figures[f"{page}: labels showing a marked text"] = len(marked)
        rich = [name for name in marked if "<b>" not in name]
        run.check(not rich, f"{page}: labels rendered outside text as rich text: {rich}")

    after = run.last_request_number()
    actions.sign_in(run.screen)
    look("board", after, PROJECT_LIST)
    after = run.last_request_number()
    run.screen.click(run.screen.find(role="frame")[0])
    run.screen.wait_for(role="push button", name="‹", timeout=20)
    look("project detail", after, PROJECT_INFO, MEMBERS)
    run.screen.click(run.screen.wait_for(role="push button", name="‹"))
    after = run.last_request_number()
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.screen.wait_for(role="push button", name="↑")
    look("session list", after, SESSIONS)


# ---- script navigation ----------------------------------------------------------------------

# Asked by the agreement page of its own origin after both of its moves: its scripts have run.
SCRIPTS_RAN = "/scripts-ran"


def script_navigation(run):
    page = ("<html><body>协议<script>setTimeout(function(){top.location='http://127.0.0.1:{probe}/top';},200);"
            "setTimeout(function(){location.href='http://127.0.0.1:{probe}/self';},1200);"
            "setTimeout(function(){new Image().src='" + SCRIPTS_RAN + "';},1700);</script></body></html>")
    run.hostile.rules({"path": AGREEMENT, "kind": "html", "body": page})
    run.screen.click(run.screen.wait_for(role="push button", name="《用户协议》"))
    served = run.screen.wait(lambda: run.requests(AGREEMENT), 30)
    run.check(bool(served), "the agreement page was never asked for")
    # A move the client let through reaches the other origin (Run.finish); one it refused leaves
    # the page running to its last timer.
    ran = run.screen.wait(lambda: run.requests(SCRIPTS_RAN) or run.hostile.of("probe"), stretched(30))
    run.check(bool(ran), "the agreement page's scripts never ran to their end")
    run.at_rest("after the agreement page's scripts")


# ---- a chunk announced past the cap ----------------------------------------------------------

def announced_chunk(run):
    """The login answer's first chunk announces 0x40000000 bytes, 1 KiB of them comes and the
    server holds the connection: the client closes it at once and tells the user."""
    run.hostile.rules({"path": LOGIN, "kind": "announced_chunk", "times": 1, "hold": 60})
    button = actions.fill_login(run.screen)
    since = run.now()
    run.screen.click(button)
    event = run.hostile.wait_event(lambda e: e["event"] == "announced_chunk", 90)
    if not run.check(event is not None, "the login answer never went out"):
        return
    run.figures["s from the announced chunk to the client's close"] = event["seconds"]
    run.check(event["client_closed"] and event["seconds"] <= REFUSE_SECONDS,
              f"the client held a chunk announced past its cap for {event['seconds']} s "
              f"(closed: {event['client_closed']}; limit {REFUSE_SECONDS} s)")
    expect_refused(run, "login answer with a chunk announced past the cap", since)
    run.check(any("返回数据过大" in n[2] for n in run.notices_since(since)),
              f"no notice said 返回数据过大: {run.notices_since(since)}")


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
        notice_gone(run)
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
    run.screen.wait(lambda: board_count(run), 30)
    before = board_count(run)
    field = run.screen.wait_for(role="text", description="搜索项目")
    for what, at, value in LIST_WRONG:
        run.hostile.rules({"path": PROJECT_LIST, "kind": "mutate", "times": 1, "set": [{"at": at, "value": value}]})
        since, after = run.now(), run.last_request_number()
        run.screen.click(field)
        run.screen.key("Return")
        if not run.check(run.wait_request(PROJECT_LIST, after, 10), f"project list, {what}: no request went out"):
            continue
        run.screen.wait(lambda: told_since(run, since, ("错误", "提示", "消息")), 20, every=0.1)
        seen = run.notices_since(since)
        run.check(any(n[1] in ("错误", "提示", "消息") for n in seen), f"project list, {what}: no notice (notices: {seen})")
        run.check(not success_notices(run, since), f"project list, {what}: a success notice: {seen}")
        run.check(board_count(run) == before, f"project list, {what}: the board changed to {board_count(run)!r}")
        notice_gone(run)


# ---- redirects ------------------------------------------------------------------------------

def same_origin_chain(path):
    """307 to the same path with ?hop=1, then 308 to ?hop=2 by a full address of the same origin."""
    return ({"path": path, "query": "", "kind": "redirect", "status": 307, "times": 1, "location": path + "?hop=1"},
            {"path": path, "query": "hop=1", "kind": "redirect", "status": 308, "times": 1,
             "location": "http://127.0.0.1:{self}" + path + "?hop=2"})


def check_chain(run, path, after, what):
    hops = [e for e in run.requests(path) if e["n"] > after]
    run.check([e["query"] for e in hops] == ["", "hop=1", "hop=2"],
              f"{what}: the POST went out as {[e['query'] or '-' for e in hops]} over a 307-308 chain "
              "(once a hop wanted)")
    run.check(len({e["body"] for e in hops}) <= 1 and all(e["method"] == "POST" for e in hops),
              f"{what}: the body or the method changed over the redirects")


# Same-origin chains are tried this many times: a client that fails some of them fails here.
CHAIN_TRIES = 6


def redirects(run):
    button = actions.fill_login(run.screen)
    for status in (307, 308):
        run.hostile.rules({"path": LOGIN, "kind": "redirect", "status": status, "times": 1,
                           "location": "http://127.0.0.1:{probe}" + LOGIN})
        since = run.now()
        run.screen.click(button)
        expect_refused(run, f"login, {status} to another origin", since)
        notice_gone(run)
    run.hostile.rules(*same_origin_chain(LOGIN))
    after = run.last_request_number()
    run.screen.click(button)
    signed_in = run.screen.wait(lambda: actions.board_showing(run.screen), 40)
    check_chain(run, LOGIN, after, "login")
    if not run.check(signed_in, "a login redirected twice within its origin (307, 308) did not sign in"):
        return
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    warm_up(run)
    for n in range(CHAIN_TRIES):
        run.hostile.rules(*same_origin_chain(QUESTION))
        since, after = run.now(), run.last_request_number()
        ask(run, f"question {n}")
        run.screen.wait(lambda: len([e for e in run.requests(QUESTION) if e["n"] > after]) >= 3, 15)
        run.at_rest(f"question {n} over a same-origin chain")
        check_chain(run, QUESTION, after, f"question {n}")
        errors = [x for x in run.notices_since(since) if x[1] in ("错误", "提示")]
        run.check(not errors, f"question {n} over a same-origin chain: a failure notice {errors}")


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
        run.hostile.rules()
        notice_gone(run)
    run.screen.click(button)
    run.check(run.screen.wait(lambda: actions.board_showing(run.screen), 40), "a good login answer did not sign in")
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    warm_up(run)
    run.hostile.rules({"path": QUESTION, "kind": "cut", "after": 20, "times": 2})
    after, start = run.last_request_number(), run.hostile.mark()
    ask(run, "first question")
    run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent")
    cut = run.hostile.wait_event(lambda e: e["event"] == "cut" and e["path"] == QUESTION, stretched(15), start)
    run.check(cut is not None, "the first question's answer was not cut")
    run.at_rest("after the cut answer")
    after = run.last_request_number()
    ask(run, "second question")
    run.check(run.wait_request(QUESTION, after, 15), "after a cut answer, the next question was not sent")


def warm_up(run):
    """Asks one question and lets its answer show, so that the faults meet a chat that has
    answered once (its previews have started the web engine)."""
    after = run.last_request_number()
    ask(run, "warm-up question")
    run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent")
    run.at_rest("after the warm-up answer")


# When the server goes away after the question reached it: before its answer began, and in it.
OUTAGE_AFTER = (0.0, 0.3, 1.1)


def outage(run):
    open_workspace(run)
    warm_up(run)
    for after_seconds in OUTAGE_AFTER:
        what = f"server gone {after_seconds} s into the answer"
        run.hostile.rules({"path": QUESTION, "kind": "outage", "after": after_seconds, "seconds": 3, "times": 1})
        since, after, start = run.now(), run.last_request_number(), run.hostile.mark()
        ask(run, "question before the outage")
        if not run.check(run.wait_request(QUESTION, after, 15), f"{what}: the question was not sent"):
            continue
        back = run.hostile.wait_event(lambda e: e["event"] == "ack" and e["cmd"] == "resume",
                                      stretched(after_seconds + 3 + 15), start)
        run.check(back is not None, f"{what}: the server never came back")
        run.at_rest(f"{what}: after the server came back")
        after = run.last_request_number()
        ask(run, "question after the outage")
        run.check(run.wait_request(QUESTION, after, 15), f"{what}: the next question was not sent")
        run.at_rest(f"{what}: after the next question")
        run.check(not success_notices(run, since), f"{what}: a success notice: {run.notices_since(since)}")


# ---- long and broken answers in the streamed chats ---------------------------------------------

EIC_ANSWER = "/im-p/api/v1/project/kg/chat/stream"
EXPERT_ANSWER = "/im-p/api/v1/expert/chat/stream"
KAG_ANSWER = "/im-p/api/v1/kag/submit"
# Below this width the workspace trades its side column for a bar at the foot, with the expert.
NARROW_WIDTH = 560


def sheet_sender(run):
    send = open_sheet_assistant(run)
    return lambda: run.screen.click(send)


def enter_sender(run):
    """Questions sent by Enter in the field just filled."""
    return lambda: run.screen.key("Return")


def open_external_information(run):
    """The material panel's "外部信息收集" section."""
    open_workspace(run)
    run.screen.click(run.screen.wait_for(role="push button", name="🗂"))
    run.screen.click(run.screen.wait_for(role="push button", name="外部信息收集  ⓘ"))
    run.screen.wait(lambda: len(run.screen.find(**QUESTION_FIELD)) >= 2, 20)
    return enter_sender(run)


def open_expert(run):
    """The expert panel: the workspace made narrow, its foot bar's "🎓"."""
    open_workspace(run)
    run.screen.xdotool("windowsize", run.ping.window.id, NARROW_WIDTH, 900)
    run.screen.click(run.screen.wait_for(role="push button", name="🎓"))
    run.screen.wait(lambda: len(run.screen.find(**QUESTION_FIELD)) >= 2, 20)
    return enter_sender(run)


def open_kag(run):
    """The question answering of the first KAG base (no password): its card is pressed above its
    "知识库构建" button (the card's name is not told to assistive tools)."""
    open_workspace(run)
    run.screen.click(run.screen.wait_for(role="push button", name="🗂"))
    run.screen.click(run.screen.wait_for(role="push button", name="KAG知识库  ⓘ"))
    x, y, w, _ = run.screen.wait_for(role="push button", name="知识库构建").box
    run.screen.click((x + w // 2, y - 60))
    run.screen.wait_for(role="label", name="知识库问答")
    return enter_sender(run)


ASSISTANT_STREAM = "/im-p/api/v1/project_ai/stream"


def open_assistant(run):
    """The project AI assistant of the first archived project (个人中心, 存档项目, "AI帮管"); gives
    what opens it again: back to the archive and "AI帮管" once more."""
    actions.sign_in(run.screen)
    # The rail's tabs tell no name: 个人中心 is the third, below the 40 px strip, the rail's 40 px
    # margin, its 50 px avatar and 20 px, 60 px a tab.
    run.screen.click((40, 40 + 40 + 50 + 20 + 2 * 60 + 30))
    run.screen.click(run.screen.wait_for(name="存档项目"))

    def reopen():
        if not run.screen.find(name="AI帮管"):  # the assistant's page: its back button, top left
            run.screen.click(min(run.screen.find(role="push button", name=""), key=lambda n: n.box[0] + n.box[1]))
        run.screen.click(run.screen.wait_for(name="AI帮管", timeout=20))
    return reopen


LONG_ANSWER_CHATS = {
    "sheet": Chat("spreadsheet assistant", SHEET_ANSWER, sheet_sender),
    "external_information": Chat("external information", EIC_ANSWER, open_external_information),
    "expert": Chat("expert panel", EXPERT_ANSWER, open_expert),
    "kag": Chat("KAG question answering", KAG_ANSWER, open_kag, "kag"),
}


CASES = {
    "flood_login": flood_login,
    "flood_project_list": flood_project_list,
    "flood_question_reply": flood_question_reply,
    "flood_sheet": flood_sheet,
    "flood_socket_push": flood_socket_push,
    "html_labels": html_labels,
    "script_navigation": script_navigation,
    "announced_chunk": announced_chunk,
    "login_wrong_types": login_wrong_types,
    "list_wrong_types": list_wrong_types,
    "redirects": redirects,
    "socket_faults": socket_faults,
    "outage": outage,
    "first_question": first_question,
    "failed_questions": failed_questions,
    "socket_down_question": socket_down_question,
    "answer_closed_halfway": answer_closed_halfway,
    **{"long_answers_" + key: long_answers(chat) for key, chat in LONG_ANSWER_CHATS.items()},
    "long_answers_assistant": long_answers_on_opening(
        Chat("project AI assistant", ASSISTANT_STREAM, open_assistant, "assistant")),
}
