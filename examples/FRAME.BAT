@echo off
rem FRAME.BAT: the four frame styles of BOX side by side, each named.
rem A frame is given by its top row, its left column, how many rows
rem down and how many columns across it reaches, and its type.
cls
MAVO box 2 2 4 16 1
MAVO box 2 22 4 16 2
MAVO box 2 42 4 16 3
MAVO box 2 62 4 16 4
MAVO locate 4 7
MAVO say "type 1"
MAVO locate 4 27
MAVO say "type 2"
MAVO locate 4 47
MAVO say "type 3"
MAVO locate 4 67
MAVO say "type 4"
MAVO locate 8 1
