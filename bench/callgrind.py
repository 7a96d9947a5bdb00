"""Counts the instructions of every benchmark case under callgrind: a fixed number of executions of
the statement, minus an empty loop of the same count, so a busy machine cannot move the figures.

One callgrind process per library runs that library's cases (the processes run side by side, which
changes no count). In each, cgmark.c's client requests zero the counters before a measured loop and
dump them, labelled, after it; only the main thread's counts are read, so raylib's audio thread and
any worker threads of numpy are left out. The dumps stay in <out>/callgrind/<library>/ for
callgrind_annotate.
"""

from __future__ import annotations

import argparse
import ctypes
import gc
import itertools
import json
import os
import re
import subprocess
import sys
import sysconfig
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import cases

HERE = Path(__file__).resolve().parent
REPEATS = 2  # measured loops of a short statement; the smallest count is kept

# The empty loop is this template with `pass` for the statement, so the two differ by the
# statement alone.
TEMPLATE = """\
def inner(_warm, _loops, _zero, _dump):
    {setup}
    for _i in _warm:
        {stmt}
    for _it, _label in _loops:
        _zero()
        for _i in _it:
            {stmt}
        _dump(_label)
"""


def _indent(text: str, spaces: int) -> str:
    return text.replace("\n", "\n" + " " * spaces)


def _run_loops(marker, name: str, setup: str, stmt: str, iterations: int, tag: str) -> None:
    src = TEMPLATE.format(setup=_indent(setup, 4), stmt=_indent(stmt, 8))
    ns = cases.namespace()
    exec(compile(src, f"<{name}>", "exec"), ns)
    # A statement run once per count (a whole game frame) warms up within itself and is long
    # enough that one measurement does.
    warm, repeats = (iterations, REPEATS) if iterations > 1 else (0, 1)
    loops = [(itertools.repeat(None, iterations), f"{name}|{tag}|{k}".encode()) for k in range(repeats)]
    ns["inner"](itertools.repeat(None, warm), loops, marker.cgmark_zero, marker.cgmark_dump)


def worker(lib: str, only: str, skip: list[str], marker_path: str) -> int:
    """Inside callgrind: measures every case of one library, and the empty loops."""
    marker = ctypes.CDLL(marker_path)
    marker.cgmark_dump.argtypes = [ctypes.c_char_p]
    marker.cgmark_start()
    gc.disable()
    failed = 0
    done_empty = set()
    for case in cases.select([lib], only, skip):
        try:
            _run_loops(marker, case.name, case.setup, case.stmt, case.iterations, "body")
            if case.iterations not in done_empty:
                _run_loops(marker, f"empty{case.iterations}", "pass", "pass", case.iterations, "empty")
                done_empty.add(case.iterations)
        except Exception as exc:  # reported, and the case shows as not measured
            print(f"callgrind: {case.name} failed: {exc!r}", file=sys.stderr)
            failed += 1
        gc.collect()
    return 1 if failed else 0


# ---------------------------------------------------------------------------------------------
# The parent: one callgrind process per library, then the counts per operation
# ---------------------------------------------------------------------------------------------

LABEL = re.compile(r"^desc: Trigger: Client Request: (.*)$")
SUMMARY = re.compile(r"^summary: (\d+)$")


def build_marker(out: Path) -> Path:
    so = out / "cgmark.so"
    src = HERE / "cgmark.c"
    if not so.exists() or so.stat().st_mtime < src.stat().st_mtime:
        cc = (sysconfig.get_config_var("CC") or "cc").split()[0]
        subprocess.run([cc, "-O2", "-shared", "-fPIC", str(src), "-o", str(so)], check=True)
    return so


def read_dumps(folder: Path, files: dict[str, Path] | None = None) -> dict[str, int]:
    """Label -> instruction count, from the main thread's dumps (file names end in -01); `files`,
    when given, gets the dump of each label's smallest count."""
    counts = {}
    for dump in folder.glob("cg.*-01"):
        label = total = None
        with open(dump, errors="replace") as f:
            for line in f:
                if m := LABEL.match(line):
                    label = m.group(1)
                elif m := SUMMARY.match(line):
                    total = int(m.group(1))
                    break
        if label is not None and total is not None:
            counts[label] = min(total, counts.get(label, total))
            if files is not None and counts[label] == total:
                files[label] = dump
    return counts


