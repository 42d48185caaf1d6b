@echo off
rem SENDKEY ends with the exit code of the program it ran, 0, 7 or 255
rem here, and with 252 when no program ran: the name is nowhere on the path
rem and COMSPEC names no interpreter. EL.BAT reads each code with an "if
rem errorlevel" ladder, CODEOF once more with function 4Dh.
MAVO sendkey x ENDWITH 0
call EL.BAT child0
MAVO sendkey x ENDWITH 7
call EL.BAT child7 7
MAVO sendkey x ENDWITH 255
call EL.BAT child255 255
CODEOF CODES.TXT C:\MAVO.COM sendkey x ENDWITH 7
call EL.BAT cchild7 7
set KEEP=%COMSPEC%
set COMSPEC=C:\NONE.COM
MAVO sendkey x NOSUCH > NUL
call EL.BAT noprog 252
CODEOF CODES.TXT C:\MAVO.COM sendkey x NOSUCH > NUL
call EL.BAT cnoprog 252
set COMSPEC=%KEEP%
set KEEP=
echo done> DONE.TXT
