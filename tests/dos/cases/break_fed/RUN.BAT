@echo off
rem A Ctrl-C (\3) fed by SENDKEY. With BREAK OFF the child reads it as the
rem key 0003h. With BREAK ON DOS acts on it at its next break check (MAVO's
rem own calls or the child's): the interpreter is asked "Terminate batch
rem file?" (answered No from outside, see case.cfg) and the batch file goes
rem on; never a hang, and the feeder is gone from int 16h afterwards.
break off
SNAP S SNAP.DAT
MAVO sendkey "\3xy" KEYS R 2 > OFF.BIN
call EL.BAT off
SNAP C SNAP.DAT > SNAPOFF.TXT
break on
echo Feeding with BREAK ON
MAVO sendkey "\3\300nq" KEYS R 2 > ON.BIN
echo after> AFTERON.TXT
break off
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
