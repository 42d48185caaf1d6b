@echo off
rem Records the label %1 in C:\ERRLEVEL.TXT when the program that ran last
rem ended with an exit code of 1 or more. It uses goto: DOSBox creates the
rem target file of a redirected "if errorlevel" command even when the
rem condition is false.
if errorlevel 1 goto failed
goto end
:failed
echo %1>> C:\ERRLEVEL.TXT
:end
