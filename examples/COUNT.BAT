@echo off
rem COUNT.BAT: a loop that counts with CALC, then the other operators.
set N=0
:again
MAVO calc %N% + 1
set N=%RESULT%
echo Round %N%
if not "%N%"=="3" goto again
MAVO calc 17 / 5
echo 17 / 5 is %RESULT%
MAVO calc 17 m 5
echo 17 m 5 is %RESULT%
MAVO calc -17 a
echo -17 a is %RESULT%
set N=
