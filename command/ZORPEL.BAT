@ECHO OFF
REM The ZORPEL wrapper: starts the program, then runs the hand-off batch
REM _zorpel_.bat that the program (or the game started in its place) left in
REM the current directory. A hand-off from an earlier run is deleted before
REM the program starts, so a program that dies without writing a new one
REM ends the loop instead of running an old one again.
IF EXIST _zorpel_.bat DEL _zorpel_.bat
zorpel-shell
IF EXIST _zorpel_.bat _zorpel_.bat
