@echo off
rem The manual's DISKINFO.BAT in the root directory of C:, with expanded
rem memory.
cls
call DISKINFO.BAT
call EL.BAT diskinfo
set > VARS.TXT
