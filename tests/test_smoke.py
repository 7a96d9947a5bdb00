"""The package imports from the installed location and its classes work at all."""

import tarnel
from tarnel.vector2 import Vector2


def test_installed_package_is_imported():
    assert "site-packages" in tarnel.__file__


def test_vector2_round_trip():
    assert Vector2(3, 4).length == 5.0
