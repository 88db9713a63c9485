#!/usr/bin/env bash
# What decides whether CI is green, tested itself, one behaviour a run:
#   <work> failing_workflow <source folder>
#     .ci/run, with a stand-in cmake whose given workflow fails, exits
#     non-zero and names it, and runs no later workflow of its build
#     folder; and every workflow preset, failing once, fails .ci/run and
#     is named, as each has its own way through it (clang's odd TMPDIR,
#     say): in rounds, each failing the next workflow of every build
#     folder
#   <work> every_workflow_once <source folder>
#     .ci/run, with a stand-in cmake that records, runs every workflow of
#     CMakePresets.json once, as cmake itself lists them, and exits 0
#   <work> packages <source folder>
#     each line of .ci/packages names, beside the package, what that
#     package (or one it depends on) brings, where it is installed here
#   <work> packaging_flags_guard <source folder>
#     the packaging test's check of the flags passes a packager's build
#     whose lines carry them, and fails one whose program is linked
#     without -pie, saying so
#   <work> release_lacks_guard <source folder>
#     the release's configure, where four programs that it needs are
#     missing, names each with its Debian package, and one apt-get line
#     for all, and stops before anything is built; where two that its
#     tests need are missing, it goes on, saying so once, with their
#     apt-get line (where this machine has all that the release needs:
#     else that part is skipped, saying so)
#   <work> release_summary_guard <source folder>
#     a test that configure skips notes itself and why in the release's
#     log of skipped tests; the release's summary names each, and with
#     CI=true fails, and says that none was skipped where none was
#   <work> readme_files_guard <source folder>
#     the release test's check of its files against the README's table
#     passes what the table names, and refuses a release without one
#     target's tarball, and one with a file more
#   <work> same_builds_guard <source folder>
#     the reproducibility test's comparison passes two stand-in releases
#     that are the same, and fails, naming it, where their last file
#     differs
#   <work> installed_size_guard <source folder>
#     the release test's Installed-Size check passes a stand-in package
#     that states it right, and refuses one that states it wrong
#   <work> check_version_guard <source folder>
#     cmake/check_version.cmake says which CMake it found and passes it, and
#     fails, saying why, where the project needs a later one
#   <work> compile_lines_guard <source folder>
#     the compile lines that the flags checks read are found in a build
#     whose path holds a space and a quote (as CMake writes it, escaped);
#     a build that compiles one of the programs' sources twice fails, and
#     so does one without the programs' sources, each saying so
#   <work> docs_commands <source folder>
#     .ci/run feeds the README's first command a session, and, after a
#     build folder's workflows, runs the docs' commands for it, each as
#     written, where the workflows ran (a ctest of the default one's, the
#     s390x and the Windows sessions); it fails where the quick start's
#     calendar answers otherwise, naming the default workflow, and where
#     a command fails, naming the commands' report
#   <work> targets <source folder>
#     each target (a toolchain file of cmake/) is in every list that
#     names the targets: the presets, .ci/packages, the release and the
#     README's table (support/targets.cmake); the check refuses stand-ins
#     that leave a target out of each
#   <work> lintian_guard <source folder>
#     the release test's lintian check refuses a stand-in package with an
#     error (it has no copyright file), saying so
#   <work> tarball_guard <source folder> <C++ compiler> <golden folder>
#     the release test's tarball check passes a stand-in tarball whose
#     static programs write the golden outputs (calendar-ko only where
#     the root it runs in holds nothing else), and refuses one whose
#     calendar-ko runs only with this system's loader and libraries, and
#     one whose fixedcal-ko writes a byte more
# The stand-ins install nothing and build nothing: .ci/run finds every
# package installed, and its workflows are the stand-in's.
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/support/check.sh"
work=$1 behaviour=$2 source=$3
shift 3
rm -rf "$work"
mkdir -p "$work/bin"
real_cmake=$(command -v cmake)

# The stand-ins: cmake runs its scripts (-P) and lists its presets as the
# real one does, and for a workflow records its name, failing where
# FAILING names it; every package is installed; nothing may be installed.
stand_ins() {
  cat > "$work/bin/cmake" <<EOF
#!/usr/bin/env bash
if [ "\$1" = --workflow ] && [ "\$2" = --preset ]; then
  echo "\$3" >> "$work/ran"
  echo "\$3 \$PWD" >> "$work/where"
  case " \${FAILING:-} " in
    *" \$3 "*) echo "workflow \$3 fails here"; exit 1 ;;
  esac
  echo "workflow \$3 passes here"
  exit 0
