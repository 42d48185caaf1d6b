@echo off
rem TODAY.BAT: the date and the time from STATUS. The numbers have no
rem leading zeros (8:03 reads 8:3), so CALC finds the one-digit minute
rem and the batch file puts a 0 in front of it.
MAVO status all
echo Today is %DOW%, %DOM%.%MONTH%.%YEAR%.
set MM=%MINUTE%
MAVO calc %MINUTE% / 10
if "%RESULT%"=="0" set MM=0%MINUTE%
echo The time is %HOUR%:%MM%.
set MM=
