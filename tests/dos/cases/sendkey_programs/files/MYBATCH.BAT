@echo off
echo batch %1 %2> C:\BATCH.TXT
