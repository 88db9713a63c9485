# Sourced by the cross-build tests. cross_build <cmake> <source folder>
# <build folder> <toolchain file> [more targets...]: configures a release
# build for another target with warnings as errors and no tests, and builds
# both programs, the year-loop checks and any more targets named; where
# either step fails, shows its log and returns 1. The build's log is left
# in <build folder>.log.
cross_build() {
  local cmake_command=$1 source=$2 build=$3 toolchain=$4
  shift 4
  if ! "$cmake_command" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DBUILD_TESTING=OFF >"$build.configure.log" 2>&1; then
    cat "$build.configure.log"
    return 1
  fi
  if ! "$cmake_command" --build "$build" --parallel 2 --target all year_loop_check "$@" \
    >"$build.log" 2>&1; then
    cat "$build.log"
    return 1
  fi
}
