#!/usr/bin/env bash
# The Debian package of make deb, as a user takes it:
#   package  its files, owners and modes; the control fields; the copyright
#            file in the machine-readable form with the MIT terms; the
#            changelog, the compressed manual pages, README.Debian; lintian
#            without an error or a warning; the same bytes from a second run;
#            its line in SHA256SUMS
#   install  apt install ./PACKAGE and apt remove in a scratch root (an
#            overlay over this machine's root, in a mount namespace of its
#            own): the programs run from /usr/bin, man finds their pages,
#            and the removal leaves none of the package's files (needs root)
# A test that cannot run says why and exits 77, which CTest counts as a skip.
#   tests/dist/deb_test.sh package|install DEB_BIN_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mode=$1 debbin=$2
skip() {
  echo "deb_test: skipped: $*"
  exit 77
}
[ -x "$debbin/tavcolor" ] || skip "no programs in $debbin (make deb-build builds them)"
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || skip "no $tool (scripts/install-deps installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/dist/checks.sh
. "$root/tests/dist/checks.sh"
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
deb=$work/dist/tavro-tools_${version}_$(dpkg --print-architecture).deb
"$root/scripts/make-deb" "$debbin" "$work/dist" >/dev/null
[ -f "$deb" ] || { echo "FAIL: make-deb made no ${deb##*/}: $(ls "$work/dist")"; exit 1; }

