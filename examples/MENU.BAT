@echo off
rem MENU.BAT: a framed menu. GETSTRING reads the choice and the batch file
rem goes where it says; any other answer shows the menu again.
:menu
MAVO color bright white on blue clear
MAVO box 5 24 8 32 2
MAVO locate 6 33
MAVO say "M A I N   M E N U"
MAVO locate 8 28
MAVO say "1  Today's date"
MAVO locate 9 28
MAVO say "2  Free disk space"
MAVO locate 10 28
MAVO say "3  Leave"
MAVO locate 12 28
MAVO getstring CHOICE "Your choice:"
if "%CHOICE%"=="1" goto date
if "%CHOICE%"=="2" goto space
if "%CHOICE%"=="3" goto end
goto menu
:date
MAVO status dow
MAVO status dom
MAVO status month
MAVO locate 15 28
MAVO say "%DOW% %DOM%.%MONTH%."
MAVO hold 3
goto menu
:space
MAVO status diskspace
MAVO locate 15 28
MAVO say "%DISKSPACE% bytes free"
MAVO hold 3
goto menu
:end
MAVO color normal
MAVO locate 15 1
set CHOICE=
