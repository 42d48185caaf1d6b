#!/bin/sh
# Lists every include of the program's code that points up. The code stands
# on floors, one folder each, written once in tests/layers.txt (which the
# symbol check reads as well): a file includes only headers of its own
# folder, of the other folders of its floor and of the floors below.
#
# An include of a header outside the floors' folders is refused as well, and
# so is a floors file that puts one folder on two floors. The argument is the
# source tree (default: the tree this script is in); its tests/layers.txt
# gives the floors. After the tree passes, the check runs once more on a
# copy of it with one include planted that points from the lowest floor to
# the highest, and fails unless it finds exactly that one. `--self-test`
# checks the check on a small tree with known faults and floors of its own.
set -e

# The floors file's lines: a floor's number and its folder, ending in "/".
floors() {
  awk '$1 ~ /^[0-9]+$/ { print $1, $2 }' "$layers"
}

# The floor of a path: that of the floors file's line whose folder the path
# lies in; 99 when none does.
floor_of() {
  folder=${1%%/*}/
  floors | while read -r floor name; do
    if [ "$name" = "$folder" ]; then echo "$floor"; return; fi
  done | grep . || echo 99
}

check() {
  root=$1
  layers=$root/tests/layers.txt
  if ! grep -q '^[0-9]' "$layers" 2>/dev/null; then
    echo "$layers: no floors"
    return 2
  fi
  bad=$(floors | awk '$2 !~ /^[A-Za-z0-9_]+\/$/ { print "the floors file names " $2 ", which is not a folder of the tree'"'"'s top (NAME/)" }
                      seen[$2]++ == 1 { print "the floors file puts " $2 " on more than one floor" }')
  if [ -n "$bad" ]; then
    echo "$bad"
    return 2
  fi
  found=0
  folders=$(floors | awk '{ print $2 }')
  for file in $(cd "$root" && find $folders -name '*.cpp' -o -name '*.h' 2>/dev/null | LC_ALL=C sort); do
    from=$(floor_of "$file")
    # The quoted includes with their line numbers; the system headers in
    # angle brackets are the compiler's.
    for entry in $(awk '/^[ \t]*#[ \t]*include[ \t]*"/ {
                          header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
                          print FNR ":" header }' "$root/$file"); do
      line=${entry%%:*}
      header=${entry#*:}
      to=$(floor_of "$header")
      if [ "$to" -gt "$from" ]; then
        if [ "$to" -eq 99 ]; then
          echo "$file:$line: includes $header, which is not part of the program"
        else
          echo "$file:$line: includes $header, floor $to above its own floor $from"
        fi
        found=$((found + 1))
      fi
    done
  done
  [ "$found" -eq 0 ]
}

# Fails, with what went wrong, unless the check fails on the tree and lists
# exactly the expected report. The arguments: a label, the tree, the report.
expect_report() {
  if got=$(check "$2"); then
    echo "$1: the check passed a tree with includes that point up"
    return 1
  fi
  if [ "$got" != "$3" ]; then
    echo "$1: the check listed"
    echo "$got"
    echo "$1: instead of"
    echo "$3"
    return 1
  fi
}

# The tree's own folders copied, with an include of the highest floor's first
# header planted at the end of the lowest floor's first header: the check
# must name that include, and only it.
planted() {
  root=$1
  layers=$root/tests/layers.txt
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  mkdir "$copy/tests"
  cp "$layers" "$copy/tests/"
  for folder in $(floors | awk '{ print $2 }'); do cp -R "$root/$folder" "$copy/"; done
  low=$(floors | sort -n | head -n 1)
  high=$(floors | sort -n | tail -n 1)
  target=$(cd "$copy" && find "${low#* }" -name '*.h' | LC_ALL=C sort | head -n 1)
  header=$(cd "$copy" && find "${high#* }" -name '*.h' | LC_ALL=C sort | head -n 1)
  echo "#include \"$header\"" >> "$copy/$target"
  expected="$target:$(wc -l < "$copy/$target" | tr -d ' '): includes $header, floor ${high%% *} above its own floor ${low%% *}"
  expect_report planted "$copy" "$expected" || return 1
  echo "planted: the check finds $target including $header, the one include planted to point up"
}

self_test() {
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/tests" "$tree/platform/sim" "$tree/text" "$tree/console" "$tree/env" "$tree/system" \
           "$tree/arguments" "$tree/exit" "$tree/actions" "$tree/main"
  # Floors of its own, numbered unlike the program's, two folders on one
  # floor, and no floor for the console: the numbers reported come from this
  # file.
  printf '# the test tree\n0 platform/\n\n2 text/\n3 arguments/\n3 exit/\n5 env/\n' > "$tree/tests/layers.txt"
  printf '6 system/\n7 actions/\n8 main/\n' >> "$tree/tests/layers.txt"
  printf '#include <stdint.h>\n#include "platform/platform.h"\n#include "main/program.h"\n' > "$tree/platform/sim/machine.cpp"
  printf '#include "arguments/arguments.h"\n' > "$tree/text/text.h"
  printf '#include "exit/exit.h"\n' > "$tree/arguments/arguments.h"
  printf '#include "text/text.h"\n' > "$tree/console/screen.cpp"
  printf '  #  include "system/runner.h"\n' > "$tree/env/variable.cpp"
  printf '#include "env/block.h"\n#include "exit/exit.h"\n#include "text/text.h"\n' > "$tree/system/runner.cpp"
  printf '#include "exit/exit.h"\n#include "system/runner.h"\n#include "tests/fixture.h"\n' > "$tree/actions/say.cpp"
  printf '#include "console/screen.h"\n' >> "$tree/actions/say.cpp"
  printf '#include "actions/actions.h"\n#include "exit/exit.h"\n' > "$tree/main/program.cpp"
  printf '#include "platform/platform.h"\n' > "$tree/exit/exit.h"
  expected='actions/say.cpp:3: includes tests/fixture.h, which is not part of the program
actions/say.cpp:4: includes console/screen.h, which is not part of the program
env/variable.cpp:1: includes system/runner.h, floor 6 above its own floor 5
platform/sim/machine.cpp:3: includes main/program.h, floor 8 above its own floor 0
text/text.h:1: includes arguments/arguments.h, floor 3 above its own floor 2'
  expect_report self-test "$tree" "$expected" || exit 1
  cp "$tree/tests/layers.txt" "$tree/layers.txt"
  printf '9 text/\n' >> "$tree/tests/layers.txt"
  if got=$(check "$tree") || [ "$got" != "the floors file puts text/ on more than one floor" ]; then
    echo "self-test: the check took a folder on two floors (it said: $got)"
    exit 1
  fi
  cp "$tree/layers.txt" "$tree/tests/layers.txt"
  printf '9 main/*.cpp\n' >> "$tree/tests/layers.txt"
  if got=$(check "$tree") || [ "$got" != "the floors file names main/*.cpp, which is not a folder of the tree's top (NAME/)" ]; then
    echo "self-test: the check took a floor of single files (it said: $got)"
    exit 1
  fi
  rm "$tree/tests/layers.txt"
  if got=$(check "$tree"); then
    echo "self-test: the check passed a tree without floors"
    exit 1
  fi
  echo "self-test: the check finds each include that points up, and only those"
}

case ${1:-} in
  --self-test) self_test ;;
  *)
    root=${1:-$(dirname "$0")/..}
    if ! check "$root"; then
      echo "includes that point up: each floor includes only its own and the floors below (tests/layers.txt)"
      exit 1
    fi
    echo "no include points up"
    planted "$root"
    ;;
esac
