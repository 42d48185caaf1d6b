@echo off
echo hop %2> C:\%1
