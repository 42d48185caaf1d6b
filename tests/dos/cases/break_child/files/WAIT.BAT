@echo off
echo Batch child waits
KEYS R 2 > C:\BCHILD.BIN
echo not stopped> C:\BGOES.TXT
