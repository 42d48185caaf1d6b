@echo off
rem STATUS clear removes the fifteen variables of the queries, RESULT and
rem STRING among them; a clear after the option is never looked at. NAMES
rem lists the names in the order of the block.
set RESULT=1
set STRING=typed
set KEEP=1
MAVO status all
call EL.BAT all
MAVO status dow clear
call EL.BAT dowclear
rem DOW is set again, at the end; nothing is removed.
NAMES > DOWCLEAR.TXT
MAVO status clear
call EL.BAT clear
NAMES > CLEARED.TXT
rem A subdirectory ALL that holds a file: the word all never yields
rem itself, so nothing is set.
cd ALLDIR
MAVO status all
call EL.BAT suball
NAMES > C:\SUBALL.TXT
cd \
rem A subdirectory DOW that holds a file: dow sets nothing, all still sets
rem the thirteen, and clear leaves DOW in place.
cd DOWDIR
MAVO status dow
call EL.BAT subdow
NAMES > C:\SUBDOW.TXT
MAVO status all
call EL.BAT subdowall
MAVO status clear
call EL.BAT subdowclr
NAMES > C:\SUBDOWCL.TXT
cd \
set > VARS.TXT
