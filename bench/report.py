"""The benchmark report: Markdown tables of time and instructions per operation with each peer's
ratio to tarnel, the targets tarnel misses, and charts of the ratios (PNG, matplotlib)."""

from __future__ import annotations

import json
import statistics
from pathlib import Path

import cases

GROUPS = {
    "v2": "Vector2",
    "v3": "Vector3",
    "v4": "Vector4",
    "audio": "Audio stream",
    "draw": "Drawing",
    "mouse": "Mouse queries",
}
# groups measured on a device
DEVICE_LIBS = {"audio": cases.AUDIO_LIBS, "draw": cases.DRAW_LIBS, "mouse": cases.MOUSE_LIBS}
OWN_SHARE_TARGET = 1 / 3  # tarnel's own instructions per drawing call, at most this of the bare CFFI call's
TARGET_PEERS = ("pyglm", "pygame")  # tarnel should be at least 1.5 times as fast as the faster
PEER_TARGET = 1.5
COMPLEX_TARGET = 1.3  # binary operators within 1.3 times `complex + complex`
REFERENCE = "v2/add/complex"


# ---------------------------------------------------------------------------------------------
# Loading
# ---------------------------------------------------------------------------------------------


def load_times(out: Path) -> dict[str, tuple[float, float]]:
    """Case name -> (median seconds per operation, relative standard deviation)."""
    path = out / "pyperf.json"
    if not path.exists():
        return {}
    import pyperf

    times = {}
    for bench in pyperf.BenchmarkSuite.load(str(path)).get_benchmarks():
        values = bench.get_values()
        median = statistics.median(values)
        spread = statistics.stdev(values) / median if len(values) > 1 and median else 0.0
        times[bench.get_name()] = (median, spread)
    return times


def load_counts(out: Path, field: str = "ir") -> dict[str, float]:
    """Case name -> instructions per operation (or another figure of callgrind.json)."""
    path = out / "callgrind.json"
    if not path.exists():
        return {}
    return {name: r[field] for name, r in json.loads(path.read_text()).items() if field in r}


# ---------------------------------------------------------------------------------------------
# Formatting
# ---------------------------------------------------------------------------------------------


def fmt_time(seconds: float) -> str:
    ns = seconds * 1e9
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            v = ns / scale
            return f"{v:.3g} {unit}" if v < 100 else f"{v:.0f} {unit}"
    return f"{ns:.1f} ns" if ns < 100 else f"{ns:.0f} ns"


def fmt_count(ir: float) -> str:
    if ir >= 1e6:
        return f"{ir / 1e6:.3g} M"
    if ir >= 1e4:
        return f"{ir / 1e3:.3g} k"
    return f"{ir:.0f}"


def fmt_ratio(r: float) -> str:
    return f"{r:.2f}×" if r < 10 else f"{r:.0f}×"


