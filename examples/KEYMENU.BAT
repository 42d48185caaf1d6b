@echo off
rem KEYMENU.BAT: a framed menu that answers single keys. GETKEY takes only
rem the keys of the menu (any other rings the bell), and its exit code,
rem the key's place in the list, picks the branch: the highest first.
rem After each answer the question comes again, until Q.
MAVO color bright white on blue clear
MAVO box 5 24 8 32 2
MAVO locate 6 33
MAVO say "K E Y   M E N U"
MAVO locate 8 28
MAVO say "D  Today's date"
MAVO locate 9 28
MAVO say "T  The time"
MAVO locate 10 28
MAVO say "Q  Quit"
:ask
MAVO locate 12 28
MAVO getkey CHOICE dtq "" "" "Your choice:"
if errorlevel 3 goto end
if errorlevel 2 goto time
MAVO status dom
MAVO status month
MAVO status year
MAVO locate 15 28
MAVO say "Today is %DOM%.%MONTH%.%YEAR%    "
goto ask
:time
MAVO status hour
MAVO status minute
MAVO locate 15 28
MAVO say "The time: %HOUR% h %MINUTE% min  "
goto ask
:end
MAVO color normal
MAVO locate 17 1
set CHOICE=
