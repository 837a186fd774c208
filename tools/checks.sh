# Steps the checks share, each written once; sourced by ./check and the packaging checks.
# shellcheck shell=bash

# check_lintian_all WHO FILE...: lintian, pedantic, with its informational and
# experimental tags, must print no tag at all for the .dsc, .changes and .deb
# given (overrides in debian/ aside, each with its reason there).
check_lintian_all() {
  local who=$1 report status
  shift
  set +e
  report=$(lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$@" 2>&1)
  status=$?
  set -e
  report=$(grep -v 'running with root privileges' <<<"$report" || true)
  if [ $status -ne 0 ] || [ -n "$report" ]; then
    printf '%s\n' "$report" >&2
    echo "$who: lintian --pedantic --display-info --display-experimental found tags (status $status)" >&2
    exit 1
  fi
  echo "$who: lintian --pedantic --display-info --display-experimental: no tags on $(for file; do basename "$file"; done | tr '\n' ' ')"
}

# check_manual WHO PAGE: the manual page (gzipped) read by groff, through
# man --warnings, and by mandoc -Tlint -W style: neither may say anything.
check_manual() {
  local who=$1 page=$2 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$who: man --warnings on the manual page: $warnings" >&2; exit 1; }
  warnings=$(gzip -dc "$page" | mandoc -Tlint -W style 2>&1) || true
  [ -z "$warnings" ] || { echo "$who: mandoc -Tlint -W style on the manual page: $warnings" >&2; exit 1; }
  echo "$who: the manual page is clean for man --warnings and mandoc -Tlint -W style"
}

# ready_wine_prefix WHO PREFIX: exports WINEPREFIX=PREFIX (quiet Wine) and makes
# the prefix once, so that no test's time limit pays for it. wineboot's output
# is only worth reading when it fails.
ready_wine_prefix() {
  local who=$1 boot
  export WINEPREFIX=$2 WINEDEBUG=-all
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  if ! boot=$(wineboot --init 2>&1); then
    printf '%s\n' "$boot" >&2
    echo "$who: wineboot --init failed for $WINEPREFIX" >&2
    exit 1
  fi
}

# check_style WHO: every C++ file of the tree against .clang-format, with
# clang-format-14 (Debian 12's; the options are its own). The files are git's
# in a clone, and those outside the build folders in an unpacked tarball.
check_style() {
  local who=$1
  local -a files=()
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h')
  else
    mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
  fi
  if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
    echo "$who: these files are not in the house style; clang-format-14 -i FILE puts one right" >&2
    exit 1
  fi
  echo "$who: ${#files[@]} C++ files in the house style"
}

# check_hardened_static WHO BINARY OBJECTS: a static musl binary built
# position-independent (a static PIE: an ELF of type DYN, no interpreter),
# with read-only relocations (GNU_RELRO) and immediate binding (BIND_NOW, and
# NOW and PIE in FLAGS_1), read with readelf, which reads any processor's
# ELF. The stack protector is seen in the game's objects under OBJECTS (the
# folder they were built in), which call __stack_chk_fail; the stripped
# binary has no names left to show it by.
check_hardened_static() {
  local who=$1 binary=$2 objects=$3 header program dynamic protected
  local -a objs=()
  header=$(readelf -hW "$binary")
  program=$(readelf -lW "$binary")
  dynamic=$(readelf -dW "$binary")
  grep -q 'Type: *DYN' <<<"$header" || { echo "$who: $binary is not position-independent: $(grep Type: <<<"$header")" >&2; exit 1; }
  if grep -q INTERP <<<"$program"; then echo "$who: $binary names an interpreter: it is not static" >&2; exit 1; fi
  grep -q GNU_RELRO <<<"$program" || { echo "$who: $binary has no read-only relocations (GNU_RELRO)" >&2; exit 1; }
  grep -q '(FLAGS) *BIND_NOW' <<<"$dynamic" || { echo "$who: $binary does not bind immediately (no BIND_NOW)" >&2; exit 1; }
  grep -q '(FLAGS_1) *Flags: NOW PIE' <<<"$dynamic" || { echo "$who: $binary lacks NOW PIE in FLAGS_1" >&2; exit 1; }
  mapfile -d '' objs < <(find "$objects" -path '*/CMakeFiles/tavrelin*.dir/*' -name '*.o' ! -path '*/tests/*' -print0)
  ((${#objs[@]})) || { echo "$who: no objects of the game under $objects" >&2; exit 1; }
  protected=$(for obj in "${objs[@]}"; do readelf -sW "$obj" | grep -q ' UND __stack_chk_fail$' && echo "$obj"; done | wc -l)
  ((protected > 0)) || { echo "$who: none of the game's ${#objs[@]} objects under $objects calls __stack_chk_fail" >&2; exit 1; }
  echo "$who: $(basename "$binary"): static PIE, GNU_RELRO, BIND_NOW; stack protector in $protected of the game's ${#objs[@]} objects"
}

# check_hardened_elf WHO BINARY: Debian's hardening of a dynamic binary, as
# hardening-check sees it: PIE, stack protector, fortified functions,
# read-only relocations and immediate binding all "yes".
check_hardened_elf() {
  local who=$1 binary=$2 report feature
  report=$(hardening-check "$binary" 2>&1) || true
  echo "$report"
  for feature in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
    'Read-only relocations' 'Immediate binding'; do
    grep -q "^ $feature: yes" <<<"$report" || { echo "$who: $binary: '$feature' is not yes" >&2; exit 1; }
  done
}

# check_hardened_pe WHO EXE: a Windows binary that keeps the linker's
# protections: a dynamic base (ASLR), high entropy addresses and no-execute
# compatibility, from objdump -p's DllCharacteristics.
check_hardened_pe() {
  local who=$1 exe=$2 flags flag
  flags=$(objdump -p "$exe" | sed -n '/^DllCharacteristics/,/^[A-Z]/p')
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$flags" || { echo "$who: $exe lacks $flag: $flags" >&2; exit 1; }
  done
  echo "$who: $(basename "$exe"): DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT"
}

# passed_tests_of LOG: the last ctest summary of a build's log; fails unless
# every test passed and there was one at least. A build whose tests were left
# out (GoogleTest not found: the configure goes on without them) proves nothing.
passed_tests_of() {
  local tests
  tests=$(grep -E 'tests passed|tests failed' "$1" | tail -n 1 || true)
  printf '%s\n' "$tests"
  [[ $tests =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ [1-9] ]]
}

# unpack_debian_root ROOT: packaging/debian-root's tarball of a minimal Debian
# unpacked into ROOT, with this machine's name servers for apt in it.
unpack_debian_root() {
  local tarball
  tarball=$(packaging/debian-root)
  tar -x -C "$1" -f "$tarball"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}
