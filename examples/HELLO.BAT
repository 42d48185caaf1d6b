@echo off
rem HELLO.BAT: a coloured screen with a greeting in its middle.
rem COLOR sets the colours and clears the screen; LOCATE places the
rem cursor; SAY prints a message that may hold escapes such as \\7.
MAVO color bright white on blue clear
MAVO locate 12 31
MAVO say "Hello from MAVO!"
MAVO locate 13 31
MAVO say "Row 13, column 31."
MAVO color normal
MAVO locate 15 1
