@echo off
rem DISKINFO.BAT: where the batch file runs, the room on the drive, the
rem size of the batch files here, and expanded memory.
MAVO status clear all
echo Drive %DISK%, directory %DIR%
echo %DISKSPACE% bytes free on this drive.
MAVO status filesize *.BAT
echo The batch files here hold %FILESIZE% bytes.
if "%EMMSTATUS%"=="T" echo Expanded memory: %EMMFREE% bytes free.
if "%EMMSTATUS%"=="F" echo No expanded memory.
