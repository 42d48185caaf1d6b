@echo off
rem LOCATE, then SAY in the next call; SAY with a rendition and a sequence
rem that no console knows, which is dropped whole.
cls
MAVO locate 12 30
call EL.BAT locate
MAVO say here
call EL.BAT here
MAVO say "\#[14;1HA\#[1;31mB\#[1qC\#[0mD"
call EL.BAT escapes
