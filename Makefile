# The two commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all setup configure build test run clean sanitize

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

# The store, backup and editor tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of their own; any report fails the run. Not part of `make test`: the build of its
# own takes longer than the whole suite (see README).
SANITIZED_TESTS := tst_backup_wiring tst_backup_cloud_api tst_backup_storage tst_backup_operations \
	tst_notes_entity tst_notes_store tst_notes_model tst_notes_crash \
	tst_backup_restore_crash tst_backup_mutations tst_entry_document tst_body_editor tst_rich_text_controller \
	tst_note_screen_state tst_note_screen_cubit
SANITIZER_RUN_OPTIONS := ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
empty :=
space := $(empty) $(empty)

sanitize: setup
	@cmake --preset sanitize >/dev/null
	@$(SANITIZER_RUN_OPTIONS) cmake --build build-asan -j $${SANITIZE_JOBS:-3} --target $(SANITIZED_TESTS)
	@cd build-asan && $(SANITIZER_RUN_OPTIONS) ctest -j $${SANITIZE_JOBS:-3} --output-on-failure --timeout 900 \
		-R '^($(subst $(space),|,$(strip $(SANITIZED_TESTS))))(/.*)?$$'

run: build
	@build/bin/diary $(ARGS)

clean:
	@rm -rf build build-asan
