"""Runs the benchmark suite: tarnel against its peers, timed by pyperf and counted by callgrind, then
the report (bench/out/results.md, the ratio charts) printed as a table.

    run.py [--mode all|pyperf|callgrind|report] [--rigorous] [--only REGEX] [--libs KEYS]
           [--jobs N] [pyperf options...]

Every case is first run once in a process of its library's own, and a case that fails there is
reported and left out of the measurements, so that one broken peer cannot stop the run.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import datetime
import importlib.metadata
import json
import os
import platform
import subprocess
import sys
import traceback
from pathlib import Path

import cases

HERE = Path(__file__).resolve().parent

# pyperf hands its worker processes a clean environment; these keep the virtual screen and the
# null sound device of scripts/headless.sh.
INHERITED = "DISPLAY,XAUTHORITY,ALSA_CONFIG_PATH"
RIGOROUS = ["--processes", "10", "--values", "3", "--min-time", "0.1"]
PEER_DISTRIBUTIONS = {
    "PyGLM": "pyglm",
    "pygame-ce": "pygame-ce",
    "pyglet": "pyglet",
    "raylib (CFFI)": "raylib",
    "numpy": "numpy",
    "pyperf": "pyperf",
    "tarnel": "tarnel",
}


def check_library(lib: str, only: str) -> dict[str, str]:
    """(In a process of its own.) Runs every case of `lib` once; returns {case name: error}."""
    failures = {}
    for case in cases.select([lib], only):
        try:
            if not case.check(cases.run_once(case)):
                failures[case.name] = "wrong result"
        except Exception as exc:
            failures[case.name] = f"{type(exc).__name__}: {exc}"
            traceback.print_exc()
    return failures


def check_all(libs: list[str], only: str, jobs: int, out: Path) -> dict[str, str]:
    def one(lib):
        proc = subprocess.run(
            [sys.executable, __file__, "--check", lib, "--only", only],
            check=False,
            capture_output=True,
            text=True,
            cwd=out,
        )
        if proc.returncode != 0:
            return {f"{lib}: every case": f"exit {proc.returncode}: {proc.stderr.strip()[-500:]}"}
        return json.loads(proc.stdout.strip().splitlines()[-1])

    failures = {}
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        for result in pool.map(one, libs):
            failures.update(result)
    return failures


def versions() -> dict[str, str]:
    found = {}
    for title, dist in PEER_DISTRIBUTIONS.items():
        try:
            found[title] = importlib.metadata.version(dist)
        except importlib.metadata.PackageNotFoundError:
            pass
    return found


def cpu_model() -> str:
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or platform.machine()


def run_pyperf(
    libs: list[str], only: str, skip: list[str], rigorous: bool, extra: list[str], out: Path
) -> bool:
    result = out / "pyperf.json"
    result.unlink(missing_ok=True)
    cmd = [
        sys.executable,
        str(HERE / "timing.py"),
        "--quiet",
        "--output",
        str(result),
        "--inherit-environ",
        INHERITED,
        "--libs",
        ",".join(libs),
        "--only",
        only,
        "--skip",
        ",".join(skip),
    ]
    cmd += (RIGOROUS if rigorous else []) + extra
    # From bench/out, so that pyperf's habit of putting the current directory on sys.path cannot
    # shadow the installed tarnel with the source tree.
    return subprocess.run(cmd, check=False, cwd=out).returncode == 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mode", choices=("all", "pyperf", "callgrind", "report"), default="pyperf")
    parser.add_argument("--rigorous", action="store_true", help="more processes and longer values (slow)")
    parser.add_argument("--only", default="", help="regular expression over case names, e.g. '^v2/add/'")
    parser.add_argument("--libs", default="", help="comma-separated library keys (default: all installed)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel callgrind processes")
    parser.add_argument("--out", type=Path, default=HERE / "out")
    parser.add_argument("--check", metavar="LIB", help=argparse.SUPPRESS)
    args, extra = parser.parse_known_args()

    if args.check:
        print(json.dumps(check_library(args.check, args.only)))
        return 0

    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    meta_path = out / "meta.json"
    meta = json.loads(meta_path.read_text()) if meta_path.exists() else {}
    status = 0

    if args.mode != "report":
        available = cases.availability()
        wanted = args.libs.split(",") if args.libs else list(available)
        libs = [k for k in wanted if available.get(k) is None]
        print(f"bench: libraries: {', '.join(libs)}", flush=True)
        failures = check_all(libs, args.only, args.jobs, out)
        for name, why in sorted(failures.items()):
            print(f"bench: {name} left out: {why}", file=sys.stderr)
        skip = sorted(failures)
        run = {
            "date": datetime.datetime.now().isoformat(timespec="seconds"),
            "libs": libs,
            "only": args.only,
            "unavailable": {k: why for k, why in available.items() if why},
            "failures": failures,
        }
        meta.update(
            python=platform.python_version(), cpu=cpu_model(), cores=os.cpu_count(), versions=versions()
        )
        if args.mode in ("all", "pyperf"):
            print("bench: timing with pyperf", flush=True)
            if not run_pyperf(libs, args.only, skip, args.rigorous, extra, out):
                print("bench: pyperf failed", file=sys.stderr)
                status = 1
            meta["pyperf"] = dict(run, settings="rigorous" if args.rigorous else "quick", extra=extra)
        if args.mode in ("all", "callgrind"):
            print("bench: counting instructions with callgrind", flush=True)
            import callgrind

            callgrind.run(libs, args.only, skip, out, args.jobs)
            meta["callgrind"] = dict(run, repeats=callgrind.REPEATS)
        meta_path.write_text(json.dumps(meta, indent=1, sort_keys=True))

    import report

    print(report.write(out))
    # The batch drawing frames (batch.py), each side in a process of its own; its report is batch.md.
    if args.mode != "report" and (not args.only or "batch" in args.only):
        extra = ["--no-callgrind"] if args.mode == "pyperf" else []
        print("bench: batch drawing frames", flush=True)
        if subprocess.run(
            [sys.executable, str(HERE / "batch.py"), "--out", str(out), *extra], check=False
        ).returncode:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
