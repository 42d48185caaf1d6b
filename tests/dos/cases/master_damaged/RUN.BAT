@echo off
rem MAVO run by DAMAGE, which leaves the environment word of its prefix 0:
rem with the chain intact MAVO takes the block behind DAMAGE's own for
rem DAMAGE's environment and stores RESULT there; with DAMAGE's control
rem block damaged it takes none and ends with 251. The first interpreter's
rem block takes RESULT both times, and the machine is left as it was.
set RESULT=0
SNAP S BEFORE.SNP
DAMAGE I > INTACT.TXT
call EL.BAT intact
echo [%RESULT%]>> INTACT.TXT
set RESULT=0
DAMAGE D > DAMAGED.TXT
call EL.BAT damaged 251
echo [%RESULT%]>> DAMAGED.TXT
set RESULT=0
SNAP C BEFORE.SNP > SAME.TXT
