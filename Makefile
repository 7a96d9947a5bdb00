# `make test` and `make demo` do all the set-up on a fresh machine: Debian packages, raylib 6.0
# (scripts/deps.sh), .venv with CPython 3.12 (scripts/python.sh), and tarnel built and installed
# into .venv. Run again, they redo only what changed.
#
# PYTHON=3.13 (on any target) works with CPython 3.13 instead, in .venv-3.13.

SHELL := bash
.DEFAULT_GOAL := test

PYTHON ?= 3.12
ifeq ($(PYTHON),3.12)
VENV := .venv
else
VENV := .venv-$(PYTHON)
endif
PY := $(VENV)/bin/python
VENV_STAMP := $(VENV)/.tarnel-requirements
INSTALL_STAMP := build/.tarnel-installed-$(PYTHON)
SOURCES_LIST := build/.tarnel-sources

# Everything the installed package is made from. The list itself is a prerequisite too (rewritten
# only when it changes), so that removing a file also reinstalls.
SOURCES := $(sort $(shell find tarnel -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \
                                                 -o -name '*.py' -o -name '*.pyi' -o -name py.typed -o -name "*.docs.toml" \) -not -path '*/__pycache__/*') \
                  CMakeLists.txt pyproject.toml README.md)
$(shell mkdir -p build && { echo '$(SOURCES)' | cmp -s - $(SOURCES_LIST) || echo '$(SOURCES)' >$(SOURCES_LIST); })

PIP_INSTALL := $(PY) -m pip install --disable-pip-version-check --no-build-isolation

# The installed package carries libraylib but not its header; the tests that compare raylib's names
# with tarnel's read the one it was built against.
export TARNEL_RAYLIB_HEADER ?= $(CURDIR)/.deps/prefix/include/raylib.h

.PHONY: all deps venv install test check demo wheel sdist test-wheel test-install stubs clean distclean bench \
        bench-callgrind test-valgrind test-asan test-growth

all: install

## deps: Debian packages, and raylib 6.0 + glfw 3.4 in .deps/prefix unless the system has raylib
deps:
	@scripts/deps.sh

## venv: .venv with CPython 3.12 (PYTHON=3.13: .venv-3.13) and requirements-dev.txt
venv: $(VENV_STAMP)
$(VENV_STAMP): requirements-dev.txt scripts/python.sh
	@TARNEL_PYTHON=$(PYTHON) scripts/python.sh $(VENV)
	@touch $@

## install: build tarnel (incrementally, in build/) and install it into .venv
install: $(INSTALL_STAMP)
$(INSTALL_STAMP): $(SOURCES) $(SOURCES_LIST) $(VENV_STAMP) $(wildcard .deps/stamp-raylib) | deps
	$(PIP_INSTALL) .
	@touch $@

## test: the tests, against the installed package, on a virtual screen with null sound; first, that
##       the type stubs are what the modules give (make stubs rewrites them)
test: install
	$(PY) -P scripts/stubgen.py --check
	scripts/headless.sh $(VENV)/bin/pytest $(PYTEST_ARGS)

## stubs: the type stubs tarnel/<m>/<m>.pyi, generated from the installed modules (then reinstalled)
stubs: install
	$(PY) -P scripts/stubgen.py
	@$(MAKE) --no-print-directory install

