@echo off
rem Reads %1 keys, then tells whether int 16h is still the one kept before
rem MAVO ran.
KEYS R %1 > %2.BIN
VECTOR C > %2.TXT
