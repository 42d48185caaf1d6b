@echo off
rem The manual's TYPEFOR.BAT: SENDKEY answers GETSTRING's question.
cls
call TYPEFOR.BAT
call EL.BAT typefor
set > VARS.TXT
