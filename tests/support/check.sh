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
# same bytes, showing where they first differ, in the words of the C++
# tests' messages (byte and line both counted from 1, as cmp counts), and
# that line of each.
same_bytes() {
  local got=$1 expected=$2 what=$3 where byte line
  cmp -s "$got" "$expected" && return 0
  where=$(LC_ALL=C cmp "$got" "$expected" 2>&1 || true)
  if [[ "$where" == *EOF* ]]; then
    # One is the other's start: they differ at the byte after the shorter.
    byte=$(($(stat -c %s "$got") < $(stat -c %s "$expected") ? $(stat -c %s "$got") + 1 : $(stat -c %s "$expected") + 1))
    line=$(($(head -c "$((byte - 1))" "$expected" | tr -cd '\n' | wc -c) + 1))
  else
    byte=$(sed -n 's/.*\(char\|byte\) \([0-9]*\).*/\2/p' <<< "$where")
    line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<< "$where")
  fi
  fail "$what: first difference at byte $byte, line $line (both counted from 1):
  expected: $(line_of "$expected" "$line")
  got:      $(line_of "$got" "$line")
  ($(stat -c %s "$got") bytes, expected $(stat -c %s "$expected"))"
}

# replace <file> <from> <to>: every occurrence of the text (which may span
# lines), which must be there once at least; for the scripts that plant
# changes in a clone.
replace() {
  local text
  text=$(cat "$1"; echo x)
  text=${text%x}
  [[ "$text" == *"$2"* ]] || fail "no \"$2\" in $1"
  printf '%s' "${text//"$2"/"$3"}" > "$1"
}