## check: the house format and lint over the whole tree, changing nothing: clang-format on the
## C and C++ sources, `ruff format --check` and `ruff check` on the Python (tools pinned in
## requirements-dev.txt)
CHECK_CXX = $(shell find . \( -path ./.git -o -path ./.deps -o -path './build*' -o -path ./dist \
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

## wheel: the manylinux wheel in dist/ for $(PYTHON): built, then repaired by auditwheel, which
##        copies libraylib and libglfw into it and points the modules at them relative to themselves
WHEEL_TAG = cp$(subst .,,$(PYTHON))
wheel: $(VENV_STAMP) | deps
	rm -rf build/wheel-$(PYTHON) dist/tarnel-*-$(WHEEL_TAG)-*.whl
	$(PY) -m pip wheel --disable-pip-version-check --no-build-isolation --no-deps -w build/wheel-$(PYTHON) .
	PATH="$(CURDIR)/$(VENV)/bin:$$PATH" $(PY) -m auditwheel repair -w dist build/wheel-$(PYTHON)/tarnel-*.whl
	$(PY) -m auditwheel show dist/tarnel-*-$(WHEEL_TAG)-*.whl

## sdist: the source distribution in dist/; building it needs raylib 6.0 (scripts/deps.sh), and
##        says so when pkg-config finds none
sdist: $(VENV_STAMP)
	rm -f dist/tarnel-*.tar.gz
	$(PY) -m build --sdist --no-isolation --outdir dist .

## test-wheel: the wheel of `make wheel` installed into a fresh virtual environment in a temporary
##             folder, and the tests run there against it, far from the sources and .deps
test-wheel: wheel
	TARNEL_PYTHON=$(PYTHON) scripts/test-wheel.sh dist/tarnel-*-$(WHEEL_TAG)-*.whl $(PYTEST_ARGS)

## test-install: the source distribution built and installed into a fresh environment on a machine
##               with no raylib, and `pip install .` from a clone that is then deleted; each must
##               import, draw and play with the raylib inside it (scripts/test-install.sh)
test-install: sdist
	TARNEL_PYTHON=$(PYTHON) scripts/test-install.sh dist/tarnel-*.tar.gz

## test-valgrind: the audio and key tests under valgrind's memcheck, child interpreters included
## (slow; not part of `make test`). Leaks are not counted: raylib leaks by design on some paths.
VALGRIND_TESTS ?= tests/test_key.py tests/test_pcmfeed.py tests/test_sound.py
test-valgrind: install
	PYTHONMALLOC=malloc scripts/headless.sh valgrind --quiet --error-exitcode=99 --trace-children=yes \
	    --leak-check=no --suppressions=scripts/valgrind.supp \
	    $(VENV)/bin/python -P -m pytest -p no:cacheprovider $(or $(PYTEST_ARGS),-q $(VALGRIND_TESTS))

## test-growth: every test run GROWTH_RUNS times in one process, failing on steady growth of memory
##              blocks, C heap or raylib's GPU objects (tests/growth.py). Each test module runs in a
##              process (and on a virtual screen) of its own, GROWTH_JOBS of them at a time; each
##              one's output is printed when it ends.
GROWTH_RUNS ?= 6
GROWTH_JOBS ?= $(shell nproc 2>/dev/null || echo 1)
GROWTH_MODULES ?= $(wildcard tests/test_*.py)
test-growth: install
	printf '%s\n' $(GROWTH_MODULES) | xargs -P $(GROWTH_JOBS) -I{} sh -c \
	    'out=$$(scripts/headless.sh $(VENV)/bin/pytest -p no:cacheprovider -q --growth $(GROWTH_RUNS) \
	     $(PYTEST_ARGS) "$$1" 2>&1); status=$$?; printf "== %s\n%s\n" "$$1" "$$out"; exit $$status' \
	    sh {}

## test-asan: the whole suite against modules built with AddressSanitizer and UndefinedBehaviorSanitizer
##            (in build-asan/, installed into build-asan/site-$(PYTHON), vector free lists off), the sanitizer
##            runtime preloaded and Python's allocator off, so that every block goes through it.
##            Any report ends the process that made it, and so fails its test. An allocation too large
##            to make returns null, as glibc's malloc does (damaged files ask for such sizes).
ASAN_BUILD := build-asan
ASAN_SITE := $(ASAN_BUILD)/site-$(PYTHON)
SANITIZERS := address,undefined,float-cast-overflow
ASAN_STAMP := $(ASAN_BUILD)/.tarnel-installed-$(PYTHON)
$(ASAN_STAMP): $(SOURCES) $(SOURCES_LIST) $(VENV_STAMP) $(wildcard .deps/stamp-raylib) | deps
	$(PY) -m pip install --disable-pip-version-check --no-build-isolation --no-deps --upgrade --quiet \
	    --target $(ASAN_SITE) -C build-dir=$(ASAN_BUILD)/{wheel_tag} \
	    -C cmake.define.TARNEL_SANITIZE=$(SANITIZERS) -C cmake.define.TARNEL_FREE_LISTS=OFF .
	@touch $@
test-asan: $(ASAN_STAMP)
	scripts/headless.sh env LD_PRELOAD="$$(gcc -print-file-name=libasan.so)" PYTHONMALLOC=malloc \
	    ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=0:allocator_may_return_null=1 \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    PYTHONPATH=$(CURDIR)/$(ASAN_SITE) TARNEL_SANITIZED=1 \
	    $(VENV)/bin/python -P -m pytest -p no:cacheprovider $(PYTEST_ARGS)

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
	@TARNEL_PYTHON=3.12 scripts/python.sh $(BENCH_VENV) bench/requirements.txt
	@touch $@
$(BENCH_VENV)/.tarnel-installed: $(SOURCES) $(SOURCES_LIST) $(BENCH_VENV)/.tarnel-requirements $(wildcard .deps/stamp-raylib) | deps
	$(BENCH_VENV)/bin/python -m pip install --disable-pip-version-check --no-build-isolation .
	@touch $@


## clean: build products (keeps .venv and .deps)
clean:
	rm -rf build build-asan dist .pytest_cache .hypothesis
	find tarnel tests examples -name __pycache__ -type d -prune -exec rm -rf {} + 2>/dev/null || true

## distclean: also .venv, .venv-3.13, .venv-bench and .deps (the next build fetches and builds raylib again)
distclean: clean
	rm -rf .venv .venv-3.13 $(BENCH_VENV) .deps
