/*
 * Starts the program by handing the command line to RunProgram.
 */
#include "mainwindow/startup.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
