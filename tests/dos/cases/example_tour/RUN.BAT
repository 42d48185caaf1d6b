@echo off
rem The tour of the examples folder, as the README's first command runs it.
call TOUR.BAT
call EL.BAT tour
set > VARS.TXT