class Report:
    def __init__(self, out: Path):
        self.out = out
        self.times = load_times(out)
        self.counts = load_counts(out)
        self.raylib_counts = load_counts(out, "raylib_ir")
        meta_path = out / "meta.json"
        self.meta = json.loads(meta_path.read_text()) if meta_path.exists() else {}
        self.defined = {c.name: c for c in cases.all_cases()}

    def columns(self, group: str) -> list[tuple[str, str]]:
        """(library key, title) of the group's columns, tarnel first."""
        if group in DEVICE_LIBS:
            return [(k, title) for k, (title, _) in DEVICE_LIBS[group].items()]
        n = int(group[1])
        return [
            (lib.key, lib.title + (" (dvec4)" if lib.key == "pyglm" and n == 4 else ""))
            for lib in cases.LIBS.values()
            if n in lib.dims
        ]

    def rows(self, group: str) -> list[str]:
        ops = {"audio": ("update", "music_update"), "draw": cases.DRAW_OPS, "mouse": cases.MOUSE_OPS}.get(
            group, cases.OPS
        )
        return [op for op in ops if any(name.startswith(f"{group}/{op}/") for name in self.defined)]

    def why_missing(self, name: str) -> str:
        if name not in self.defined:
            return "n/a"
        case = self.defined[name]
        key = cases.library_key(case)
        for source in ("pyperf", "callgrind"):
            run = self.meta.get(source, {})
            if key in run.get("unavailable", {}):
                why = run["unavailable"][key]
                return f"n/a ({why})" if why != "not installed" else why
            if name in run.get("failures", {}):
                return "failed"
        return "–"

    def cell(self, name: str, tarnel: str, values: dict, fmt) -> str:
        if name not in values:
            return self.why_missing(name)
        text = fmt(values[name])
        if name != tarnel and tarnel in values and values[tarnel]:
            text += f" ({fmt_ratio(_value(values[name]) / _value(values[tarnel]))})"
        return text

    def table(self, group: str, values: dict, fmt) -> list[str]:
        cols = self.columns(group)
        lines = [
            "| operation | " + " | ".join(title for _, title in cols) + " |",
            "|---|" + "---|" * len(cols),
        ]
        for op in self.rows(group):
            n = int(group[1]) if group not in DEVICE_LIBS else 2
            tarnel = f"{group}/{op}/tarnel"
            cells = [self.cell(f"{group}/{op}/{key}", tarnel, values, fmt) for key, _ in cols]
            lines.append(f"| `{cases.op_label(op, n)}` | " + " | ".join(cells) + " |")
        return lines

    # -----------------------------------------------------------------------------------------

    def targets(self) -> list[str]:
        lines = [
            (
                "| vector | operation | fastest of PyGLM, pygame-ce ÷ tarnel (time, instructions) "
                "| tarnel ÷ `complex + complex` (time, instructions) | meets the targets |"
            ),
            "|---|---|---|---|---|",
        ]
        misses = 0
        for group in ("v2", "v3", "v4"):
            for op in self.rows(group):
                tarnel = f"{group}/{op}/tarnel"
                if tarnel not in self.times and tarnel not in self.counts:
                    continue
                peer = []
                verdicts = []
                for values, fmt in ((self.times, _value), (self.counts, float)):
                    best = [
                        fmt(values[f"{group}/{op}/{k}"])
                        for k in TARGET_PEERS
                        if f"{group}/{op}/{k}" in values
                    ]
                    if best and tarnel in values:
                        r = min(best) / fmt(values[tarnel])
                        peer.append(fmt_ratio(r))
                        verdicts.append(r >= PEER_TARGET)
                    else:
                        peer.append("–")
                        verdicts.append(None)
                floor = []
                floor_verdicts = []
                for values, fmt in ((self.times, _value), (self.counts, float)):
                    if op in cases.BINARY_OPS and REFERENCE in values and tarnel in values:
                        r = fmt(values[tarnel]) / fmt(values[REFERENCE])
                        floor.append(fmt_ratio(r))
                        floor_verdicts.append(r <= COMPLEX_TARGET)
                    else:
                        floor.append("–")
                        floor_verdicts.append(None)
                if all(v is None for v in verdicts + floor_verdicts):
                    continue
                # Instruction counts decide where there are any: a busy machine cannot move them.
                decide = [v[1] if v[1] is not None else v[0] for v in (verdicts, floor_verdicts)]
                ok = all(d is not False for d in decide)
                misses += not ok
                lines.append(
                    f"| {GROUPS[group]} | `{cases.op_label(op, int(group[1]))}` | {' / '.join(peer)} "
                    f"| {' / '.join(floor)} | {'yes' if ok else '**no**'} |"
                )
        lines.append("")
        lines.append(
            f"{misses} operation(s) miss a target. Targets: at least {PEER_TARGET}× as fast as the faster "
            f"of PyGLM and pygame-ce where either has the operation, and binary operators within "
            f"{COMPLEX_TARGET}× of `complex + complex`; the instruction counts decide where present."
        )
        return lines

    def draw_shares(self, group: str = "draw") -> list[str]:
        """Per drawing call (or mouse query) and library: all its instructions, raylib's share (the
        raylib function's inclusive count) and the rest, the binding's own; and tarnel's own against
        the bare call's."""
        cols = self.columns(group)
        lines = [
            "| call | "
            + " | ".join(f"{title}: all / raylib / own" for _, title in cols)
            + " | tarnel's own ÷ raylib (rl)'s own |",
            "|---|" + "---|" * (len(cols) + 1),
        ]
        for op in self.rows(group):
            cells, own = [], {}
            for key, _ in cols:
                name = f"{group}/{op}/{key}"
                if name in self.counts and name in self.raylib_counts:
                    total, raylib = self.counts[name], self.raylib_counts[name]
                    own[key] = total - raylib
                    cells.append(f"{fmt_count(total)} / {fmt_count(raylib)} / {fmt_count(own[key])}")
                else:
                    cells.append(self.why_missing(name) if name not in self.counts else "–")
            if "tarnel" in own and own.get("rl"):
                r = own["tarnel"] / own["rl"]
                verdict = (
                    f"{r:.2f} ({'meets' if r <= OWN_SHARE_TARGET else '**misses**'} the goal of at most 1/3)"
                )
            else:
                verdict = "–"
            lines.append(f"| `{cases.op_label(op, 2)}` | " + " | ".join(cells) + f" | {verdict} |")
        return lines

    def notes(self) -> list[str]:
        seen = {}
        for lib in cases.LIBS.values():
            for text in lib.notes.values():
                seen.setdefault(text, None)
        lines = [f"- {text}" for text in seen]
        lines += [
            (
                "- pyray's vector functions and the audio call go through its Python-level argument wrapper; "
                "raylib (rl) is the bare CFFI call."
            ),
            (
                "- The audio stream and the music play on the headless device (a PulseAudio null sink, "
                "or ALSA's null device where pulseaudio is missing): raylib refills a sub-buffer "
                'only when one has been played, so most calls take raylib\'s "buffer not available" path, '
                "the same on every side (for the music, a decoded piece now and then); the time includes "
                "waiting for raylib's audio lock, which the mixing thread holds much of the time, so the "
                "instruction counts (main thread only) are the figures to compare."
            ),
            (
                f"- Drawing: each library draws on a {cases.DRAW_WINDOW}×{cases.DRAW_WINDOW} window of its own "
                "raylib (tarnel's libraylib, or the copy linked into raylib's CFFI module) on the virtual "
                "screen, outside any frame, so that raylib batches the shapes and flushes the batch when "
                "it fills, as within a frame; raylib's share is the inclusive instruction count of its "
                f"function ({', '.join(cases.RAYLIB_FUNCTIONS.values())}), Mesa's work included. The "
                "sprites are cut from a render texture's colour attachment, which tarnel holds as a view: "
                "before each draw it asks OpenGL whether the texture still exists (glIsTexture), as it "
                "need not for a texture it loaded itself."
            ),
            (
                "- Mouse queries: each library asks its own raylib (tarnel's libraylib, or the copy in raylib's "
                "CFFI module) with its window open on the virtual screen; raylib's share is the inclusive "
                "instruction count of GetMousePosition or IsMouseButtonPressed."
            ),
            (
                "- game frame: per frame, for each particle `p = pos[i]; p += vel[i] * dt; pos[i] = p` "
                "and a distance check against a radius; immutable vectors rebind `p`."
            ),
        ]
        return lines

    def header(self) -> list[str]:
        m = self.meta
        lines = ["# tarnel benchmarks", ""]
        if m:
            versions = ", ".join(f"{k} {v}" for k, v in sorted(m.get("versions", {}).items()))
            machine = f"{m.get('cpu', '?')} ({m.get('cores', '?')} cores)"
            lines.append(f"CPython {m.get('python', '?')} on {machine}; {versions}.")
            if "pyperf" in m:
                p = m["pyperf"]
                extra = " ".join(p.get("extra", []))
                lines.append(
                    f"Times: pyperf, {p['date']}, {p['settings']} settings{' ' + extra if extra else ''}: "
                    "median of all values, ± the standard deviation relative to it."
                )
            if "callgrind" in m:
                lines.append(
                    f"Instructions: callgrind, {m['callgrind']['date']}: instructions per operation, "
                    "a fixed number of executions less an empty loop of the same count."
                )
        lines += [
            "",
            (
                "In parentheses: the peer's figure over tarnel's (above 1, tarnel is faster). "
                "n/a: the library has no such operation."
            ),
            "",
        ]
        return lines

    def markdown(self) -> str:
        lines = self.header()
        for group, title in GROUPS.items():
            for label, values, fmt in (
                ("time per operation", self.times, _fmt_timed),
                ("instructions per operation (callgrind)", self.counts, fmt_count),
            ):
                if any(name.startswith(group + "/") for name in values) or (
                    group in DEVICE_LIBS
                    and values
                    and any(k.startswith(group + "-") for k in self._unavailable())
                ):
                    lines += [f"## {title}: {label}", ""] + self.table(group, values, fmt) + [""]
        for group in ("draw", "mouse"):
            if any(name.startswith(group + "/") for name in self.raylib_counts):
                lines += [f"## {GROUPS[group]}: the binding's own instructions per call", ""]
                lines += self.draw_shares(group) + [""]
        if self.times or self.counts:
            lines += ["## Targets", ""] + self.targets() + [""]
        lines += ["## Notes", ""] + self.notes() + [""]
        return "\n".join(lines)

    def _unavailable(self):
        found = {}
        for source in ("pyperf", "callgrind"):
            found.update(self.meta.get(source, {}).get("unavailable", {}))
        return found

    # -----------------------------------------------------------------------------------------

    def chart(self, values: dict, path: Path, what: str) -> bool:
        groups = [
            g
            for g in ("v2", "v3", "v4")
            if any(n.startswith(g + "/") and n.endswith("/tarnel") for n in values)
        ]
        if not groups:
            return False
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        peers = [lib for lib in cases.LIBS.values() if lib.key != "tarnel"]
        colours = dict(zip([p.key for p in peers], plt.get_cmap("tab10").colors))
        height = max(len(self.rows(g)) for g in groups) * 0.55 + 1.5
        fig, axes = plt.subplots(1, len(groups), figsize=(6 * len(groups), height), squeeze=False)
        for ax, group in zip(axes[0], groups):
            ops = [op for op in self.rows(group) if f"{group}/{op}/tarnel" in values]
            present = [p for p in peers if any(f"{group}/{op}/{p.key}" in values for op in ops)]
            width = 0.8 / max(1, len(present))
            for j, peer in enumerate(present):
                ys, xs = [], []
                for i, op in enumerate(ops):
                    name = f"{group}/{op}/{peer.key}"
                    if name in values:
                        ys.append(i + (j - (len(present) - 1) / 2) * width)
                        xs.append(_value(values[name]) / _value(values[f"{group}/{op}/tarnel"]))
                ax.barh(ys, xs, height=width, label=peer.title, color=colours[peer.key])
            ax.set_xscale("log")
            ax.set_yticks(range(len(ops)), [cases.op_label(op, int(group[1])) for op in ops], fontsize=8)
            ax.invert_yaxis()
            ax.axvline(1.0, color="black", linewidth=1)
            ax.axvline(PEER_TARGET, color="red", linestyle="--", linewidth=1, label=f"target {PEER_TARGET}×")
            ax.set_title(GROUPS[group])
            ax.set_xlabel(f"peer {what} ÷ tarnel {what} (above 1: tarnel faster)")
            ax.grid(axis="x", which="both", alpha=0.3)
            ax.legend(fontsize=7, loc="lower right")
        fig.tight_layout()
        fig.savefig(path, dpi=110)
        plt.close(fig)
        return True


def _value(v) -> float:
    return v[0] if isinstance(v, tuple) else float(v)


def _fmt_timed(v: tuple[float, float]) -> str:
    median, spread = v
    return f"{fmt_time(median)} ±{spread * 100:.0f}%" if spread < 1 else f"{fmt_time(median)} (±>100%)"


def write(out: Path) -> str:
    """Writes results.md and the charts into `out`; returns the Markdown."""
    report = Report(out)
    text = report.markdown()
    charts = []
    if report.chart(report.times, out / "ratios.png", "time"):
        charts.append("ratios.png")
    if report.chart(report.counts, out / "ratios-instructions.png", "instructions"):
        charts.append("ratios-instructions.png")
    if charts:
        text += "\nCharts: " + ", ".join(f"![{c}]({c})" for c in charts) + "\n"
    (out / "results.md").write_text(text)
    return text


if __name__ == "__main__":
    import sys

    print(write(Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent / "out"))
