@echo off
rem The manual's TODAY.BAT: the date and the time as STATUS gives them;
rem the minute always has two digits on the screen, and MM is gone after.
cls
call TODAY.BAT
call EL.BAT today
set > VARS.TXT
