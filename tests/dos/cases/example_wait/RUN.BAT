@echo off
rem The manual's WAIT.BAT: the message, a wait of two to three seconds
rem (36 to 55 BIOS ticks), and the line after it; a key waiting before
rem cuts the wait short and is still there afterwards.
rem Starting the programs and batch files around the wait takes up to a
rem second on a slower DOS (FreeDOS under QEMU): the bounds leave room.
cls
TICKS
call WAIT.BAT
call EL.BAT wait
TICKS 36 74 > WAITED.TXT
STUFF k
TICKS
call WAIT.BAT
call EL.BAT key
TICKS 0 18 > CUT.TXT
KEYS Q 1 > LEFT.BIN
