# The two everyday commands: `make run` shows a demo, `make test` builds and runs every test.
# Both install missing Debian packages first (tools/setup.sh).

PROGRAM ?= relief-one
BUILD := build/release

.PHONY: setup build run test sanitize clang fuzz arm64 bench clean

setup:
	@tools/setup.sh

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# Runs the program in the folder that holds the generated default relief.
run: build
	@cd $(BUILD)/relief && ../$(subst relief-,relief_,$(PROGRAM))/$(PROGRAM)

test: build
	@ctest --preset release -j4
	@$(MAKE) --no-print-directory sanitize
	@$(MAKE) --no-print-directory clang
	@$(MAKE) --no-print-directory fuzz
	@$(MAKE) --no-print-directory arm64

sanitize: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@ctest --preset sanitize -j4

# The same tests built by clang, so the code stays portable beyond g++.
clang: setup
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang
	@ctest --preset clang -j4

# Every fuzz target for FUZZ_SECONDS each, on a copy of its seeds in tests/fuzz/corpus.
FUZZ_SECONDS ?= 15
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@tests/fuzz/run_fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# The same tests cross-built for arm64 and run under qemu, so the NEON and SVE paths run too.
arm64:
	@tools/setup.sh arm64
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64
	@ctest --preset arm64 -j4

bench: build
	@$(BUILD)/bench/relief-bench

clean:
	@rm -rf build