fi
case "\$1" in
  --preset) echo "configured \$2 here"; exit 0 ;;
  --build)
    echo "cmake \$*" >> "$work/commands"
    # The quick start's calendar answers july-2018, or, where FAILING
    # names quick_start, fixedcal's output.
    case " \$* " in
      *" --target calendar "*)
        answer=july-2018.out
        case " \${FAILING:-} " in *" quick_start "*) answer=fixedcal.out ;; esac
        mkdir -p build/default/calendar
        printf '#!/bin/sh\\ncat "%s"\\n' "$source/tests/golden/\$answer" > build/default/calendar/calendar
        chmod +x build/default/calendar/calendar ;;
    esac
    exit 0 ;;
esac
exec "$real_cmake" "\$@"
EOF
  # ctest fails where FAILING names ctest; the emulators answer anything.
  cat > "$work/bin/ctest" <<EOF
#!/usr/bin/env bash
echo "ctest \$*" >> "$work/commands"
case " \${FAILING:-} " in *" ctest "*) echo "ctest fails here"; exit 8 ;; esac
echo "ctest passes here"
EOF
  for emulator in qemu-s390x wine; do
    printf '#!/bin/sh\necho "%s $*" >> "%s"\ncat > /dev/null\n' "$emulator" "$work/commands" \
      > "$work/bin/$emulator"
  done
  cat > "$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
printf 'install ok installed'
EOF
  for installer in apt-get sudo; do
    printf '#!/bin/sh\necho "%s must not run here" >&2\nexit 3\n' "$installer" > "$work/bin/$installer"
  done
  chmod +x "$work/bin/"*
}

run_ci() {
  stand_ins
  : > "$work/ran"
  : > "$work/where"
  : > "$work/commands"
  status=0
  # As this user: another could not run the stand-ins in this folder.
  PATH="$work/bin:$PATH" CI_USER="" bash "$source/.ci/run" "$@" > "$work/log" 2>&1 || status=$?
}

failing_workflow() {
  FAILING=default run_ci default packaging processors
  [ "$status" != 0 ] || fail ".ci/run exited 0 where the default workflow failed:
$(cat "$work/log")"
  grep -q "^failed: default" "$work/log" || fail ".ci/run did not name the failing workflow:
$(cat "$work/log")"
  [ "$(cat "$work/ran")" = default ] ||
    fail ".ci/run went on after a failure in the same build folder: $(xargs < "$work/ran")"
  # Round k fails the k-th workflow of each build folder (those before it
  # pass), so that each fails once.
  local workflow folder round=0 count=0
  declare -A place
  local -a rounds=()
  while read -r workflow folder; do
    place[$folder]=$((${place[$folder]:--1} + 1))
    rounds[${place[$folder]}]+="$workflow "
  done < <(cd "$source" && "$real_cmake" -P .ci/workflows.cmake)
  for failing in "${rounds[@]}"; do
    FAILING=$failing run_ci
    [ "$status" != 0 ] || fail ".ci/run exited 0 where $failing failed:
$(cat "$work/log")"
    for workflow in $failing; do
      grep -q "^failed: .*\b$workflow\b" "$work/log" || fail ".ci/run did not name $workflow as failed:
$(cat "$work/log")"
      count=$((count + 1))
    done
    round=$((round + 1))
  done
  [ "$count" = "$(workflow_presets | wc -l)" ] ||
    fail "$count workflows failed in turn, of $(workflow_presets | wc -l) workflow presets"
  echo ".ci/run exits non-zero where a workflow fails, naming it, and runs no more of its" \
    "folder; each of the $count workflows, failing once ($round rounds), fails the run"
}

# The workflow presets, as cmake lists them, a name a line.
workflow_presets() {
  (cd "$source" && "$real_cmake" --workflow --list-presets) | sed -n 's/^ *"\([^"]*\)".*$/\1/p'
}

every_workflow_once() {
  run_ci
  [ "$status" = 0 ] || fail ".ci/run failed where every workflow passed:
$(cat "$work/log")"
  local presets
  presets=$(workflow_presets | sort)
  [ -n "$presets" ] || fail "cmake lists no workflow presets"
  [ "$(sort "$work/ran")" = "$presets" ] || fail "the workflows that .ci/run ran:
$(sort "$work/ran" | xargs)
the workflow presets:
$(xargs <<< "$presets")"
  # The default build's workflows from a copy whose path holds a space and
  # a quote, the others here.
  local workflow where
  while read -r workflow where; do
    if [ "$(cd "$source" && "$real_cmake" -P .ci/workflows.cmake | awk -v w="$workflow" '$1 == w { print $2 }')" = default ]; then
      [[ "$where" == *"/it's a copy/calendar" ]] || fail "$workflow ran in $where, not in the odd copy"
    else
      [ "$where" = "$source" ] || fail "$workflow ran in $where, not in the checkout"
    fi
  done < "$work/where"
  echo ".ci/run ran each of the $(wc -l < "$work/ran") workflow presets once, the default" \
    "build's from a copy whose path holds a space and a quote"
}

