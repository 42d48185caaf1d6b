@echo off
rem SAY and LOCATE, redirected: every byte they write lands in the file.
MAVO say Hello world > HELLO.TXT
call EL.BAT hello
MAVO say "Hello, world" > COMMA.TXT
call EL.BAT comma
MAVO say first "" second > CUT.TXT
call EL.BAT cut
MAVO say \\7 > BELL.TXT
call EL.BAT bell
MAVO say line\\13\\10 > CRLF.TXT
call EL.BAT crlf
rem A tab byte: FreeDOS expands it into blanks on its way to the file (to
rem the next multiple of eight of the column it counts), DOSBox does not.
MAVO say a\\9b > TAB.TXT
call EL.BAT tab
MAVO say > NOTHING.TXT
call EL.BAT nothing
MAVO locate 10 20 > LOC.TXT
call EL.BAT loc
MAVO locate 05 x > LOCX.TXT
call EL.BAT locx
MAVO locate 7 > LOC7.TXT
call EL.BAT loc7
