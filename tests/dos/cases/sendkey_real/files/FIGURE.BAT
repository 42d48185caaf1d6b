@echo off
rem FIGURE.BAT name line: sets the variable to the start of the byte figure
rem in MEM's line "Largest executable program size 633K (648,096 bytes)".
set %1=%7
