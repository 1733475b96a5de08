# Top-level entry points. Both targets install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build test test-asan fuzz demo differential clean

all: build

setup:
	bash scripts/setup-deps.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) test-asan

# The whole suite runs once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (optimised lightly, line tables only, to keep
# the build short). Every process writes its reports into one directory; any
# report there fails the run, even one from a program whose exit status a
# test did not look at. Leaks the compiler keeps by design are listed in
# scripts/lsan.supp.
ASAN_DIR ?= build-asan
ASAN_FLAGS = -O1 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all
ASAN_REPORTS = $(abspath $(ASAN_DIR))/sanitizer-reports
test-asan: setup
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(ASAN_DIR) -j$(JOBS)
	rm -rf $(ASAN_REPORTS) && mkdir -p $(ASAN_REPORTS)
	cd $(ASAN_DIR) && \
	  ASAN_OPTIONS=log_path=$(ASAN_REPORTS)/asan:detect_leaks=1 \
	  UBSAN_OPTIONS=log_path=$(ASAN_REPORTS)/ubsan:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j$(JOBS); status=$$?; \
	  if [ -n "$$(ls -A $(ASAN_REPORTS))" ]; then \
	    cat $(ASAN_REPORTS)/*; echo "sanitizer reports in $(ASAN_REPORTS)"; exit 1; \
	  fi; exit $$status

# Fuzzes every reader for FUZZ_SECONDS seconds each (not part of CI).
FUZZ_SECONDS ?= 60
fuzz: build
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh

demo: build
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
	rm -rf $(BUILD_DIR)
