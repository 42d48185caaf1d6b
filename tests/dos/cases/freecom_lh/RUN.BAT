@echo off
rem FreeCOM's own part in LH MAVO's lost SET, shown without MAVO. FreeCOM
rem keeps a count of 0 behind the entries of its environment and reads it
rem back; it writes it anew after a program that ran without LH, but not
rem after LH. A program that appends a variable as such programs commonly
rem do (ENVPUT: the entry, its NUL and the terminating NUL, the bytes behind
rem left as they were) and is loaded high leaves old bytes where FreeCOM
rem reads its count: FreeCOM's next SET finds no room in an environment
rem nearly empty. Any program run without LH puts it right.
rem Q leaves its bytes behind the end of the entries.
set Q=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
set Q=
ENVPUT PLAIN=1 > PLAIN.TXT
set AFTERLOW=yes
set Q=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
set Q=
LH ENVPUT HIGH=1 > HIGH.TXT
set AFTERLH=yes
EMPTY
set AFTERRUN=yes
set > VARS.TXT
