@echo off
rem Each kind of failure ends with its own exit code and leaves the
rem variables and the screen as they were; a value not stored ends with 251
rem and the rest is done; what did its work ends with 0. EL.BAT reads each
rem code with an "if errorlevel" ladder; CODEOF reads it once more with
rem DOS function 4Dh, as a parent program sees it, into CODES.TXT.
cls
set RESULT=keep
set STRING=keep
set NAME=keep
rem The usage screen: 255.
MAVO > USAGE.TXT
call EL.BAT none 255
MAVO frob 1 2 > NUL
call EL.BAT frob 255
MAVO color purple > NUL
call EL.BAT purple 255
MAVO box 1 1 5 5 9 > NUL
call EL.BAT boxtype 255
MAVO sendkey abc > NUL
call EL.BAT nokeys 255
rem BOX's range message: 253. CALC's complaint: 254.
MAVO box 20 1 30 10 1 > RANGE.TXT
call EL.BAT range 253
MAVO calc 2000000000 + 1 > CALC.TXT
call EL.BAT complain 254
rem A line too long for an entry: the old value goes, the new is not
rem stored, 251.
MAVO getstring name < LONG.TXT > LONG.OUT
call EL.BAT long 251
echo [%RESULT%] [%STRING%] [%NAME%]> FAILED.TXT
rem What did its work: 0, an empty line and a value that is 0 included.
MAVO getstring name < ANN.TXT > NUL
call EL.BAT ann
MAVO calc 6 * 7
call EL.BAT calc
MAVO status filesize EMPTY.TXT
call EL.BAT zero
MAVO getstring < NL.TXT > NUL
call EL.BAT empty
echo [%RESULT%] [%STRING%] [%NAME%] [%FILESIZE%]> DONE.TXT
rem Too little memory: MAVO refuses, 1 (LEAVE runs it in 760 paragraphs,
rem enough for DOS to load MAVO.COM, too few for what MAVO keeps).
LEAVE 760 C:\MAVO.COM calc 1 + 1 > NUL
call EL.BAT small 1
rem The same codes through function 4Dh, and the helper's own exit code.
CODEOF CODES.TXT C:\MAVO.COM frob > NUL
call EL.BAT cfrob 255
CODEOF CODES.TXT C:\MAVO.COM box 1 70 5 90 2 > NUL
call EL.BAT crange 253
CODEOF CODES.TXT C:\MAVO.COM calc 1 * -1000000001 > NUL
call EL.BAT ccomplain 254
CODEOF CODES.TXT C:\MAVO.COM getstring s < LONG.TXT > NUL
call EL.BAT clong 251
CODEOF CODES.TXT C:\MAVO.COM say hi > NUL
call EL.BAT csay
CODEOF CODES.TXT C:\MAVO.COM hold 0 > NUL
call EL.BAT chold
rem The screen shows only the frame that the last call draws.
MAVO box 3 5 6 30 1
call EL.BAT frame
MAVO locate 10 1
call EL.BAT locate
set > VARS.TXT
