@echo off
rem Called from the first interpreter's batch file: the same interpreter.
MAVO calc 0 + 5
echo called sees [%RESULT%]>> C:\LOG.TXT
