@echo off
rem GETKEY with a time limit, its keys fed by SENDKEY: each is taken as it
rem comes, long before the ten seconds are out.
set ANS=old
TICKS
MAVO sendkey y TIMED.BAT yes
TICKS 0 90 > YESTIME.TXT
MAVO sendkey N TIMED.BAT no
set > VARS.TXT
