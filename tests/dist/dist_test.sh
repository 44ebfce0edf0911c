#!/usr/bin/env bash
# The archives for users, as a user takes them: builds both with
# scripts/make-dist, lists them, installs the Linux programs from the
# .tar.gz beside a scratch TAVRO's settings file and runs them there with
# their keys on standard input; installs with scripts/install-programs
# (what `make install` runs) as well.
#   tests/dist/dist_test.sh BIN_DIR DOS_DIR DOS8086_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
dos=$(cd "$2" && pwd)
dos8086=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_equal() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected '$2', got '$3'"
}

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

# ---- the archives
"$root/scripts/make-dist" "$bin" "$dos" "$work/dist" "$dos8086" >/dev/null
tarball=$(ls "$work"/dist/tavro-tools-linux-*.tar.gz)
zipfile=$work/dist/tavro-tools-dos.zip

expect_equal "the .tar.gz's files" \
  "tavro-tools/ tavro-tools/man1/ tavro-tools/man1/tavcolor.1 tavro-tools/man1/tavfresh.1 tavro-tools/man1/tavrokey.1 tavro-tools/tavcolor tavro-tools/tavfresh tavro-tools/tavrokey" \
  "$(tar -tzf "$tarball" | sort | tr '\n' ' ' | sed 's/ $//')"
while read -r mode _ _ _ _ _ name; do
  case $name in
    */man1/*.1) expect_equal "mode of $name" -rw-r--r-- "$mode" ;;
    */tav*[a-z]) expect_equal "mode of $name" -rwxr-xr-x "$mode" ;;
  esac
done < <(tar -tvzf "$tarball")

expect_equal "the ZIP's files" \
  "8086/TAVCOLOR.COM 8086/TAVFRESH.COM 8086/TAVROKEY.COM README.TXT TAVCOLOR.COM TAVFRESH.COM TAVROKEY.COM" \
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

"$root/scripts/make-dist" "$bin" "$dos" "$work/again" "$dos8086" >/dev/null
cmp -s "$tarball" "$work/again/$(basename "$tarball")" || fail "a second .tar.gz differs from the first"
cmp -s "$zipfile" "$work/again/tavro-tools-dos.zip" || fail "a second ZIP differs from the first"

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

# TAVFRESH in TAVRO's directory, with an interpreter that runs what follows
# /C: TAVCOLOR resets the table, here to the monochrome defaults.
cat > "$work/command" <<'SH'
#!/bin/sh
[ "$1" = /C ] && shift && exec "$@"
SH
chmod +x "$work/command"
status=0
(cd "$tavro" && COMSPEC="$work/command" PATH="$tavro:/usr/bin:/bin" TERM=vt100 ./tavfresh </dev/null >/dev/null 2>&1) ||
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
"$root/scripts/install-programs" "$bin" "$work/installed/tavro" "$work/installed/prefix/share/man" >/dev/null 2>&1
for p in tavcolor tavrokey tavfresh; do
  [ -x "$work/installed/tavro/$p" ] || fail "install: $p is not in TAVRO's directory"
  [ -f "$work/installed/prefix/share/man/man1/$p.1" ] || fail "install: $p.1 is not under share/man/man1"
done
tavro_file "$work/installed/tavro/tavdata"
printf 'R\033' | TERM=xterm "$work/installed/tavro/tavcolor" >/dev/null 2>&1 || fail "the installed TAVCOLOR failed"
expect_equal "records 48-83 after the installed TAVCOLOR" "$(hex $colour_defaults)" \
  "$(records "$work/installed/tavro/tavdata" 48 83)"

if [ "$failures" -eq 0 ]; then
  echo "dist_test: the archives and the installed programs are as they should be"
  exit 0
fi
exit 1
