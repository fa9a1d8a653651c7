# make run   installs what is missing, builds and starts Movendo with this checkout's data
# make test  installs what is missing, builds and runs every test
# make package  builds the Debian package movendo_<version>_<arch>.deb in $(BUILD)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-asan fuzz package install bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/movendo

# The whole suite runs twice: under the neutral locale and under the German
# one that Movendo's users have. Checks labelled "manual" are run by hand
# (ctest -L manual); those labelled "long" set their own (German) locale and
# run once, in the last pass.
TEST_LOCALES ?= C.UTF-8 de_DE.UTF-8
test: build
	@set -e; last=$(lastword $(TEST_LOCALES)); for loc in $(TEST_LOCALES); do \
	  echo "== ctest under LANG=$$loc"; \
	  skip=manual; [ "$$loc" = "$$last" ] || skip='manual|long'; \
	  (cd $(BUILD) && env -u LC_ALL -u LANGUAGE -u LC_NUMERIC -u LC_TIME LANG=$$loc \
	    ctest --output-on-failure -j $(JOBS) -LE "$$skip"); \
	done

# The package tools (dpkg-shlibdeps, the validators) come with --package.
package: configure
	@bash scripts/install-deps.sh --package
	cmake --build $(BUILD) -j $(JOBS) --target package

# DESTDIR and PREFIX as usual: make install PREFIX=/opt/movendo
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The whole suite once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own build folder.
ASAN_BUILD ?= build-asan
test-asan: deps
	@[ -f $(ASAN_BUILD)/build.ninja ] || CC=clang-14 CXX=clang++-14 cmake -S . -B $(ASAN_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVENDO_SANITIZE=ON -DMOVENDO_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && env -u LC_ALL -u LANGUAGE LANG=de_DE.UTF-8 \
	  ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE manual $(ASAN_CTEST_ARGS)

# The fuzz targets, each for FUZZ_SECONDS, from the seeds the project makes.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVENDO_FUZZ=ON -DMOVENDO_BUILD_TESTS=OFF -DMOVENDO_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
