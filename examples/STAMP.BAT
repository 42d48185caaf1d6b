@echo off
rem STAMP.BAT: today's date as YYYYMMDD, a name for files that sort by
rem date. CALC builds it from YEAR, MONTH and DOM as ((year * 100) + month)
rem * 100 + day, which gives the month and the day their leading zeros.
MAVO status year
MAVO status month
MAVO status dom
MAVO calc %YEAR% * 100
MAVO calc %RESULT% + %MONTH%
MAVO calc %RESULT% * 100
MAVO calc %RESULT% + %DOM%
set STAMP=%RESULT%
echo Today's stamp is %STAMP%.
if exist REPORT.TXT copy REPORT.TXT %STAMP%.TXT
