// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the program as far as the single-instance guard goes: says
// "ready", takes the guard on a line on its standard input, prints whether
// an earlier copy holds it, then keeps it until the next line or the end of
// its input and ends normally.
#include "platform/desktop/InstanceGuard.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
void Say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::string line;
    Say("ready");
    std::getline(std::cin, line);
    Say(Platform::PreviousInstance() ? "previous" : "first");
    std::getline(std::cin, line);
    return 0;
}
