@echo off
rem ASKNAME.BAT: GETSTRING asks for a name and keeps it in NAME. An empty
rem answer (Enter alone) removes NAME, and the batch file says so.
MAVO getstring NAME "What is your name?"
if "%NAME%"=="" goto nobody
echo Hello, %NAME%!
goto end
:nobody
echo No name given.
:end
