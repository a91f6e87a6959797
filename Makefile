# Thin front end over CMake. `make demo` and `make test` set everything up
# themselves: packages, configure, build, then the demo job or the tests.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
SECONDS    ?= 60
TSAN_BUILD ?= build-tsan
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: all deps configure build demo test test-asan test-tsan fuzz fuzz-run fuzz-seeds fault-injection bench install clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNJ4_SANITIZE=ON -DNJ4_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp ctest --output-on-failure -j $(JOBS)

# libFuzzer targets with ASan and UBSan (clang), see fuzz/README.md.
fuzz:
	@scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNJ4_FUZZ=ON \
	  -DNJ4_BUILD_TESTS=OFF -DNJ4_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Every target for SECONDS seconds (all at once); fails on any finding.
fuzz-run: fuzz
	fuzz/run-fuzzers $(FUZZ_BUILD) $(SECONDS)

# Kills each writing command at 50 of its renames and writes (the test
# suite kills it at a few) and checks what the next run reads.
KILLS ?= 50
fault-injection: build
	cd $(BUILD) && NJ4_FAULT_KILLS=$(KILLS) ./tests/faultinject/test_fault_injection

# Remakes the seed corpora with the project's own commands.
fuzz-seeds: build
	fuzz/make-seeds $(BUILD)

# The tests that run work on several threads (the row pipeline, the hosts'
# rows read ahead, the table build, the halftoning it uses) under
# ThreadSanitizer.
TSAN_TESTS ?= ParallelRows|RowsReadAhead|TableBuild|ErrorDiffuse|DiffuseDrawnRow|ScreenRow|PluginHostTest|JobTest|InkTable|ForwardModel|GmaJudge|GmaPresets|ProfileBuild

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNJ4_SANITIZE_THREAD=ON -DNJ4_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The installed programs name their folders (plug-in, data, filter, PPD) by
# the prefix the build was configured for; a build configured for another
# prefix is configured again for PREFIX and rebuilt before it is installed.
install: build
	@scripts/install-prefix $(BUILD) "$(PREFIX)" $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
