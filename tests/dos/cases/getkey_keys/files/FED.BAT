@echo off
rem Run by SENDKEY with its key: GETKEY reads the fed key through DOS.
MAVO getkey ANS \27\15104y
call LEVEL.BAT %1
