# Two entry points: `make run` builds and starts the program on the bundled
# sample archive; `make test` builds and runs every test. Both install the
# Debian packages they need first. `make deb` builds the Debian package
# build/tarnwick_<version>_<arch>.deb. `make fuzz SECONDS=N` builds the
# fuzzing harnesses with clang into build-fuzz/ and runs each for N seconds.
# `make windows` cross-builds the core, tarnwick-cli and their tests for
# Windows into build-windows/; `make test-windows` runs those tests under wine.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
WERROR := $(if $(CI),ON,OFF)
# ccache, where installed, lets several checkouts share compiled objects.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)

.PHONY: all deps configure build run test bench deb fuzz windows test-windows clean

all: build

deps:
	@bash scripts/setup-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_WERROR=$(WERROR) $(LAUNCHER)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/tarnwick $(BUILD)/samples/TarnwickSample.umod

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

bench: build
	$(BUILD)/tarnwick-bench

deb: build
	cd $(BUILD) && cpack -G DEB -B .

SECONDS ?= 60
fuzz:
	bash scripts/fuzz.sh $(SECONDS)

windows:
	@bash scripts/setup-deps.sh g++-mingw-w64-x86-64-posix googletest
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_WERROR=$(WERROR) $(LAUNCHER)
	cmake --build $(WINDOWS_BUILD)

test-windows: windows
	@bash scripts/setup-deps.sh wine wine64
	cd $(WINDOWS_BUILD) && TARNWICK_WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wineprefix ctest --output-on-failure

clean:
	rm -rf $(BUILD) build-fuzz $(WINDOWS_BUILD)
