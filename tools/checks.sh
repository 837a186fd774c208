# Steps the checks share, each written once; sourced by ./check and the packaging checks.
# shellcheck shell=bash

# check_lintian WHO DEB: lintian must find no error and no warning in DEB; it
# shows what it found (root's note about itself left out). Skipped, with a
# line, where lintian is not installed (./check always installs it).
check_lintian() {
  local who=$1 deb=$2 report
  if ! command -v lintian >/dev/null; then
    echo "$who: lintian not installed, the package's lint is not checked" >&2
    return 0
  fi
  if report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    grep -v 'running with root privileges' <<<"$report" || true
    return 0
  fi
  grep -v 'running with root privileges' <<<"$report" >&2 || true
  echo "$who: lintian reports errors or warnings in $(basename "$deb")" >&2
  exit 1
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
