@echo off
rem STATUS all: the thirteen values, compared with what DOS itself reports
rem in the same run. NOW writes DOS's own readings as "set" lines; one
rem reading just before and one just after MAVO lets each component of the
rem date and time match either, should a second roll over in between.
:measure
NOW B > B.BAT
MAVO status all
call EL.BAT all
NOW A > A.BAT
rem The thirteen follow the interpreter's own entries in table order.
if exist ORDER.TXT goto ordered
NAMES > ORDER.TXT
:ordered
call B.BAT
call A.BAT
if "%YEAR%"=="%BYEAR%" set SAMEYEAR=1
if "%YEAR%"=="%AYEAR%" set SAMEYEAR=1
if "%MONTH%"=="%BMONTH%" set SAMEMON=1
if "%MONTH%"=="%AMONTH%" set SAMEMON=1
if "%DOM%"=="%BDOM%" set SAMEDOM=1
if "%DOM%"=="%ADOM%" set SAMEDOM=1
if "%DOW%"=="%BDOW%" set SAMEDOW=1
if "%DOW%"=="%ADOW%" set SAMEDOW=1
if "%HOUR%"=="%BHOUR%" set SAMEHOUR=1
if "%HOUR%"=="%AHOUR%" set SAMEHOUR=1
if "%MINUTE%"=="%BMINUTE%" set SAMEMIN=1
if "%MINUTE%"=="%AMINUTE%" set SAMEMIN=1
if "%SECOND%"=="%BSECOND%" set SAMESEC=1
if "%SECOND%"=="%ASECOND%" set SAMESEC=1
rem A slow machine can take more than a second from one reading to the
rem next, and the second of STATUS may then lie between the two: measure
rem again, three times in all. (The marks are files, not variables, so that
rem the environment is the same in each round.)
if not "%SAMESEC%"=="" goto measured
if exist TRY2.TXT goto measured
if not exist TRY1.TXT goto first
echo x> TRY2.TXT
goto measure
:first
echo x> TRY1.TXT
goto measure
:measured
if "%DISK%"=="%BDISK%" set SAMEDISK=1
if "%DIR%"=="%BDIR%" set SAMEDIR=1
if "%DISKSPACE%"=="%BSPACE%" set SAMESPC=1
if "%EMMFREE%"=="%BEMMFREE%" set SAMEEMM=1
set ROOTDIR=%DIR%
rem FILESIZE over the fixture folder SIZES (10, 200 and 3000 bytes).
MAVO status filesize SIZES
call EL.BAT sizes
set FS1=%FILESIZE%
MAVO status filesize SIZES\*.TXT
call EL.BAT sizestxt
set FS2=%FILESIZE%
MAVO status filesize sizes\
call EL.BAT sizesbs
set FS3=%FILESIZE%
MAVO status filesize NOSUCH
call EL.BAT nosuch
set FS4=%FILESIZE%
rem A drive that does not exist has no free space.
MAVO status diskspace Q:
call EL.BAT q
set NOQ=%DISKSPACE%
rem In a subdirectory DIR ends in a backslash, as DOS's own reading does.
cd SUB
MAVO status dir
call EL.BAT subdir
NOW S > C:\S.BAT
cd \
call S.BAT
if "%DIR%"=="%SDIR%" set SAMESUB=1
set SUBDIR=%DIR%
rem Last, since it sets the thirteen anew: STATUS all totals FILESIZE on
rem the walk that looks for names without an extension, in SIZES the same
rem 3210 bytes as FILESIZE alone.
cd SIZES
MAVO status all
call C:\EL.BAT sizesall
set FS5=%FILESIZE%
cd \
set > VARS.TXT
