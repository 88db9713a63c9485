# What .ci/run and the release's reproducibility test share (sourced): a
# copy of a checkout's sources as they stand.

# copy_sources <checkout> <folder>: copies into the folder the checkout's
# files as they stand, tracked or not, but for what git ignores (and for
# tracked files since deleted), without their history; from a copy that
# has no history itself, every file but its build folder.
copy_sources() {
  local checkout=$1 folder=$2
  if git -C "$checkout" rev-parse --git-dir > /dev/null 2>&1; then
    (cd "$checkout" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 -I{} sh -c 'test ! -e "$0" || printf "%s\0" "$0"' {} | tar --null -T - -cf -) |
      tar -xf - -C "$folder"
  else
    (cd "$checkout" && tar --exclude=./build -cf - .) | tar -xf - -C "$folder"
  fi
}
