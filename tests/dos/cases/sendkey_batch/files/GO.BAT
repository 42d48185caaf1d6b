@echo off
echo go %2> C:\%1
