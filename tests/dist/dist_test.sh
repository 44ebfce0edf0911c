#!/usr/bin/env bash
# The archives for users, as a user takes them: builds both and the floppy
# with scripts/make-dist, lists them, checks their READMEs against the
# programs, their digests, and that a second run gives the same bytes;
# installs the Linux programs from the .tar.gz beside a scratch TAVRO's
# settings file and runs them there with their keys on standard input;
# installs and uninstalls with scripts/install-programs (what `make
# install` runs) as well, also staged under DESTDIR.
#   tests/dist/dist_test.sh BIN_DIR DOS_DIR DOS8086_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
dos=$(cd "$2" && pwd)
dos8086=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'tmux -S "$work/tmux.socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=tests/dist/checks.sh
. "$root/tests/dist/checks.sh"

# TAVRO's settings file with every byte known: the trigger key Alt+T in
# records 19-23, a colour table that is set in records 48-83.
tavro_file() {
  python3 - "$1" <<'PY'
import sys
b = bytearray(b"<TAVRO'S OWN BYTES>" * 5)[:90]
b[18:23] = b"\x14T   "
b[47:83] = b"015004007001014001000007079023112023"
open(sys.argv[1], "wb").write(b)
PY
}
# Bytes of a file outside records 19-23 and 48-83, as hex.
outside() { python3 -c 'import sys; b=open(sys.argv[1],"rb").read(); print((b[:18]+b[23:47]+b[83:]).hex())' "$1"; }
records() { python3 -c 'import sys; b=open(sys.argv[1],"rb").read(); print(b[int(sys.argv[2])-1:int(sys.argv[3])].hex())' "$@"; }
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

colour_defaults=$(python3 "$root/tests/support/tav_support.py" COLOR_DEFAULTS)
monochrome_defaults=$(python3 "$root/tests/support/tav_support.py" MONO_DEFAULTS)
instructions=$(python3 "$root/tests/support/tav_support.py" instructions_title)

# ---- the archives
began=$(date +%s)
"$root/scripts/make-dist" "$bin" "$dos" "$work/dist" "$dos8086" >/dev/null
tarball=$(ls "$work"/dist/tavro-tools-linux-*.tar.gz)
zipfile=$work/dist/tavro-tools-dos.zip

expect_equal "the .tar.gz's files" \
  "tavro-tools/ tavro-tools/LICENSE tavro-tools/README tavro-tools/man1/ tavro-tools/man1/tavcolor.1 tavro-tools/man1/tavcom.1 tavro-tools/man1/tavfresh.1 tavro-tools/man1/tavrokey.1 tavro-tools/tavcolor tavro-tools/tavcom tavro-tools/tavfresh tavro-tools/tavrokey" \
  "$(tar -tzf "$tarball" | sort | tr '\n' ' ' | sed 's/ $//')"
while read -r mode _ _ _ _ _ name; do
  case $name in
    */man1/*.1 | */LICENSE | */README) expect_equal "mode of $name" -rw-r--r-- "$mode" ;;
    */tav*[a-z]) expect_equal "mode of $name" -rwxr-xr-x "$mode" ;;
  esac
done < <(tar -tvzf "$tarball")

expect_equal "the ZIP's files" \
  "8086/TAVCOLOR.COM 8086/TAVFRESH.COM 8086/TAVROKEY.COM LICENSE.TXT README.TXT TAVCOLOR.COM TAVFRESH.COM TAVROKEY.COM" \
  "$(unzip -Z1 "$zipfile" | sort | tr '\n' ' ' | sed 's/ $//')"
unzip -q "$zipfile" -d "$work/zip"
for p in TAVCOLOR TAVROKEY TAVFRESH; do
  cmp -s "$dos/$p.COM" "$work/zip/$p.COM" || fail "$p.COM in the ZIP is not the one built"
  cmp -s "$dos8086/$p.COM" "$work/zip/8086/$p.COM" || fail "8086/$p.COM in the ZIP is not the one built"
