@echo off
rem The manual's HELLO.BAT: a greeting in the middle of a blue screen.
call HELLO.BAT
call EL.BAT hello
