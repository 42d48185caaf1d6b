@echo off
rem Interpreter 2. Its exit codes are checked here: DOSBox's second
rem interpreter ends with the first batch file that CALL returns from.
MAVO calc 0 + 2
if errorlevel 1 goto failed
echo 2 sees [%RESULT%]>> C:\LOG.TXT
%COMSPEC% /C C:\LEVEL3.BAT
echo 2 after 3 [%RESULT%]>> C:\LOG.TXT
goto end
:failed
echo level2>> C:\ERRLEVEL.TXT
:end
