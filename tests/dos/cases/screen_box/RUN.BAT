@echo off
rem On the console: a single-line frame over rows 1 to 24, then an X placed
rem inside it at row 12, column 40. Nothing may be printed after the X.
cls
MAVO box 1 1 23 79 1
call EL.BAT box
MAVO locate 12 40
call EL.BAT locate
MAVO say X
call EL.BAT say
