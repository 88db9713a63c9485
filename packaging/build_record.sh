#!/usr/bin/env bash
# The record of what built a release, as a Debian .buildinfo lists it:
# the Debian package and version of each toolchain's compiler, assembler,
# linker, C and C++ libraries and run-time, and of the tools that pack the
# release (CMake, dpkg, fakeroot, gzip); one "<package> <version>
# <architecture>" a line, sorted. A static program carries its C library,
# so a release is the same bytes only where its record is the same.
#   build_record.sh <record file> <cmake> <C++ compiler>...
# writes the record, and its SHA-256 sum beside it as <record file>.sha256,
# as cpack writes the packages' sums.
set -euo pipefail
record=$1 cmake_command=$2
shift 2

# files_of <compiler>: the files that build with it, one a line: its
# driver and the programs it runs, and the libraries and start files it
# links in.
files_of() {
  local compiler=$1 name path
  command -v "$compiler"
  for name in cc1plus as ld collect2; do
    path=$("$compiler" -print-prog-name="$name")
    [[ "$path" == /* ]] || path=$(command -v "$path" || true)
    [ -z "$path" ] || echo "$path"
  done
  "$compiler" -print-libgcc-file-name
  for name in libc.a libstdc++.a crt1.o crtbegin.o libmsvcrt.a libkernel32.a; do
    path=$("$compiler" -print-file-name="$name")
    [[ "$path" != */* ]] || echo "$path"
  done
}

# package_of <file>: the Debian package that installed the file, its
# links followed; nothing where none did. Where /usr is merged, dpkg may
# know a file in /usr/bin, /usr/sbin or /usr/lib by its path outside /usr.
package_of() {
  local real path
  real=$(readlink -f "$1") || return 0
  [ -e "$real" ] || return 0
  for path in "$real" "${real#/usr}" "$1"; do
    if dpkg-query -S "$path" > "$work" 2> /dev/null; then
      sed -n '1{s/: .*//; s/:.*//; p}' "$work"
      return 0
    fi
  done
}
work=$(mktemp)
trap 'rm -f "$work"' EXIT

packages=()
for compiler in "$@"; do
  while read -r file; do
    package=$(package_of "$file")
    [ -z "$package" ] || packages+=("$package")
  done < <(files_of "$compiler")
done
for tool in "$cmake_command" dpkg-deb dpkg-shlibdeps fakeroot gzip; do
  package=$(package_of "$(command -v "$tool")")
  [ -n "$package" ] || { echo "no Debian package installed $tool" >&2; exit 1; }
  packages+=("$package")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' "${packages[@]}" | sort > "$record"
(cd "$(dirname "$record")" && sha256sum "$(basename "$record")" > "$(basename "$record").sha256")
