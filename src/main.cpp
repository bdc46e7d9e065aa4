/*
 * Hands the command line to run_app and returns its result as the exit code.
 */
#include "ui/shell/app.h"

int main(int argc, char **argv)
{
    return tolvane::run_app(argc, argv);
}
