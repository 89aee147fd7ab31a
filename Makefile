# The two commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all setup configure build test run clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

test: build
	@ctest --preset default

run: build
	@build/bin/diary $(ARGS)

clean:
	@rm -rf build
