#!/usr/bin/env bash
# doc/changes.md proven by changes, a row a run: in a clone of the
# checkout's last commit, a representative change of the row's kind is
# made in the row's first file, and the row's commands (its test cell, run
# as written, in order) must fail; the change is then carried into the
# other files the row names, and only those (git diff says which); then
# the default workflow must pass (a release package's row: the release
# workflow, which is its test). It prints the seconds to the first failure
# and those of the passing workflow. Each run builds the project twice,
# so it is run by hand, not by CI:
#   bash tests/changes_test.sh [<row>...]
# rows: input-rule calendar-text fixedcal-text year-loop release-package
#   ci-workflow debian-package (all, where none is named)
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/support/check.sh"
source "$(dirname "$0")/support/doc_commands.sh"
source=$(cd "$(dirname "$0")/.." && pwd)

# The row's first cell, for each row this proves.
declare -A row_of=(
  [input-rule]="an input rule of calendar"
  [calendar-text]="a text of calendar"
  [fixedcal-text]="a text of fixedcal"
  [year-loop]="a version of the year loop"
  [release-package]="a release package"
  [ci-workflow]="a CI workflow"
  [debian-package]="a Debian package that the build needs"
)

# cell <row's first cell> <column, from 1>: that cell of the row.
cell() {
  awk -F ' [|] ' -v row="| $1" -v column="$2" '
    index($0, row " |") == 1 { sub(/ [|]$/, ""); print $column; exit }' doc/changes.md
}

# spans <text>: its code spans, one a line.
spans() {
  grep -o '`[^`]*`' <<< "$1" | tr -d '`'
}

# named_files <row's first cell>: the paths that its files cell names, as
# glob patterns (a placeholder <...> matches anything), one a line.
named_files() {
  local files
  files=$(cell "$1" 2)
  spans "$files" | grep -E '^[^ ]*[./][^ ]*$' | sed 's/<[^>]*>/*/g'
  # A link's file, from doc/.
  grep -o '](\([^)#]*\)' <<< "$files" | sed -e 's/^](//' -e '/^\.\.\//!s|^|doc/|' -e 's|^\.\./||' || true
}

# row_commands <row's first cell>: the commands of its test cell that a
# build folder's workflows or a workflow run, in order.
row_commands() {
  local command
  while read -r command; do
    case $(doc_command_way "$command") in
      after_workflow|workflow|ci) echo "$command" ;;
    esac
  done < <(spans "$(cell "$1" 3)")
}

# The rows' changes: first_<row> in the row's first file, rest_<row> in
# the others it names.

# A vertical tab and a form feed are no longer white space between
# numbers.
first_input-rule() {
  replace calendar/input.cpp "c == '\\n' || c == '\\v' || c == '\\f' || c == '\\r'" "c == '\\n' || c == '\\r'"
  replace calendar/input.cpp "// The white space that \"%d\" skips in the C locale." \
    "// The white space between numbers: that which \"%d\" skips in the C locale, but for
// the vertical tab and the form feed."
}
rest_input-rule() {
  replace tests/support/session_model.cpp 'blanks = " \t\v\f\r"' 'blanks = " \t\r"'
  # "\v7" is now unreadable: the rest of its line goes, and a prompt.
  replace tests/support/input_cases.cpp \
    '{"any_white_space", "\t2018\r\n\v7\f\n0 0\n", P + M(2018, 7) + P},' \
    '{"any_white_space", "\t2018\r\n7\n0 0\n", P + M(2018, 7) + P},
        {"a_vertical_tab_is_no_white_space", "2018\v7\n0 0\n", P + P},'
  replace calendar/calendar.1.in "separated by any white space:" \
    "separated by spaces, tabs, carriage returns and line ends (not a vertical tab or a form feed):"
  replace README.md "separated by any white space." "separated by spaces, tabs and line ends."
}

# The weekday names, in capitals, become capitalised.
first_calendar-text() {
  replace calendar/layout.h '"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"' \
    '"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"'
}
rest_calendar-text() {
  cmake --build --preset default --target update_golden > /dev/null
  replace README.md "  SUN  MON  TUE  WED  THU  FRI  SAT" "  Sun  Mon  Tue  Wed  Thu  Fri  Sat"
  replace tests/support/model.cpp "  SUN  MON  TUE  WED  THU  FRI  SAT" "  Sun  Mon  Tue  Wed  Thu  Fri  Sat"
  replace calendar/calendar.1.in ".B SUN
to
.B SAT" ".B Sun
to
.B Sat"
}

