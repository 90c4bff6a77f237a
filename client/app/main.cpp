/*
 * Program entry: runs the start-up sequence and returns its result as the exit code.
 */
#include "StartupSequence.h"

int main(int argc, char** argv)
{
    StartupSequence startup;
    return startup.run(argc, argv);
}
