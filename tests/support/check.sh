# What the tests' bash scripts share (sourced): a failure with its reason,
# and a comparison of files that shows where they first part.

# fail <message>...: ends the test, saying why.
fail() {
  echo "$*"
  exit 1
}

# line_of <file> <number>: that line of the file, every byte shown (sed's
# "l": \ooo for what is not printable ASCII, $ at the line's end).
line_of() {
  local shown
  shown=$(LC_ALL=C sed -n "$2{l 0
q}" "$1")
  echo "${shown:-(no such line)}"
}

# same_bytes <got> <expected> <what>: fails unless the two files hold the
# same bytes, showing the first line where they differ.
same_bytes() {
  local got=$1 expected=$2 what=$3 where line
  cmp -s "$got" "$expected" && return 0
  where=$(LC_ALL=C cmp "$got" "$expected" 2>&1 || true)
  line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<< "$where")
  fail "$what: $where
  expected: $(line_of "$expected" "${line:-1}")
  got:      $(line_of "$got" "${line:-1}")"
}
