@echo off
rem Four interpreters, each started by the one before with %COMSPEC% /C,
rem and batch files run by CALL, each setting RESULT: a value lands in the
rem interpreter that runs the batch file that called MAVO and in the first
rem one, never in an interpreter between them. Each level writes what it
rem sees into LOG.TXT.
set RESULT=
MAVO calc 0 + 1
call EL.BAT level1
echo 1 sees [%RESULT%]>> C:\LOG.TXT
call C:\CALLED.BAT
call EL.BAT called
echo 1 after call [%RESULT%]>> C:\LOG.TXT
%COMSPEC% /C C:\LEVEL2.BAT
echo 1 after 2 [%RESULT%]>> C:\LOG.TXT
set > VARS.TXT
