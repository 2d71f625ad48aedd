/*
 * Passes the command line to RunCli, whose result becomes the exit status.
 */
#include "Cli.h"

int main(int argc, char** argv) { return kh::app::RunCli(argc, argv); }
