@echo off
rem WAIT.BAT: HOLD shows a message and waits up to three seconds; a key
rem pressed meanwhile ends the wait early and stays for the next reader.
MAVO hold 3 Starting in three seconds...
echo.
echo Started.
