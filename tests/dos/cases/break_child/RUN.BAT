@echo off
rem Ctrl-Break pressed on the machine's own keyboard (see case.cfg) while a
rem program run by SENDKEY waits: a batch file (COMSPEC /C WAIT.BAT) in its
rem KEYS, whose interpreter asks whether to end WAIT.BAT (Yes); then a
rem program that has read the fed x and waits for a second key, the feeder
rem still hooked. DOS stops that program as it stops any (^C); MAVO, whose
rem own calls the Ctrl-Break did not reach, ends as after any program it
rem ran, and the batch file goes on with the next line. Afterwards the
rem machine is as it was, with no feeder left in int 16h.
SNAP S SNAP.DAT
cls
MAVO sendkey x WAIT.BAT
echo batch> BATCH.TXT
SNAP C SNAP.DAT > SNAPBAT.TXT
cls
echo Child waits
MAVO sendkey x KEYS R 2 > CHILD.BIN
echo child> CHILD.TXT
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
