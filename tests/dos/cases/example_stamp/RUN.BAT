@echo off
rem The manual's STAMP.BAT: today's date as YYYYMMDD, the report copied
rem under that name; the stamp read back from the copy's name.
call STAMP.BAT > STAMP.OUT
call EL.BAT stamp
if exist %STAMP%.TXT echo copied> COPIED.TXT
rem The day and the year come back out of the stamp.
MAVO calc %STAMP% m 100
if "%RESULT%"=="%DOM%" echo day> PARTS.TXT
MAVO calc %STAMP% / 10000
if "%RESULT%"=="%YEAR%" echo year>> PARTS.TXT
set > VARS.TXT