if [ "$mode" = package ]; then
  pages="tavcolor.1.gz tavcom.1.gz tavfresh.1.gz tavrokey.1.gz"
  expect_equal "the package's files" "./usr/bin/tavcolor ./usr/bin/tavcom ./usr/bin/tavfresh ./usr/bin/tavrokey ./usr/share/doc/tavro-tools/README.Debian ./usr/share/doc/tavro-tools/changelog.gz ./usr/share/doc/tavro-tools/copyright $(printf './usr/share/man/man1/%s ' $pages | sed 's/ $//')" \
    "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort | tr '\n' ' ' | sed 's/ $//')"
  while read -r mode_bits owner _ _ _ name; do
    expect_equal "owner of $name" root/root "$owner"
    case $name in
      */) expect_equal "mode of $name" drwxr-xr-x "$mode_bits" ;;
      ./usr/bin/*) expect_equal "mode of $name" -rwxr-xr-x "$mode_bits" ;;
      *) expect_equal "mode of $name" -rw-r--r-- "$mode_bits" ;;
    esac
  done < <(dpkg-deb -c "$deb")
  for field in Package:tavro-tools "Version:$version" "Architecture:$(dpkg --print-architecture)"; do
    expect_equal "the control field ${field%%:*}" "${field#*:}" "$(dpkg-deb -f "$deb" "${field%%:*}")"
  done
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$work/tree"
  doc=$work/tree/usr/share/doc/tavro-tools
  for p in tavcolor tavrokey tavfresh tavcom; do
    file "$work/tree/usr/bin/$p" | grep -q 'dynamically linked.*, stripped' || fail "$p: $(file "$work/tree/usr/bin/$p")"
    zcat "$work/tree/usr/share/man/man1/$p.1.gz" | cmp -s - "$root/man/$p.1" || fail "$p.1.gz is not man/$p.1"
  done
  # The copyright file: the format's first line, and the MIT terms as the
  # LICENSE has them (its indented lines, "." for an empty one).
  expect_equal "the copyright file's format" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$(head -1 "$doc/copyright")"
  grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file names no licence"
  expect_equal "the copyright file's terms" "$(sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE")" \
    "$(sed -n '/^ Permission is hereby granted/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//')"
  expect_equal "the changelog's first line" "tavro-tools ($version) unstable; urgency=medium" \
    "$(zcat "$doc/changelog.gz" | head -1)"
  grep -q 'TAVDATA=' "$doc/README.Debian" && grep -q -- '--file' "$doc/README.Debian" ||
    fail "README.Debian does not say how to name TAVRO's file"
  # lintian: nothing but information.
  findings=$(lintian "$deb" 2>/dev/null | grep -E '^[EW]: ' || true)
  expect_equal "lintian's errors and warnings" "" "$findings"
  # The same bytes again, under another umask, with the commit's time given.
  epoch=$(git -C "$root" log -1 --format=%ct)
  (umask 077 && SOURCE_DATE_EPOCH=$epoch "$root/scripts/make-deb" "$debbin" "$work/again" >/dev/null)
  cmp -s "$deb" "$work/again/${deb##*/}" || fail "a second package differs from the first"
  expect_equal "the files SHA256SUMS names" "${deb##*/}" "$(awk '{print $2}' "$work/dist/SHA256SUMS")"
  (cd "$work/dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "the package does not match SHA256SUMS"
elif [ "$mode" = install ]; then
  [ "$(id -u)" -eq 0 ] || skip "apt install in a scratch root needs root"
  for tool in apt-get unshare chroot; do
    command -v "$tool" >/dev/null || skip "no $tool"
  done
  # The whole run in a mount namespace of its own: the overlay, its tmpfs
  # and the mounts inside go with it; a process group of its own, ended
  # whatever becomes of it.
  scratch=$work/scratch
  mkdir -p "$scratch"
  cat > "$work/inside.sh" <<'INSIDE'
set -eu
deb=$1 scratch=$2
mount -t tmpfs tmpfs "$scratch"
mkdir -p "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
mount -t proc proc "$scratch/root/proc"
mount --bind /dev "$scratch/root/dev"
cp "$deb" "$scratch/root/"
in_root() { chroot "$scratch/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get install -y -q "/${deb##*/}" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
echo "version: $(in_root tavcolor --version)"
echo "page: $(in_root man -w tavrokey)"
echo "help: $(cd "$scratch/root" && in_root tavfresh --help | grep '^Interpreter' -A1 | tr '\n' ' ' | tr -s ' ')"
in_root apt-get remove -y -q tavro-tools > "$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log"; exit 1; }
echo "status: $(in_root dpkg-query -W -f '${db:Status-Abbrev}' tavro-tools 2>/dev/null || echo none)"
echo "left: $(cd "$scratch/upper" && find . \( -path './usr/*' -o -name '*tavro*' \) \( -type f -o -type l \) ! -name "${deb##*/}" | sort | tr '\n' ' ')"
INSIDE
  # setsid from a shell that leads no group: the run's group is its pid.
  setsid unshare --mount --fork bash "$work/inside.sh" "$deb" "$scratch" > "$work/report" 2>&1 &
  group=$!
  # The watchdog in a group of its own too, so that its sleep goes with it.
  setsid bash -c 'sleep 240 && kill -KILL -- "-$1"' watchdog "$group" 2>/dev/null &
  watchdog=$!
  status=0
  wait "$group" || status=$?
  kill -- "-$watchdog" 2>/dev/null || true
  kill -KILL -- "-$group" 2>/dev/null || true
  report=$(cat "$work/report")
  expect_equal "the install and removal's status" 0 "$status"
  grep -qx "version: tavcolor (TAVRO's configuration tools) $version" <<< "$report" || fail "installed tavcolor: $report"
  grep -qx "page: /usr/share/man/man1/tavrokey.1.gz" <<< "$report" || fail "man does not find the page: $report"
  grep -qF "help: Interpreter: COMSPEC names the one that runs TAVCOLOR; tavcom comes with the programs: COMSPEC=/usr/bin/tavcom" <<< "$report" ||
    fail "the installed tavfresh --help: $report"
  grep -qE '^status: (none|un |rn )' <<< "$report" || fail "after apt remove: $report"
  grep -qx 'left: ' <<< "$report" || fail "apt remove left files of the package: $report"
else
  echo "usage: tests/dist/deb_test.sh package|install DEB_BIN_DIR" >&2
  exit 2
fi

if [ "$failures" -eq 0 ]; then
  echo "deb_test: the Debian package ($mode) is as it should be"
  exit 0
fi
exit 1
