@echo off
rem Ctrl-Break pressed on the machine's own keyboard (see case.cfg) while
rem MAVO waits, in HOLD and in GETSTRING. Each time the interpreter asks
rem whether to end the batch file; the answer No goes on with the next line,
rem the variable keeps its old value, and at the end the machine is as it
rem was.
set NAME=old
SNAP S SNAP.DAT
cls
MAVO hold 8 Holding on
echo hold> HOLD.TXT
SNAP C SNAP.DAT > SNAPHOLD.TXT
cls
MAVO getstring NAME Your name?
echo getstring> GETS.TXT
SNAP C SNAP.DAT > SNAPGETS.TXT
rem The machine afterwards: as it was at the start, the keyboard works
rem (the fed keys and then keys waiting in the BIOS buffer), and ten more
rem commands run.
SNAP C SNAP.DAT > SNAP.TXT
MAVO sendkey ab KEYS R 2 > KEYS.BIN
call EL.BAT keys
STUFF cd
KEYS R 2 > STUFFED.BIN
MAVO calc 0 + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
MAVO calc %RESULT% + 1
call EL.BAT calc
set > VARS.TXT
