@echo off
rem DIR ends in one backslash, in the root too, so that %DIR%NAME names a
rem file in the current directory. DISKSPACE of a text that begins with a
rem drive letter and a colon measures that drive, whatever path follows,
rem and a drive that does not exist has 0 bytes free.
MAVO status dir
call EL.BAT root
set ROOT=%DIR%
copy X.TXT %DIR%R2.TXT > NUL
md SUB
cd SUB
MAVO status dir
call EL.BAT sub
set SUB=%DIR%
copy ..\X.TXT %DIR%S2.TXT > NUL
cd ..
MAVO status diskspace D:
call EL.BAT d
set DDRIVE=%DISKSPACE%
MAVO status diskspace d:\APP\SETUP
call EL.BAT dpath
set DPATH=%DISKSPACE%
MAVO status diskspace C:
call EL.BAT c
set CDRIVE=%DISKSPACE%
MAVO status diskspace C:\
call EL.BAT croot
set CPATH=%DISKSPACE%
rem The current drive is C:. D: is an empty disk: on FreeDOS it has more
rem room than C:, so a path on D: measured on C: would show; DOSBox gives
rem every mounted folder the same figures.
if "%DPATH%"=="%DDRIVE%" goto dsame
echo dpath>> C:\ERRLEVEL.TXT
:dsame
if "%DDRIVE%"=="%CDRIVE%" goto dother
if not "%DPATH%"=="%CDRIVE%" goto dother
echo dpath_is_c>> C:\ERRLEVEL.TXT
:dother
if "%CPATH%"=="%CDRIVE%" goto csame
echo cpath>> C:\ERRLEVEL.TXT
:csame
MAVO status diskspace Q:\APP
call EL.BAT q
set QPATH=%DISKSPACE%
set DISKSPACE=
set DIR=
set > VARS.TXT
