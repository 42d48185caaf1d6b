@echo off
rem Critical errors on an empty floppy drive B: (see case.cfg) while
rem SENDKEY's feeder is in, each answered Abort, Fail, Retry then Fail,
rem and Ignore. The interpreter's question reads the keyboard, where the
rem feeder answers: it empties the keyboard, then reads one key. So each
rem answer is a fed key behind a pause, at which the emptying stops, and
rem keys follow it, so that the feeder is still in when the answer comes.
rem (The screen is cleared before each, as the questions fill it.)
SNAP S SNAP.DAT
rem The interpreter that COMSPEC names lies on B: and no program NOSUCH
rem exists, so the resident part, feeder in, has DOS start B:\COMMAND.COM.
rem Whatever the answer (Ignore makes DOS ask again, up to eight times
rem here, then Fail), nothing runs, MAVO ends and the feeder is out: the
rem next program reads the keys put into the keyboard buffer, not the fed
rem ones. (On Abort DOS ends MAVO at once: the critical-error entry must
rem take the feeder out, or the keyboard vector is left pointing into
rem freed memory and the next read of the keyboard hangs.)
set OLDSPEC=%COMSPEC%
set COMSPEC=B:\COMMAND.COM
cls
MAVO sendkey \300abc NOSUCH
STUFF cd
KEYS R 2 > XABORT.BIN
cls
MAVO sendkey \300fbc NOSUCH
STUFF cd
KEYS R 2 > XFAIL.BIN
cls
MAVO sendkey \300r\300fbc NOSUCH
STUFF cd
KEYS R 2 > XRETRY.BIN
cls
MAVO sendkey \300i\300i\300i\300i\300i\300i\300i\300i\300fbc NOSUCH
STUFF cd
KEYS R 2 > XIGNORE.BIN
set COMSPEC=%OLDSPEC%
set OLDSPEC=
rem The child's own error: CRIT opens B:\X.TXT, then takes three keys.
rem Abort ends the child (it writes nothing) and takes the feeder out;
rem Fail, Retry then Fail, and Ignore give the open its error and the
rem child its fed keys.
cls
MAVO sendkey \300axyz CRIT O B:\X.TXT 3 > OABORT.TXT
call EL.BAT oabort
STUFF cd
KEYS R 2 > OABORT.BIN
cls
MAVO sendkey \300fxyz CRIT O B:\X.TXT 3 > OFAIL.TXT
call EL.BAT ofail
cls
MAVO sendkey \300r\300fxyz CRIT O B:\X.TXT 3 > ORETRY.TXT
call EL.BAT oretry
cls
MAVO sendkey \300ixyz CRIT O B:\X.TXT 3 > OIGNORE.TXT
call EL.BAT oignore
rem Errors that allow only some answers, raised by CRIT itself through the
rem handler it inherited: Ignore where Retry is not allowed, Retry where
rem Ignore is not, and Fail; an allowed answer leaves the feeder in and
rem the child gets its keys. Abort takes it out.
cls
MAVO sendkey \300ixyz CRIT E 28 3 > EIGNORE.TXT
call EL.BAT eignore
cls
MAVO sendkey \300rxyz CRIT E 18 3 > ERETRY.TXT
call EL.BAT eretry
cls
MAVO sendkey \300fxyz CRIT E 08 3 > EFAIL.TXT
call EL.BAT efail
cls
MAVO sendkey \300axyz CRIT E 38 3 > EABORT.TXT
call EL.BAT eabort
STUFF cd
KEYS R 2 > EABORT.BIN
rem The machine afterwards: as it was at the start.
SNAP C SNAP.DAT > SNAP.TXT
set > VARS.TXT
