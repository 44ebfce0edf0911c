# Wraps the CMake build trees:
#   build/       native: unit tests on the simulated machine (and later the Linux programs)
#   build/asan/  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   build/dos/   the DOS programs (TAVCOLOR.COM, ...) with g++ -m16 and cmake/dos16-gcc.cmake
JOBS ?= $(shell nproc)

.PHONY: all deps build dos test bench clean

all: build

deps:
	@scripts/install-deps

dos: deps
	@cmake -S dos -B build/dos -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/dos16-gcc.cmake >/dev/null
	@cmake --build build/dos -j $(JOBS)

build: deps dos
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

test: build
	@cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAV_SANITIZE=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# Sizes of the DOS programs and their largest functions.
bench: dos
	@scripts/dos-sizes build/dos

clean:
	rm -rf build
