# Wraps the CMake build trees:
#   build/       native: unit tests on the simulated machine (and later the Linux programs)
#   build/asan/  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   build/fuzz/  libFuzzer targets (clang); a short run of each in `make test`
#   build/dos/   the DOS programs (TAVCOLOR.COM, ...) with g++ -m16 and cmake/dos16-gcc.cmake
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 300

.PHONY: all deps build dos fuzz-build test fuzz bench clean

all: build

deps:
	@scripts/install-deps

dos: deps
	@cmake -S dos -B build/dos -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/dos16-gcc.cmake >/dev/null
	@cmake --build build/dos -j $(JOBS)

build: deps dos
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

fuzz-build: deps
	@CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

test: build fuzz-build
	@cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAV_SANITIZE=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)
	ctest --test-dir build/fuzz --output-on-failure -j $(JOBS)

# A long run of every fuzz target, FUZZ_SECONDS each.
fuzz: fuzz-build
	@for t in build/fuzz/bin/fuzz_*; do \
	  scripts/run-fuzz $$t tests/fuzz/corpus/$${t##*/fuzz_} -max_total_time=$(FUZZ_SECONDS) || exit 1; done

# Sizes of the DOS programs and their largest functions.
bench: dos
	@scripts/dos-sizes build/dos

clean:
	rm -rf build
