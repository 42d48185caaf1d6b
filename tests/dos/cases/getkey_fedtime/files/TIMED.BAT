@echo off
rem Run by SENDKEY with its key: GETKEY with a time limit waits for the
rem fed key through DOS and takes it before the time runs out.
MAVO getkey ANS yn 10 n
if errorlevel 2 goto two
if errorlevel 1 goto one
echo %1 0> C:\%1.TXT
goto end
:one
echo %1 1> C:\%1.TXT
goto end
:two
echo %1 2> C:\%1.TXT
:end
