// The test program started as a child: "--child <exit code> <file> [<go file>]"
// writes its working folder to <file>, waits until <go file> exists (when
// given), and exits with the code.
#pragma once

int RunChild(int argc, char** argv);
