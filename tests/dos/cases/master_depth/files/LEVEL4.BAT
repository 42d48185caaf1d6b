@echo off
rem Interpreter 4, the deepest; CALL comes last, as DOSBox's interpreter
rem under /C ends when the called batch file returns.
MAVO calc 0 + 4
if errorlevel 1 goto failed
echo 4 sees [%RESULT%]>> C:\LOG.TXT
call C:\CALLED4.BAT
goto end
:failed
echo level4>> C:\ERRLEVEL.TXT
:end
