#!/usr/bin/env bash
# The Windows programs started under wine as a user starts them, one
# behaviour a run, each against the golden files or the native calendar's
# bytes with each newline as CR LF, as Windows' text streams write it. The
# wine prefix is the environment's (WINEPREFIX), as the cross build's
# suite sets it.
# Usage: programs_test.sh <behaviour> <calendar.exe> <fixedcal.exe> <native calendar>
#   <golden folder> <MinGW-w64 g++, whose binutils share its prefix>
set -euo pipefail
export LC_ALL=C  # bytes are bytes: the Korean texts are not UTF-8
behaviour=$1 calendar=$2 fixedcal=$3 native=$4 golden=$5 compiler=$6
binutils=${compiler%%g++*}
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-windows-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"  # where the profiled calendar leaves its gmon.out

# Each step's time on a loaded machine, where wine's first start alone can
# take a minute: a step that hangs still fails within a few minutes.
step_time=240
win() {
  timeout "$step_time" wine "$@"
}
# The bytes that Windows' text streams write for these: CR before each LF.
crlf() {
  sed -z 's/\n/\r\n/g' "$@"
}
# What the native calendar writes for the bytes on standard input, as the
# Windows calendar must write them.
native_crlf() {
  timeout "$step_time" "$native" | crlf
}
fail() {
  echo "$*"
  exit 1
}
prompt=$'\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : '

