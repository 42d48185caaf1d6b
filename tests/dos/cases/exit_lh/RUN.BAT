@echo off
rem FreeCOM's LH prints "Undefined error N." for a program that ends with
rem exit code N (not 0) and leaves the errorlevel as the command before it
rem left it: here 254, then 0, then 7, whatever MAVO ended with behind LH.
rem This case fails when that changes. EXITREC, resident from the start,
rem gives MAVO's own code behind LH. Without LH the codes reach the batch
rem file.
EXITREC I
CODEOF CODES.TXT C:\MAVO.COM calc 2000000000 + 1 > NUL
call EL.BAT before254 254
LH MAVO frob > NUL
call EL.BAT lhusage 254
EXITREC
call EL.BAT usage 255
MAVO say x > NUL
call EL.BAT before0
LH MAVO calc 2000000000 + 1 > NUL
call EL.BAT lhcomplain
EXITREC
call EL.BAT complain 254
ENDWITH 7
call EL.BAT before7 7
LH MAVO calc 6 * 7
call EL.BAT lhcalc 7
EXITREC
call EL.BAT calc
echo [%RESULT%]> RESULT.TXT
MAVO frob > NUL
call EL.BAT plain 255
