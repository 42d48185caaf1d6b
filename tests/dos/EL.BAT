@echo off
rem Records the label %1 and the exit code seen in C:\ERRLEVEL.TXT when the
rem program that ran last ended with another exit code than %2 (0 when
rem %2 is not given). The code is read as batch files read it, with an
rem "if errorlevel" ladder from the top down; it tells apart the codes the
rem cases expect (0, 1, 2, 7, 251 to 255) and names any other "other". It uses
rem goto: DOSBox creates the target file of a redirected "if errorlevel"
rem command even when the condition is false.
if errorlevel 255 goto c255
if errorlevel 254 goto c254
if errorlevel 253 goto c253
if errorlevel 252 goto c252
if errorlevel 251 goto c251
if errorlevel 8 goto other
if errorlevel 7 goto c7
if errorlevel 3 goto other
if errorlevel 2 goto c2
if errorlevel 1 goto c1
if "%2"=="" goto end
if "%2"=="0" goto end
echo %1 0 >> C:\ERRLEVEL.TXT
goto end
:c255
if "%2"=="255" goto end
echo %1 255 >> C:\ERRLEVEL.TXT
goto end
:c254
if "%2"=="254" goto end
echo %1 254 >> C:\ERRLEVEL.TXT
goto end
:c253
if "%2"=="253" goto end
echo %1 253 >> C:\ERRLEVEL.TXT
goto end
:c252
if "%2"=="252" goto end
echo %1 252 >> C:\ERRLEVEL.TXT
goto end
:c251
if "%2"=="251" goto end
echo %1 251 >> C:\ERRLEVEL.TXT
goto end
:c7
if "%2"=="7" goto end
echo %1 7 >> C:\ERRLEVEL.TXT
goto end
:c2
if "%2"=="2" goto end
echo %1 2 >> C:\ERRLEVEL.TXT
goto end
:c1
if "%2"=="1" goto end
echo %1 1 >> C:\ERRLEVEL.TXT
goto end
:other
echo %1 other >> C:\ERRLEVEL.TXT
:end