# Every golden session, its input with LF and with CR LF line ends, and
# fixedcal.
golden_sessions() {
  for input in "$golden"/*.in; do
    crlf "${input%.in}.out" > expected
    win "$calendar" < "$input" | cmp - expected
    crlf "$input" | win "$calendar" | cmp - expected
  done
  crlf "$golden/fixedcal.out" > expected
  win "$fixedcal" < /dev/null | cmp - expected
}

# The same bytes as the native build and status 0 on: years at both 32-bit
# ends, months 0 and 13, a dropped line, a lone year 0 that waits for its
# month, Ctrl-Z inside the input (the end, in a number or before one) and
# an input that ends mid-query. The native calendar reads the same input up
# to its Ctrl-Z.
edge_sessions() {
  local sessions=(
    $'-2147483648 12\n2147483647 12\n-1 2\n2018 0\n2018 13\n2018 x 7\n2000 2\n0 0\n'
    $'0\n\n 7\n2018 7\n'
    $'2018 7\n2016 1\x1a0\n0 0\n'
    $'2018 7\n\x1a2016 10\n0 0\n'
    $'2018 7\n2024'
  )
  for session in "${sessions[@]}"; do
    printf '%s' "${session%%$'\x1a'*}" | native_crlf > expected
    status=0
    printf '%s' "$session" | win "$calendar" > got || status=$?
    [ "$status" = 0 ] || fail "status $status for: $session"
    cmp got expected || fail "for: $session"
  done
}

# Inputs longer than the reader's 64 KiB buffer, from a file: a Ctrl-Z in
# the first buffer's worth ends the input for good, though queries follow
# it for more than another buffer's worth; and 12,000 queries (84 KB in,
# 4.5 MB out) cross several refills and translate many whole output
# buffers. The first from a pipe too, where the reads come in other sizes.
long_inputs() {
  {
    printf '2018 7\n\x1a'
    awk 'BEGIN { for (i = 0; i < 9000; ++i) print "2016 10" }'
  } > ctrl-z.in
  awk 'BEGIN { for (i = 0; i < 12000; ++i) print (i * 7919) % 9999 + 1, i % 14 }' > queries.in
  printf '2018 7\n' | native_crlf > ctrl-z.expected
  native_crlf < queries.in > queries.expected
  for long in ctrl-z queries; do
    status=0
    win "$calendar" < "$long.in" > got || status=$?
    [ "$status" = 0 ] && cmp got "$long.expected" || fail "status $status for $long.in"
  done
  status=0
  win "$calendar" < ctrl-z.in | cat > got || status=$?
  [ "$status" = 0 ] && cmp got ctrl-z.expected || fail "status $status for ctrl-z.in from a pipe"
}

# A full disk ends the program at once, even with input that never ends,
# with status 1 and one line in wine's words.
full_disk() {
  status=0
  yes "2018 7" | win "$calendar" > /dev/full 2> errors || status=$?
  printf 'calendar: write error: Disk full.\r\n' > expected
  [ "$status" = 1 ] && cmp errors expected || fail "status $status, $(od -c errors)"
}

# A folder to read ends the input as its end does, then the message, in
# wine's words, and status 1.
read_error() {
  status=0
  win "$calendar" < / > got 2> errors || status=$?
  printf '%s\r\n' "$prompt" > expected
  printf 'calendar: read error: Invalid function.\r\n' > expected.errors
  [ "$status" = 1 ] && cmp got expected && cmp errors expected.errors ||
    fail "status $status, $(od -c errors)"
}

# A reader that goes away ends it silently, with the status a POSIX shell
# gives a program that SIGPIPE ended.
closed_pipe() {
  {
    status=0
    yes "2018 7" | win "$calendar" 2> errors || status=$?
    echo "$status" > status
  } | head -c 1000 > /dev/null
  [ "$(cat status)" = 141 ] && [ ! -s errors ] || fail "status $(cat status), $(cat errors)"
}

# A program that drives calendar through pipes, line by line, gets the
# prompt before it sends anything, then each line's whole answer and the
# next prompt before it sends the next line, and nothing more (wine's pipes
# cannot tell whether a read would wait, so calendar must flush before
# each read from one). A step's answer is what the native build writes for
# the lines so far, less what it wrote before them, less the newline that
# the end of its input adds.
pipe_dialogue() {
  local lines=("2018 7" "2016 10 2015 2" "2024" "2" "abc 1 1")
  answered() {
    printf '%s\n' "$@" | native_crlf
    echo .  # so that $(...) keeps the line ends
  }
  # receives <bytes>: reads that many bytes (at least 1) from calendar
  # into $got.
  receives() {
    IFS= read -r -N "$1" -t "$step_time" got <&"${dialogue[0]}" || true
  }
  quiet() {
    local more
    ! IFS= read -r -N 1 -t 0.3 more <&"${dialogue[0]}"
  }
  coproc dialogue { exec timeout "$step_time" wine "$calendar"; }
  receives "${#prompt}"
  [ "$got" = "$prompt" ] || fail "the prompt did not arrive first: $got"
  for ((i = 0; i < ${#lines[@]}; ++i)); do
    before=$(answered "${lines[@]:0:i}")
    after=$(answered "${lines[@]:0:i+1}")
    answer=${after:${#before}-3}
    answer=${answer%$'\r\n.'}
    printf '%s\n' "${lines[i]}" >&"${dialogue[1]}"
    got=
    [ -z "$answer" ] || receives "${#answer}"
    [ "$got" = "$answer" ] && quiet || fail "after the line \"${lines[i]}\": $got"
  done
  printf '0 0\n' >&"${dialogue[1]}"
  status=0
  wait "$dialogue_PID" || status=$?
  [ "$status" = 0 ] || fail "status $status after a dialogue"
}

# At a console: the prompt shows, in Korean, before the program waits, and
# each answer before the next wait. wine shows a program's console on the
# terminal it runs on, here a pseudo-terminal that script(1) makes, drawn
# with escape sequences and converted from the console's code page to the
# terminal's UTF-8: what shows is compared without the sequences or spaces.
console() {
  shown() {
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' screen | tr -d ' \r\n'
  }
  shows() {
    local text
    text=$(printf '%s' "$1" | iconv -f CP949 -t UTF-8 | tr -d ' \n')
    for _ in $(seq 1 "$((step_time * 10))"); do
      case "$(shown)" in *"$text"*) return 0 ;; esac
      sleep 0.1
    done
    echo "the console did not show: $(printf '%s' "$1" | iconv -f CP949 -t UTF-8)"
    echo "it showed: $(shown)"
    return 1
  }
  mkfifo keys
  LC_ALL=C.UTF-8 script -q -e -c "$(printf '%q ' wine "$calendar")" /dev/null < keys > screen &
  local console=$!
  exec 3> keys
  shows "$prompt"
  printf '2018 7\r' >&3
  shows $'2018\xb3\xe2 7\xbf\xf9'
  shows "28293031$prompt"
  printf '0 0\r' >&3
  exec 3>&-
  status=0
  wait "$console" || status=$?
  [ "$status" = 0 ] || fail "status $status at the console"
}

# The profile: the cross gprof names the year loop, called once per query,
# answer, called once per query too, and read_int, called twice per
# query. It reads each count as 64 bits where MinGW-w64's run-time writes
# 32 and 4 bytes of padding: the calls are the low 32 bits.
profile() {
  local queries=20
  for ((i = 0; i < queries; ++i)); do echo "$((300000000 + i)) 7"; done > profiled.in
  echo "0 0" >> profiled.in
  win "$calendar" < profiled.in > /dev/null
  [ -f gmon.out ] || fail "no gmon.out"
  profile=$("${binutils}gprof" -b -p "$calendar" gmon.out)
  top=$(awk '$4 ~ /^[0-9]+$/ { print $4, $7; exit }' <<< "$profile")
  calls=${top%% *} name=${top#* }
  [[ "$name" == whole_years_days_* ]] && ((calls % 4294967296 == queries)) ||
    fail "the profile's top entry: $top"
  calls_of() {
    awk -v name="$1" '$4 ~ /^[0-9]+$/ && index($7, name "(") == 1 { print $4 }' <<< "$profile"
  }
  calls=$(calls_of answer)
  [ -n "$calls" ] && ((calls % 4294967296 == queries)) ||
    fail "answer's calls: ${calls:-none} in $profile"
  calls=$(calls_of read_int)
  [ -n "$calls" ] && ((calls % 4294967296 == 2 * (queries + 1))) ||
    fail "read_int's calls: ${calls:-none} in $profile"
}

# Both programs need nothing but the system's own DLLs.
system_dlls() {
  for program in "$calendar" "$fixedcal"; do
    dlls=$("${binutils}objdump" -p "$program" | awk '/DLL Name:/ { print $3 }' | sort | xargs)
    [ "$dlls" = "KERNEL32.dll msvcrt.dll" ] || fail "$program needs: $dlls"
  done
}

"$behaviour"
echo "$behaviour: as expected"
