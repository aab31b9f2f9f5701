# The two set-up commands of the README: `make run` and `make test`.
# Both install what is missing, configure and build; `run` then starts the main program.

JOBS        ?= $(shell scripts/jobs)
BUILD       ?= build
SANITIZE    ?= build-sanitize
TSAN        ?= build-tsan
FUZZ        ?= build-fuzz
FUZZ_SECONDS ?= 90
FUZZ_RUNS   ?= 20000
FUZZ_SEED   ?= 1
CMAKE_FLAGS ?=

.PHONY: all run test bench sanitize sanitize-build sanitize-tests tsan fuzz-smoke deps configure build format package setup-folder

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/install-printer $(BUILD) || \
	    echo "The virtual printer is not set up: printing to \"Vorla PDF\" will not work."
	@if [ -x $(BUILD)/app/vorla-pdf ]; then \
	    exec $(BUILD)/app/vorla-pdf $(ARGS); \
	else \
	    echo "Built the whole tree. There is no main program to start yet."; \
	fi

# Tests driven through an X server (label gui) wait on the timing of a loaded server and window
# manager; those labelled outside drive real programs of the system (the office, print
# schedulers, session buses, reference tools) on a machine building other trees at once. Those
# two kinds run apart, and one that fails runs once more: a fault that is really there fails
# both runs. Every other test must pass on its first run.
RETRIED_LABELS = ^(gui|outside)$$
GUI_RETRY      ?= --repeat until-pass:2
OUTSIDE_RETRY  ?= --repeat until-pass:2

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE '$(RETRIED_LABELS)'
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L '^outside$$' -LE '^gui$$' \
	    $(OUTSIDE_RETRY)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L '^gui$$' $(GUI_RETRY)

# The suite's Debian package, build/vorla-pdf_VERSION_amd64.deb.
package: build
	cd $(BUILD) && cpack

# The setup folder, build/setup-folder: vorla-setup beside the package and its "setup.ini".
setup-folder: package
	rm -rf $(BUILD)/setup-folder
	scripts/make-setup-folder $(BUILD)/vorla-pdf_$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)_amd64.deb \
	    $(BUILD)/setup/vorla_setup/vorla-setup $(BUILD)/setup-folder

bench: build
	scripts/run-benchmarks $(BUILD)

sanitize: sanitize-build
	$(MAKE) sanitize-tests

sanitize-build: deps
	cmake -S . -B $(SANITIZE) -G Ninja -DVORLA_SANITIZE=ON -DVORLA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE) -j $(JOBS)

# The tests of a sanitizer tree already built.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp

sanitize-tests:
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) \
	    -LE '$(RETRIED_LABELS)'
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) \
	    -L '^outside$$' -LE '^gui$$' $(OUTSIDE_RETRY)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) \
	    -L '^gui$$' $(GUI_RETRY)

# The tests that start threads (cmake/VorlaThreadedTests.cmake) under ThreadSanitizer.
tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DVORLA_TSAN=ON -DVORLA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN) -j $(JOBS) --target vorla_threaded_tests
	TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp second_deadlock_stack=1" \
	    ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS)

fuzz-smoke: deps
	cmake -S . -B $(FUZZ) -G Ninja -DVORLA_FUZZ=ON -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j $(JOBS)
	scripts/fuzz-smoke $(FUZZ) $(FUZZ_SECONDS) $(FUZZ_SEED) $(FUZZ_RUNS)

format:
	git ls-files '*.cpp' '*.h' | xargs -r clang-format -i
