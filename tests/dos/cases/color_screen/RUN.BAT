@echo off
rem COLOR on the console: the ANSI driver takes the sequence, and the text
rem that the batch file writes next is bright yellow on blue (1Eh). The
rem line end put the cursor at the start of row 2.
cls
MAVO color bright yellow on blue
call EL.BAT color
echo HELLO
