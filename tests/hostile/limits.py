"""The suite's limits of figures that the sanitizers change, in one place. Each is set from what
its figure measured in each build, the largest of several runs with at most a quarter added for
noise, so that a fault that fails the Check build (the README's) fails the sanitizer build (CI's)
too; the figures are in docs/testing.md, "The limits in each build"."""
import os

# The sanitizer build: its tests run with ASAN_OPTIONS set.
SANITIZED = "ASAN_OPTIONS" in os.environ


def per_build(check, sanitizer):
    return sanitizer if SANITIZED else check


# A flood's peak growth of resident memory, MB, and the floor of a long answer's (largest measured:
# 24.6 and 41.9).
RSS_LIMIT_MB = per_build(30, 52)
# A long answer taken whole: growth for each MiB taken, MB (largest measured: 31.0 and 48.1).
RSS_MB_PER_ANSWER_MB = per_build(38, 60)
# The longest the window may leave a _NET_WM_PING unanswered, s: one limit for both builds, as the
# figure spreads two to four times between runs; the sanitizer build's largest (3.33 s) and a fifth.
PING_LIMIT = 4.0
# The client closes a connection whose chunk is announced past its cap at once in both builds
# (0.0 s measured in both): the same limit.
REFUSE_SECONDS = 5
# The first question's longest unanswered ping, s, from the board to the preview: the Check build's
# 0.2 s and, in the sanitizer build, that times the measured ratio of the builds' figures (1.23 /
# 0.50); since web views have their own program both stay under 0.1 s.
FIRST_SEND_LIMIT = per_build(0.2, 0.5)
