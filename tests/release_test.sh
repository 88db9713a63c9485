#!/usr/bin/env bash
# The release's packages (packaging/release.cmake), each tested as a user
# gets it, one behaviour a run; a test that cannot run here exits 77,
# saying why, which CTest reports as skipped (cmake/packages.cmake):
#   files <packages> <README> <file>...
#     the folder holds those files, each with a .sha256 beside it that
#     the README's sha256sum command checks there, and nothing else
#   readme_names <packages> <README> <version>
#     the files that the README's table of the release names, one a line
#   readme_files <packages> <README> <version> <file>...
#     the files are those that the README's table of the release names
#   zip <packages> <zip> <golden folder>
#     the Windows zip, unpacked into an empty folder: its listing, its
#     texts' CR LF, no builder's uid in it, and calendar.exe and
#     fixedcal.exe run there under wine with nothing else on either PATH:
#     a golden session each, status 0, and gmon.out written
#   deb <packages> <deb> <golden folder> [<emulator>...]
#     a Debian package's control fields (its Depends a version of libc6
#     alone) and contents, every member and entry owned by root; then,
#     for this machine's architecture, installed by dpkg into a throwaway
#     root whose package database is a copy of this system's (Debian's
#     own calendar among its packages), with no file of another's
#     overwritten, its programs run by their installed names; for another,
#     unpacked, its programs run under its emulator (with the cross
#     toolchain's C library, as the cross build's tests run); and man
#     renders its pages
#   installed_size <packages> <deb>
#     its Installed-Size is what its files and folders take, as
#     dpkg-gencontrol counts them (also checked by deb)
#   overrides <packages> <lintian overrides file>
#     each override names its tag and the one path it is for, under a
#     comment that gives its reason
#   lintian <packages> <deb>...
#     lintian on the packages: no error and no warning but those their
#     overrides name, each with its reason
#   tarball <packages> <README> <tarball> <golden folder> [<static emulator>]
#     the tarball, one top folder, every entry owned by root, unpacked by
#     the README's tar command; its programs statically linked, and run in
#     a root folder that holds nothing but the unpacked tarball (and, for
#     another architecture, the static emulator that runs them there): a
#     golden session each, gmon.out written where calendar ran; and the
#     README's man command shows the manual in the top folder
#   record <packages> <record> <C++ compiler>...
#     the build record names, at its installed version, the package of
#     each compiler's driver and of the C library it links (libc.a, or
#     MinGW-w64's libmsvcrt.a), and CMake's
#   reproducible <packages> <source folder> <targets> <file>...
#     the release's targets (its build's make targets, a word each) built
#     again by another user, from a copy of the sources in a folder whose
#     path holds a space and a quote, later, with another umask and time
#     zone: each of their files the same, byte for byte, or the file named
#     and diffoscope's account of the difference
#   same_builds <packages> <second packages folder> <file>...
#     each file the same in both folders (as reproducible compares them)
#   summary <packages> <count of tests> <log of the skipped tests>
#     after the tests (CTest's post-test command): each test that was
#     skipped, with its reason, or that none was; with CI=true, a skipped
#     test fails the run
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/support/check.sh"
source "$(dirname "$0")/support/copy_sources.sh"
source "$(dirname "$0")/support/doc_commands.sh"
behaviour=$1 packages=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-release-XXXXXX")
clean_up() {
  [ -z "${WINEPREFIX:-}" ] || WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT
skipped=77

# skip <reason>: the test cannot run here; noted in the release's log of
# skipped tests, where the environment names one.
skip() {
  echo "skipped: $*"
  [ -z "${CALENDAR_SKIP_LOG:-}" ] || echo "${CALENDAR_TEST_NAME:-$behaviour}: $*" >> "$CALENDAR_SKIP_LOG"
  exit "$skipped"
}

# crlf <file>: the file with each LF as CR LF, as Windows' text streams
# write it.
crlf() {
  sed -z 's/\n/\r\n/g' "$1"
}

# same_lists <got> <expected> <what>: two lists of lines, compared as sets.
same_lists() {
  [ "$(sort <<< "$1")" = "$(sort <<< "$2")" ] || fail "$3: got
$1
expected
$2"
}

# owned_by_root <listing> <what>: every line of a `tar -tv` listing (or
# dpkg-deb -c's) names root/root as the owner.
owned_by_root() {
  local others
  others=$(awk '$2 != "root/root"' <<< "$1")
  [ -z "$others" ] || fail "$2: entries not owned by root/root:
$others"
}

# readme_command <README> <program>: the README's command of the release
# that runs that program, as it writes it.
readme_command() {
  local command
  command=$(doc_commands_of_way release "$1" | grep -m 1 "^$2 ") ||
    fail "the README shows no $2 command for the release"
  echo "$command"
}

files() {
  local readme=$1 expected=() file check
  shift
  check=$(readme_command "$readme" sha256sum) || fail "$check"
  for file in "$@"; do
    expected+=("$file" "$file.sha256")
    [ -f "$packages/$file" ] || fail "no $file in $packages: $(ls "$packages")"
    [ -f "$packages/$file.sha256" ] || fail "no $file.sha256 beside $file"
    (cd "$packages" && sh -c "${check//<file>/$file}") || fail "${check//<file>/$file} fails"
  done
  echo "the README's \`$check\` checks each file"
  same_lists "$(ls -A "$packages")" "$(printf '%s\n' "${expected[@]}")" "the files in $packages"
  ls -l "$packages"
}

# readme_names <README> <version>: the files that the README's
# "Installing a release" names (its table, the zip, the build record), at
# this version, one a line, sorted.
readme_names() {
  awk '/^## Installing a release/, /^- \*\*The Debian/' "$1" |
    grep -o '`[^`]*<version>[^`]*`' | tr -d '`' | sed "s/<version>/$2/g" | sort -u
}

# readme_files <README> <version> <file>...: the release makes the files
# that the README's "Installing a release" names (its table, the zip, the
# build record), at this version, and no other.
readme_files() {
  local readme=$1 version=$2 named missing extra
  shift 2
  named=$(readme_names "$readme" "$version")
  [ -n "$named" ] || fail "the README names no file of the release"
  missing=$(comm -23 <(printf '%s\n' "$named") <(printf '%s\n' "$@" | sort -u))
  extra=$(comm -13 <(printf '%s\n' "$named") <(printf '%s\n' "$@" | sort -u))
  [ -z "$missing" ] || fail "the release makes none of what the README names: $(xargs <<< "$missing")"
  [ -z "$extra" ] || fail "the release makes what the README does not name: $(xargs <<< "$extra")"
  echo "the release makes the $(grep -c . <<< "$named") files that the README names"
}

zip() {
  local zip=$1 golden=$2 top=${1%.zip}
  mkdir "$work/unpacked"
  (cd "$work/unpacked" && unzip -q "$packages/$zip")
  same_lists "$(cd "$work/unpacked" && find . -type f | sort)" \
    "$(printf "./$top/%s\n" LICENSE.txt README.txt calendar.exe fixedcal.exe)" "the zip"
  for text in LICENSE.txt README.txt; do
    ! grep -q $'[^\r]$' "$work/unpacked/$top/$text" || fail "$text has a line not ended by CR LF"
  done
  # Each entry's Unix extra field: version 1, then a 4-byte uid and gid,
  # both 0.
  local owners
  owners=$(zipinfo -v "$packages/$zip" | grep -A1 "Unix UID/GID" | grep -v "Unix UID/GID\|^--" |
    sed 's/^ *//' | sort -u)
  [ "$owners" = "01 04 00 00 00 00 04 00 00 00 00." ] ||
    fail "the zip's entries carry a uid or gid other than root's: $owners"
  # wine, in a prefix of the test's own, and nothing else: no PATH but
  # the folders of wine itself, and the programs' own folder to run in.
  export WINEPREFIX=$work/wine
  local wine_path
  wine_path=$(dirname "$(command -v wine)")
  run() {
    (cd "$work/unpacked/$top" &&
      env -i HOME="$work" PATH="$wine_path" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
        WINEDLLOVERRIDES=mscoree,mshtml= timeout 300 wine "$@")
  }
  run ./calendar.exe < "$golden/july-2018.in" > "$work/got" || fail "calendar.exe: status $?"
  crlf "$golden/july-2018.out" > "$work/expected"
  same_bytes "$work/got" "$work/expected" "calendar.exe on july-2018.in"
  [ -f "$work/unpacked/$top/gmon.out" ] || fail "calendar.exe wrote no gmon.out"
  run ./fixedcal.exe < "$golden/fixedcal.in" > "$work/got" || fail "fixedcal.exe: status $?"
  crlf "$golden/fixedcal.out" > "$work/expected"
  same_bytes "$work/got" "$work/expected" "fixedcal.exe"
  echo "the zip: $(unzip -Z1 "$packages/$zip" | xargs); both programs answer under wine"
}

# run_golden <what> <golden folder> <folder to run in> <program>...: the
# program (with its emulator first, where it has one) answers july-2018.in
# as its golden file says, and so does fixedcal, the same program's
# neighbour in its bin/ folder.
run_golden() {
  local what=$1 golden=$2 folder=$3
  shift 3
  local calendar=("$@") fixedcal=("$@")
  fixedcal[-1]=${fixedcal[-1]/calendar-ko/fixedcal-ko}
  (cd "$folder" && timeout 60 "${calendar[@]}" < "$golden/july-2018.in" > "$work/got") ||
    fail "$what calendar-ko: status $?"
  same_bytes "$work/got" "$golden/july-2018.out" "$what calendar-ko"
  (cd "$folder" && timeout 60 "${fixedcal[@]}" < /dev/null > "$work/got") ||
    fail "$what fixedcal-ko: status $?"
  same_bytes "$work/got" "$golden/fixedcal.out" "$what fixedcal-ko"
}

# installed_size <deb>: its Installed-Size is what dpkg-gencontrol counts:
# each file's size in KiB, rounded up, and 1 for each folder or link (the
# root's own aside).
installed_size() {
  local deb=$packages/$1 stated counted
  stated=$(dpkg-deb --field "$deb" Installed-Size)
  counted=$(dpkg-deb --contents "$deb" | awk '$6 == "./" { next }
    $1 ~ /^[dl]/ { kib += 1; next } { kib += int(($3 + 1023) / 1024) } END { print kib + 0 }')
  [ "$stated" = "$counted" ] || fail "the Installed-Size of $1 is $stated, where its files take $counted KiB"
  echo "Installed-Size: $stated KiB, as its files and folders take"
}

deb() {
  local file=$1 golden=$2 deb=$packages/$1 info contents root=$work/root
  shift 2
  local emulator=("$@")
  local architecture=${file##*_}
  architecture=${architecture%.deb}
  info=$(dpkg-deb --info "$deb")
  echo "$info"
  local version=${file#*_}
  version=${version%_*}
  for field in "Package: calendar-ko" "Version: $version" "Architecture: $architecture" \
    "Section: utils" "Priority: optional" "Maintainer: calendar maintainers <" \
    "Description: print the calendar of a month, asking for it in Korean"; do
    grep -q "^ $field" <<< "$info" || fail "no \"$field\" in the control file"
  done
  # What a system of that architecture must have: libc6 first, each
  # package at a version, as dpkg-shlibdeps names them; never a package of
  # a cross toolchain, nor one qualified by an architecture.
  local depends item
  depends=$(sed -n 's/^ Depends: //p' <<< "$info")
  [[ "$depends" == "libc6 (>= "* ]] ||
    fail "the Depends of $file is \"$depends\", where it should start \"libc6 (>= <version>)\""
  while read -r item; do
    [[ "$item" =~ ^[a-z0-9][a-z0-9.+]*(-[a-z0-9.+]+)*\ \(\>=\ [0-9][0-9.~+-]*\)$ && "$item" != *-cross\ * ]] ||
      fail "the Depends of $file names \"$item\", not a package of that architecture at a version"
  done < <(tr ',' '\n' <<< "$depends" | sed 's/^ *//')
  # The package's own members, as dpkg-deb writes them.
  local members
  members=$(ar tv "$deb" | awk '{ print $1, $2, $NF }')
  [ "$members" = "rw-r--r-- 0/0 debian-binary
rw-r--r-- 0/0 control.tar.xz
rw-r--r-- 0/0 data.tar.xz" ] || fail "the members of $file, with their modes and owners:
$members"
  installed_size "$file"
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  same_lists "$(awk '$1 !~ /^d/ { print $6 }' <<< "$contents")" "./usr/bin/calendar-ko
./usr/bin/fixedcal-ko
./usr/share/man/man1/calendar-ko.1.gz
./usr/share/man/man1/fixedcal-ko.1.gz
./usr/share/doc/calendar-ko/copyright
./usr/share/doc/calendar-ko/changelog.Debian.gz
./usr/share/lintian/overrides/calendar-ko" "the package's files"
  owned_by_root "$contents" "$file"

  mkdir -p "$work/run"
  if ((${#emulator[@]} == 0)); then
    # A throwaway root whose dpkg database is this system's: dpkg checks
    # the package's dependencies and every path it installs against what
    # the packages there own, Debian's calendar among them.
    dpkg-query -W -f='${Status}' calendar 2>/dev/null | grep -q "install ok installed" ||
      fail "Debian's calendar package is not installed here, to install beside (bash .ci/run installs it)"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
    cp /var/lib/dpkg/info/*.list "$root/var/lib/dpkg/info/"
    local as_root=()
    [ "$(id -u)" = 0 ] || as_root=(fakeroot)
    # dpkg looks for its helpers (ldconfig, start-stop-daemon) in the
    # system's folders, which a user's PATH may leave out.
    PATH="$PATH:/usr/sbin:/sbin" "${as_root[@]}" dpkg --root="$root" --force-not-root \
      --force-script-chrootless --no-triggers --install "$deb" || fail "dpkg could not install $file"
    dpkg --root="$root" --status calendar > /dev/null || fail "Debian's calendar is not there"
    echo "installed beside Debian's calendar $(dpkg-query -W -f='${Version}' calendar):" \
      "no file of either is the other's"
    PATH="$root/usr/bin:$PATH" run_golden "the installed" "$golden" "$work/run" calendar-ko
  else
    dpkg-deb --extract "$deb" "$root"
    run_golden "the unpacked" "$golden" "$work/run" "${emulator[@]}" "$root/usr/bin/calendar-ko"
  fi
  local page
  for page in calendar-ko fixedcal-ko; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1.gz: $warnings"
    grep -q "^NAME" <<< "$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)" ||
      fail "man renders no $page.1.gz"
  done
  echo "$file: Depends: $depends; calendar-ko and fixedcal-ko answer${emulator:+ under ${emulator[*]}}," \
    "and man renders their pages"
}

# overrides <file>: each override of the lintian overrides file names its
# tag and the one path it is for, so that it hides nothing else, and has
# its reason in the comment above it.
overrides() {
  local file=$1 bad
  bad=$(awk '/^#/ { commented = 1; next }
    /^$/ { next }
    !/^calendar-ko: [a-z0-9-]+ \[[^] ]+\]$/ || !commented { print NR ": " $0 }
    { commented = 0 }' "$file")
  [ -z "$bad" ] || fail "lintian overrides without a path or a reason, in $file:
$bad"
  echo "each lintian override names its tag and path, with its reason: $file"
}

lintian_check() {
  local report
  report=$(lintian --info --show-overrides "${@/#/$packages/}" 2>&1) || true
  echo "$report"
  ! grep -E '^(E|W): ' <<< "$report" || fail "lintian reports errors or warnings"
  # Each package's profiled calendar earns its override once: lintian
  # looked at them all.
  local looked
  looked=$(grep -c '^O: calendar-ko: binary-compiled-with-profiling-enabled' <<< "$report" || true)
  ((looked == $#)) || fail "lintian looked at $looked of the $# packages"
  echo "lintian: no error, no warning, in $*"
}

tarball() {
  local readme=$1 file=$2 golden=$3 emulator=${4:-} top=${2%.tar.gz} root=$work/root
  mkdir -p "$root"
  local listing
  listing=$(tar -tvzf "$packages/$file")
  owned_by_root "$listing" "$file"
  # Unpacked as the README says, where the tarball is.
  [[ "$file" =~ ^calendar-([^-]+)-linux-(.+)\.tar\.gz$ ]] || fail "$file is no tarball's name"
  local unpack
  unpack=$(readme_command "$readme" tar) || fail "$unpack"
  unpack=${unpack//<version>/${BASH_REMATCH[1]}}
  unpack=${unpack//<processor>/${BASH_REMATCH[2]}}
  ln -s "$packages/$file" "$root/$file"
  (cd "$root" && sh -c "$unpack") || fail "the README's \`$unpack\` fails"
  rm "$root/$file"
  same_lists "$(cd "$root" && find . -type f | sort)" "./$top/bin/calendar-ko
./$top/bin/fixedcal-ko
./$top/share/man/man1/calendar-ko.1.gz
./$top/share/man/man1/fixedcal-ko.1.gz
./$top/share/doc/calendar-ko/LICENSE" "the tarball"
  local program
  for program in calendar-ko fixedcal-ko; do
    local elf=$root/$top/bin/$program
    ! readelf -l "$elf" | grep -q "INTERP" || fail "$program asks for a dynamic loader: $(file -b "$elf")"
    ! readelf -d "$elf" | grep -q "(NEEDED)" || fail "$program needs libraries: $(readelf -d "$elf" | grep NEEDED)"
    echo "$program: $(file -b "$elf")"
  done
  # The root is entered by chroot, as root, else in a user namespace of
  # its own, where this machine allows one. chroot lives in the system's
  # folders, which a user's PATH may leave out.
  local chroot_program
  chroot_program=$(PATH="$PATH:/usr/sbin:/sbin" command -v chroot) || fail "chroot is not installed"
  local run=("$chroot_program" "$root")
  if [ "$(id -u)" != 0 ]; then
    unshare --map-root-user true 2> /dev/null ||
      skip "running the programs in a root of their own needs root, or user namespaces, which this machine refuses"
    run=(unshare --map-root-user "${run[@]}")
  fi
  if [ -n "$emulator" ]; then
    local emulator_path
    emulator_path=$(command -v "$emulator") || fail "$emulator is not installed"
    cp "$emulator_path" "$root/$emulator"
    run+=("/$emulator")
  fi
  run_golden "in a root of its own, the" "$golden" "$root" "${run[@]}" "/$top/bin/calendar-ko"
  [ -f "$root/gmon.out" ] || fail "calendar-ko wrote no gmon.out where it ran"
  local manual
  manual=$(readme_command "$readme" man) || fail "$manual"
  (cd "$root/$top" && MANWIDTH=80 sh -c "$manual") > "$work/manual" 2>&1 && [ -s "$work/manual" ] ||
    fail "the README's \`$manual\` fails in $top: $(cat "$work/manual")"
  echo "the README's \`$unpack\` unpacks it, and \`$manual\` shows the manual there"
  echo "$file: both programs are static, and answer in a root of their own${emulator:+ under $emulator}"
}

# installed_line <file>: the record's line for the Debian package that
# installed the file (its links followed; where /usr is merged, dpkg may
# know it outside /usr).
installed_line() {
  local real path package
  real=$(readlink -f "$1")
  for path in "$real" "${real#/usr}"; do
    package=$(dpkg-query -S "$path" 2> /dev/null | sed -n '1{s/: .*//; s/:.*//; p}') || true
    [ -z "$package" ] || break
  done
  [ -n "$package" ] || fail "no Debian package installed $1"
  dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' "$package"
}

record() {
  local record=$1 compiler library line
  shift
  [ -f "$packages/$record" ] || fail "no build record $record in $packages"
  for compiler in "$@" cmake; do
    line=$(installed_line "$(command -v "$compiler")")
    grep -q -x -F "$line" "$packages/$record" || fail "the record lacks $compiler's $line"
    [ "$compiler" != cmake ] || continue
    library=$("$compiler" -print-file-name=libc.a)
    [[ "$library" == */* ]] || library=$("$compiler" -print-file-name=libmsvcrt.a)
    line=$(installed_line "$library")
    grep -q -x -F "$line" "$packages/$record" || fail "the record lacks $compiler's C library, $line"
  done
  echo "the build record names each compiler and its C library, and CMake:"
  cat "$packages/$record"
}

# same_builds <second packages folder> <file>...: each file is the same,
# byte for byte, in both folders, or those that differ are named, with
# diffoscope's account of each difference.
same_builds() {
  local second=$1 differ=() file
  shift
  (($#)) || fail "no file to compare"
  for file in "$@"; do
    cmp -s "$packages/$file" "$second/$file" || differ+=("$file")
  done
  if ((${#differ[@]})); then
    for file in "${differ[@]}"; do
      echo "=== $file differs between the two builds"
      diffoscope --text - "$packages/$file" "$second/$file" 2>&1 | head -n 60 || true
    done
    fail "not reproducible: ${differ[*]} differ between $packages and the second build"
  fi
}

reproducible() {
  local source=$1 targets=$2
  shift 2
  local epoch
  epoch=$(sed -n 's/^CALENDAR_RELEASE_EPOCH:INTERNAL=//p' "$packages/../CMakeCache.txt")
  [ -n "$epoch" ] || fail "the first build does not say its date"
  chmod 755 "$work"
  local copy="$work/second build/it's/calendar"
  mkdir -p "$copy" "$work/home"
  # The sources as they stand (tracked or not, but for what git ignores),
  # without their history: the date comes from the first build's.
  copy_sources "$source" "$copy"
  # Another user: as root, a uid and gid that are no one's here; as
  # anyone else, root in a user namespace of its own, where the machine
  # allows one, else the same user, said so.
  local as_another=()
  local first_uid
  first_uid=$(id -u)
  if [ "$first_uid" = 0 ]; then
    chown -R 4242:4242 "$work/second build" "$work/home"
    as_another=(setpriv --reuid=4242 --regid=4242 --clear-groups)
  elif unshare --map-root-user true 2> /dev/null; then
    as_another=(unshare --map-root-user)
  else
    echo "the second build runs as the first's user (uid $first_uid): this machine allows no other"
  fi
  sleep 1  # a second later at least: anything that dates the build differs
  "${as_another[@]}" env -C "$copy" HOME="$work/home" TZ=Asia/Seoul SOURCE_DATE_EPOCH="$epoch" \
    sh -c 'umask 0002 && echo "second build: uid $(id -u), umask $(umask), in $PWD, of $0" &&
      cmake --preset release && cmake --build --preset release --target $0' "$targets" \
    > "$work/second-build.log" 2>&1 || {
    tail -n 40 "$work/second-build.log"
    fail "the second build failed"
  }
  head -n 1 "$work/second-build.log"
  local second="$copy/build/release/packages" file
  same_builds "$second" "$@"
  echo "the second build, in $copy, gave the same bytes (SHA-256 of the first, of the second):"
  for file in "$@"; do
    printf '%s %s  %s\n' "$(cut -d' ' -f1 "$packages/$file.sha256")" \
      "$(cut -d' ' -f1 "$second/$file.sha256")" "$file"
  done
  # The same bytes for the same build record: the one both had.
  for file in "$@"; do
    case $file in
      *-build-record.txt)
        echo "both built with ($file):"
        cat "$packages/$file"
        ;;
    esac
  done
}

# The release's tests that were skipped, each "<test>: <reason>" a line
# in the log that they write (skip here, and the tests that configure
# skips, cmake/packages.cmake), which CTest empties before the tests.
summary() {
  local count=$1 log=$2 skips=""
  [ ! -f "$log" ] || skips=$(cat "$log")
  if [ -z "$skips" ]; then
    echo "release: none of its $count tests was skipped"
    return 0
  fi
  echo "release: of its $count tests, $(grep -c . <<< "$skips") skipped:"
  sed 's/^/  /' <<< "$skips"
  [ "${CI:-}" != true ] || fail "with CI=true, a release test that cannot run fails the release"
}

case $behaviour in
  lintian) lintian_check "$@" ;;
  overrides) overrides "$@" ;;
  *) "$behaviour" "$@" ;;
esac
