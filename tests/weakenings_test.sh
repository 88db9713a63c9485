#!/usr/bin/env bash
# The checks that decide green, each weakened alone, must fail a test of
# the default workflow: in a clone of the checkout's last commit, built
# once, each weakening below is planted, the default test preset run, and
# the plant taken back. It prints, for each, the tests that failed and the
# seconds the run took; a weakening that every test passes fails the run.
# By hand, as it runs the suite once a weakening:
#   bash tests/weakenings_test.sh [<weakening>...]
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/support/check.sh"
source=$(cd "$(dirname "$0")/.." && pwd)

# The weakenings, each a function that plants it.
lintian_errors_accepted() {
  replace tests/release_test.sh \
    "! grep -E '^(E|W): ' <<< \"\$report\" || fail \"lintian reports errors or warnings\"" true
}
tarball_root_holds_the_loader() {
  replace tests/release_test.sh '  run_golden "in a root of its own, the"' \
    '  mkdir -p "$root/lib64" && cp /lib64/ld-linux-x86-64.so.2 "$root/lib64/"
  run_golden "in a root of its own, the"'
}
tarball_programs_unchecked() {
  replace tests/release_test.sh "  ! readelf -l \"\$elf\" | grep -q \"INTERP\" || fail" "  true || fail"
  replace tests/release_test.sh "  ! readelf -d \"\$elf\" | grep -q \"(NEEDED)\" || fail" "  true || fail"
}
fixedcal_ko_never_checked() {
  replace tests/release_test.sh '  same_bytes "$work/got" "$golden/fixedcal.out" "$what fixedcal-ko"' '  true'
}
reproducibility_compares_one_file() {
  replace tests/release_test.sh '  (($#)) || fail "no file to compare"' '  (($#)) || fail "no file to compare"
  set -- "$1"'
}
docs_anchors_ignored() {
  replace tests/docs_test.sh '    elif [ -n "$anchor" ] && ! anchors_of' '    elif false && ! anchors_of'
}
golden_runner_takes_a_short_output() {
  replace tests/support/difference.cpp '    if (got == expected) {' \
    '    if (expected.substr(0, got.size()) == got) {'
}
golden_inputs_not_held() {
  replace tests/support/session_check.cpp '        if (entry.path().extension() == ".in") {
            inputs["golden "' '        if (false) {
            inputs["golden "'
}
corpus_repeats_never_found() {
  replace tests/fuzz/corpus_test.cpp '    std::string repeats;
    for (const auto& [name, input] : kept(corpus)) {' '    std::string repeats;
    return repeats;
    for (const auto& [name, input] : kept(corpus)) {'
}
release_without_a_target() {
  replace packaging/release.cmake 'release_target(s390x TOOLCHAIN s390x-linux-gnu.cmake)' ''
}
installed_size_miscounted() {
  replace tests/release_test.sh '{ kib += int(($3 + 1023) / 1024) }' '{ kib += int(($3 + 1023) / 1024) + 1 }'
}
lintian_override_without_a_path() {
  replace tests/release_test.sh '!/^calendar-ko: [a-z0-9-]+ \[[^] ]+\]$/' '!/^calendar-ko: [a-z0-9-]+( \[[^] ]+\])?$/'
}
empty_filter_exits_0() {
  replace tests/support/test_main.cpp '                     GTEST_FLAG_GET(filter).c_str());
        return EXIT_FAILURE;' '                     GTEST_FLAG_GET(filter).c_str());
        return EXIT_SUCCESS;'
}
golden_case_difference_exits_0() {
  replace tests/golden_case.cpp '                    run.errors.c_str());
        return EXIT_FAILURE;' '                    run.errors.c_str());
        return EXIT_SUCCESS;'
}

all=(lintian_errors_accepted tarball_root_holds_the_loader tarball_programs_unchecked
  fixedcal_ko_never_checked reproducibility_compares_one_file docs_anchors_ignored
  golden_runner_takes_a_short_output golden_inputs_not_held corpus_repeats_never_found
  release_without_a_target installed_size_miscounted lintian_override_without_a_path
  empty_filter_exits_0 golden_case_difference_exits_0)
weakenings=("$@")
((${#weakenings[@]})) || weakenings=("${all[@]}")

clone=$(mktemp -d "${TMPDIR:-/tmp}/calendar-weakenings-XXXXXX")/calendar
trap 'rm -rf "$(dirname "$clone")"' EXIT
git clone -q "$source" "$clone"
cd "$clone"
cmake --preset default > /dev/null
cmake --build --preset default > /dev/null
caught=0
for weakening in "${weakenings[@]}"; do
  "$weakening"
  start=$SECONDS
  status=0
  { cmake --build --preset default && ctest --preset default; } > "$clone.log" 2>&1 || status=$?
  seconds=$((SECONDS - start))
  failed=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed)$/\1/p' "$clone.log" | xargs)
  git checkout -q -- .
  if [ "$status" = 0 ]; then
    echo "$weakening: every test passed ($seconds s)"
  else
    echo "$weakening: failed ${failed:-the build} ($seconds s)"
    caught=$((caught + 1))
  fi
done
echo "$caught of ${#weakenings[@]} weakenings fail a test of the default workflow"
[ "$caught" = "${#weakenings[@]}" ]
