"""What a user does in the client, step by step, found by role and name on the screen."""
import time

import pyatspi

from screen import has_state

ACCOUNT = "13800138000"
PASSWORD = "123456"


def fill_login(screen, account=ACCOUNT, password=PASSWORD):
    """Types the account and password and ticks the agreement; the login button is not pressed."""
    screen.wait_for(role="text", timeout=60)
    screen.fill({"role": "text"}, account)
    screen.fill({"role": "password text"}, password)
    button = screen.wait_for(role="push button", name="登录")
    if not _enabled(button):
        # The tick box stands left of "我已阅读并同意".
        label = screen.wait_for(role="label", name="我已阅读并同意")
        x, y, _, h = label.box
        screen.click((x - 14, y + h // 2))
    return screen.wait(lambda: [b for b in screen.find(role="push button", name="登录") if _enabled(b)], 10)[0]


def _enabled(node):
    return has_state(node.acc, pyatspi.STATE_ENABLED)


def press_login(screen):
    screen.click(screen.wait_for(role="push button", name="登录"))


def on_login_page(screen):
    return bool(screen.find(role="push button", name="登录"))


def sign_in(screen, account=ACCOUNT, password=PASSWORD):
    """Signs in and waits for the board."""
    screen.click(fill_login(screen, account, password))
    if not screen.wait(lambda: board_showing(screen), 60):
        raise TimeoutError("the board did not show after signing in")


def board_showing(screen):
    return bool(screen.find(contains="进行中项目"))


def project_names(screen):
    return [n.name for n in screen.find(role="label")]


def elapsed(since):
    return round(time.monotonic() - since, 2)
