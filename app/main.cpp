/*
 * Hands the arguments to Application::Run and returns its exit code.
 */
#include "app/Application.h"

int main(int argc, char **argv)
{
    return Application::Run(argc, argv);
}
