@echo off
rem COLOR with clear paints every cell, so the batch file's own echo shows
rem in the colour. A later call continues in the colour that the call
rem before it set, also where the cells do not hold it.
cls
MAVO color bright yellow on blue clear
call EL.BAT clear
echo HELLO
MAVO color red on white
call EL.BAT color
MAVO say second
call EL.BAT say