# fixedcal's rule becomes a line of equals signs.
fixedcal_rule="------------------------------------"
fixedcal_new_rule="===================================="
first_fixedcal-text() {
  replace fixedcal/fixedcal.cpp "rule[] = \"$fixedcal_rule\"" "rule[] = \"$fixedcal_new_rule\""
}
rest_fixedcal-text() {
  cmake --build --preset default --target update_golden > /dev/null
  replace README.md "
$fixedcal_rule
" "
$fixedcal_new_rule
"
  replace fixedcal/fixedcal.1.in "between two rules of
.RB \\(lq \\- \\(rq," "between two rules of
.RB \\(lq = \\(rq,"
}

# A version for x86 processors with AVX but not AVX2: the lanes body in
# AVX's encoding.
first_year-loop() {
  replace calendar/year_loop.h 'YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);
#endif' 'YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);

// The lanes body in AVX'"'"'s encoding, for processors without AVX2.
#define YEAR_LOOP_AVX_TARGET "avx"
YEAR_LOOP std::int64_t whole_years_days_avx(std::int32_t first, std::int32_t last);
#endif'
  replace calendar/year_loop.h '                      avx2_shape},
#endif' '                      avx2_shape},
    year_loop_version{"avx", whole_years_days_avx, features_of(YEAR_LOOP_AVX_TARGET), lanes_shape},
#endif'
}
rest_year-loop() {
  replace calendar/year_lanes.cpp '    return year_lanes::days<avx2_shape>(first, last);
}
#endif' '    return year_lanes::days<avx2_shape>(first, last);
}

[[gnu::target(YEAR_LOOP_AVX_TARGET)]] std::int64_t whole_years_days_avx(std::int32_t first,
                                                                        std::int32_t last)
{
    return year_lanes::days<lanes_shape>(first, last);
}
#endif'
  replace tests/year_loop_test.cpp '{"AVX without AVX2", features_of("avx"), sse2},' \
    '{"AVX without AVX2", features_of("avx"), "avx"},'
  replace tests/calendar_profile_test.cpp '        return "whole_years_days_avx2";
    }' '        return "whole_years_days_avx2";
    }
    if (__builtin_cpu_supports("avx")) {
        return "whole_years_days_avx";
    }'
}

# The packages carry the README among their documents.
first_release-package() {
  printf '%s\n' "install(FILES \${PROJECT_SOURCE_DIR}/README.md DESTINATION \${debian_doc} COMPONENT manual)" \
    >> packaging/CMakeLists.txt
}
rest_release-package() {
  replace tests/release_test.sh './usr/share/doc/calendar-ko/changelog.Debian.gz
' './usr/share/doc/calendar-ko/changelog.Debian.gz
./usr/share/doc/calendar-ko/README.md
'
  replace tests/release_test.sh './$top/share/doc/calendar-ko/LICENSE"' \
    './$top/share/doc/calendar-ko/LICENSE
./$top/share/doc/calendar-ko/README.md"'
}

# A workflow of the default build's tests of the input rules alone.
ci_workflow=input-rules
first_ci-workflow() {
  replace CMakePresets.json '  "workflowPresets": [
' '  "workflowPresets": [
    {
      "name": "input-rules",
      "steps": [
        {"type": "configure", "name": "default"},
        {"type": "build", "name": "default"},
        {"type": "test", "name": "input-rules"}
      ]
    },
'
}
rest_ci-workflow() {
  replace doc/tests.md "| \`cmake --workflow --preset packaging\` |" \
    "| \`cmake --workflow --preset input-rules\` | the tests of the input rules, of the default build |
| \`cmake --workflow --preset packaging\` |"
}

# A package whose line first names what another package brings (make's
# program, for gawk), then what it brings itself.
first_debian-package() {
  printf '%-25s %s\n' gawk make >> .ci/packages
}
rest_debian-package() {
  replace .ci/packages "$(printf '%-25s %s' gawk make)" "$(printf '%-25s %s' gawk gawk)"
}

# prove <row>: the proof of one row; prints its figures.
prove() {
  local name=$1 row=${row_of[$1]:-}
  [ -n "$row" ] || fail "no row named $name: ${!row_of[*]}"
  local clone
  clone=$(mktemp -d "${TMPDIR:-/tmp}/calendar-changes-XXXXXX")/calendar
  git clone -q "$source" "$clone"
  cd "$clone"
  local -a files commands
  mapfile -t files < <(named_files "$row")
  mapfile -t commands < <(row_commands "$row")
  ((${#files[@]})) || fail "$name: the row names no file"
  ((${#commands[@]})) || fail "$name: the row has no command"
  cmake --preset default > /dev/null

  "first_$name"
  local changed
  changed=$(git status --porcelain | cut -c4-)
  [[ "$changed" == ${files[0]} ]] || fail "$name: the first change made in $changed, not ${files[0]}"
  local start=$SECONDS command failed=""
  for command in "${commands[@]}"; do
    command=${command//<workflow>/$ci_workflow}
    if ! sh -c "$command" > "$clone.first.log" 2>&1 < /dev/null; then
      failed=$command
      break
    fi
  done
  [ -n "$failed" ] || fail "$name: with the first change alone, every command of the row passed"
  local first_seconds=$((SECONDS - start)) first_size
  first_size=$(git diff --shortstat | sed 's/^ //')

  "rest_$name"
  local file pattern
  while read -r file; do
    local named=no
    for pattern in "${files[@]}"; do
      # shellcheck disable=SC2053  # a glob
      [[ "$file" != $pattern ]] || named=yes
    done
    [ "$named" = yes ] || fail "$name: changed $file, which the row does not name"
  done < <(git status --porcelain | cut -c4-)
  local workflow=default
  [ "$name" != release-package ] || workflow=release
  start=$SECONDS
  cmake --workflow --preset "$workflow" > "$clone.workflow.log" 2>&1 ||
    fail "$name: the $workflow workflow failed after the whole change: $(grep -A 20 'tests FAILED\|rror' "$clone.workflow.log" | head -n 40)"
  echo "$name: the first change ($first_size) failed \`$failed\` after ${first_seconds} s;" \
    "the whole change, in $(git status --porcelain | wc -l) of the row's files, passed the $workflow workflow in $((SECONDS - start)) s"
  cd "$source"
  rm -rf "$(dirname "$clone")"
}

cd "$source"
rows=("$@")
((${#rows[@]})) || rows=(input-rule calendar-text fixedcal-text year-loop debian-package ci-workflow release-package)
status=0
for row in "${rows[@]}"; do
  (prove "$row") || status=1
done
exit "$status"
