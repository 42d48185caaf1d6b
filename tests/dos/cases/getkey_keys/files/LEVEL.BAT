@echo off
rem LEVEL.BAT label: appends the label, the exit code of the program that
rem ran last as an "if errorlevel" ladder tells it (0 to 3, "more" for 4 to
rem 250, "fail" for MAVO's own failures from 251 up), and the values of ANS
rem and KEY to C:\LEVELS.TXT.
if errorlevel 251 goto fail
if errorlevel 4 goto more
if errorlevel 3 goto three
if errorlevel 2 goto two
if errorlevel 1 goto one
echo %1 0 [%ANS%] [%KEY%]>> C:\LEVELS.TXT
goto end
:one
echo %1 1 [%ANS%] [%KEY%]>> C:\LEVELS.TXT
goto end
:two
echo %1 2 [%ANS%] [%KEY%]>> C:\LEVELS.TXT
goto end
:three
echo %1 3 [%ANS%] [%KEY%]>> C:\LEVELS.TXT
goto end
:more
echo %1 more [%ANS%] [%KEY%]>> C:\LEVELS.TXT
goto end
:fail
echo %1 fail [%ANS%] [%KEY%]>> C:\LEVELS.TXT
:end
