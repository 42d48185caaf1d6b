@echo off
rem The master environment filled to its edge. DOSBox keeps it in a block
rem of 1088 bytes; COMSPEC and PATH take 36, the nine F entries 1005,
rem RESULT=7 and KEEP=last 19: 1060 bytes, so 26 characters are left for
rem one more entry, its NUL and the terminating NUL.
set F1=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F2=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F3=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F4=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F5=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F6=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F7=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F8=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set F9=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv
set RESULT=7
set KEEP=last
rem 27 characters do not fit, 26 fill the block to its last byte.
MAVO getstring fitx < FIT.TXT > NUL
call EL.BAT fitx 251
MAVO getstring fit < FIT.TXT > NUL
call EL.BAT fit
rem GETKEY's key does not fit the full block either: 251, not its
rem place in the list, and KEY is not there.
MAVO getkey KEY yn < Y.TXT
call EL.BAT key 251
rem An update no longer than the old entry fits even now; a longer one
rem does not, and the old one is gone.
MAVO calc 4 + 4
call EL.BAT same
echo [%RESULT%]> SEEN.TXT
MAVO calc 5 + 5
call EL.BAT longer 251
echo [%RESULT%] [%FIT%] [%KEEP%]>> SEEN.TXT
rem The shell still sets its own variables in the block.
set Z=1
set > VARS.TXT
