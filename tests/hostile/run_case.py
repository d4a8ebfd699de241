#!/usr/bin/env python3
"""Runs one hostile case against the real client: python3 run_case.py --bin <folder> <case>.
Prints the case's figures and findings; exits 1 when it found a fault."""
import argparse
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from case import Run  # noqa: E402
from cases import CASES  # noqa: E402
from stage import Stage  # noqa: E402


def start(bin_dir, tries=2):
    """A stage with the client on its login page. The accessibility bus of a fresh session has
    been seen to lose the client's registration on a loaded machine: a new stage is tried then."""
    for attempt in range(tries):
        stage = None
        try:
            stage = Stage(bin_dir)
            stage.start_client()
            return stage
        except Exception as error:
            if stage:
                stage.close()
            if attempt + 1 == tries:
                raise
            print(f"hostile: the desktop did not come up ({error!r}); a new one is tried")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True, help="the folder of Tavrix and tavrix-devserver")
    parser.add_argument("--list", action="store_true", help="print the cases")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list or args.case not in CASES:
        print("\n".join(CASES))
        return 0 if args.list else 2
    stage = start(args.bin)
    run = None
    try:
        run = Run(stage)
        CASES[args.case](run)
    except Exception:
        (run.fail if run else print)("the case could not go on:\n" + traceback.format_exc())
        if run:
            print("hostile: on screen then:", [n for n in stage.screen.nodes() if n.name][:80])
    finally:
        if run:
            run.finish()
        stage.close()
    if run is None:
        return 1
    for name, value in run.figures.items():
        print(f"hostile {args.case}: {name}: {value}")
    print(f"hostile {args.case}: notices seen: {stage.screen.notices}")
    print(f"hostile {args.case}: requests: " + " ".join(
        f"{e['n']}:{e['method']}:{e['path'].rsplit('/', 2)[-2]}/{e['path'].rsplit('/', 1)[-1]}"
        for e in stage.hostile.of("request")))
    for text in run.failures:
        print(f"hostile {args.case}: FAIL: {text}")
    print(f"hostile {args.case}: {'FAILED' if run.failures else 'passed'}")
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
