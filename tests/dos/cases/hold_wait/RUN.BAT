@echo off
rem The message words with one blank each; no wait for 0 or a non-number.
MAVO hold 0 Ready > READY.TXT
call EL.BAT ready
MAVO hold abc   Ready,,now > NOW.TXT
call EL.BAT now
MAVO hold > NOTHING.TXT
call EL.BAT nothing
rem Timings in BIOS ticks, 18.2 a second. Starting TICKS, MAVO and EL.BAT
rem takes up to a second on a slower DOS (FreeDOS under QEMU): the bounds
rem of the waits that end at once leave room for it.
TICKS
MAVO hold 0 Ready
call EL.BAT quick
TICKS 0 18 > QUICK.TXT
TICKS
MAVO hold 2
call EL.BAT hold2
TICKS 17 45 > HOLD2.TXT
TICKS
MAVO hold 1
call EL.BAT hold1
TICKS 0 27 > HOLD1.TXT
rem A key waiting before HOLD ends the wait at once and is still there.
STUFF k
TICKS
MAVO hold 30 Waiting
call EL.BAT hold30
TICKS 0 18 > KEYHOLD.TXT
KEYS Q 1 > LEFT.BIN
rem Across midnight the seconds go from 59 to 0 as in any minute: three
rem changes take from two to three seconds here too.
SETCLOCK 2026 12 31 23 59 58
TICKS
MAVO hold 3
call EL.BAT midnight
TICKS 35 64 > MIDNIGHT.TXT
