@echo off
rem A tour of MAVO: colours, boxes, positioned messages, arithmetic, the
rem status values, a program driven by keys, and a pause.
MAVO color bright white on blue clear
MAVO box 1 1 22 79 2
rem COLOR ends its line, so the cursor is placed after it.
MAVO color bright yellow on blue
MAVO locate 2 28
MAVO say "MAVO - a short guided tour"
MAVO color white on blue

MAVO calc 7 * 6
MAVO locate 4 4
MAVO say "CALC 7 * 6 gives %RESULT%; "
MAVO calc %RESULT% / 5
MAVO say "divided by 5 that is %RESULT%, "
MAVO calc 42 m 5
MAVO say "remainder %RESULT%."

MAVO status all
MAVO locate 6 4
MAVO say "Today is %DOW%, %DOM%.%MONTH%.%YEAR%, "
MAVO say "and the time is %HOUR%:%MINUTE%:%SECOND%."
MAVO locate 7 4
MAVO say "Drive %DISK%, directory %DIR%, %DISKSPACE% bytes free."
MAVO locate 8 4
MAVO say "Expanded memory present: %EMMSTATUS%, %EMMFREE% bytes free."

MAVO color bright cyan on blue
MAVO box 10 4 4 36 1
MAVO color bright green on blue
MAVO locate 12 7
MAVO say "A frame and a positioned message"
MAVO color bright magenta on blue
MAVO box 10 44 4 32 4
MAVO locate 12 47
MAVO say "Four frame styles to choose"
MAVO color white on blue

MAVO locate 16 4
MAVO sendkey "Ada\13" MAVO.COM getstring NAME "Keys typed by SENDKEY:"
MAVO locate 17 4
MAVO say "Hello, %NAME%! (keys fed to a program)"
MAVO locate 19 4
MAVO hold 2 HOLD waits two seconds or until a key is pressed...
MAVO locate 20 4
MAVO say "That was the tour."
MAVO status clear
set NAME=
MAVO color normal
MAVO locate 23 1
