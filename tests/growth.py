"""The growth check (`pytest --growth=RUNS`, `make test-growth`), in the manner of CPython's
refleak hunting: each test runs RUNS times in one process (setup, call and teardown each time,
the module's and session's fixtures kept), and fails when what its body leaves behind (memory
blocks, C heap, raylib's GPU objects) grows on every one of the last runs. Tests that drive
child interpreters run once: their memory is not this process's. So do those marked
`growth_once`, which balance their own books and cannot be repeated in one process."""

import gc
import linecache
import re
import struct
import sys
import typing

import pytest
from _pytest.runner import runtestprotocol

from helpers import CHILDREN, OPEN_RAYLIB, gl_is, heap_in_use

MEASURED = 3  # the last runs, whose growth counts
HEAP_SLACK = 4096  # bytes a run may add to the C heap without counting as growth (caches, arenas)
# pytest's assertion rewriting keeps one block per failed-then-handled comparison it explained
# (`assert str(e.value) == ...` after `pytest.raises` grows by one on every run, without tarnel).
BLOCK_SLACK = 1


def pytest_addoption(parser):
    parser.addoption(
        "--growth",
        type=int,
        default=0,
        metavar="RUNS",
        help="run each test RUNS times and fail on steady growth of memory or GPU objects",
    )


def pytest_configure(config):
    """Hypothesis draws new examples on every run, each filling its caches a little more: under
    the check every run of a property test draws the same ones, and none come from a database."""
    if config.getoption("--growth") > MEASURED:
        import hypothesis

        hypothesis.settings.register_profile("growth", derandomize=True, database=None)
        hypothesis.settings.load_profile("growth")
    config.addinivalue_line(
        "markers",
        "growth_gpu_only(reason): the growth check counts only raylib's GPU objects for this test",
    )
    config.addinivalue_line(
        "markers",
        "growth_once(reason): the growth check runs this test once, as the plain run does",
    )


def gl_objects():
    """How many framebuffers, textures and renderbuffers the window's context holds (names 1-511)."""
    rl = OPEN_RAYLIB.get("lib")
    if rl is None or not rl.IsWindowReady():
        return 0
    return sum(
        gl_is(rl, kind, name) for kind in ("Framebuffer", "Texture", "Renderbuffer") for name in range(1, 512)
    )


def clear_caches():
    """Empties the caches the interpreter and the standard library fill as a side effect of
    running anything, as CPython's own refleak hunting does between runs: each would otherwise
    keep a few blocks per run until it is full. The largest is the type attribute cache, which
    keeps every attribute name looked up (a name made at run time, such as one parsed from a file,
    is a new string each run); the others keep compiled patterns, source lines and
    parametrised generic aliases."""
    sys._clear_type_cache()
    re.purge()
    linecache.clearcache()
    struct._clearcache()
    for cleanup in getattr(typing, "_cleanups", ()):
        cleanup()
    # Hypothesis keeps one record per random generator it drew from, weakly keyed by the
    # generator but holding it, so that each run's stays for good.
    data = sys.modules.get("hypothesis.internal.conjecture.data")
    getattr(data, "_DRAW_CHOICE_DATA", {}).clear()


def snapshot():
    clear_caches()
    gc.collect()
    heap = heap_in_use()
    return sys.getallocatedblocks(), heap or 0, gl_objects()


def grew(deltas, measures=range(3)):
    """Whether blocks, heap or GPU objects (those of `measures`) grew on each of the measured runs."""
    slack = [BLOCK_SLACK, HEAP_SLACK, 0]
    return any(all(d is not None and d > slack[i] for d in deltas[i]) for i in measures)


CALL_GROWTH = pytest.StashKey()


@pytest.hookimpl(hookwrapper=True, trylast=True)
def pytest_runtest_call(item):
    """Measures the test's own body, innermost, so that what pytest keeps per run (reports,
    finalizers registered on the wider fixtures) is not counted."""
    if item.config.getoption("--growth") <= MEASURED:
        yield
        return
    before = snapshot()
    outcome = yield
    if outcome.exception is not None:
        # Skipped or failed: its exception (and all its traceback holds) is alive here, not kept.
        item.stash[CALL_GROWTH] = (0, 0, 0)
        return
    after = snapshot()
    item.stash[CALL_GROWTH] = (after[0] - before[0], after[1] - before[1], after[2] - before[2])


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_protocol(item, nextitem):
    runs = item.config.getoption("--growth")
    if runs <= MEASURED or item.get_closest_marker("growth_once"):
        return None
    item.ihook.pytest_runtest_logstart(nodeid=item.nodeid, location=item.location)
    children = CHILDREN[0]
    # Everything kept across runs is made before them and replaced in place, so that the check
    # itself adds no blocks from one run to the next.
    deltas = [[None] * MEASURED for _ in range(3)]
    # What measuring itself leaves alive around a body (pluggy's result, the snapshots): the same
    # runs with a body that does nothing.
    # A property test keeps Hypothesis around its body (the same examples drawn, the runner's own
    # records of each run): only the body it calls with them is made empty.
    hypothesis = getattr(item.obj, "hypothesis", None)
    holder, attribute = (hypothesis, "inner_test") if hypothesis is not None else (item, "obj")
    body = getattr(holder, attribute)
    setattr(holder, attribute, lambda *args, **fixtures: None)
    for _ in range(2):
        reports = runtestprotocol(item, nextitem=item.parent, log=False)
    baseline = item.stash.get(CALL_GROWTH, (0, 0, 0))
    setattr(holder, attribute, body)
    for run in range(runs):
        # The item's own fixtures are set up and torn down each time; the wider ones (its
        # parent's chain) stay.
        reports = runtestprotocol(item, nextitem=item.parent, log=False)
        if any(r.failed for r in reports) or CHILDREN[0] != children:
            break
        grown = item.stash.get(CALL_GROWTH, (0, 0, 0))
        for i in range(3):
            deltas[i][run % MEASURED] = grown[i] - baseline[i]
    item.session._setupstate.teardown_exact(nextitem)
    growing = grew(deltas, [2] if item.get_closest_marker("growth_gpu_only") else range(3))
    for report in reports:
        if growing and report.when == "call":
            report.outcome = "failed"
            report.longrepr = (
                f"grows on every one of its last {MEASURED} runs: memory blocks {deltas[0]}, "
                f"C heap bytes {deltas[1]}, GPU objects {deltas[2]}"
            )
        item.ihook.pytest_runtest_logreport(report=report)
    item.ihook.pytest_runtest_logfinish(nodeid=item.nodeid, location=item.location)
    return True
