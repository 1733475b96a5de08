# Top-level entry points. Each installs the Debian packages it needs that
# are missing first (scripts/setup-deps.sh); make itself comes from
# "apt-get install make".
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup setup-demo build install package test test-build test-run test-build-opt test-run-opt ci-time demo-time fuzz demo bench differential clean

all: build

setup:
	bash scripts/setup-deps.sh

setup-demo:
	bash scripts/setup-deps.sh demo

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

# make install builds the nine programs in BUILD_DIR (the release build, no
# tests) and installs them with the link files, the examples, the guide and
# the manual pages under PREFIX (DESTDIR in front of every path, for a
# staged install); cmake --install BUILD_DIR --prefix P does the same for a
# built tree. make package makes the Debian package tavo-toolchain of the
# same tree under /usr in BUILD_DIR.
PREFIX ?= /usr/local
DESTDIR ?=

install: setup-demo
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS) --target kv_programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package:
	bash scripts/setup-deps.sh package
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS) --target kv_programs
	cd $(BUILD_DIR) && cpack -G DEB

# Every test runs twice, in two builds of the whole tree by two compilers:
# in build-test/ with AddressSanitizer and UndefinedBehaviorSanitizer (the
# Sanitize build type), by GCC; in build-test-opt/ optimised and without
# sanitizers (the Check build type), by Clang. In each build a warning in
# the toolchain's own sources fails it. Every process writes its sanitizer
# reports into its build's one directory; any report there fails the run,
# even one from a program whose exit status a test did not look at. The few
# leaks kept by design outside the compiler are listed in scripts/lsan.supp.
# TEST_CC/TEST_CXX and OPT_CC/OPT_CXX choose the compilers, OPT_TYPE=Sanitize
# sanitizes the second build too.
TEST_DIR ?= build-test
TEST_CC ?= gcc
TEST_CXX ?= g++
OPT_DIR ?= build-test-opt
OPT_CC ?= clang
OPT_CXX ?= clang++
OPT_TYPE ?= Check
# The test builds and their tests run at most four jobs at a time. On the
# virtual machines this runs on, sanitized programs contend for memory:
# the tests on eight cores took 72 processor-minutes at eight jobs and 37 at
# four, and the eight-job run ended no sooner (575 s against 556 s).
TEST_JOBS ?= $(shell j=$(JOBS); [ $$j -gt 4 ] && j=4; echo $$j)

# $(call run_tests,DIR): CTest in the build DIR, failing on a failed test
# or on any sanitizer report in DIR/sanitizer-reports.
define run_tests
	rm -rf $(abspath $(1))/sanitizer-reports && mkdir -p $(abspath $(1))/sanitizer-reports
	cd $(1) && reports=$(abspath $(1))/sanitizer-reports && \
	  ASAN_OPTIONS=log_path=$$reports/asan:detect_leaks=1 \
	  UBSAN_OPTIONS=log_path=$$reports/ubsan:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j$(TEST_JOBS); status=$$?; \
	  if [ -n "$$(ls -A $$reports)" ]; then \
	    cat $$reports/*; echo "sanitizer reports in $$reports"; exit 1; \
	  fi; exit $$status
endef

test: test-run test-run-opt

test-build: setup
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_C_COMPILER=$(TEST_CC) -DCMAKE_CXX_COMPILER=$(TEST_CXX)
	cmake --build $(TEST_DIR) -j$(TEST_JOBS)

test-run: test-build
	$(call run_tests,$(TEST_DIR))

test-build-opt: setup
	cmake -S . -B $(OPT_DIR) -DCMAKE_BUILD_TYPE=$(OPT_TYPE) -DCMAKE_C_COMPILER=$(OPT_CC) -DCMAKE_CXX_COMPILER=$(OPT_CXX)
	cmake --build $(OPT_DIR) -j$(TEST_JOBS)

test-run-opt: test-build-opt
	$(call run_tests,$(OPT_DIR))

# Build and test time of make test from a fresh clone (CI_CORES=n pins the
# run to n processors); not part of CI.
ci-time:
	bash scripts/ci-time.sh $(CI_CORES)

# The same for make demo, without ccache (DEMO_CORES=n); not part of CI.
demo-time:
	bash scripts/demo-time.sh $(DEMO_CORES)

# Fuzzes every reader for FUZZ_SECONDS seconds each (not part of CI); the
# script builds the programs its seeds are made with in BUILD_DIR itself.
FUZZ_SECONDS ?= 60
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) bash scripts/fuzz.sh

# The demo builds only what it runs (the nine programs and the runner on
# the core model, no tests), then makes the samples of examples/ with them
# and runs them on the core model.
demo: setup-demo
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS) --target demo_programs
	bash scripts/demo.sh $(BUILD_DIR)

# DIFF_N random programs of seed DIFF_SEED compiled in both builds and run
# on the bench, against an oracle of our own (e2e/differential); not in CI.
DIFF_N ?= 200
DIFF_SEED ?= 1
DIFF_JOBS ?= $(JOBS)
differential: build
	$(BUILD_DIR)/tests/differential --count $(DIFF_N) --seed $(DIFF_SEED) --jobs $(DIFF_JOBS)

# Compile-time and memory benchmark beside the host compiler; by hand only.
bench: build
	bash scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(OPT_DIR)
