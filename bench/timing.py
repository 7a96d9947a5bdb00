"""Times every benchmark case with pyperf: calibrated loops, several worker processes, all
libraries in one run. run.py starts it; pyperf starts it again as each worker process."""

import cases
import pyperf


def _pass_on(cmd, args):
    """The options of ours that a worker process needs to pick the same cases."""
    cmd.extend(("--libs", args.libs, "--only", args.only, "--skip", args.skip))


# The quick defaults keep a whole run near five minutes; run.py asks for more when told to.
runner = pyperf.Runner(processes=2, values=3, warmups=1, min_time=0.02, add_cmdline_args=_pass_on)
runner.argparser.add_argument("--libs", required=True, help="comma-separated library keys to measure")
runner.argparser.add_argument("--only", default="", help="regular expression over case names")
runner.argparser.add_argument("--skip", default="", help="comma-separated case names to leave out")
args = runner.parse_args()

for case in cases.select(args.libs.split(","), args.only, args.skip.split(",")):
    runner.timeit(
        case.name, stmt=case.stmt, setup=case.setup, duplicate=case.duplicate, globals=cases.namespace()
    )