def inclusive(dump: Path, function: str) -> int | None:
    """The instructions spent in `function` and all it called, in one dump (callgrind_annotate)."""
    proc = subprocess.run(
        ["callgrind_annotate", "--inclusive=yes", "--threshold=100", str(dump)],
        check=False,
        capture_output=True,
        text=True,
    )
    line = re.compile(rf"^\s*([\d,]+) .*:{re.escape(function)}(?:\s|$)", re.MULTILINE)
    found = [int(m.group(1).replace(",", "")) for m in line.finditer(proc.stdout)]
    return max(found, default=None)


def run_library(lib: str, only: str, skip: list[str], out: Path, marker: Path) -> tuple[str, int]:
    folder = out / lib
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("cg.*"):
        old.unlink()
    env = {k: v for k, v in os.environ.items() if not k.startswith("OPENBLAS_")}
    env.update(OPENBLAS_NUM_THREADS="1", PYTHONHASHSEED="0")
    cmd = [
        "valgrind",
        "--tool=callgrind",
        "--instr-atstart=no",
        "--separate-threads=yes",
        f"--callgrind-out-file={folder}/cg.%p",
        sys.executable,
        str(Path(__file__).resolve()),
        "--worker",
        lib,
        "--only",
        only,
        "--skip",
        ",".join(skip),
        "--marker",
        str(marker),
    ]
    with open(out / f"{lib}.log", "w") as log:
        status = subprocess.run(
            cmd, check=False, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=folder
        ).returncode
    return lib, status


def run(libs: list[str] | None, only: str, skip: list[str], out: Path, jobs: int) -> dict:
    """Counts every case of `libs`; writes and returns {case name: {"ir": per operation, ...}}."""
    out = out / "callgrind"
    out.mkdir(parents=True, exist_ok=True)
    marker = build_marker(out)
    selected = cases.select(libs, only, skip)
    groups = sorted({cases.library_key(c) for c in selected})
    with ThreadPoolExecutor(max(1, jobs)) as pool:
        for lib, status in pool.map(lambda g: run_library(g, only, skip, out, marker), groups):
            if status:
                print(f"callgrind: {lib} exited with {status}; see {out / (lib + '.log')}", file=sys.stderr)
    files: dict[str, dict[str, Path]] = {g: {} for g in groups}
    counts = {g: read_dumps(out / g, files[g]) for g in groups}
    results = {}
    for case in selected:
        found = counts[cases.library_key(case)]
        body = min(filter(None, (found.get(f"{case.name}|body|{k}") for k in range(REPEATS))), default=None)
        empty = min(
            filter(None, (found.get(f"empty{case.iterations}|empty|{k}") for k in range(REPEATS))),
            default=None,
        )
        if body is None or empty is None:
            continue
        results[case.name] = {
            "ir": (body - empty) / case.iterations,
            "body": body,
            "empty": empty,
            "iterations": case.iterations,
        }
        # A drawing call's or a mouse query's raylib function, counted inside the same loop:
        # raylib's own share.
        own = {"draw": cases.RAYLIB_FUNCTIONS, "mouse": cases.MOUSE_RAYLIB_FUNCTIONS}.get(case.group, {})
        function = own.get(case.op)
        label = next(
            (f"{case.name}|body|{k}" for k in range(REPEATS) if found.get(f"{case.name}|body|{k}") == body),
            None,
        )
        if function and label in files[cases.library_key(case)]:
            # "A+B": a statement of two raylib calls, whose shares add up.
            shares = [inclusive(files[cases.library_key(case)][label], f) for f in function.split("+")]
            share = None if None in shares else sum(shares)
            if share is not None:
                results[case.name]["raylib_ir"] = share / case.iterations
    with open(out.parent / "callgrind.json", "w") as f:
        json.dump(results, f, indent=1, sort_keys=True)
    return results


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--worker", metavar="LIB", help="(inside callgrind) measure one library")
    parser.add_argument("--marker", help="(worker) the compiled cgmark library")
    parser.add_argument("--libs", default="", help="comma-separated library keys (default: all)")
    parser.add_argument("--only", default="", help="regular expression over case names")
    parser.add_argument("--skip", default="", help="comma-separated case names to leave out")
    parser.add_argument("--out", type=Path, default=HERE / "out")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    skip = [s for s in args.skip.split(",") if s]
    if args.worker:
        return worker(args.worker, args.only, skip, args.marker)
    results = run(args.libs.split(",") if args.libs else None, args.only, skip, args.out, args.jobs)
    print(f"callgrind: {len(results)} cases counted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
