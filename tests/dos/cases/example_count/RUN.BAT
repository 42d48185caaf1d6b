@echo off
rem The manual's COUNT.BAT: a counting loop and the other operators.
cls
call COUNT.BAT
call EL.BAT count
set > VARS.TXT
