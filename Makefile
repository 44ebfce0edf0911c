# Wraps the CMake build trees:
#   build/       native: the Linux programs, unit tests on the simulated machine
#   build/asan/  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   build/fuzz/  libFuzzer targets (clang); a short run of each in `make test`
#   build/dos/   the DOS programs (TAVCOLOR.COM, ...) with g++ -m16 and cmake/dos16-gcc.cmake
#   build/dos8086/ the DOS programs for the 8086: the core for RV32IM (cmake/rv32-clang.cmake)
#                behind an RV32 interpreter in 8086 assembly
#   build/windows/ the Windows programs (tavcolor.exe, ...) with mingw-w64 and cmake/mingw-w64.cmake
# The configurations are named in CMakePresets.json: native, asan, fuzz
# (configure, build and test presets) and dos, dos8086, windows (builds of
# the native tree's DOS and Windows trees). Every build of build/ brings
# those trees up to date first.
# make -jN takes N jobs, and so does a make beneath one with -jN; else
# JOBS, all the cores. A -j of the makefile's own where the caller gave one
# would reset the caller's jobserver (and make says so).
CALLER_JOBS := $(shell scripts/caller-jobs $$PPID)
ifeq ($(CALLER_JOBS),any)
JOBS ?= $(shell nproc)
else ifneq ($(CALLER_JOBS),)
JOBS ?= $(CALLER_JOBS)
else
JOBS ?= $(shell nproc)
endif
# The build's output without make's "Entering directory" lines.
MAKEFLAGS += --no-print-directory
# Targets side by side: the three trees build at once and their tests run
# at once. The makes under `cmake --build` (recipes marked +) take their
# jobs from the same JOBS slots.
ifeq ($(CALLER_JOBS),)
MAKEFLAGS += -j$(JOBS)
endif

FUZZ_SECONDS ?= 300

# make install DIR=<TAVRO's directory>: the programs look for "tavdata"
# beside themselves, so they go there; the manual pages under PREFIX.
PREFIX ?= /usr/local
MANDIR ?= $(PREFIX)/share/man

.PHONY: all help deps build linux-programs deb-build dos dos8086 windows fuzz-build asan-build test test-native test-asan test-fuzz fuzz soak reliability demo bench install uninstall dist deb screenshots clean

all: build

help:
	@echo "make               build/: the Linux programs and the tests; build/dos/, build/dos8086/: the DOS programs;"
	@echo "                   build/windows/: the Windows programs"
	@echo "make test          everything, and every test (as CI runs it)"
	@echo "make demo          TAVCOLOR on a sample tavdata in build/demo/"
	@echo "make install DIR=<TAVRO's directory> [PREFIX=$(PREFIX)] [DESTDIR=...]"
	@echo "                   the Linux programs and tavcom into DIR, the manual pages into PREFIX/share/man/man1"
	@echo "make uninstall DIR=<TAVRO's directory> [PREFIX=$(PREFIX)]"
	@echo "                   removes exactly what make install put there"
	@echo "make dist          build/dist/: the .tar.gz for Linux, the ZIPs for DOS and FreeDOS, the floppy, SHA256SUMS"
	@echo "make deb           build/dist/: the Debian package of the Linux programs, in SHA256SUMS"
	@echo "make screenshots   docs/images/*.png"
	@echo "make bench         sizes of the DOS programs, figures of the Linux programs"
	@echo "make fuzz          a long run of every fuzz target (FUZZ_SECONDS each)"
	@echo "make soak          a long property run (SOAK_RUNS of each program, SOAK_SEED)"
	@echo "make reliability   the reliability figures"
	@echo "make clean         removes build/"

# The Debian packages, checked again only when the list or the machine's
# installed packages have changed since the last check.
DEPS_STAMP := build/.deps-checked
$(DEPS_STAMP): scripts/install-deps $(wildcard /var/lib/dpkg/status)
	@scripts/install-deps
	@mkdir -p build && touch $@
deps: $(DEPS_STAMP)

# A tree is configured once from its preset; after that its own build
# configures it again when a CMakeLists.txt changes.
build/CMakeCache.txt: CMakePresets.json $(DEPS_STAMP)
	@cmake --preset native >/dev/null
	@touch $@
build/%/CMakeCache.txt: CMakePresets.json $(DEPS_STAMP)
	@cmake --preset $* >/dev/null
	@touch $@
# The Debian package's programs with Debian's own flags (all its
# hardening, paths of this directory written as ".").
build/deb/CMakeCache.txt: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
build/deb/CMakeCache.txt: CMakePresets.json $(DEPS_STAMP)
	@cmake --preset deb -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@touch $@

# A make of TARGET that shows its output only when it fails.
quietly = @log=$$(mktemp) && { $(MAKE) $(1) >"$$log" 2>&1 || { cat "$$log" >&2; rm -f "$$log"; exit 1; }; } && rm -f "$$log"

# build/ with its DOS trees.
build: build/CMakeCache.txt
	+@cmake --build --preset native

# The Linux programs and tavcom alone.
linux-programs: build/CMakeCache.txt
	+@cmake --build build --target linux_programs

deb-build: build/deb/CMakeCache.txt
	+@cmake --build --preset deb

dos: build/CMakeCache.txt
	+@cmake --build --preset dos

dos8086: build/CMakeCache.txt
	+@cmake --build --preset dos8086

windows: build/CMakeCache.txt
	+@cmake --build --preset windows

fuzz-build: build/fuzz/CMakeCache.txt
	+@cmake --build --preset fuzz

