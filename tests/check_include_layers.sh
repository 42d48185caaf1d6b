#!/bin/sh
# Lists every include of the program's code that points up. The code stands
# on floors, and a file includes only headers of its own floor or below:
#
#   0 platform/     the machine (platform.h also declares what the program
#                   provides to the platform)
#   1 text/         the text helpers
#   2 front/arguments.h, front/exit.h
#                   the front end's lower half: the argument table and the
#                   exit and usage services
#   3 console/      4 env/      5 system/      6 actions/
#   7 front/program.h and the rest of front/: the dispatch, which only the
#                   entry code includes
#
# An include of a header outside these folders is refused as well. The
# argument is the source tree (default: the tree this script is in);
# `--self-test` checks the check on a small tree with known faults.
set -e

floor_of() {
  case $1 in
    platform/*) echo 0 ;;
    text/*) echo 1 ;;
    front/arguments.* | front/exit.*) echo 2 ;;
    console/*) echo 3 ;;
    env/*) echo 4 ;;
    system/*) echo 5 ;;
    actions/*) echo 6 ;;
    front/*) echo 7 ;;
    *) echo 99 ;;
  esac
}

check() {
  root=$1
  found=0
  for file in $(cd "$root" && find platform text front console env system actions \
                  -name '*.cpp' -o -name '*.h' 2>/dev/null | LC_ALL=C sort); do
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

self_test() {
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/platform/sim" "$tree/text" "$tree/env" "$tree/system" "$tree/front" "$tree/actions"
  printf '#include <stdint.h>\n#include "platform/platform.h"\n#include "front/program.h"\n' > "$tree/platform/sim/machine.cpp"
  printf '#include "front/arguments.h"\n' > "$tree/text/text.h"
  printf '  #  include "system/runner.h"\n' > "$tree/env/variable.cpp"
  printf '#include "env/block.h"\n#include "front/exit.h"\n#include "text/text.h"\n' > "$tree/system/runner.cpp"
  printf '#include "front/exit.h"\n#include "system/runner.h"\n#include "tests/fixture.h"\n' > "$tree/actions/say.cpp"
  printf '#include "actions/actions.h"\n#include "front/exit.h"\n' > "$tree/front/program.cpp"
  printf '#include "platform/platform.h"\n' > "$tree/front/exit.h"
  expected='actions/say.cpp:3: includes tests/fixture.h, which is not part of the program
env/variable.cpp:1: includes system/runner.h, floor 5 above its own floor 4
platform/sim/machine.cpp:3: includes front/program.h, floor 7 above its own floor 0
text/text.h:1: includes front/arguments.h, floor 2 above its own floor 1'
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
  echo "self-test: the check finds each include that points up, and only those"
}

case ${1:-} in
  --self-test) self_test ;;
  *)
    root=${1:-$(dirname "$0")/..}
    if ! check "$root"; then
      echo "includes that point up: each floor includes only its own and the floors below"
      exit 1
    fi
    echo "no include points up"
    ;;
esac
