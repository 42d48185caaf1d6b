@echo off
rem Ctrl-Break pressed on the machine's own keyboard (see case.cfg) while
rem GETKEY waits, without and with a time limit. Each time the interpreter
rem asks whether to end the batch file; the answer No goes on with the next
rem line, the variable keeps its old value, and the machine is as it was.
set ANS=old
SNAP S SNAP.DAT
cls
MAVO getkey ANS yn "" "" Break the wait
echo wait> WAIT.TXT
SNAP C SNAP.DAT > SNAPWAIT.TXT
cls
MAVO getkey ANS yn 20 y Break the time
echo time> TIME.TXT
SNAP C SNAP.DAT > SNAPTIME.TXT
echo [%ANS%]> KEPT.TXT
rem The keyboard works afterwards.
STUFF n
MAVO getkey ANS yn
set > VARS.TXT
