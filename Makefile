# `make test` and `make demo` do all the set-up on a fresh machine: Debian packages, raylib 6.0
# (scripts/deps.sh), .venv with CPython 3.12 (scripts/python.sh), and tarnel built and installed
# into .venv. Run again, they redo only what changed.

SHELL := bash
.DEFAULT_GOAL := test

VENV := .venv
PY := $(VENV)/bin/python
VENV_STAMP := $(VENV)/.tarnel-requirements
INSTALL_STAMP := build/.tarnel-installed
SOURCES_LIST := build/.tarnel-sources

# Everything the installed package is made from. The list itself is a prerequisite too (rewritten
# only when it changes), so that removing a file also reinstalls.
SOURCES := $(sort $(shell find tarnel -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \
                                                 -o -name '*.py' \) -not -path '*/__pycache__/*') \
                  CMakeLists.txt pyproject.toml README.md)
$(shell mkdir -p build && { echo '$(SOURCES)' | cmp -s - $(SOURCES_LIST) || echo '$(SOURCES)' >$(SOURCES_LIST); })

PIP_INSTALL := $(PY) -m pip install --disable-pip-version-check --no-build-isolation

.PHONY: all deps venv install test check demo wheel clean distclean bench bench-callgrind test-valgrind

all: install

## deps: Debian packages, and raylib 6.0 + glfw 3.4 in .deps/prefix unless the system has raylib
deps:
	@scripts/deps.sh

## venv: .venv with CPython 3.12 and requirements-dev.txt
venv: $(VENV_STAMP)
$(VENV_STAMP): requirements-dev.txt scripts/python.sh
	@scripts/python.sh
	@touch $@

## install: build tarnel (incrementally, in build/) and install it into .venv
install: $(INSTALL_STAMP)
$(INSTALL_STAMP): $(SOURCES) $(SOURCES_LIST) $(VENV_STAMP) $(wildcard .deps/stamp-raylib) | deps
	$(PIP_INSTALL) .
	@touch $@

## test: the tests, against the installed package, on a virtual screen with null sound
test: install
	scripts/headless.sh $(VENV)/bin/pytest $(PYTEST_ARGS)

## check: the house format and lint over the whole tree, changing nothing: clang-format on the
## C and C++ sources, `ruff format --check` and `ruff check` on the Python (tools pinned in
## requirements-dev.txt)
CHECK_CXX = $(shell find . \( -path ./.git -o -path ./.deps -o -path ./build -o -path ./dist \
                              -o -path './.venv*' -o -path ./bench/out \) -prune \
                           -o \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print | sort)
check: $(VENV_STAMP)
	@status=0; \
	$(VENV)/bin/clang-format --dry-run -Werror $(CHECK_CXX) || status=1; \
	$(VENV)/bin/ruff format --check || status=1; \
	$(VENV)/bin/ruff check || status=1; \
	exit $$status

## demo: examples/demo.py, on a virtual screen with null sound
demo: install
	scripts/headless.sh $(PY) examples/demo.py

## wheel: a wheel in dist/ (its modules find libraylib where it was at build time)
wheel: $(VENV_STAMP) | deps
	$(PY) -m pip wheel --disable-pip-version-check --no-build-isolation --no-deps -w dist .

## test-valgrind: the audio and key tests under valgrind's memcheck, child interpreters included
## (slow; not part of `make test`). Leaks are not counted: raylib leaks by design on some paths.
VALGRIND_TESTS ?= tests/test_key.py tests/test_pcmfeed.py tests/test_sound.py
test-valgrind: install
	PYTHONMALLOC=malloc scripts/headless.sh valgrind --quiet --error-exitcode=99 --trace-children=yes \
	    --leak-check=no --suppressions=scripts/valgrind.supp \
	    $(VENV)/bin/python -P -m pytest -p no:cacheprovider $(or $(PYTEST_ARGS),-q $(VALGRIND_TESTS))

## bench: tarnel against its peers, report in bench/out/ (MODE=pyperf|callgrind|all, RIGOROUS=1,
##        BENCH_ARGS="--only '^v2/add/'" and more: bench/run.py --help)
BENCH_VENV := .venv-bench
MODE ?= pyperf
bench: $(BENCH_VENV)/.tarnel-installed
	scripts/headless.sh $(BENCH_VENV)/bin/python bench/run.py --mode $(MODE) $(if $(RIGOROUS),--rigorous) $(BENCH_ARGS)

## bench-callgrind: instruction counts (as make bench MODE=callgrind)
bench-callgrind:
	@$(MAKE) --no-print-directory bench MODE=callgrind

$(BENCH_VENV)/.tarnel-requirements: bench/requirements.txt requirements-dev.txt scripts/python.sh
	@scripts/python.sh $(BENCH_VENV) bench/requirements.txt
	@touch $@
$(BENCH_VENV)/.tarnel-installed: $(SOURCES) $(SOURCES_LIST) $(BENCH_VENV)/.tarnel-requirements $(wildcard .deps/stamp-raylib) | deps
	$(BENCH_VENV)/bin/python -m pip install --disable-pip-version-check --no-build-isolation .
	@touch $@


## clean: build products (keeps .venv and .deps)
clean:
	rm -rf build dist .pytest_cache .hypothesis
	find tarnel tests examples -name __pycache__ -type d -prune -exec rm -rf {} + 2>/dev/null || true

## distclean: also .venv, .venv-bench and .deps (the next build fetches and builds raylib again)
distclean: clean
	rm -rf $(VENV) $(BENCH_VENV) .deps
