@ECHO OFF
REM The ZORPEL wrapper: starts the program, then runs the hand-off batch
REM _zorpel_.bat that the program (or the game started in its place) left in
REM the current directory. A hand-off from an earlier run is deleted before
REM the program starts, so a program that dies without writing a new one
REM ends the loop instead of running an old one again. A hand-off that the
REM game of another ZORPEL holds (zorpel-shell --hand-off-held answers 1) is
REM neither deleted nor run: it belongs to the wrapper that started that game.
zorpel-shell --hand-off-held
IF NOT ERRORLEVEL 1 IF EXIST _zorpel_.bat DEL _zorpel_.bat
zorpel-shell
zorpel-shell --hand-off-held
IF NOT ERRORLEVEL 1 IF EXIST _zorpel_.bat _zorpel_.bat
