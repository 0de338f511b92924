# SPDX-License-Identifier: GPL-3.0-or-later
"""The end-to-end suite's services and driver outside pytest, for the tools
that measure or picture the installed program (scripts/bench-visit,
scripts/bench-sound, scripts/readme-pictures):

    with Desk(build, ["x", "pulse"]) as desk:
        b = desk.start()           # a Brindolia on the private X server
"""
import shutil
import subprocess
import tempfile
from pathlib import Path

from driver import Case, Display
from pages import Brindolia
from services import SERVICES, Unavailable


class Desk:
    def __init__(self, build, services, optional=()):
        self.build = Path(build).resolve()
        self.wanted = list(services)
        self.optional = list(optional)
        self.state = Path(tempfile.mkdtemp())
        self.prefix = self.state / "install/usr"
        self.services = {}
        self.case = None
        self.x = None

    def __enter__(self):
        try:
            subprocess.run(["cmake", "--install", str(self.build), "--prefix", str(self.prefix)], check=True,
                           stdout=subprocess.DEVNULL)
            for name in self.wanted + self.optional:
                try:
                    self.services[name] = SERVICES[name](self.state).start()
                except Unavailable:
                    if name in self.wanted:
                        raise
            self.case = Case(self.state / "case", self.prefix)
            if "x" in self.services:
                self.x = Display(self.services["x"].display)
                self.case.defaults["display"] = self.x.name
            if "pulse" in self.services:
                self.case.defaults["pulse"] = self.services["pulse"].server
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, kind, value, trace):
        # Every service must be stopped, whatever failed on the way.
        if self.case is not None:
            if kind is not None:
                for program in self.case.programs:
                    print(f"the program's output:\n{program.output(40)}")
            try:
                self.case.close(True)
            except AssertionError as report:
                print(report)
        if self.x is not None:
            self.x.close()
        for service in reversed(list(self.services.values())):
            service.stop()
        shutil.rmtree(self.state, ignore_errors=True)
        return False

    def start(self, **options):
        return Brindolia(self.case, self.x, self.case.start(**options))