# The owners of files, as dpkg says, asked once for all of them (each
# question of dpkg reads its whole database): "<path> <package>" a line.
owners_of() {
  dpkg-query -S "$@" 2>/dev/null | sed -n 's/^\([^:,]*\)[^:]*: \(.*\)$/\2 \1/p' || true
}

# A package and those it depends on, one a line, from what dpkg says of
# every installed package ("<package> <depends>" a line, in $installed).
package_and_its_dependencies() {
  echo "$1"
  awk -v package="$1" '$1 == package { $1 = ""; print; exit }' <<< "$installed" | tr ',' '\n' |
    sed -e 's/^ *//' -e 's/[ :(|].*//' | grep -v '^$' || true
}

# The paths under which dpkg may know what a line looks for, a line each:
# a path as it is; a program as the path the shell finds, what that links
# to, and either of the merged /bin and /usr/bin; nothing for anything else.
paths_of() {
  local item=$1 path
  if [[ "$item" == /* ]]; then
    echo "$item"
  elif path=$(command -v "$item"); then
    printf '%s\n' "$path" "$(readlink -f "$path")" "${path/#\/usr\/bin\//\/bin\/}"
  fi
}

packages() {
  local lines=() paths=() checked=0 skipped=0 wrong=()
  mapfile -t lines < <(sed -e 's/#.*//' "$source/.ci/packages" | awk 'NF')
  for line in "${lines[@]}"; do
    for item in ${line#* }; do
      mapfile -t -O "${#paths[@]}" paths < <(paths_of "$item")
    done
  done
  local owners installed
  owners=$(owners_of "${paths[@]}")
  installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Depends}\n' |
    sed -n 's/^ii  *//p')
  for line in "${lines[@]}"; do
    local package=${line%% *}
    if ! awk -v package="$package" '$1 == package { found = 1 } END { exit !found }' <<< "$installed"; then
      skipped=$((skipped + 1))
      continue
    fi
    local providers found
    providers=$(package_and_its_dependencies "$package")
    for item in ${line#* }; do
      found=""
      local candidates
      candidates=$(paths_of "$item")
      if [ -n "$candidates" ]; then
        while read -r candidate; do
          found=$(awk -v path="$candidate" '$1 == path { print $2; exit }' <<< "$owners")
          [ -z "$found" ] || break
        done <<< "$candidates"
      else
        # What find_package or a compiler finds: a file whose name starts
        # so (GTestConfig.cmake, libclang_rt.fuzzer-x86_64.a), in the
        # package or one it depends on.
        while read -r provider; do
          # Not "| grep -q": its early exit would end dpkg-query by
          # SIGPIPE, which pipefail takes for a failure.
          if dpkg-query -L "$provider" 2>/dev/null | grep -i "/$item[^/]*$" > /dev/null; then
            found=$provider
            break
          fi
        done <<< "$providers"
      fi
      if [ -z "$found" ] || ! grep -qx -- "$found" <<< "$providers"; then
        wrong+=("$package: $item comes from ${found:-no installed package}")
      fi
      checked=$((checked + 1))
    done
  done
  ((${#wrong[@]} == 0)) || fail "lines of .ci/packages whose package does not bring what they name:
$(printf '  %s\n' "${wrong[@]}")"
  ((checked > 0)) || fail "no line of .ci/packages could be checked: none of its packages is installed"
  echo "$checked things looked for, each from its line's package or one it depends on;" \
    "$skipped lines skipped, their packages not installed"
}

# A packager's build as tests/packaging_test.sh's flags check reads it:
# its cache, its compile lines and its build log, where calendar's link
# line carries link_flags.
fake_packaging_build() {
  local folder=$1 link_flags=$2
  mkdir -p "$folder/build"
  echo "CMAKE_BUILD_TYPE:STRING=Release" > "$folder/build/CMakeCache.txt"
  # In folders whose names hold a space and a quote, written as CMake
  # writes them.
  cat > "$folder/build/compile_commands.json" <<'EOF'
[{"directory": "/b/a b/it's/calendar", "file": "/s/a b/it's/calendar/main.cpp",
  "command": "/usr/bin/c++ -O3 -O1 -D_FORTIFY_SOURCE=2 -fPIE -o main.o -c \"/s/a b/it's/calendar/main.cpp\""}]
EOF
  cat > "$folder/build.log" <<EOF
/usr/bin/c++ -O1 $link_flags main.o -o kcalendar-949
/usr/bin/c++ -O1 -pie main.o -o kfixedcal-949
EOF
}

packaging_flags_guard() {
  local check=(bash "$source/tests/packaging_test.sh")
  fake_packaging_build "$work/good" "-pie"
  "${check[@]}" "$work/good" flags "$real_cmake" > "$work/good.log" 2>&1 ||
    fail "the flags check fails a build that carries every flag: $(cat "$work/good.log")"
  fake_packaging_build "$work/bad" ""
  ! "${check[@]}" "$work/bad" flags "$real_cmake" > "$work/bad.log" 2>&1 ||
    fail "the flags check passes a program linked without -pie"
  grep -q "kcalendar-949 is not linked -pie" "$work/bad.log" ||
    fail "the flags check failed without naming the link: $(cat "$work/bad.log")"
  echo "the flags check passes a packager's build with its flags, and fails one without -pie"
}

release_lacks_guard() {
  # PATH: every program of /usr/bin but four that the release needs, in a
  # folder of /tmp, whose path holds no quote (which the make program's
  # path, in a makefile, may not; TMPDIR may hold one, as a user's may).
  path_folder=$(mktemp -d -p /tmp)  # not local: the trap removes it at the end
  trap 'rm -rf "$path_folder"' EXIT
  ln -s /usr/bin/* "$path_folder/"
  local lacking=(fakeroot i686-linux-gnu-g++ x86_64-w64-mingw32-g++-posix dpkg-architecture)
  local program status=0
  for program in "${lacking[@]}"; do
    rm -f "$path_folder/$program"
  done
  PATH="$path_folder" SOURCE_DATE_EPOCH=0 "$real_cmake" -S "$source" -B "$work/build" \
    -D CALENDAR_RELEASE=ON > "$work/configure.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "configure without ${lacking[*]} gave status $status: $(tail -n 20 "$work/configure.log")"
  grep -q "The release needs what this machine lacks:" "$work/configure.log" ||
    fail "configure did not say what the release lacks: $(tail -n 20 "$work/configure.log")"
  for program in "${lacking[@]}"; do
    grep -q "^ *$program (Debian: [^)]*)$" "$work/configure.log" ||
      fail "configure did not name $program: $(tail -n 20 "$work/configure.log")"
  done
  # One apt-get line, for the four and whatever else this machine lacks.
  local line
  line=$(grep "^ *apt-get install " "$work/configure.log") && [ "$(wc -l <<< "$line")" = 1 ] ||
    fail "no one apt-get line: $(tail -n 20 "$work/configure.log")"
  for package in fakeroot dpkg-dev g++-i686-linux-gnu g++-mingw-w64-x86-64; do
    [[ " $line " == *" $package "* ]] || fail "the apt-get line lacks $package: $line"
  done
  [ ! -e "$work/build/Makefile" ] || fail "configure went on to write a build"
  # With what the build needs but two tools of the tests: configure goes
  # on, and says once what the tests will skip for, with one apt-get line.
  # That needs a machine with all that the release needs.
  for program in "${lacking[@]}"; do
    [ ! -e "/usr/bin/$program" ] || ln -s "/usr/bin/$program" "$path_folder/"
  done
  rm -f "$path_folder/lintian" "$path_folder/unzip"
  status=0
  PATH="$path_folder" SOURCE_DATE_EPOCH=0 "$real_cmake" -S "$source" -B "$work/tests-lacking" \
    -D CALENDAR_RELEASE=ON > "$work/tests-lacking.log" 2>&1 || status=$?
  if [ "$status" != 0 ] && grep -q "The release needs what this machine lacks:" "$work/tests-lacking.log"; then
    echo "configure names all four that the release lacks, with one apt-get line, and stops;" \
      "where only tools of its tests are missing, not checked: this machine lacks what the release needs" \
      "($(grep "^ *apt-get install " "$work/tests-lacking.log" | sed 's/^ *//'))"
    exit 77
  fi
  [ "$status" = 0 ] ||
    fail "configure without lintian and unzip failed: $(tail -n 20 "$work/tests-lacking.log")"
  grep -q "The release will skip tests for what this machine lacks" "$work/tests-lacking.log" &&
    grep -q "^ *apt-get install unzip lintian$" "$work/tests-lacking.log" ||
    fail "configure did not say once what the tests lack: $(grep -A4 Warning "$work/tests-lacking.log")"
  echo "configure names all four that the release lacks, with one apt-get line, and stops;" \
    "and where only tools of its tests are missing, says so once, with one apt-get line"
}

release_summary_guard() {
  # A stand-in project whose one test configure skips, run by CTest as the
  # release's run: its reason must reach the log.
  mkdir -p "$work/project"
  cat > "$work/project/CMakeLists.txt" <<STAND_IN
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()
include("$source/cmake/packages.cmake")
project_skipped_test(release/stand_in "its tool is not installed (Debian: tool)")
set_property(TEST release/stand_in APPEND PROPERTY ENVIRONMENT
  "CALENDAR_SKIP_LOG=$work/skipped.log" CALENDAR_TEST_NAME=release/stand_in)
STAND_IN
  "$real_cmake" -S "$work/project" -B "$work/project/build" > "$work/configure.log" 2>&1 ||
    fail "the stand-in project did not configure: $(cat "$work/configure.log")"
  (cd "$work/project/build" && ctest > "$work/ctest.log" 2>&1) ||
    fail "the stand-in's skipped test failed: $(cat "$work/ctest.log")"
  grep -q -x "release/stand_in: its tool is not installed (Debian: tool)" "$work/skipped.log" ||
    fail "the skipped test did not note itself: $(cat "$work/skipped.log" 2>&1)"
  local summary=(bash "$source/tests/release_test.sh" summary "$work" 3) status=0 output
  output=$(env -u CI "${summary[@]}" "$work/skipped.log" 2>&1) ||
    fail "the summary failed a run with a skipped test, without CI: $output"
  grep -q "^release: of its 3 tests, 1 skipped:$" <<< "$output" &&
    grep -q "^  release/stand_in: its tool is not installed (Debian: tool)$" <<< "$output" ||
    fail "the summary does not name the skipped test and why: $output"
  output=$(CI=true "${summary[@]}" "$work/skipped.log" 2>&1) || status=$?
  [ "$status" = 1 ] && grep -q "with CI=true, a release test that cannot run fails" <<< "$output" ||
    fail "with CI=true, a skipped test gave status $status: $output"
  output=$(CI=true "${summary[@]}" "$work/none.log" 2>&1) ||
    fail "with CI=true, a run without a skipped test failed: $output"
  grep -q "^release: none of its 3 tests was skipped$" <<< "$output" ||
    fail "the summary of a run without a skipped test: $output"
  echo "a skipped test notes itself; the summary names it and why, and fails it with CI=true"
}

readme_files_guard() {
  # The files that the README names, at a stand-in version: all of them
  # pass; without one target's tarball, or with one more file, the check
  # fails, naming it.
  local named status=0
  named=$(bash "$source/tests/release_test.sh" readme_names "$work" "$source/README.md" 9.9)
  grep -q -x "calendar-9.9-linux-s390x.tar.gz" <<< "$named" ||
    fail "the README's table names no s390x tarball to leave out: $named"
  local check=(bash "$source/tests/release_test.sh" readme_files "$work" "$source/README.md" 9.9)
  mapfile -t all <<< "$named"
  "${check[@]}" "${all[@]}" > "$work/all.log" 2>&1 ||
    fail "the check refuses the files that the README names: $(cat "$work/all.log")"
  mapfile -t lacking < <(grep -v -x "calendar-9.9-linux-s390x.tar.gz" <<< "$named")
  "${check[@]}" "${lacking[@]}" > "$work/lacking.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "makes none of what the README names: calendar-9.9-linux-s390x.tar.gz$" \
    "$work/lacking.log" || fail "a release without a target gave status $status: $(cat "$work/lacking.log")"
  status=0
  "${check[@]}" "${all[@]}" calendar-9.9-linux-sparc64.tar.gz > "$work/extra.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "does not name: calendar-9.9-linux-sparc64.tar.gz$" "$work/extra.log" ||
    fail "a release with a file the README lacks gave status $status: $(cat "$work/extra.log")"
  echo "the README's files check passes them all, and refuses a release without a target or with one more"
}

same_builds_guard() {
  # Two stand-in releases of three files: the same, then the last file
  # different in the second by one byte.
  local name status=0
  mkdir -p "$work/first" "$work/second"
  for name in a.deb b.tar.gz c.zip; do
    printf '%s\n' "$name" > "$work/first/$name"
    cp "$work/first/$name" "$work/second/$name"
  done
  local check=(bash "$source/tests/release_test.sh" same_builds "$work/first" "$work/second")
  "${check[@]}" a.deb b.tar.gz c.zip > "$work/same.log" 2>&1 ||
    fail "the comparison fails two builds that are the same: $(cat "$work/same.log")"
  printf 'c.zap\n' > "$work/second/c.zip"
  "${check[@]}" a.deb b.tar.gz c.zip > "$work/differ.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "not reproducible: c.zip differ" "$work/differ.log" ||
    fail "builds that differ in their last file gave status $status: $(cat "$work/differ.log")"
  echo "the comparison of two builds passes the same files, and names the one that differs"
}

installed_size_guard() {
  # Two stand-in packages of one file of 2000 bytes (2 KiB) in four
  # folders: 6 KiB, stated right in one and wrong in the other.
  local size status=0
  for size in 6 7; do
    mkdir -p "$work/tree-$size/DEBIAN" "$work/tree-$size/usr/share/doc/stand-in"
    head -c 2000 /dev/zero > "$work/tree-$size/usr/share/doc/stand-in/file"
    printf '%s\n' "Package: stand-in" "Version: 1" "Architecture: all" \
      "Maintainer: a stand-in <stand-in@example.org>" "Installed-Size: $size" \
      "Description: a stand-in" > "$work/tree-$size/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$work/tree-$size" "$work/stand-in-$size.deb" > /dev/null ||
      fail "the stand-in package of $size KiB was not built"
  done
  local check=(bash "$source/tests/release_test.sh" installed_size "$work")
  "${check[@]}" stand-in-6.deb > "$work/right.log" 2>&1 ||
    fail "the check refuses a right Installed-Size: $(cat "$work/right.log")"
  "${check[@]}" stand-in-7.deb > "$work/wrong.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "Installed-Size of stand-in-7.deb is 7, where its files take 6 KiB" \
    "$work/wrong.log" || fail "a wrong Installed-Size gave status $status: $(cat "$work/wrong.log")"
  echo "the Installed-Size check passes a right one and refuses a wrong one"
}

check_version_guard() {
  local found status=0 version required
  version=$("$real_cmake" --version | sed -n 's/^cmake version //p')
  required=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\))$/\1/p' "$source/CMakeLists.txt")
  found=$("$real_cmake" -P "$source/cmake/check_version.cmake" 2>&1) ||
    fail "the version check fails this CMake: $found"
  [ "$found" = "-- CMake $version: this project needs $required or later" ] ||
    fail "the version check does not say what it found ($version, $required needed): $found"
  # A stand-in project that needs a CMake of the future.
  mkdir -p "$work/future/cmake"
  cp "$source/cmake/check_version.cmake" "$work/future/cmake/"
  echo 'cmake_minimum_required(VERSION 99.1)' > "$work/future/CMakeLists.txt"
  "$real_cmake" -P "$work/future/cmake/check_version.cmake" > "$work/future.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "is too old: this project needs CMake 99.1 or later" "$work/future.log" ||
    fail "a project needing CMake 99.1 gave status $status: $(cat "$work/future.log")"
  echo "the version check says what it found, and refuses a CMake older than the project needs"
}

compile_lines_guard() {
  source "$source/tests/support/installed.sh"
  local project="$work/a b/it's"
  mkdir -p "$project/calendar"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(stand_in CXX)\nadd_executable(main calendar/main.cpp)\n' \
    > "$project/CMakeLists.txt"
  echo 'int main() {}' > "$project/calendar/main.cpp"
  "$real_cmake" -S "$project" -B "$project/build" -D CMAKE_EXPORT_COMPILE_COMMANDS=ON \
    > "$work/configure.log" 2>&1 || fail "the stand-in project did not configure: $(cat "$work/configure.log")"
  local lines
  lines=$(program_compile_lines "$real_cmake" "$project/build") ||
    fail "no compile line read where the build's path holds a space and a quote"
  grep -q -F -- "-c \"$project/calendar/main.cpp\"" <<< "$lines" ||
    fail "the compile line read is not the source's: $lines"
  # A build that compiles a source of the programs twice.
  echo '[{"directory": "/b", "file": "/s/calendar/a.cpp", "command": "c++ -c /s/calendar/a.cpp"},
    {"directory": "/b", "file": "/s/calendar/a.cpp", "command": "c++ -pg -c /s/calendar/a.cpp"}]' \
    > "$project/build/compile_commands.json"
  local status=0
  (program_sources_once "$real_cmake" "$project/build") > "$work/twice.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "sources compiled more than once: /s/calendar/a.cpp$" "$work/twice.log" ||
    fail "a build that compiles a source twice gave status $status: $(cat "$work/twice.log")"
  echo '[{"directory": "/b", "file": "/s/tests/t.cpp", "command": "c++ -c /s/tests/t.cpp"}]' \
    > "$project/build/compile_commands.json"
  status=0
  (program_compile_lines "$real_cmake" "$project/build") > "$work/none.log" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "no compile line of the programs' sources" "$work/none.log" ||
    fail "a build without the programs' sources gave status $status: $(cat "$work/none.log")"
  echo "the compile lines are read where the path holds a space and a quote; a source compiled" \
    "twice is refused, and so is a build without the programs' sources"
}

docs_commands() {
  run_ci default s390x windows
  [ "$status" = 0 ] || fail ".ci/run failed where every command passed: $(cat "$work/log")"
  local command
  for command in "ctest --preset input-rules" "cmake --build --preset default --target update_golden" \
    "qemu-s390x -L /usr/s390x-linux-gnu build/s390x/calendar/calendar" \
    "wine build/windows/calendar/calendar.exe"; do
    grep -q -x -F -- "$command" "$work/commands" ||
      fail ".ci/run ran no \`$command\`: $(cat "$work/commands")"
  done
  grep -q "^the README's first command built calendar, which answered" "$work/log" ||
    fail ".ci/run did not say that the quick start's calendar answered: $(cat "$work/log")"
  FAILING=quick_start run_ci default
  [ "$status" = 1 ] && grep -q "^failed: default" "$work/log" &&
    grep -q "^the README's first command did not end with calendar's answer" "$work/log" ||
    fail "a quick start whose calendar answers otherwise gave status $status: $(cat "$work/log")"
  FAILING=ctest run_ci default
  [ "$status" = 1 ] && grep -q "^failed: docs-default$" "$work/log" &&
    grep -q "^the docs' command ended with status 8: cmake --build --preset default && ctest" "$work/log" ||
    fail "a docs' command that fails gave status $status: $(cat "$work/log")"
  echo ".ci/run feeds the quick start a session and runs the docs' commands after their" \
    "workflows, and fails where the session's answer is wrong or a command fails"
}

# targets_check <source folder>: tests/support/targets.cmake on it.
targets_check() {
  "$real_cmake" -D SOURCE="$1" -P "$source/tests/support/targets.cmake" 2>&1
}

targets() {
  targets_check "$source" > "$work/real.log" || fail "the targets' lists differ: $(cat "$work/real.log")"
  # Stand-ins: the lists, each with one target taken out of one of them.
  local stand_in=$work/stand-in removal output status
  for removal in ".ci/packages:/^g++-riscv64-linux-gnu /d:no line of .ci/packages names riscv64-linux-gnu-g++" \
    "README.md:/_armel[.]deb/d:its table of the release lacks calendar-ko_<version>-1_armel.deb" \
    "packaging/release.cmake:/^release_target(s390x /d:no release_target(s390x TOOLCHAIN s390x-linux-gnu.cmake)" \
    "CMakePresets.json:s|cmake/mipsel-linux-gnu|cmake/none|:mipsel-linux-gnu.cmake: no configure preset names it"; do
    IFS=: read -r file script expected <<< "$removal"
    rm -rf "$stand_in"
    mkdir -p "$stand_in/packaging" "$stand_in/.ci"
    cp -r "$source/cmake" "$source/CMakePresets.json" "$source/README.md" "$stand_in/"
    cp "$source/packaging/release.cmake" "$stand_in/packaging/"
    cp "$source/.ci/packages" "$stand_in/.ci/"
    sed -i "$script" "$stand_in/$file"
    ! cmp -s "$source/$file" "$stand_in/$file" || fail "the stand-in's $file is not changed by $script"
    status=0
    output=$(targets_check "$stand_in") || status=$?
    [ "$status" = 1 ] && grep -q -F -- "$expected" <<< "$output" ||
      fail "a stand-in whose $file is changed by $script gave status $status: $output"
  done
  echo "$(grep -c ': ' "$work/real.log") targets, each in every list; the check refuses a target" \
    "left out of .ci/packages, the README's table, the release and the presets"
}

lintian_guard() {
  mkdir -p "$work/tree/DEBIAN" "$work/tree/usr/share/stand-in"
  echo "a stand-in" > "$work/tree/usr/share/stand-in/file"
  printf '%s\n' "Package: stand-in" "Version: 1" "Architecture: all" \
    "Maintainer: a stand-in <stand-in@example.org>" "Installed-Size: 1" \
    "Description: a stand-in" " It is nothing." > "$work/tree/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$work/tree" "$work/stand-in.deb" > /dev/null ||
    fail "the stand-in package was not built"
  local status=0
  bash "$source/tests/release_test.sh" lintian "$work" stand-in.deb > "$work/lintian.log" 2>&1 ||
    status=$?
  [ "$status" = 1 ] && grep -q "^E: stand-in: no-copyright-file" "$work/lintian.log" &&
    grep -q "lintian reports errors or warnings" "$work/lintian.log" ||
    fail "a package with a lintian error gave status $status: $(cat "$work/lintian.log")"
  echo "the lintian check refuses a package that lintian finds an error in"
}

# stand_in_tarball <name> <compiler flags> <extra byte for fixedcal-ko:
# yes or no>: a tarball as the release lays one out, whose programs write
# the golden outputs (calendar-ko also gmon.out, where it runs).
stand_in_tarball() {
  local name=$1 flags=$2 extra=$3 top=$work/$1/calendar-9.9-linux-stand-in
  mkdir -p "$top/bin" "$top/share/man/man1" "$top/share/doc/calendar-ko"
  local program output
  for program in calendar-ko fixedcal-ko; do
    output=$golden/july-2018.out
    [ "$program" = calendar-ko ] || output=$golden/fixedcal.out
    # calendar-ko answers only in a root that holds nothing but its top
    # folder (and gmon.out): one that holds a loader or libraries makes it
    # say what it found.
    {
      echo '#include <cstdio>'
      echo '#include <cstring>'
      echo '#include <dirent.h>'
      echo 'static const unsigned char bytes[] = {'
      od -An -v -tu1 "$output" | tr -s ' \n' ',,' | sed 's/^,//'
      [ "$program:$extra" != fixedcal-ko:yes ] || echo '10,'
      echo '};'
      echo 'int main() {'
      if [ "$program" = calendar-ko ]; then
        echo '  DIR* root = opendir("/");'
        echo '  for (dirent* entry; root && (entry = readdir(root));) {'
        echo '    const char* own[] = {".", "..", "calendar-9.9-linux-stand-in", "gmon.out"};'
        echo '    bool known = false;'
        echo '    for (const char* name : own) known = known || std::strcmp(entry->d_name, name) == 0;'
        echo '    if (!known) { std::printf("the root holds /%s\n", entry->d_name); return 1; }'
        echo '  }'
        echo '  if (std::FILE* gmon = std::fopen("gmon.out", "w")) std::fclose(gmon);'
      fi
      echo '  return std::fwrite(bytes, 1, sizeof bytes, stdout) == sizeof bytes ? 0 : 1;'
      echo '}'
    } > "$work/$name-$program.cpp"
    # shellcheck disable=SC2086  # the flags, a word each
    "$compiler" $flags -O1 -o "$top/bin/$program" "$work/$name-$program.cpp" ||
      fail "the stand-in $program was not built"
    printf '.TH STAND-IN 1\n.SH NAME\n%s \\- a stand-in\n' "$program" | gzip -n > "$top/share/man/man1/$program.1.gz"
  done
  echo "a stand-in" > "$top/share/doc/calendar-ko/LICENSE"
  tar --owner=0 --group=0 -czf "$work/$name/calendar-9.9-linux-stand-in.tar.gz" \
    -C "$work/$name" calendar-9.9-linux-stand-in
}

tarball_guard() {
  local compiler=$1 golden=$2 status=0
  stand_in_tarball static -static no
  stand_in_tarball dynamic "" no
  stand_in_tarball longer -static yes
  local check=(bash "$source/tests/release_test.sh" tarball)
  "${check[@]}" "$work/static" "$source/README.md" calendar-9.9-linux-stand-in.tar.gz "$golden" > "$work/static.log" 2>&1 ||
    status=$?
  [ "$status" != 77 ] || { cat "$work/static.log"; exit 77; }
  [ "$status" = 0 ] || fail "the check refuses a static tarball that answers: $(cat "$work/static.log")"
  "${check[@]}" "$work/dynamic" "$source/README.md" calendar-9.9-linux-stand-in.tar.gz "$golden" > "$work/dynamic.log" 2>&1 ||
    status=$?
  [ "$status" = 1 ] && grep -q "calendar-ko asks for a dynamic loader" "$work/dynamic.log" ||
    fail "a tarball whose calendar-ko needs this system's libraries gave status $status: $(cat "$work/dynamic.log")"
  status=0
  "${check[@]}" "$work/longer" "$source/README.md" calendar-9.9-linux-stand-in.tar.gz "$golden" > "$work/longer.log" 2>&1 ||
    status=$?
  [ "$status" = 1 ] && grep -q "fixedcal-ko: first difference at byte 389," "$work/longer.log" ||
    fail "a tarball whose fixedcal-ko writes a byte more gave status $status: $(cat "$work/longer.log")"
  echo "the tarball check passes static programs that answer, and refuses a dynamic one and a wrong fixedcal-ko"
}

"$behaviour" "$@"
