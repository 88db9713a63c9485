#!/usr/bin/env bash
# The Windows programs started under wine as a user starts them, in the
# behaviours that need the Unix side of wine (a full disk, a folder to
# read, pipes, a console) or its tools (gprof, objdump), one behaviour a
# run, with each newline as CR LF, as Windows' text streams write it. What
# calendar must write comes from the session model, in calendar's own
# texts (expected_output.exe, run under wine too). Every wait has a time
# allowed that grows with how long calendar takes to start and end under
# wine now, so that a hang fails in seconds on an idle machine and a busy
# one gets longer; a wait that fails says what it saw, what it waited for,
# and how long.
# Usage: programs_test.sh <behaviour> <calendar.exe> <fixedcal.exe> <expected_output.exe>
#   <MinGW-w64 g++, whose binutils share its prefix> <emulator>...
# where the emulator is the command that runs a Windows program here
# (CMAKE_CROSSCOMPILING_EMULATOR: wine, with its prefix and settings).
set -euo pipefail
export LC_ALL=C  # bytes are bytes: the Korean texts are not UTF-8
source "$(dirname "$0")/../support/check.sh"
behaviour=$1 calendar=$2 fixedcal=$3 expected_output=$4 compiler=$5
shift 5
emulator=("$@")
binutils=${compiler%%g++*}
name=$(basename "$calendar" .exe)
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-windows-XXXXXX")
# What a failed step leaves running ends with the test.
clean_up() {
  local running
  running=$(jobs -p)
  [ -z "$running" ] || kill $running 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT
cd "$work"  # where the profiled calendar leaves its gmon.out

# The time that a step may take: a program's first words, which wait for
# wine to start it (first_words), and each answer after that (answer_time),
# in whole seconds, from calendar's start and end under wine now.
pace_start=$(date +%s%N)
printf '0 0\n' | "${emulator[@]}" "$calendar" > /dev/null
pace_ms=$((($(date +%s%N) - pace_start) / 1000000))
first_words=$((pace_ms * 8 / 1000 > 5 ? pace_ms * 8 / 1000 : 5))
answer_time=$((pace_ms * 4 / 1000 > 3 ? pace_ms * 4 / 1000 : 3))
win() {
  timeout "$((4 * first_words))" "${emulator[@]}" "$@"
}
# The bytes that Windows' text streams write for these: CR before each LF.
crlf() {
  sed -z 's/\n/\r\n/g' "$@"
}
# What calendar must write for the bytes on standard input, with CR LF.
expected_crlf() {
  win "$expected_output" | crlf
}
# The status of a program that SIGPIPE ended, as a POSIX shell reports it,
# which calendar gives where its reader has gone.
reader_gone=$((128 + $(kill -l PIPE)))
# calendar's prompt: what it writes for an empty input, less the newline
# that the end of the input adds.
prompt=$(win "$expected_output" < /dev/null)

# A full disk ends the program at once, even with input that never ends,
# with status 1 and one line in wine's words, which names the program.
full_disk() {
  set +e
  yes "2018 7" | win "$calendar" > /dev/full 2> errors
  status=${PIPESTATUS[1]}
  set -e
  printf '%s: write error: Disk full.\r\n' "$name" > expected
  [ "$status" = 1 ] || fail "status $status into a full disk"
  same_bytes errors expected "the full disk's message"
}

# A program started under a name in capitals (Windows' file names ignore
# case, so CALENDAR.EXE starts it too) names itself so, less its .EXE:
# its message into a full disk is the one it gives under its own name
# (calendar's in the system's words, fixedcal's in the C run-time's), but
# for the name.
upper_case_name() {
  local program own upper started status
  for program in "$calendar" "$fixedcal"; do
    own=$(basename "$program" .exe)
    upper=$(tr '[:lower:]' '[:upper:]' <<< "$own")
    cp "$program" "$upper.EXE"
    for started in "$program" "./$upper.EXE"; do
      set +e
      yes "2018 7" | win "$started" > /dev/full 2> "errors.$(basename "$started")"
      status=${PIPESTATUS[1]}
      set -e
      [ "$status" = 1 ] || fail "status $status into a full disk, started as $started"
    done
    sed "s/^$own: /$upper: /" "errors.$own.exe" > expected
    grep -q "^$upper: write error: " expected || fail "$own's message does not start with its name"
    same_bytes "errors.$upper.EXE" expected "the message of $upper.EXE"
  done
}

# A folder to read ends the input as its end does, then the message, in
# wine's words, and status 1.
read_error() {
  status=0
  win "$calendar" < / > got 2> errors || status=$?
  printf '%s\r\n' "$prompt" > expected
  printf '%s: read error: Invalid function.\r\n' "$name" > expected.errors
  [ "$status" = 1 ] || fail "status $status for a folder to read"
  same_bytes got expected "the output before a read error"
  same_bytes errors expected.errors "the read error's message"
}

# A file on standard input is left just past the month of the year of 0
# that ends the session, so that what reads it next gets the rest, however
# far the file goes on; a pipe keeps nothing that calendar read.
input_left() {
  printf '2018 7\n0 5\nafter\n' > queries
  { win "$calendar" > /dev/null; cat > rest; } < queries
  printf '\nafter\n' > expected
  same_bytes rest expected "what calendar left of a file"
  # A file that goes on for two reads and more past the year of 0: what
  # calendar gives back is counted from where it stopped reading, not from
  # the file's end, where the short file above ends.
  { printf '0 5'; head -c 140000 /dev/zero | tr '\0' 'x'; } > long
  { win "$calendar" > /dev/null; cat > rest; } < long
  tail -c +4 long > expected
  same_bytes rest expected "what calendar left of a file that goes on past 128 KiB"
  printf '2018 7\n0 5\nafter\n' | { win "$calendar" > /dev/null; cat > rest; }
  [ ! -s rest ] || fail "a pipe kept what calendar read: $(cat rest)"
}

# A reader that goes away ends calendar silently, with the status that a
# POSIX shell gives a program that SIGPIPE ended: calendar's own status,
# the middle of the pipeline's.
closed_pipe() {
  set +e
  yes "2018 7" | win "$calendar" 2> errors | head -c 1000 > /dev/null
  status=${PIPESTATUS[1]}
  set -e
  [ "$status" = "$reader_gone" ] || fail "status $status where the reader has gone"
  [ ! -s errors ] || fail "a message where the reader has gone: $(cat errors)"
}

# A program that drives calendar through pipes, line by line, gets the
# prompt before it sends anything, then each line's whole answer and the
# next prompt before it sends the next line, and nothing more (wine's pipes
# cannot tell whether a read would wait, so calendar must flush before
# each read from one). A step's answer is what the model writes for the
# lines so far, less what it wrote before them, less the newline that the
# end of its input adds.
pipe_dialogue() {
  local lines=("2018 7" "2016 10 2015 2" "2024" "2" "abc 1 1")
  answered() {
    printf '%s\n' "$@" | expected_crlf
    echo .  # so that $(...) keeps the line ends
  }
  # receives <bytes> <seconds> <what it waits for>: reads that many bytes
  # (at least 1) from calendar into $got, within that many seconds, or
  # fails, saying what came.
  receives() {
    local start=$SECONDS
    IFS= read -r -N "$1" -t "$2" got <&"${dialogue[0]}" || true
    [ "${#got}" = "$1" ] || fail "calendar wrote $(printf '%q' "$got") then nothing for" \
      "$((SECONDS - start)) s, waiting for $3: $(printf '%q' "$4")"
  }
  quiet() {
    local more
    ! IFS= read -r -N 1 -t 0.3 more <&"${dialogue[0]}"
  }
  coproc dialogue { exec timeout "$((8 * first_words))" "${emulator[@]}" "$calendar"; }
  receives "${#prompt}" "$first_words" "the prompt" "$prompt"
  [ "$got" = "$prompt" ] || fail "the prompt did not arrive first: $(printf '%q' "$got")"
  for ((i = 0; i < ${#lines[@]}; ++i)); do
    before=$(answered "${lines[@]:0:i}")
    after=$(answered "${lines[@]:0:i+1}")
    answer=${after:${#before}-3}
    answer=${answer%$'\r\n.'}
    printf '%s\n' "${lines[i]}" >&"${dialogue[1]}"
    got=
    [ -z "$answer" ] || receives "${#answer}" "$answer_time" "the answer to \"${lines[i]}\"" "$answer"
    [ "$got" = "$answer" ] && quiet ||
      fail "after the line \"${lines[i]}\": $(printf '%q' "$got")
expected: $(printf '%q' "$answer")"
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
  # ASCII alone: where the Korean shows wrong, the rest still shows.
  ascii() {
    tr -cd '\0-\177'
  }
  # shows <text> <seconds>: within that many seconds, the screen shows
  # text (CP949), its Korean in Korean; once all of its ASCII is there, it
  # must be all there.
  shows() {
    local text screen
    text=$(printf '%s' "$1" | iconv -f CP949 -t UTF-8 | tr -d ' \n')
    for _ in $(seq 1 "$(($2 * 10))"); do
      screen=$(shown)
      [[ "$screen" != *"$text"* ]] || return 0
      [[ "$(ascii <<< "$screen")" != *"$(ascii <<< "$text")"* ]] ||
        fail "the console showed: $screen
instead of: $text"
      sleep 0.1
    done
    fail "the console did not show $text within $2 s; it showed: $(shown)"
  }
  # The model's answer to 2018 7: its heading line, and its last row with
  # the prompt after it.
  local answer body heading last_row
  answer=$(printf '2018 7\n' | win "$expected_output"; echo .)
  body=${answer#"$prompt"}
  body=${body%"$prompt"$'\n.'}
  heading=${body%%$'\n'*}
  last_row=${body%$'\n'}
  last_row=${last_row##*$'\n'}
  mkfifo keys
  LC_ALL=C.UTF-8 script -q -e -c "$(printf '%q ' "${emulator[@]}" "$calendar")" /dev/null \
    < keys > screen &
  local console=$!
  exec 3> keys
  shows "$prompt" "$first_words"
  printf '2018 7\r' >&3
  shows "$heading" "$answer_time"
  shows "$last_row$prompt" "$answer_time"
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
  calls=${top%% *} function=${top#* }
  [[ "$function" == whole_years_days_* ]] && ((calls % 4294967296 == queries)) ||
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