done
readme=$work/zip/README.TXT
lines=$(wc -l < "$readme")
[ "$lines" -gt 10 ] || fail "README.TXT has only $lines lines"
expect_equal "README.TXT lines ending in CR LF" "$lines" "$(grep -c $'\r$' "$readme")"
[ "$(tr -d '\r\n' < "$readme" | wc -c)" -eq "$(tr -d '\r\n' < "$readme" | LC_ALL=C tr -cd ' -~' | wc -c)" ] ||
  fail "README.TXT holds characters outside ASCII"
grep -q 'TAVFRESH' "$readme" || fail "README.TXT does not name TAVFRESH"
grep -q '8086' "$readme" || fail "README.TXT does not say which programs the 8086 takes"
grep -q 'MIT License' "$work/zip/LICENSE.TXT" || fail "LICENSE.TXT in the ZIP is not the MIT licence"

# The READMEs say what the programs themselves say: each one's line about
# itself as --help gives it, the version as --version gives it; nothing of
# their texts' own notes and markers is left. No line of README.TXT is too
# long for DOS's 80-column screen (TYPE breaks a line of 80 into two).
version=$("$bin/tavcolor" --version | awk '{print $NF}')
tar -xzOf "$tarball" tavro-tools/README > "$work/linux-readme"
for text in "$readme" "$work/linux-readme"; do
  name=${text##*/}
  grep -q "Version $version," "$text" || fail "$name does not give the version $version"
  ! grep -n -E '@[A-Z]+@|^#' "$text" || fail "$name holds its text's markers or notes"
done
long=$(tr -d '\r' < "$readme" | awk 'length > 79 { print NR }' | tr '\n' ' ')
[ -z "$long" ] || fail "README.TXT has lines longer than 79 columns: $long"
for p in tavcolor tavrokey tavfresh; do
  about=$("$bin/$p" --help | grep "^$p " | sed "s/^$p //")
  [ -n "$about" ] || fail "$p --help gives no line about $p"
  P=$(tr '[:lower:]' '[:upper:]' <<< "$p")
  grep -qxF "$(printf '%-14s%s\r' "$P.COM" "$about")" "$readme" || fail "README.TXT lacks '$P.COM  $about'"
  grep -qxF "$(printf '%-10s%s' "$p" "$about")" "$work/linux-readme" || fail "README lacks '$p  $about'"
done

# The floppy: README.TXT, LICENSE.TXT and the 8086 programs in 8086\, as
# the ZIP has them.
image=$work/dist/TAVRO-TOOLS.IMG
expect_equal "the floppy's size" 368640 "$(stat -c %s "$image")"
expect_equal "the floppy's files" "::/8086/TAVCOLOR.COM ::/8086/TAVFRESH.COM ::/8086/TAVROKEY.COM ::/LICENSE.TXT ::/README.TXT" \
  "$(mdir -i "$image" -/ -b :: | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
for f in LICENSE.TXT 8086/TAVCOLOR.COM 8086/TAVROKEY.COM 8086/TAVFRESH.COM; do
  mtype -i "$image" "::$f" | cmp -s - "$work/zip/$f" || fail "$f on the floppy is not the ZIP's"
done

# The FreeDOS package: its entry, the 8086 programs in BIN, its README and
# the licence in DOC/TAVRO, the commit's sources in SOURCE/TAVRO.
freedos=$work/dist/TAVRO.ZIP
expect_equal "TAVRO.ZIP's files" \
  "APPINFO/TAVRO.LSM BIN/TAVCOLOR.COM BIN/TAVFRESH.COM BIN/TAVROKEY.COM DOC/TAVRO/LICENSE.TXT DOC/TAVRO/README.TXT SOURCE/TAVRO/SOURCES.ZIP" \
  "$(unzip -Z1 "$freedos" | sort | tr '\n' ' ' | sed 's/ $//')"
unzip -q "$freedos" -d "$work/freedos"
for p in TAVCOLOR TAVROKEY TAVFRESH; do
  cmp -s "$dos8086/$p.COM" "$work/freedos/BIN/$p.COM" || fail "BIN/$p.COM in TAVRO.ZIP is not the 8086 one built"
done
cmp -s "$work/zip/LICENSE.TXT" "$work/freedos/DOC/TAVRO/LICENSE.TXT" || fail "TAVRO.ZIP's LICENSE.TXT is not the ZIP's"
lsm=$(tr -d '\r' < "$work/freedos/APPINFO/TAVRO.LSM")
expect_equal "TAVRO.LSM lines ending in CR LF" "$(wc -l < "$work/freedos/APPINFO/TAVRO.LSM")" \
  "$(grep -c $'\r$' "$work/freedos/APPINFO/TAVRO.LSM")"
expect_equal "TAVRO.LSM's first and last line" "Begin3 End" "$(sed -n '1p;$p' <<< "$lsm" | tr '\n' ' ' | sed 's/ $//')"
for field in Title Version Entered-date Description Keywords Author Maintained-by Platforms Copying-policy; do
  grep -qE "^$field: +[^ ]" <<< "$lsm" || fail "TAVRO.LSM has no $field"
done
grep -qE "^Version: +$version$" <<< "$lsm" || fail "TAVRO.LSM's version: $lsm"
grep -qE "^Entered-date: +$(date -u -d "@$(git -C "$root" log -1 --format=%ct)" +%Y-%m-%d)$" <<< "$lsm" ||
  fail "TAVRO.LSM's date is not the commit's: $lsm"
unzip -Z1 "$work/freedos/SOURCE/TAVRO/SOURCES.ZIP" > "$work/sources"
for f in tavro/CMakeLists.txt tavro/LICENSE tavro/core/tavcolor/color_table.h tavro/scripts/make-dist; do
  grep -qxF "$f" "$work/sources" || fail "SOURCES.ZIP lacks $f"
done

# Each DOS archive's README.TXT tells of its own folders: the ZIP of the
# programs at the top and in 8086\, the floppy of A:\8086\ alone, the
# FreeDOS package of BIN; none of a folder it does not hold. Each within
# 79 columns, each with the mouse.
mtype -i "$image" ::README.TXT > "$work/floppy-readme"
# (README.TXT, what it must say, what it must not say)
while IFS='|' read -r text says never; do
  grep -qF "$says" "$text" || fail "${text##*/} does not say '$says'"
  ! grep -qF "$never" "$text" || fail "${text##*/} says '$never'"
  long=$(tr -d '\r' < "$text" | awk 'length > 79 { print NR }' | tr '\n' ' ')
  [ -z "$long" ] || fail "${text##*/} has lines longer than 79 columns: $long"
  grep -q 'a click on a cell of' "$text" || fail "${text##*/} does not tell of the mouse"
done <<LIST
$readme|COPY A:TAV*.COM C:\TAVRO|%DOSDIR%
$work/floppy-readme|COPY A:\8086\TAV*.COM C:\TAVRO|at the top need
$work/freedos/DOC/TAVRO/README.TXT|COPY %DOSDIR%\BIN\TAV*.COM C:\TAVRO|COPY A:
LIST

# SHA256SUMS names the archives and the floppy, and their digests.
expect_equal "the files SHA256SUMS names" "$(basename "$tarball") tavro-tools-dos.zip TAVRO.ZIP TAVRO-TOOLS.IMG" \
  "$(awk '{print $2}' "$work/dist/SHA256SUMS" | tr '\n' ' ' | sed 's/ $//')"
(cd "$work/dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "the archives do not match SHA256SUMS"

# The same commit gives the same bytes: a second run under another umask,
# with the commit's time given as SOURCE_DATE_EPOCH (the first took it
# from git itself).
# The second run in a later second of the clock: nothing may come from it.
epoch=$(git -C "$root" log -1 --format=%ct)
while [ "$(date +%s)" -le "$began" ]; do sleep 0.1; done
(umask 077 && SOURCE_DATE_EPOCH=$epoch "$root/scripts/make-dist" "$bin" "$dos" "$work/again" "$dos8086" >/dev/null)
cmp -s "$tarball" "$work/again/$(basename "$tarball")" || fail "a second .tar.gz differs from the first"
cmp -s "$zipfile" "$work/again/tavro-tools-dos.zip" || fail "a second ZIP differs from the first"
cmp -s "$image" "$work/again/TAVRO-TOOLS.IMG" || fail "a second floppy differs from the first"
cmp -s "$freedos" "$work/again/TAVRO.ZIP" || fail "a second TAVRO.ZIP differs from the first"
cmp -s "$work/dist/SHA256SUMS" "$work/again/SHA256SUMS" || fail "a second SHA256SUMS differs from the first"
# What makes it so: every member at the commit's time, owned by 0, in order, the
# ZIP's entries without extra fields (no owners, no Unix times) and sorted.
problems=$(python3 - "$tarball" "$epoch" "$zipfile" "$freedos" <<'PY'
import sys, tarfile, time, zipfile
tarball, epoch, zipnames = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
for m in tarfile.open(tarball).getmembers():
    if (m.mtime, m.uid, m.gid, m.uname, m.gname) != (epoch, 0, 0, "", ""):
        print(f"{m.name}: time {m.mtime}, owner {m.uid}/{m.gid} {m.uname!r}/{m.gname!r}")
# DOS keeps local times to two seconds, zip rounds up: UTC here.
dos_time = tuple(time.gmtime(epoch + epoch % 2)[:6])
names = [m.name for m in tarfile.open(tarball).getmembers()]
if names != sorted(names):
    print("the .tar.gz's members are not sorted: " + " ".join(names))
for zipname in zipnames:
    entries = zipfile.ZipFile(zipname).infolist()
    if [e.filename for e in entries] != sorted(e.filename for e in entries):
        print(f"the entries of {zipname} are not sorted")
    for e in entries:
        if e.date_time != dos_time or e.extra:
            print(f"{e.filename}: time {e.date_time}, {len(e.extra)} bytes of extra fields")
PY
)
expect_equal "members off the commit's time, owners, order or fields" "" "$problems"

# ---- installed from the .tar.gz beside TAVRO's file, as the README says
tar -xzf "$tarball" -C "$work"
tavro=$work/tavro
mkdir -p "$tavro"
cp "$work"/tavro-tools/tavcolor "$work"/tavro-tools/tavrokey "$work"/tavro-tools/tavfresh "$tavro"/
tavro_file "$tavro/tavdata"
before=$(outside "$tavro/tavdata")
cd "$work"  # not TAVRO's directory: TAVCOLOR and TAVROKEY find its file all the same

# TAVCOLOR: R restores the colour defaults, Esc saves.
status=0
printf 'R\033' | TERM=xterm "$tavro/tavcolor" >/dev/null 2>&1 || status=$?
expect_equal "TAVCOLOR's exit status" 0 "$status"
expect_equal "records 48-83 after TAVCOLOR" "$(hex $colour_defaults)" "$(records "$tavro/tavdata" 48 83)"

# TAVROKEY: "!" is not taken, "q" is: Alt+Q's code 16 and the name "Q".
status=0
printf '!q' | TERM=xterm "$tavro/tavrokey" >/dev/null 2>&1 || status=$?
expect_equal "TAVROKEY's exit status" 0 "$status"
expect_equal "records 19-23 after TAVROKEY" 1051202020 "$(records "$tavro/tavdata" 19 23)"

# TAVFRESH in TAVRO's directory with the archive's tavcom, and no PATH:
# tavcom finds TAVCOLOR in the current directory, which resets the table,
# here to the monochrome defaults.
cp "$work/tavro-tools/tavcom" "$tavro/"
status=0
(cd "$tavro" && env -i COMSPEC="$tavro/tavcom" TERM=vt100 ./tavfresh </dev/null >/dev/null 2>&1) ||
  status=$?
expect_equal "TAVFRESH's exit status" 0 "$status"
expect_equal "records 48-83 after TAVFRESH" "$(hex $monochrome_defaults)" "$(records "$tavro/tavdata" 48 83)"
expect_equal "TAVRO's own bytes after the three programs" "$before" "$(outside "$tavro/tavdata")"

# TAVFRESH where "tavdata" cannot be written (a directory of that name):
# status 1, and the interpreter runs all the same.
mkdir -p "$work/blocked/tavdata"
printf '#!/bin/sh\ntouch "%s/ran"\n' "$work/blocked" > "$work/record-run"
chmod +x "$work/record-run"
status=0
(cd "$work/blocked" && COMSPEC="$work/record-run" ./../tavro/tavfresh </dev/null >/dev/null 2>&1) || status=$?
expect_equal "TAVFRESH's exit status without its marker" 1 "$status"
[ -e "$work/blocked/ran" ] || fail "TAVFRESH did not run the interpreter after a failed marker"

# ---- what `make install DIR=... PREFIX=...` runs
report=$("$root/scripts/install-programs" "$bin" "$work/installed/tavro" "$work/installed/prefix/share/man" 2>&1)
# A PREFIX where man does not look: the hint says how to read the pages.
if command -v manpath >/dev/null; then
  grep -qF "man does not look in $work/installed/prefix/share/man: read a page with man -l $work/installed/prefix/share/man/man1/tavcolor.1, or add it to MANPATH: export MANPATH=$work/installed/prefix/share/man:" <<< "$report" ||
    fail "install: no hint for the manual pages where man does not look: $report"
else
  echo "dist_test: skipped the hint for the manual pages: no manpath"
fi
for p in tavcolor tavrokey tavfresh tavcom; do
  [ -x "$work/installed/tavro/$p" ] || fail "install: $p is not in TAVRO's directory"
  file "$work/installed/tavro/$p" | grep -q ', stripped' || fail "install: $p is not stripped"
done
for p in tavcolor tavrokey tavfresh tavcom; do
  [ -f "$work/installed/prefix/share/man/man1/$p.1" ] || fail "install: $p.1 is not under share/man/man1"
done
for p in tavcolor tavrokey tavfresh tavcom; do
  cmp -s "$work/installed/tavro/$p" "$work/tavro-tools/$p" || fail "install: $p differs from the .tar.gz's"
done
tavro_file "$work/installed/tavro/tavdata"
printf 'R\033' | TERM=xterm "$work/installed/tavro/tavcolor" >/dev/null 2>&1 || fail "the installed TAVCOLOR failed"
expect_equal "records 48-83 after the installed TAVCOLOR" "$(hex $colour_defaults)" \
  "$(records "$work/installed/tavro/tavdata" 48 83)"

# ---- uninstall removes exactly what install put there, and says so; a
# file already gone is named as not found
touch "$work/installed/tavro/TAVRO.EXE" "$work/installed/prefix/share/man/man1/other.1"
rm "$work/installed/tavro/tavrokey"
uninstall() {
  "$root/scripts/install-programs" --uninstall "$bin" "$work/installed/tavro" "$work/installed/prefix/share/man"
}
report=$(uninstall)
expect_equal "uninstall's report" "install-programs: removed tavcolor tavfresh tavcom from $work/installed/tavro
install-programs: not found in $work/installed/tavro, so not removed: tavrokey
install-programs: removed tavcolor.1 tavrokey.1 tavfresh.1 tavcom.1 from $work/installed/prefix/share/man/man1" "$report"
expect_equal "TAVRO's directory after uninstall" "TAVRO.EXE tavdata" "$(ls "$work/installed/tavro" | tr '\n' ' ' | sed 's/ $//')"
expect_equal "man1 after uninstall" "other.1" "$(ls "$work/installed/prefix/share/man/man1")"
status=0
report=$(uninstall) || status=$?
expect_equal "a second uninstall's exit status" 0 "$status"
expect_equal "a second uninstall's report" "install-programs: not found in $work/installed/tavro, so not removed: tavcolor tavrokey tavfresh tavcom
install-programs: not found in $work/installed/prefix/share/man/man1, so not removed: tavcolor.1 tavrokey.1 tavfresh.1 tavcom.1" "$report"

# ---- DESTDIR stages the files; the hints name where they will be
report=$(DESTDIR="$work/stage" "$root/scripts/install-programs" "$bin" /opt/tavro /usr/local/share/man 2>&1)
for p in tavcolor tavrokey tavfresh tavcom; do
  [ -x "$work/stage/opt/tavro/$p" ] || fail "install with DESTDIR: $p is not in the staged TAVRO's directory"
done
[ -f "$work/stage/usr/local/share/man/man1/tavfresh.1" ] || fail "install with DESTDIR: tavfresh.1 is not staged"
grep -qF "COMSPEC=/opt/tavro/tavcom, started in /opt/tavro" <<< "$report" ||
  fail "install with DESTDIR: the hint does not name /opt/tavro: $report"
! grep -qF "$work/stage/opt" <<< "$report" || fail "install with DESTDIR: the hints name the staged directory: $report"
! grep -q "holds no tavdata" <<< "$report" || fail "install with DESTDIR: a staged directory was looked into for tavdata"
report=$(DESTDIR="$work/stage" "$root/scripts/install-programs" --uninstall "$bin" /opt/tavro /usr/local/share/man)
grep -qF "removed tavcolor tavrokey tavfresh tavcom from $work/stage/opt/tavro" <<< "$report" ||
  fail "uninstall with DESTDIR: $report"
expect_equal "the staged TAVRO's directory after uninstall" "" "$(ls "$work/stage/opt/tavro")"

# ---- the .tar.gz in an empty root: nothing but the archive's files, one
# terminfo entry and the kernel's /proc (in a mount namespace of its own),
# through which the programs tell their own directory; TAVCOLOR under tmux
# to its first screen, then R and Esc. Only root may: elsewhere this part
# is skipped, and the test with it (once the rest has passed).
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null ||
  ! chroot=$(command -v chroot || command -v /usr/sbin/chroot); then
  [ "$failures" -eq 0 ] || exit 1
  echo "skipped: the .tar.gz in an empty root needs root, unshare --mount and chroot; the rest passed"
  exit 77
fi
empty=$work/empty
mkdir -p "$empty/opt" "$empty/proc" "$empty/usr/share/terminfo/x"
tar -xzf "$tarball" -C "$empty/opt"
cp "$(find /usr/share/terminfo /lib/terminfo -name xterm-256color | head -1)" "$empty/usr/share/terminfo/x/"
tavro_file "$empty/opt/tavro-tools/tavdata"
socket=$work/tmux.socket
tmux -S "$socket" new-session -d -x 80 -y 25 \
  "unshare --mount --fork sh -c 'mount -t proc proc $empty/proc && exec env -i TERM=xterm-256color $chroot $empty /opt/tavro-tools/tavcolor'; echo \$? > $work/empty-status; sleep 30"
shown=false
for _ in $(seq 100); do
  if tmux -S "$socket" capture-pane -p | grep -qF "$instructions"; then shown=true; break; fi
  sleep 0.1
done
$shown || fail "TAVCOLOR in an empty root did not show its screen: $(tmux -S "$socket" capture-pane -p | head -3)"
tmux -S "$socket" send-keys r Escape
for _ in $(seq 100); do [ -s "$work/empty-status" ] && break; sleep 0.1; done
tmux -S "$socket" kill-server 2>/dev/null || true
expect_equal "TAVCOLOR's exit status in an empty root" 0 "$(cat "$work/empty-status" 2>/dev/null)"
expect_equal "records 48-83 after TAVCOLOR in an empty root" "$(hex $colour_defaults)" \
  "$(records "$empty/opt/tavro-tools/tavdata" 48 83)"

if [ "$failures" -eq 0 ]; then
  echo "dist_test: the archives and the installed programs are as they should be"
  exit 0
fi
exit 1
