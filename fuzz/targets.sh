# Sourced by scripts/test-reliability.sh and scripts/fuzz-long.sh (from the repository root): the
# fuzz targets, their dictionaries and the sanitizers' settings while fuzzing.

FUZZ_TARGETS=(list_core list_files text_helpers)

# The libFuzzer dictionary of a target (empty when it has none).
fuzz_dict() {
  case "$1" in
    list_core | list_files) echo fuzz/list_files.dict ;;
    *) if [ -f "fuzz/$1.dict" ]; then echo "fuzz/$1.dict"; fi ;;
  esac
}

fuzz_environment() {
  export QT_QPA_PLATFORM=offscreen
  # AddressSanitizer keeps the call stack of every allocation in a table that is never freed. It
  # walks frame pointers, which Debian's Qt libraries do not keep, so a stack through Qt reads
  # whatever the register held and nearly every allocation stores a new "stack": about 1 KB per
  # input for good, two million inputs to libFuzzer's 2 GB limit. One frame (the caller of
  # malloc) is always exact; a report shows the access's own stack in full either way, and running
  # the saved input again with malloc_context_size unset shows where a block came from.
  # Freed blocks wait in a quarantine (to catch a use after free) until 256 MB have gathered: a
  # target of small allocations fills it only after a few hundred thousand inputs. At 64 MB every
  # target is at its steady size within the first 100 000, and a block still waits for several
  # inputs (one input frees well under 1 MB).
  export ASAN_OPTIONS="detect_leaks=1:malloc_context_size=1:quarantine_size_mb=64"
  export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}
