# Wraps the CMake build trees:
#   build/       native: unit tests on the simulated machine (and later the Linux programs)
#   build/asan/  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   build/fuzz/  libFuzzer targets (clang); a short run of each in `make test`
#   build/dos/   the DOS programs (TAVCOLOR.COM, ...) with g++ -m16 and cmake/dos16-gcc.cmake
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 300

.PHONY: all deps build dos fuzz-build test fuzz demo bench clean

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

# TAVCOLOR in this terminal, in a demo directory with a sample settings file.
demo: build
	@scripts/make-demo build/bin build/demo
	@cd build/demo && PATH="$$PWD:$$PATH" COMSPEC="$$PWD/command" ./tavcolor
	@echo "Records 48-83 of build/demo/tavdata: $$(head -c 83 build/demo/tavdata | tail -c 36)"
	@echo "Also try ./tavrokey and ./tavfresh in build/demo."

# Sizes of the DOS programs and their largest functions; figures of the
# Linux programs in a pseudo-terminal: processor time while waiting, bytes
# sent to the terminal, time to the first screen.
bench: dos build
	@scripts/dos-sizes build/dos
	@python3 scripts/bench build/bin

clean:
	rm -rf build
