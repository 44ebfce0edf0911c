# What the tests of the archives and the package share: each failed check
# is a line and counts; the test ends with its count. Sourced by bash.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_equal() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected '$2', got '$3'"
}
