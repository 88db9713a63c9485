#!/usr/bin/env bash
# Every relative link in the docs leads somewhere: in each Markdown file
# given, each link to a file (outside code) names one that exists, and
# each #anchor one of that file's headings, as GitHub makes their anchors
# (lower case; punctuation but "-" and "_" dropped; spaces as "-"; a
# repeated heading's anchor followed by -1, -2...).
#   docs_test.sh <Markdown file>...
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/support/check.sh"

# anchors_of <file>: the anchors of its headings, one a line.
anchors_of() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced || !/^#+ / { next }
    {
      text = $0
      sub(/^#+ +/, "", text)
      text = tolower(text)
      gsub(/[^a-z0-9 _-]/, "", text)
      gsub(/ /, "-", text)
      anchor = text
      if (seen[text]++) anchor = text "-" (seen[text] - 1)
      print anchor
    }' "$1"
}

# links_of <file>: the targets of its links, "<line> <target>" a line,
# leaving out fenced code and code spans.
links_of() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^)]+\)/)) {
        print NR, substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

broken=()
checked=0
for doc in "$@"; do
  folder=$(dirname "$doc")
  while read -r line target; do
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=""
    [[ "$target" != *"#"* ]] || anchor=${target#*#}
    file=$doc
    [ -z "$path" ] || file=$folder/$path
    checked=$((checked + 1))
    if [ ! -e "$file" ]; then
      broken+=("$doc:$line: $target: no file $path")
    elif [ -n "$anchor" ] && ! anchors_of "$file" | grep -xF -- "$anchor" > /dev/null; then
      broken+=("$doc:$line: $target: no heading of ${path:-$(basename "$doc")} has the anchor #$anchor")
    fi
  done < <(links_of "$doc")
done
((${#broken[@]} == 0)) || fail "links that lead nowhere:
$(printf '  %s\n' "${broken[@]}")"
((checked > 0)) || fail "no relative link found in $*"
echo "$checked relative links in $# files, each to a file and heading that exist"
