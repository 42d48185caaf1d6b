@echo off
rem A Ctrl-Break that DOS acts on between two candidates of SENDKEY: in \D1
rem the first KEYS found is a KEYS.COM that DOS refuses to load (an .EXE
rem header asking for 640 KB), so MAVO's resident part, feeder hooked, goes
rem on to C:\KEYS.COM. BREAKER raises a Ctrl-Break at the entry of MAVO's
rem second program execution call; with BREAK ON DOS acts on it there and
rem calls int 23h, before any child runs. MAVO's handler takes the feeder out
rem before the interpreter's ends MAVO; "Terminate batch file?" is answered
rem No from outside (see case.cfg) and the batch file goes on. Never a hang,
rem and the machine afterwards as before, with no feeder left in int 16h.
rem The keys start with a pause: at the break the kernel empties the
rem keyboard through int 16h, which would take every key already fed and
rem the feeder, given its last key, would leave by itself; in the pause it
rem has none to give, so it is still in when int 23h comes.
rem First, without BREAKER: the layout does fall back to the second KEYS.
cd \D1
MAVO sendkey ab KEYS R 2 > C:\FALLBACK.BIN
call C:\EL.BAT fallback
cd \
rem BREAKER stays resident: the snapshot is taken with it loaded.
BREAKER 2
SNAP S SNAP.DAT
cd \D1
break on
echo Break at the second candidate
MAVO sendkey "\300ab" KEYS R 2 > C:\BETWEEN.BIN
echo after> C:\AFTER.TXT
break off
cd \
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
