@echo off
rem Critical errors on an empty floppy drive B: (see case.cfg), each
rem question "(A)bort, (I)gnore, (R)etry, (F)ail?" answered from outside.
rem Abort ends MAVO: the variable keeps its old value (here: not set). Fail,
rem and Retry then Fail, make the call fail: the value is 0. (Ignore is
rem left out: the kernel asks again for each sector it reads, a number
rem that depends on what its buffers held, and the figure read from them
rem is no real one.) SENDKEY's program search through PATH=B:\;C:\
rem answered Abort ends MAVO before anything is hooked; answered Fail the
rem search goes on to C:\ and the program runs. The machine is clean after.
md SUB
set PATH=B:\;C:\
SNAP S SNAP.DAT
cls
echo [step 1]
MAVO status filesize B:\*.*
echo %FILESIZE%.> FSABORT.TXT
cls
echo [step 2]
MAVO status filesize B:\*.*
echo %FILESIZE%.> FSFAIL.TXT
set FILESIZE=
cls
echo [step 3]
MAVO status filesize B:\*.*
echo %FILESIZE%.> FSRETRY.TXT
set FILESIZE=
cls
echo [step 4]
MAVO status diskspace B:
echo %DISKSPACE%.> DSABORT.TXT
cls
echo [step 5]
MAVO status diskspace B:
echo %DISKSPACE%.> DSFAIL.TXT
set DISKSPACE=
cls
echo [step 6]
MAVO status diskspace B:
echo %DISKSPACE%.> DSRETRY.TXT
set DISKSPACE=
rem STATUS writes its variables together once its values are read: an
rem Abort in FILESIZE's query leaves DOW, which its clear would remove.
set DOW=old
cls
echo [step 6a]
MAVO status clear filesize B:\*.*
echo %DOW%,%FILESIZE%.> CLRABORT.TXT
set DOW=
SNAP C SNAP.DAT > SNAPSTAT.TXT
rem From C:\SUB, so that the search does not find KEYS in the current
rem directory but goes through PATH, B: first.
cd SUB
cls
echo [step 7]
C:\MAVO sendkey x KEYS R 1 > C:\SKABORT.BIN
cls
echo [step 8]
C:\MAVO sendkey x KEYS R 1 > C:\SKFAIL.BIN
cd \
rem The machine afterwards: as it was at the start, the keyboard works
rem (the fed keys and then keys waiting in the BIOS buffer), and ten more
rem commands run.
SNAP C SNAP.DAT > SNAP.TXT
rem SENDKEY looks through the whole PATH for candidates: B: leaves it now.
set PATH=A:\;C:\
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
