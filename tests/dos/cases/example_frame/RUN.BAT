@echo off
rem The manual's FRAME.BAT: the four frame styles, each with its name.
call FRAME.BAT
call EL.BAT frame
