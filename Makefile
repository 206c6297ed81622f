# The two commands a new user types: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

SANITIZE_DIR ?= build-sanitize
# Leaks are not looked for: the leak checker stops the process through ptrace,
# which some CI containers forbid.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps configure build run test test-sanitize bench clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	$(BUILD_DIR)/src/quindle $(ARGS)

# The benchmarks are built too, not run: one that no longer compiles shows here.
test: build
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target benchmarks
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DQUINDLE_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure --parallel $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target benchmarks
	@status=0; for b in $(BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then QT_QPA_PLATFORM=offscreen "$$b" || status=1; fi; \
	done; exit $$status

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
