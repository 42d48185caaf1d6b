@echo off
rem Interpreter 3. Its exit codes are checked here: DOSBox's second
rem interpreter ends with the first batch file that CALL returns from.
MAVO calc 0 + 3
if errorlevel 1 goto failed
echo 3 sees [%RESULT%]>> C:\LOG.TXT
%COMSPEC% /C C:\LEVEL4.BAT
echo 3 after 4 [%RESULT%]>> C:\LOG.TXT
goto end
:failed
echo level3>> C:\ERRLEVEL.TXT
:end
