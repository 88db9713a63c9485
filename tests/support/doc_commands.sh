# The commands that the docs show, and how each is run (sourced by the
# docs' tests and by .ci/run): what a reader copies from a Markdown file
# is a command where it is
#   - a line of a fenced block marked sh (indented or not);
#   - a line of another fenced block that starts "$ " (without it);
#   - a code span whose first word, after any NAME=value, is a program
#     that a reader runs, with at least one argument.
# Each has one way it is run, by its words; a command without one fails
# docs/every_command_runs, so a command added to the docs is run, or its
# reason not to be is written here.

# The programs that make a code span a command.
doc_command_programs='cmake|ctest|bash|man|gprof|iconv|valgrind|sha256sum|tar|apt|apt-get|git|taskset|bench/run|bench/versions|build/[^ ]*'

# doc_commands <file>...: "<file>:<line>:", a tab and the command, a
# command a line (a path may hold spaces).
doc_commands() {
  local file
  for file in "$@"; do
    awk -v file="$file" -v programs="^([A-Z_]+=[^ ]+ )*($doc_command_programs) [^ ]" '
      /^ *```/ {
        if (fenced) { fenced = 0 } else { fenced = 1; shell = ($0 ~ /^ *```sh/) }
        next
      }
      fenced {
        sub(/^ +/, "")
        if (shell && NF) print file ":" NR ":\t" $0
        else if (!shell && /^\$ /) print file ":" NR ":\t" substr($0, 3)
        next
      }
      {
        line = $0
        while (match(line, /`[^`]*`/)) {
          span = substr(line, RSTART + 1, RLENGTH - 2)
          line = substr(line, RSTART + RLENGTH)
          if (span ~ programs) print file ":" NR ":\t" span
        }
      }' "$file"
  done
}

# The ways, each a pattern (an extended regular expression, first match
# wins) over the command, then the way's name and what runs it:
#   after_workflow .ci/run, after the workflows of the build folder it
#                  names (build/<folder>/, else the default one's), where
#                  they ran, each as written; ctest's commands also
#                  docs/commands_select_tests
#   workflow       .ci/run runs each workflow, as "cmake --workflow
#                  --preset <name>"; a name it does not run fails it
#   quick_start    .ci/run: the README's quick start, the first fed a
#                  session
#   ci             CI runs .ci/run; ci/failing_workflow and
#                  ci/every_workflow_once run it with stand-ins
#   here           docs/commands_run, in a folder that holds the
#                  sources and the build as build/default
#   example        Readme.ExampleSessionsAreWhatTheProgramsWrite, which
#                  runs the README's sessions
#   install        docs/readme_install
#   release        the release's tests, on its packages (release/*)
#   by_hand        not run by a test, for the reason given
doc_command_ways=$(cat <<'WAYS'
^cmake -P cmake/check_version.cmake &&	quick_start
^cmake --workflow --preset [a-z0-9<>-]+$	workflow
^cmake (--workflow )?--list-presets$	here
^(cmake --build --preset default|cmake --preset default$|ctest --preset )	after_workflow
^printf '[^']*' \| (qemu-[a-z0-9_]+ -L [^ ]+|WINEPREFIX=[^ ]+ wine) build/[a-z0-9]+/	after_workflow
^cmake -S \. -B build( -DCMAKE_CXX_FLAGS="\$CPPFLAGS \$CXXFLAGS")?$	here
^bash \.ci/run( |$)	ci
^cmake --install build/default 	install
^(man -l build/default/|gprof build/default/|valgrind --tool=callgrind build/default/|build/default/tests/program_tests )	here
^iconv -f CP949 -t UTF-8$	example
^build/default/(calendar|fixedcal)/(calendar|fixedcal)$	example
^(sha256sum -c <file>\.sha256|tar -xzf calendar-<version>-linux-<processor>\.tar\.gz|man -l share/man/man1/calendar-ko\.1\.gz)$	release
^apt install \./	by_hand: installs into the system; release/deb/* install the package by dpkg into a root of their own
^git diff$	by_hand: a review of what update_golden wrote
^([A-Z_]+=[^ ]+ )+bench/(run|versions)( |$)	by_hand: measures, for minutes, on a quiet CPU; the default workflow builds what it runs, and bench/year_loop_figures runs in every suite
^taskset -c [0-9]+ build/i686/bench/year_loop_figures	by_hand: a figure of bench/versions
^(cmake --preset fuzz && cmake --build --preset fuzz|build/fuzz/tests/fuzz/|mkdir -p build/fuzz/corpus$)	by_hand: a fuzzing campaign of minutes; fuzz_smoke (the fuzz workflow) runs the same programs on the same inputs for less
^cmake --build --preset fuzz$	by_hand: the fuzz workflow builds so
^bash tests/(changes|weakenings)_test\.sh$	by_hand: builds the project and runs its suite for each change it makes: minutes
WAYS
)

# doc_command_way <command>: its way (and, for by_hand, the reason), or
# nothing.
doc_command_way() {
  local pattern way
  while IFS=$'\t' read -r pattern way; do
    [ -n "$pattern" ] || continue
    if [[ "$1" =~ $pattern ]]; then
      echo "$way"
      return
    fi
  done <<< "$doc_command_ways"
}

# doc_commands_of_way <way> <file>...: the files' commands of that way,
# one a line, each once.
doc_commands_of_way() {
  local way=$1 where command
  shift
  doc_commands "$@" | while IFS=$'\t' read -r where command; do
    [ "$(doc_command_way "$command")" != "$way" ] || echo "$command"
  done | awk '!seen[$0]++'
}
