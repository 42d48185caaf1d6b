@echo off
rem ANSWER.BAT: SENDKEY runs a batch file (through the command interpreter,
rem COMSPEC /C) and types for it: ASKNAME.BAT gets the name Ada and Enter.
rem The result reaches ASKNAME.BAT and, afterwards, this batch file too.
MAVO sendkey "Ada\13" ASKNAME
echo Back in ANSWER.BAT, NAME is %NAME%.
set NAME=
