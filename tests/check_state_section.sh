#!/bin/sh
# Lists the program's writable globals that are not in the mavo_state
# section: the simulated machine could not give each run a fresh start with
# them. The argument is the host library of the program's own code.
bad=$(objdump -t "$1" | awk '$0 ~ /[ \t]\.(bss|data)[^ \t]*[ \t]/ && $0 !~ /\.data\.rel\.ro/ { print $NF }')
if [ -n "$bad" ]; then
  echo "writable globals outside the mavo_state section:"
  echo "$bad"
  exit 1
fi
echo "all writable globals of the program are in the mavo_state section"