asan-build: build/asan/CMakeCache.txt
	+@cmake --build --preset asan

# The three passes at once, each as soon as its tree is built; each writes
# its report beside its tree and shows it whole when it ends.
test: test-native test-asan test-fuzz

# The tests' folders of one `make test` sit under one folder, named for
# this make ($$PPID is make's own pid): TMPDIR/tav-make-PID.
define ctest_pass
	@TAV_TEST_RUN=make-$$PPID ctest --preset $(1) -j $(JOBS) >build/ctest-$(1).log 2>&1; status=$$?; cat build/ctest-$(1).log; exit $$status
endef
# The Debian package's programs too, for the package's test.
test-native: build deb-build
	$(call ctest_pass,native)
test-asan: asan-build
	$(call ctest_pass,asan)
test-fuzz: fuzz-build
	$(call ctest_pass,fuzz)

# A long run of every fuzz target, FUZZ_SECONDS each.
fuzz: fuzz-build
	@for t in build/fuzz/bin/fuzz_*; do \
	  scripts/run-fuzz $$t tests/fuzz/corpus/$${t##*/fuzz_} -max_total_time=$(FUZZ_SECONDS) || exit 1; done

# A long property run: SOAK_RUNS runs of each program from SOAK_SEED (a
# new seed every time unless given); prints the figures and any violation
# with the seed and run that reproduce it.
SOAK_RUNS ?= 20000
SOAK_SEED ?= $(shell date +%s)
soak: build
	@TAV_PROPERTY_SEED=$(SOAK_SEED) TAV_PROPERTY_RUNS=$(SOAK_RUNS) build/bin/unit_tests \
	  --gtest_filter='ProgramProperties.*' --gtest_brief=1

# The reliability figures: fault rows covered, property runs and
# violations, fuzz executions and crashes per target (FUZZ_RUNS each),
# signal and terminal fault cases, concurrent runs, the suite under the
# sanitizers.
FUZZ_RUNS ?= 200000
reliability: build fuzz-build asan-build
	@FUZZ_RUNS=$(FUZZ_RUNS) scripts/reliability build build/asan build/fuzz

# TAVCOLOR in this terminal, in a demo directory with a sample settings file.
demo: linux-programs
	@scripts/make-demo build/bin build/demo
	@cd build/demo && COMSPEC="$$PWD/tavcom" ./tavcolor
	@scripts/make-demo --show build/demo
	@echo "Also try ./tavrokey and COMSPEC=\$$PWD/tavcom ./tavfresh in build/demo."

# Sizes of the DOS programs and their largest functions; of the 8086
# programs also their memory, and TAVCOLOR's first screen and key echo in
# DOSBox at the speed of a 4.77 MHz 8088, on a VGA and on a CGA (the 386
# build at the same speed beside it); figures of the Linux programs in a
# pseudo-terminal: processor time while waiting, bytes sent to the
# terminal, time to the first screen.
bench: build
	@scripts/dos-sizes build/dos
	@scripts/dos8086-sizes build/dos8086
	@scripts/dos-timing build/dos build/dos8086
	@scripts/dos-timing build/dos build/dos8086 265 cga
	@scripts/dos-timing build/dos build/dos
	@python3 scripts/bench build/bin

# The three Linux programs and tavcom into DIR, stripped, their manual
# pages into MANDIR/man1; uninstall removes exactly those files and says
# which it removed and which it did not find. DESTDIR stages both under
# itself; the hints name DIR as the programs will find it. The build
# before shows its output only when it fails.
install:
	@if [ -z "$(DIR)" ]; then echo "make install DIR=<TAVRO's directory> [PREFIX=$(PREFIX)]" >&2; exit 2; fi
	$(call quietly,build)
	@DESTDIR="$(DESTDIR)" scripts/install-programs build/bin "$(DIR)" "$(MANDIR)"

uninstall:
	@if [ -z "$(DIR)" ]; then echo "make uninstall DIR=<TAVRO's directory> [PREFIX=$(PREFIX)]" >&2; exit 2; fi
	@DESTDIR="$(DESTDIR)" scripts/install-programs --uninstall build/bin "$(DIR)" "$(MANDIR)"

# build/dist/: a .tar.gz of the Linux programs and tavcom with their manual
# pages, a README and the LICENSE; a ZIP of the DOS programs (the 386 build,
# the 8086 build in 8086\) with a short text and the LICENSE in DOS's line
# ends; TAVRO.ZIP, the 8086 programs as a FreeDOS package; the floppy;
# where the Windows programs are built, their ZIP; SHA256SUMS beside them.
# The same commit gives the same bytes. The build before shows its output
# only when it fails, as for make install.
dist:
	$(call quietly,build)
	@WINDOWS_BIN_DIR=$(if $(wildcard build/windows/bin/tavcolor.exe),build/windows/bin) \
	  scripts/make-dist build/bin build/dos build/dist build/dos8086

# build/dist/tavro-tools_VERSION_ARCH.deb: the Linux programs and tavcom in
# /usr/bin, linked against the system's libraries, with their manual pages
# and the package's docs; listed in SHA256SUMS with the archives.
deb:
	$(call quietly,deb-build)
	@scripts/make-deb build/deb/bin build/dist

# docs/images/*.png, the README's pictures: the programs' screens in DOSBox,
# drawn with the VGA font of Debian's console-data package.
screenshots: build
	@scripts/fetch-font build/font
	@build/bin/capture_screens build/screens
	@python3 docs/screenshots/render_screens.py --font build/font/default8x16.psf.gz build/screens docs/images

clean:
	rm -rf build
