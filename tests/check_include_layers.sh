#!/bin/sh
# Lists every include of the program's code that points up. The code stands
# on floors, written once in tests/layers.txt (which the symbol check reads
# as well): a file includes only headers of its own floor or below.
#
# An include of a header outside the floors is refused as well, and so is a
# file of the program's folders that no floor holds. The argument is the
# source tree (default: the tree this script is in); its tests/layers.txt
# gives the floors. `--self-test` checks the check on a small tree with
# known faults and floors of its own.
set -e

# The floor of a path: the number of the first line of the floors file whose
# pattern matches it; 99 when none does.
floor_of() {
  while read -r floor pattern; do
    case $floor in '' | '#'*) continue ;; esac
    # shellcheck disable=SC2254 # the pattern is a pattern
    case $1 in $pattern) echo "$floor"; return ;; esac
  done < "$layers"
  echo 99
}

check() {
  root=$1
  layers=$root/tests/layers.txt
  if ! grep -q '^[0-9]' "$layers" 2>/dev/null; then
    echo "$layers: no floors"
    return 2
  fi
  found=0
  for file in $(cd "$root" && find platform text front console env system actions \
                  -name '*.cpp' -o -name '*.h' 2>/dev/null | LC_ALL=C sort); do
    from=$(floor_of "$file")
    if [ "$from" -eq 99 ]; then
      echo "$file: is on no floor of tests/layers.txt"
      found=$((found + 1))
      continue
    fi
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

self_test() {
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/tests" "$tree/platform/sim" "$tree/text" "$tree/console" "$tree/env" "$tree/system" \
           "$tree/front" "$tree/actions"
  # Floors of its own, numbered unlike the program's, and no floor for the
  # console: the numbers reported come from this file.
  printf '# the test tree\n0 platform/*\n\n2 text/*\n3 front/arguments.*\n3 front/exit.*\n5 env/*\n' > "$tree/tests/layers.txt"
  printf '6 system/*\n7 actions/*\n8 front/*\n' >> "$tree/tests/layers.txt"
  printf '#include <stdint.h>\n#include "platform/platform.h"\n#include "front/program.h"\n' > "$tree/platform/sim/machine.cpp"
  printf '#include "front/arguments.h"\n' > "$tree/text/text.h"
  printf '#include "text/text.h"\n' > "$tree/console/screen.cpp"
  printf '  #  include "system/runner.h"\n' > "$tree/env/variable.cpp"
  printf '#include "env/block.h"\n#include "front/exit.h"\n#include "text/text.h"\n' > "$tree/system/runner.cpp"
  printf '#include "front/exit.h"\n#include "system/runner.h"\n#include "tests/fixture.h"\n' > "$tree/actions/say.cpp"
  printf '#include "console/screen.h"\n' >> "$tree/actions/say.cpp"
  printf '#include "actions/actions.h"\n#include "front/exit.h"\n' > "$tree/front/program.cpp"
  printf '#include "platform/platform.h"\n' > "$tree/front/exit.h"
  expected='actions/say.cpp:3: includes tests/fixture.h, which is not part of the program
actions/say.cpp:4: includes console/screen.h, which is not part of the program
console/screen.cpp: is on no floor of tests/layers.txt
env/variable.cpp:1: includes system/runner.h, floor 6 above its own floor 5
platform/sim/machine.cpp:3: includes front/program.h, floor 8 above its own floor 0
text/text.h:1: includes front/arguments.h, floor 3 above its own floor 2'
  if got=$(check "$tree"); then
    echo "self-test: the check passed a tree with includes that point up"
    exit 1
  fi
  if [ "$got" != "$expected" ]; then
    echo "self-test: the check listed"
    echo "$got"
    echo "self-test: instead of"
    echo "$expected"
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
    ;;
esac
