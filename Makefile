# The three everyday commands, each installing the Debian packages it misses first
# (tools/setup.sh):
#   make run     builds only the programs and the default relief (build/run) and runs a demo:
#                PROGRAM=relief-two, relief-three or relief-explore for another
#   make check   the release build (build/release) and its tests, the layer check of the includes
#                among them: the loop while changing code
#   make test    everything CI runs: the format check, make check, the Debian package and an
#                installed tree, the sanitizers (a clang build), the fuzz targets, arm64 and the page
# `make format` formats every C++ file as .clang-format says.

PROGRAM ?= relief-one
BUILD := build/release

.PHONY: setup setup-test run-build run build check test format-check format package \
        package-test uninstall sanitize-build sanitize fuzz arm64 web web-test serve bench clean

setup:
	@tools/setup.sh

setup-test:
	@tools/setup.sh test

# The programs alone: no tests, benchmarks or relief command, so none of their libraries.
run-build: setup
	@cmake --preset run >/dev/null
	@cmake --build --preset run

# Runs the program in the folder that holds the generated default relief.
run: run-build
	@cd build/run/relief && ../$(subst relief-,relief_,$(PROGRAM))/$(PROGRAM)

build: setup-test
	@cmake --preset release >/dev/null
	@cmake --build --preset release

check: build
	@ctest --preset release -j4

test: format-check check
	@$(MAKE) --no-print-directory package-test
	@$(MAKE) --no-print-directory sanitize
	@$(MAKE) --no-print-directory fuzz
	@$(MAKE) --no-print-directory arm64
	@$(MAKE) --no-print-directory web-test

format-check: setup-test
	@tools/check_format.sh

format: setup-test
	@tools/check_format.sh --fix

# The Debian package of the release build (cpack's DEB generator), into build/package/.
PACKAGE_DIR := build/package
package: build
	@rm -f $(PACKAGE_DIR)/relief_*.deb
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(PACKAGE_DIR) >/dev/null
	@ls $(PACKAGE_DIR)/relief_*.deb

# Removes what `cmake --install` of the release build put in place (its install_manifest.txt)
# and the folders it created, once empty.
uninstall:
	@cmake --build $(BUILD) --target uninstall

# The package and a `cmake --install` each unpacked into a scratch folder and run from there.
package-test: package
	@tests/package/package_test.sh $(PACKAGE_DIR)/relief_*.deb $(BUILD)

# One clang build under ASan and UBSan (build/sanitize) serves three ends: its tests run with
# every access and every undefined operation checked, it keeps the code portable beyond g++, and
# its libraries are instrumented for libFuzzer, whose targets it builds too.
sanitize-build: setup-test
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize

sanitize: sanitize-build
	@ctest --preset sanitize -j4

# Every fuzz target for FUZZ_SECONDS each, on a copy of its seeds in tests/fuzz/corpus.
FUZZ_SECONDS ?= 10
fuzz: sanitize-build
	@tests/fuzz/run_fuzzers.sh build/sanitize $(FUZZ_SECONDS)

# The unit and program suites cross-built for arm64 and run under qemu, so the NEON and SVE paths
# run too (the end-to-end suites and the relief command are native only).
arm64:
	@tools/setup.sh arm64
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64
	@ctest --preset arm64 -j4

# The page: build/web holds index.html and each program's .js and .wasm, to serve as they are.
web: setup-test
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# The web suites through node, then the page in headless Chromium and Firefox ESR against the
# native build.
WEB_TOOLS := build/web-test-tools
web-test: web build
	@ctest --preset web -j4
	@mkdir -p $(WEB_TOOLS) && cp tests/web/package.json tests/web/package-lock.json $(WEB_TOOLS)/
	@cd $(WEB_TOOLS) && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@node tests/web/browser_test.cjs --page build/web --native $(BUILD) --tools $(WEB_TOOLS)

SERVE_PORT ?= 8000
serve: web
	@node tools/serve_page.cjs build/web $(SERVE_PORT)

# relief-bench pinned to the cores kept for measurements, as the other bench scripts run:
# `make bench RELIEF_BENCH_CPUS=4,5` for others.
RELIEF_BENCH_CPUS ?= 0,1
bench: build
	@taskset -c $(RELIEF_BENCH_CPUS) $(BUILD)/bench/relief-bench

clean:
	@rm -rf build
