@echo off
rem Hostile calls with over-long tails and options.
MAVO say x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x > NUL
call EL.BAT args63
echo args63>> MARKS.TXT
MAVO say "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq > NUL
call EL.BAT unclosed
echo unclosed>> MARKS.TXT
MAVO calc "999999999999999999999999999999999999999999999999999999999999" * "999999999999999999999999999999999999999999999999999999999999 > NUL
call EL.BAT digits60 254
echo digits60>> MARKS.TXT
MAVO locate 999999999999999999999999999999999999999999999999999999999999 -999999999999999999999999999999999999999999999999999999999999 > NUL
call EL.BAT locate60
echo locate60>> MARKS.TXT
MAVO color bright bright bright bright bright bright bright bright bright bright bright bright bright bright bright bright bright  > NUL
call EL.BAT colorwords 255
echo colorwords>> MARKS.TXT
MAVO status filesize A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\A\ > NUL
call EL.BAT filesize120
echo filesize120>> MARKS.TXT
MAVO status filesize ************************************************************************************************************************ > NUL
call EL.BAT stars120
echo stars120>> MARKS.TXT
MAVO status diskspace :::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::: > NUL
call EL.BAT diskspace
echo diskspace>> MARKS.TXT
MAVO getstring NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN < IN.TXT > NUL
call EL.BAT getlong 251
echo getlong>> MARKS.TXT
set OLDPATH=%PATH%
set PATH=C:\DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD;C:\EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE\FFFFFFFFFFFFFFFFFFFF;;C:\
MAVO sendkey x PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP > NUL
rem Nothing ran (no program, and a command too long for the interpreter).
call EL.BAT longpath 252
echo longpath>> MARKS.TXT
set PATH=%OLDPATH%
set OLDPATH=
rem Lines whose tail fills or overflows the 127 bytes of the prefix.
MAVO say A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 > FULL.TXT
call EL.BAT full
echo full>> MARKS.TXT
MAVO say abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR > CUT.TXT
call EL.BAT cut
echo cut>> MARKS.TXT
rem What DOS passed for the two longest lines.
TAIL say A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 > NUL
copy TAIL.BIN FULLTAIL.BIN > NUL
TAIL say abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR > NUL
copy TAIL.BIN CUTTAIL.BIN > NUL
rem Words that are no action word, in the longest tail: the usage screen.
MAVO x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x > MANY.TXT
call EL.BAT many 255
echo many>> MARKS.TXT
rem The 63 arguments fill the longest tail DOS passes.
TAIL x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x > NUL
copy TAIL.BIN MANYTAIL.BIN > NUL
