@echo off
rem The manual's ANSWER.BAT: SENDKEY types the name for ASKNAME.BAT, which
rem a second command interpreter runs; both batch files read the result.
cls
call ANSWER.BAT
call EL.BAT answer
set > VARS.TXT
