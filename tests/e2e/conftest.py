# SPDX-License-Identifier: GPL-3.0-or-later
"""Fixtures of the end-to-end suite. Each pytest process (one a CTest test,
one a test module) starts the services its cases ask for, privately, the
first time a case asks, and stops them at its end; a case asks by naming
the fixture (x, pulse, cups, wayland, a11y). Each case gets a sandbox of
its own (case), kept under the build folder with its screenshots and the
program's logs."""
import os
import re
import shutil
import time
from pathlib import Path

import pytest

from driver import Case, Display
from pages import Brindolia
from services import SERVICES, Unavailable

STATE = Path(os.environ.get("E2E_STATE", Path(__file__).resolve().parents[2] / "build/default/e2e/pytest"))
PREFIX = os.environ.get("E2E_PREFIX")


class Services:
    """The services of this process, started on first use."""

    def __init__(self):
        self.started = {}

    def get(self, name):
        if name not in self.started:
            try:
                self.started[name] = SERVICES[name](STATE).start()
            except Unavailable as reason:
                self.started[name] = reason
        service = self.started[name]
        if isinstance(service, Unavailable):
            pytest.skip(str(service))
        return service

    def stop(self):
        for service in reversed(list(self.started.values())):
            if not isinstance(service, Unavailable):
                service.stop()


@pytest.fixture(scope="session")
def services():
    if not PREFIX:
        pytest.fail("E2E_PREFIX must name the installed program's prefix (CTest sets it)")
    STATE.mkdir(parents=True, exist_ok=True)
    registry = Services()
    yield registry
    registry.stop()


@pytest.fixture(scope="session")
def x_server(services):
    display = Display(services.get("x").display)
    yield display
    display.close()


@pytest.fixture
def x(x_server):
    """The X server (Xvfb, 1024 x 768, with openbox)."""
    return x_server


@pytest.fixture
def pulse(services):
    """The sound server, healthy again after the case."""
    sound = services.get("pulse")
    yield sound
    sound.make_healthy()


@pytest.fixture
def pulse_if_available(services):
    """The sound server when it runs; a case that does not need it runs
    without one otherwise."""
    try:
        sound = services.get("pulse")
    except pytest.skip.Exception:
        yield None
        return
    yield sound
    sound.make_healthy()


@pytest.fixture
def cups(services):
    """The print spooler, its default printer healthy again after the case."""
    spooler = services.get("cups")
    yield spooler
    spooler.make_healthy()


@pytest.fixture
def wayland(services):
    """The Wayland compositor with XWayland."""
    return services.get("wayland")


@pytest.fixture
def a11y(services):
    """The accessibility bus (its addresses: session_bus, a11y_bus)."""
    return services.get("a11y")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, f"report_{report.when}", report)


def case_folder(node):
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", node.name).strip("_")
    return STATE / "cases" / Path(node.fspath).stem / name


@pytest.fixture
def case(request, services):
    """The case's sandbox, and the services it named as the defaults of the
    copies it starts."""
    folder = case_folder(request.node)
    shutil.rmtree(folder, ignore_errors=True)
    sandbox = Case(folder, PREFIX)
    sandbox.started = time.time()
    names = request.fixturenames
    if "x" in names:
        sandbox.defaults["display"] = request.getfixturevalue("x").name
    for name in ("pulse", "pulse_if_available"):
        if name in names and request.getfixturevalue(name) is not None:
            sandbox.defaults["pulse"] = request.getfixturevalue(name).server
    if "cups" in names:
        sandbox.defaults["cups"] = request.getfixturevalue("cups").server
    yield sandbox
    call = getattr(request.node, "report_call", None)
    passed = call is not None and call.passed
    if not passed:
        print(f"the case's folder (screenshots, the program's logs): {folder}")
    sandbox.close(passed)


@pytest.fixture
def app(case, x):
    """Starts a copy on the X server: app() or app(option=...), a Brindolia
    with its windows."""
    def start(**options):
        return Brindolia(case, x, case.start(**options))
    return start


def pytest_sessionfinish(session, exitstatus):
    # A module whose every case skipped reports a skip to CTest, not a pass.
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is None or exitstatus != 0:
        return
    stats = reporter.stats
    if stats.get("skipped") and not stats.get("passed") and not stats.get("failed"):
        session.exitstatus = 77
