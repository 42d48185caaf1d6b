@echo off
rem Called in interpreter 4: it runs the batch file, so it gets the value.
MAVO calc 40 + 4
if errorlevel 1 goto failed
echo called4 sees [%RESULT%]>> C:\LOG.TXT
goto end
:failed
echo called4>> C:\ERRLEVEL.TXT
:end
