#!/usr/bin/env bash
# The release's packages (packaging/), each tested as a user gets it, one
# behaviour a run:
#   files <packages> <version>
#     the four files, named for the version, and SHA256SUMS checks them
#   zip <packages> <version> <golden folder>
#     the Windows zip, unpacked into an empty folder: its listing, its
#     texts' CR LF, and calendar.exe and fixedcal.exe run there under wine
#     with nothing else on either PATH: a golden session each, status 0,
#     and gmon.out written
#   deb <packages> <version> <golden folder>
#     the Debian package's control fields and contents (dpkg-deb -I, -c),
#     then installed by dpkg into a throwaway root whose package database
#     is a copy of this system's (Debian's own calendar among its
#     packages), with no file of another's overwritten: its programs run
#     by their installed names, and man renders its pages
#   lintian <packages> <version>
#     lintian on the package: no error and no warning but those its
#     overrides name, each with its reason
#   tarball <packages> <version> <golden folder>
#     the tarball, unpacked anywhere: one top folder, its programs run
#     from its bin/ with an empty environment and need nothing but the C
#     library
#   reproducible <packages> <version> <source folder>
#     the release built again from a copy of the sources in another
#     folder, later, with another umask and time zone: every file the
#     same, byte for byte, or the file named and diffoscope's account of
#     the difference
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/support/check.sh"
behaviour=$1 packages=$2 version=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-release-XXXXXX")
clean_up() {
  [ -z "${WINEPREFIX:-}" ] || WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT

zip_file=calendar-$version-windows-x86_64.zip
deb_file=calendar-ko_$version-1_amd64.deb
tarball_file=calendar-$version-linux-x86_64.tar.gz
release_files=("$zip_file" "$deb_file" "$tarball_file" SHA256SUMS)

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

files() {
  for file in "${release_files[@]}"; do
    [ -f "$packages/$file" ] || fail "no $file in $packages: $(ls "$packages")"
  done
  (cd "$packages" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not check"
  same_lists "$(awk '{ print $2 }' "$packages/SHA256SUMS")" \
    "$(printf '%s\n' "${release_files[@]:0:3}")" "the files that SHA256SUMS sums"
  ls -l "${release_files[@]/#/$packages/}"
}

zip() {
  local golden=$1 top=calendar-$version-windows-x86_64
  mkdir "$work/unpacked"
  (cd "$work/unpacked" && unzip -q "$packages/$zip_file")
  same_lists "$(cd "$work/unpacked" && find . -type f | sort)" \
    "$(printf "./$top/%s\n" LICENSE.txt README.txt calendar.exe fixedcal.exe)" "the zip"
  for text in LICENSE.txt README.txt; do
    ! grep -q $'[^\r]$' "$work/unpacked/$top/$text" || fail "$text has a line not ended by CR LF"
  done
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
  echo "the zip: $(unzip -Z1 "$packages/$zip_file" | xargs); both programs answer under wine"
}

deb() {
  local golden=$1 deb=$packages/$deb_file info contents root=$work/root
  info=$(dpkg-deb --info "$deb")
  echo "$info"
  for field in "Package: calendar-ko" "Version: $version-1" "Architecture: amd64" \
    "Section: utils" "Priority: optional" "Maintainer: calendar maintainers <" \
    "Description: print the calendar of a month, asking for it in Korean" "Depends: libc6 ("; do
    grep -q "^ $field" <<< "$info" || fail "no \"$field\" in the control file"
  done
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  same_lists "$(awk '$1 !~ /^d/ { print $6 }' <<< "$contents")" "./usr/bin/calendar-ko
./usr/bin/fixedcal-ko
./usr/share/man/man1/calendar-ko.1.gz
./usr/share/man/man1/fixedcal-ko.1.gz
./usr/share/doc/calendar-ko/copyright
./usr/share/doc/calendar-ko/changelog.Debian.gz
./usr/share/lintian/overrides/calendar-ko" "the package's files"
  ! awk '$2 != "root/root"' <<< "$contents" | grep -q . || fail "a file not owned by root"

  # A throwaway root whose dpkg database is this system's: dpkg checks
  # the package's dependencies and every path it installs against what
  # the packages there own, Debian's calendar among them where it is
  # installed here.
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
  cp /var/lib/dpkg/info/*.list "$root/var/lib/dpkg/info/"
  local as_root=()
  [ "$(id -u)" = 0 ] || as_root=(fakeroot)
  "${as_root[@]}" dpkg --root="$root" --force-not-root --force-script-chrootless --no-triggers \
    --install "$deb" || fail "dpkg could not install $deb_file"
  if dpkg-query -W -f='${Status}' calendar 2>/dev/null | grep -q "install ok installed"; then
    dpkg --root="$root" --status calendar > /dev/null || fail "Debian's calendar is not there"
    echo "installed beside Debian's calendar $(dpkg-query -W -f='${Version}' calendar):" \
      "no file of either is the other's"
  else
    fail "Debian's calendar package is not installed here, to install beside (bash .ci/run installs it)"
  fi
  (cd "$work" && PATH="$root/usr/bin:$PATH" timeout 20 calendar-ko < "$golden/july-2018.in" > got) ||
    fail "calendar-ko: status $?"
  same_bytes "$work/got" "$golden/july-2018.out" "the installed calendar-ko"
  (cd "$work" && PATH="$root/usr/bin:$PATH" timeout 20 fixedcal-ko < /dev/null > got) ||
    fail "fixedcal-ko: status $?"
  same_bytes "$work/got" "$golden/fixedcal.out" "the installed fixedcal-ko"
  for page in calendar-ko fixedcal-ko; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1.gz: $warnings"
    grep -q "^NAME" <<< "$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)" ||
      fail "man renders no $page.1.gz"
  done
  echo "installed into $root; calendar-ko and fixedcal-ko answer, and man renders their pages"
}

lintian_check() {
  local report
  report=$(lintian --info --show-overrides "$packages/$deb_file" 2>&1) || true
  echo "$report"
  ! grep -E '^(E|W): ' <<< "$report" || fail "lintian reports errors or warnings"
  echo "lintian: no error, no warning"
}

tarball() {
  local golden=$1 top=calendar-$version-linux-x86_64 anywhere=$work/some/folder
  mkdir -p "$anywhere" "$work/elsewhere"
  tar -xzf "$packages/$tarball_file" -C "$anywhere"
  same_lists "$(cd "$anywhere" && find . -type f | sort)" "./$top/bin/calendar-ko
./$top/bin/fixedcal-ko
./$top/share/man/man1/calendar-ko.1.gz
./$top/share/man/man1/fixedcal-ko.1.gz
./$top/share/doc/calendar-ko/LICENSE" "the tarball"
  for program in calendar-ko fixedcal-ko; do
    needed=$(readelf -d "$anywhere/$top/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
    [[ "$needed" == libc.so.* ]] || fail "$program needs: $needed"
    ! grep -q -E 'R(UN)?PATH' <<< "$(readelf -d "$anywhere/$top/bin/$program")" ||
      fail "$program looks for libraries in a folder of its own"
  done
  (cd "$work/elsewhere" && env -i timeout 20 "$anywhere/$top/bin/calendar-ko" \
    < "$golden/july-2018.in" > got) || fail "calendar-ko: status $?"
  same_bytes "$work/elsewhere/got" "$golden/july-2018.out" "the unpacked calendar-ko"
  [ -f "$work/elsewhere/gmon.out" ] || fail "calendar-ko wrote no gmon.out where it ran"
  (cd "$work/elsewhere" && env -i timeout 20 "$anywhere/$top/bin/fixedcal-ko" < /dev/null > got) ||
    fail "fixedcal-ko: status $?"
  same_bytes "$work/elsewhere/got" "$golden/fixedcal.out" "the unpacked fixedcal-ko"
  echo "the tarball, unpacked into $anywhere, runs from its bin/ with nothing else"
}

reproducible() {
  local source=$1 copy=$work/a/somewhat/longer/folder/for/the/second/build
  local epoch
  epoch=$(sed -n 's/^CALENDAR_RELEASE_EPOCH:INTERNAL=//p' "$packages/../CMakeCache.txt")
  [ -n "$epoch" ] || fail "the first build does not say its date"
  mkdir -p "$copy"
  # The sources as they stand (tracked or not, but for what git ignores),
  # without their history: the date comes from the first build's.
  if git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 -I{} sh -c 'test ! -e "{}" || printf "%s\0" "{}"' | tar --null -T - -cf -) |
      tar -xf - -C "$copy"
  else
    (cd "$source" && tar --exclude=./build -cf - .) | tar -xf - -C "$copy"
  fi
  sleep 1  # a second later at least: anything that dates the build differs
  (
    cd "$copy"
    umask 0002
    export TZ=Asia/Seoul SOURCE_DATE_EPOCH=$epoch
    cmake --preset release > "$work/second-build.log" 2>&1 &&
      cmake --build --preset release >> "$work/second-build.log" 2>&1 &&
      cpack --preset release >> "$work/second-build.log" 2>&1
  ) || { tail -n 40 "$work/second-build.log"; fail "the second build failed"; }
  local differ=()
  for file in "${release_files[@]}"; do
    cmp -s "$packages/$file" "$copy/build/release/packages/$file" || differ+=("$file")
  done
  if ((${#differ[@]})); then
    for file in "${differ[@]}"; do
      echo "=== $file differs between the two builds"
      if command -v diffoscope > /dev/null; then
        diffoscope --text - "$packages/$file" "$copy/build/release/packages/$file" 2>&1 |
          head -n 60 || true
      fi
    done
    fail "not reproducible: ${differ[*]} differ between $packages and the second build"
  fi
  echo "the second build, in $copy, gave the same bytes:"
  paste "$packages/SHA256SUMS" "$copy/build/release/packages/SHA256SUMS"
}

case $behaviour in
  lintian) lintian_check "$@" ;;
  *) "$behaviour" "$@" ;;
esac
