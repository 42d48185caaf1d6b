@echo off
rem Run by a second interpreter, which in DOSBox ends with the first batch
rem file that returns, so the exit codes are checked here, not in EL.BAT.
MAVO calc 20 + 1
if errorlevel 1 goto failed
echo [%RESULT%]> INNER.TXT
MAVO sendkey "Bob\13" MAVO.COM getstring NAME
if errorlevel 1 goto failed
echo [%NAME%]> SENDKEY.TXT
goto end
:failed
echo inner>> C:\ERRLEVEL.TXT
:end
