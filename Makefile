# Top-level entry points. Each installs the Debian packages it needs that
# are missing first (scripts/setup-deps.sh); make itself comes from
# "apt-get install make".
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup setup-demo build test test-build ci-time demo-time fuzz demo bench differential clean

all: build

setup:
	bash scripts/setup-deps.sh

setup-demo:
	bash scripts/setup-deps.sh demo

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

# Every test, once, in one build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the Sanitize build type). Every process writes
# its reports into one directory; any report there fails the run, even one
# from a program whose exit status a test did not look at. The few leaks
# kept by design outside the compiler are listed in scripts/lsan.supp.
TEST_DIR ?= build-test
# The test build and its tests run at most four jobs at a time. On the
# virtual machines this runs on, sanitized programs contend for memory:
# the tests on eight cores took 72 processor-minutes at eight jobs and 37 at
# four, and the eight-job run ended no sooner (575 s against 556 s).
TEST_JOBS ?= $(shell j=$(JOBS); [ $$j -gt 4 ] && j=4; echo $$j)
TEST_REPORTS = $(abspath $(TEST_DIR))/sanitizer-reports
test: test-build
	rm -rf $(TEST_REPORTS) && mkdir -p $(TEST_REPORTS)
	cd $(TEST_DIR) && \
	  ASAN_OPTIONS=log_path=$(TEST_REPORTS)/asan:detect_leaks=1 \
	  UBSAN_OPTIONS=log_path=$(TEST_REPORTS)/ubsan:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j$(TEST_JOBS); status=$$?; \
	  if [ -n "$$(ls -A $(TEST_REPORTS))" ]; then \
	    cat $(TEST_REPORTS)/*; echo "sanitizer reports in $(TEST_REPORTS)"; exit 1; \
	  fi; exit $$status

test-build: setup
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Sanitize
	cmake --build $(TEST_DIR) -j$(TEST_JOBS)

# Build and test time of make test from a fresh clone (CI_CORES=n pins the
# run to n processors); not part of CI.
ci-time:
	bash scripts/ci-time.sh $(CI_CORES)

# The same for make demo, without ccache (DEMO_CORES=n); not part of CI.
demo-time:
	bash scripts/demo-time.sh $(DEMO_CORES)

# Fuzzes every reader for FUZZ_SECONDS seconds each (not part of CI).
FUZZ_SECONDS ?= 60
fuzz: build
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh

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
	rm -rf $(BUILD_DIR) $(TEST_DIR)
