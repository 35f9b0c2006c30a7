# Thin wrapper around the CMake presets; see README.md.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test test-stress test-asan package release windows test-windows bench fuzz demo format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	./build/bin/CorviluxTest

test: build
	ctest --preset default -j $(JOBS)

# The whole test suite three times in a row while two busy processes hold both cores (see
# scripts/stress-tests); stops at the first run that fails.
test-stress: build
	@scripts/stress-tests

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The Debian package of the program alone, build/corviluxtest_VERSION_ARCH.deb.
package: configure
	@cmake --build --preset default -j $(JOBS) --target CorviluxTest
	@cpack --preset default

# The release in dist/: the Debian package and SHA256SUMS over every file there (see
# scripts/release, which names the files a release holds).
release: package windows
	@scripts/release

# The program for 64-bit Windows, cross-built with MinGW-w64 against a Qt for Windows that
# scripts/build-qt-windows builds once into a cache outside the clone (about 45 minutes on two
# cores the first time): dist/CorviluxTest-VERSION-win64.zip and ...-win64-setup.exe.
windows:
	@scripts/install-deps --windows
	@scripts/windows-build

# The test programs that need no pseudo-terminal, built for Windows and run under Wine
# (offscreen), then the real program and its installer under Wine on Xvfb with openbox (beside
# the Linux program and the simulated board, built here too).
test-windows: configure
	@scripts/install-deps --windows
	@scripts/windows-build --tests

# Start-up, memory and the other figures beside their references, as one table
# (BENCH_RUNS start-ups per program, default 15).
bench: build
	@scripts/run-bench

# Each fuzzing target for FUZZ_SECONDS (default 60; 0 replays the seeds only), one at a time.
# Findings and the grown corpus go to fuzz-out/. Then the color page's model-based test with
# MODEL_SEQUENCES random gesture sequences per color view (`make test` runs 25), and the round
# trip of the settings and parameter files with ROUND_TRIP_CASES cases per property.
MODEL_SEQUENCES ?= 1000
ROUND_TRIP_CASES ?= 500
fuzz: build
	@scripts/install-deps --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz
	@RC_PARAMS="max_success=$(MODEL_SEQUENCES) max_size=60" QTEST_FUNCTION_TIMEOUT=86400000 \
		QT_QPA_PLATFORM=offscreen:configfile=tests/support/offscreen-1920x1080.json \
		LC_ALL=C.UTF-8 build/bin/test_color_model
	@RC_PARAMS="max_success=$(ROUND_TRIP_CASES) max_size=30" QTEST_FUNCTION_TIMEOUT=86400000 \
		QT_QPA_PLATFORM=offscreen:configfile=tests/support/offscreen-1920x1080.json \
		LC_ALL=C.UTF-8 build/bin/test_round_trip

demo: build
	@scripts/demo

format:
	@find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz build-windows build-windows-tests
