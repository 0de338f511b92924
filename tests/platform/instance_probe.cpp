// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the program's single-instance guard, prints whether an earlier copy
// holds it, then keeps it until its standard input closes.
#include "platform/InstanceGuard.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool previous = Platform::PreviousInstance();
    std::printf("%s\n", previous ? "previous" : "first");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
