@echo off
rem The manual's WAIT.BAT: the message, a wait of two to three seconds
rem (36 to 55 BIOS ticks), and the line after it; a key waiting before
rem cuts the wait short and is still there afterwards.
cls
TICKS
call WAIT.BAT
call EL.BAT wait
TICKS 36 56 > WAITED.TXT
STUFF k
TICKS
call WAIT.BAT
call EL.BAT key
TICKS 0 9 > CUT.TXT
KEYS Q 1 > LEFT.BIN
