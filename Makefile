# make run   installs what is missing, builds and starts Movendo with this checkout's data
# make test  installs what is missing, builds and runs every test
# make package  builds the Debian package movendo_<version>_<arch>.deb in $(BUILD)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test package install bench format clean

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
# one that Movendo's users have.
TEST_LOCALES ?= C.UTF-8 de_DE.UTF-8
test: build
	@set -e; for loc in $(TEST_LOCALES); do \
	  echo "== ctest under LANG=$$loc"; \
	  (cd $(BUILD) && env -u LC_ALL -u LANGUAGE -u LC_NUMERIC -u LC_TIME LANG=$$loc \
	    ctest --output-on-failure -j $(JOBS)); \
	done

# The package tools (dpkg-shlibdeps, the validators) come with --package.
package: configure
	@bash scripts/install-deps.sh --package
	cmake --build $(BUILD) -j $(JOBS) --target package

# DESTDIR and PREFIX as usual: make install PREFIX=/opt/movendo
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
