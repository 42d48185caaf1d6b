@echo off
rem A second interpreter runs INNER.BAT. The values that MAVO sets there
rem reach INNER.BAT itself, also through the outer MAVO of a SENDKEY, and
rem they outlast the second interpreter: this batch file reads them after it.
%COMSPEC% /C INNER.BAT
echo [%RESULT%] [%NAME%]> OUTER.TXT
set > VARS.TXT
