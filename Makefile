# The two commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all setup configure build test run clean

# Let ccache reuse objects across clones of the project in other folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

all: build

setup:
	@scripts/setup

# Configured once; afterwards the build itself re-runs CMake when a CMakeLists.txt changes.
configure: setup build/build.ninja

build/build.ninja: CMakePresets.json
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

# Twice as many tests at once as the machine has cores: the screen tests mostly wait on
# animations and timers (a full run keeps about a third of the cores busy).
test: build
	@ctest --preset default -j $$(( 2 * $$(nproc) ))

run: build
	@build/bin/diary $(ARGS)

clean:
	@rm -rf build
