# The three programs, written once for every build: each NAME has its entry
# faces/programs/NAME.cpp (program_about and program_main) and becomes
# bin/NAME on Linux and NAME.COM (in capitals) on DOS.
set(TAV_PROGRAMS tavcolor tavrokey tavfresh)
# The command interpreter that TAVFRESH runs through COMSPEC on Linux
# (faces/command/), installed and packed beside the programs as bin/NAME:
# a name that no shell's builtin shadows, as the shells' own "command" would.
set(TAV_COMMAND_INTERPRETER tavcom)
# What a DOS build links beside a program's entry: TAVFRESH reports no
# failure (hard errors get DOS's own question, too little memory no line).
set(TAV_DOS_EXTRAS_tavfresh ${TAV_TOP}/platform/dos/reports_nothing.cpp)
