#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Debian's Orca 43 for a test, as /usr/bin/orca does, with three
changes a test needs:

- every line Orca would speak goes, as it is spoken, to the file named by
  ORCA_TEST_SPEECH_LOG (Orca's own "speech" log, one "SPEECH OUTPUT: '...'"
  a line);
- the --debug-file is written line by line, not in 8 KiB blocks, so that a
  test can wait for a line in it;
- with ORCA_TEST_NO_SPEECHD set it has no speech server at all;
- it neither looks for nor stops other Orcas of the same user (the machine
  is shared; /usr/bin/orca refuses to start beside one, and --replace kills
  them all), and it names its process orca-test, so that theirs do not see it.
"""
import builtins
import importlib.machinery
import logging
import os
import sys
import types


def main():
    # /usr/bin/orca has no .py ending: its source is loaded by hand, as a
    # module whose functions can then be replaced before main() runs.
    loader = importlib.machinery.SourceFileLoader("orca_cli", "/usr/bin/orca")
    cli = types.ModuleType("orca_cli")
    cli.__file__ = "/usr/bin/orca"
    loader.exec_module(cli)

    cli.otherOrcas = lambda: []
    real_set_name = cli.setProcessName
    cli.setProcessName = lambda name: real_set_name("orca-test")
    cli.open = lambda name, mode="r": builtins.open(name, mode, buffering=1, encoding="utf-8")

    if os.environ.get("ORCA_TEST_NO_SPEECHD"):
        # Speech Dispatcher's client library would start the server on
        # demand; without it Orca reports "SPEECH: Not available" and still
        # logs every line it would have said.
        sys.modules["speechd"] = None

    speech_log = os.environ.get("ORCA_TEST_SPEECH_LOG")
    if speech_log:
        handler = logging.FileHandler(speech_log, encoding="utf-8")
        handler.setFormatter(logging.Formatter("%(message)s"))
        logging.getLogger("speech").addHandler(handler)

    sys.argv[0] = "orca"
    return cli.main()


if __name__ == "__main__":
    sys.exit(main())
