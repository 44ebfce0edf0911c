#!/usr/bin/env bash
# The Windows ZIP of make dist: its files, the programs as built, its texts
# in Windows' line ends, its digest in SHA256SUMS, and the same bytes from
# a second run. Status 77 (skipped) without the Windows programs.
#   tests/windows/windows_dist_test.sh BIN_DIR DOS_DIR DOS8086_DIR WINDOWS_BIN_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$4
for p in tavcolor tavrokey tavfresh; do
  [ -f "$windows/$p.exe" ] || { echo "SKIPPED: no $windows/$p.exe (mingw-w64 missing)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
for run in first again; do
  WINDOWS_BIN_DIR=$windows "$root/scripts/make-dist" "$1" "$2" "$work/$run" "$3" >/dev/null
done
zipfile=$work/first/tavro-tools-$version-windows.zip
[ -f "$zipfile" ] || { echo "FAIL: no $zipfile"; exit 1; }
members=$(unzip -Z1 "$zipfile" | sort | tr '\n' ' ')
[ "$members" == "LICENSE.TXT README.TXT tavcolor.exe tavcolor.txt tavfresh.exe tavfresh.txt tavrokey.exe tavrokey.txt " ] ||
  fail "the ZIP holds $members"
unzip -q "$zipfile" -d "$work/zip"
for p in tavcolor tavrokey tavfresh; do
  cmp -s "$windows/$p.exe" "$work/zip/$p.exe" || fail "$p.exe in the ZIP is not the one built"
  grep -q "^$p.exe " "$work/zip/README.TXT" || fail "README.TXT has no line for $p.exe"
  # The manual page as plain text: its title line, no overstrike or escape.
  name=$(tr '[:lower:]' '[:upper:]' <<< "$p")
  head -1 "$work/zip/$p.txt" | grep -q "^$name(1) " || fail "$p.txt does not begin with the page's title"
  ! grep -q $'[\b\e]' "$work/zip/$p.txt" || fail "$p.txt holds overstrikes or escapes"
done
for f in README.TXT LICENSE.TXT tavcolor.txt tavrokey.txt tavfresh.txt; do
  [ "$(grep -c $'\r$' "$work/zip/$f")" -eq "$(wc -l < "$work/zip/$f")" ] || fail "$f has a line without CR LF"
done
grep -q "tavro-tools-$version-windows.zip" "$work/first/SHA256SUMS" || fail "SHA256SUMS does not name the Windows ZIP"
(cd "$work/first" && sha256sum --check --strict --quiet SHA256SUMS) || fail "the archives do not match SHA256SUMS"
cmp -s "$zipfile" "$work/again/${zipfile##*/}" || fail "a second Windows ZIP differs from the first"
[ $failures -eq 0 ] || exit 1
echo "windows_dist_test: the Windows ZIP as made"
