@echo off
rem Frames that reach the right edge and the lower right corner. The last
rem corner goes into the screen's last cell, and the console moves on to a
rem new line: the whole screen scrolls up by one.
cls
MAVO box 2 62 3 18 2
call EL.BAT right
MAVO box 21 70 4 10 1
call EL.BAT corner
